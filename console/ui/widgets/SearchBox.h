#pragma once

#include <QLineEdit>

// A box that filters as the supervisor types: Escape clears what it holds
// (an empty box lets Escape go on to the window).
class SearchBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit SearchBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
