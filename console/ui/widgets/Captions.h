#pragma once

#include <QString>

class QLabel;
class QWidget;

// A caption as a name: without the accelerator mark and the closing colon
// ("&Phone Number:" gives "Phone Number").
QString plainCaption(QString caption);

// A label in front of its control: the label's accelerator reaches the
// control, and the caption names it for assistive tools.
QLabel* labelFor(QWidget* control, const QString& caption, QWidget* parent);
