#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

class AgentDetailsModel;
class GridView;

// The agent details window frmAgentDetails ("Agent Project Session Details
// for" the agent): the agent's campaign sessions as a tree, re-read every
// three seconds while the window is open, at the place the supervisor last
// left such a window. Several may be open at once; none blocks the main
// window.
class frmAgentDetails : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RefreshIntervalMs = 3000;

    // Takes the details model (bound to the agent, columns set up).
    explicit frmAgentDetails(std::unique_ptr<AgentDetailsModel> details, QWidget* owner = nullptr);
    ~frmAgentDetails() override;

    AgentDetailsModel* details() const { return m_details.get(); }
    GridView* grid() const { return m_grid; }
    QTimer& refreshTimer() { return m_timer; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<AgentDetailsModel> m_details;
    GridView* m_grid;
    QTimer m_timer;
};
