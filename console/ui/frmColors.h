#pragma once

#include "views/GridModel.h"

#include <QDialog>

#include <array>
#include <functional>

class ConsoleState;
class GridView;
class QPushButton;
class QGroupBox;
struct GridColorTables;

// The colours dialog frmColors ("Change Grid Colors"): a sample of the five
// call types and of the three line types, each row painted with its current
// colours; the supervisor picks new fore and back colours, and Apply (or OK)
// copies them into the colour tables and repaints the main window's call and
// line grids.
class frmColors : public QDialog
{
    Q_OBJECT
public:
    // `apply` repaints the main window's grids and colour key after the
    // tables changed.
    frmColors(ConsoleState& state, std::function<void()> apply, QWidget* parent = nullptr);

    GridModel& callSample() { return m_calls; }
    GridModel& lineSample() { return m_lines; }
    GridView* callView() const { return m_callView; }
    GridView* lineView() const { return m_lineView; }
    QPushButton* applyButton() const { return m_apply; }

    // How a colour is picked (the system colour picker by default); returns
    // an invalid colour when the supervisor cancels. Tests replace it.
    using Picker = std::function<QColor(const QColor& initial, QWidget* parent)>;
    void setPicker(Picker picker) { m_picker = std::move(picker); }

    enum class Sample { Calls, Lines };
    // "Change Foreground" / "Change Background" under a sample: the selected
    // row's colour is offered; a different choice enables Apply.
    void changeColor(Sample sample, bool foreground);
    // Copies the sample colours into the tables and repaints; Apply is
    // disabled afterwards.
    void applyColors();

private:
    void fillSamples();
    QGroupBox* sampleBox(GridView* view, int frameText, Sample sample);

    ConsoleState& m_state;
    std::function<void()> m_applyToWindow;
    Picker m_picker;
    GridModel m_calls;
    GridModel m_lines;
    GridView* m_callView;
    GridView* m_lineView;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_apply;
};
