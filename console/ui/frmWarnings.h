#pragma once

#include "commands/WarningsDialog.h"

#include <QDialog>

#include <functional>

class ConsoleState;
class QCheckBox;
class QRadioButton;
class QPushButton;
class QTableWidget;

// The warnings dialog frmWarnings ("Warnings"): the grid grdWarnings of the
// warning items with their two thresholds and colours. A click on a colour
// cell opens the colour dialog, a click on a threshold starts editing it;
// Apply, OK and Cancel are the core's (WarningsDialog). Below the grid, the
// box that turns on the sound of the second warning level. Modeless.
class frmWarnings : public QDialog
{
    Q_OBJECT
public:
    explicit frmWarnings(ConsoleState& state, QWidget* parent = nullptr);

    const WarningsDialog& rules() const { return m_dialog; }
    QTableWidget* grid() const { return m_grid; }
    QCheckBox* soundBox() const { return m_sound; }
    QCheckBox* noticesBox() const { return m_notices; }
    QRadioButton* cellFillOption() const { return m_cellFill; }
    QPushButton* applyButton() const { return m_apply; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // How a colour is picked (the system colour dialog by default); an
    // invalid colour when the supervisor cancels. Tests replace it.
    using Picker = std::function<QColor(const QColor& initial, QWidget* parent)>;
    void setPicker(Picker picker) { m_picker = std::move(picker); }

    // A click on a cell: a colour cell asks for a colour, a threshold cell
    // starts editing.
    void cellClicked(int row, int column);
    void applyClicked();

private:
    void fillGrid();
    void paintColor(int row, int column);
    void thresholdEdited(int row, int column);
    void showFailure(const ErrorInfo& error);

    WarningsDialog m_dialog;
    Picker m_picker;
    QTableWidget* m_grid;
    QCheckBox* m_sound;
    QCheckBox* m_notices;
    QRadioButton* m_textColour;
    QRadioButton* m_cellFill;
    QPushButton* m_apply;
    QPushButton* m_cancel;
    QPushButton* m_ok;
    bool m_filling = false;
};
