#include "AgentUpdates.h"

#include "CampaignUpdates.h"
#include "base/ErrorInfo.h"
#include "base/ServerDate.h"
#include "base/Trace.h"
#include "model/clsAgents.h"
#include "state/ConsoleState.h"

#include <memory>

namespace {

Currency currencyField(const QString& text)
{
    return Currency::fromText(text, "clsProjectSession");
}

bool isNumber(const QString& text)
{
    try {
        Currency::fromText(text, "clsGoal.AvgRevenue");
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

void AgentUpdates::FillSession(clsProjectSession& s, const QStringList& fields, bool withAvgRevenueGoal)
{
    const auto f = [&fields](int n) -> const QString& { return Fields::at(fields, n); };
    const auto i32 = [&f](int n) { return Fields::toLong(f(n)); };
    const auto i16 = [&f](int n) { return Fields::toInteger(f(n)); };
    const auto single = [&f](int n) { return Fields::toSingle(f(n)); };

    s.setProjectSessionID(i32(0));
    s.setAgentID(i32(1));
    s.setParentID(i32(2));
    s.setProjectID(i32(3));
    s.setProjectName(f(4));
    s.setSessionStart(ServerDate::parse(f(5)));
    s.setSessionEnd(ServerDate::parse(f(6)));
    s.setNumCalls(i16(7));
    s.setNumContacts(i16(8));
    s.setNumSuccess(i16(9));
    s.setNumIB(i16(10));
    s.setNumOB(i16(11));
    s.setNumPV(i16(12));
    s.setNumAG(i16(13));
    s.setNumCB(i16(14));
    s.setManSeconds(i32(15));
    s.setTalkTime(single(16));
    s.setWrapTime(single(17));
    s.setWaitTime(single(18));
    s.setDeadTime(single(19));
    s.setHoldTime(single(20));
    s.setPreviewTime(single(21));
    s.setComposeTime(single(22));
    s.setCombinedBreakTime(single(23));
    s.setBreakTime(single(24));
    s.setMealTime(single(25));
    s.setMeetingTime(single(26));
    s.setOtherTime(single(27));
    s.setNumEIN(i16(28));
    s.setNumEOUT(i16(29));
    s.setNumFaxIN(i16(30));
    s.setNumFaxOUT(i16(31));
    s.setRevenue(currencyField(f(32)));
    s.setManHours(single(33));
    s.setContactRate(single(34));
    s.setConvRate(single(35));
    s.setCallsPH(single(36));
    s.setContactsPH(single(37));
    s.setSuccessesPH(single(38));
    s.setRevenuePH(currencyField(f(39)));
    s.setAvgRevenue(currencyField(f(40)));
    s.setAvgTalk(single(41));
    s.setAvgWait(single(42));
    s.setAvgWrap(single(43));
    s.setAvgDead(single(44));
    s.setAvgPreview(single(45));
    clsGoal& g = s.Goal();
    g.setContactRate(i16(46));
    g.setConversionRate(i16(47));
    g.setContactsPerHour(i16(48));
    g.setSuccessPerHour(i16(49));
    g.setRevenuePerHour(currencyField(f(50)));
    g.setAvgTalkTime(i16(51));
    g.setAvgWrapTime(i16(52));
    if (withAvgRevenueGoal && fields.size() > 53 && isNumber(fields[53]))
        g.setAvgRevenue(currencyField(fields[53]));
    s.setIsDirty(true);
}

void AgentUpdates::UpdateAgent3(const QString& text)
{
    if (Trace::instance().isOn())
        trace(QStringLiteral("Begin [frmControl][UpdateAgent3](") + text + QLatin1Char(')'));
    try {
        const QStringList sections = text.split(QStringLiteral("$$$"));
        const QStringList master = Fields::at(sections, 1).split(QLatin1Char(','));
        const qint32 masterCampaign = Fields::toLong(Fields::at(master, 3));
        if (masterCampaign != 0 && !CampaignUpdates(m_state).CanDisplayCampaign(masterCampaign))
            return;

        const QStringList a = Fields::at(sections, 0).split(QLatin1Char(','));
        if (Fields::toByte(Fields::at(a, 1)) != m_state.subSystemId)
            return;

        const bool loggedOn = Fields::toLong(Fields::at(a, 5)) != 0;
        clsAgents& list = loggedOn ? m_state.mobjActiveAgents : m_state.mobjInactiveAgents;
        clsAgents& other = loggedOn ? m_state.mobjInactiveAgents : m_state.mobjActiveAgents;
        clsAgent* agent = list.Item(Fields::at(a, 0));
        std::unique_ptr<clsAgent> created;
        if (!agent) {
            created = std::make_unique<clsAgent>(m_state.clock());
            agent = created.get();
        }

        agent->setAgentID(Fields::toLong(Fields::at(a, 0)));
        agent->setSSID(Fields::toByte(Fields::at(a, 1)));
        agent->setLogin(Fields::at(a, 2));
        agent->setFirstName(Fields::at(a, 3));
        agent->setLastName(Fields::at(a, 4));
        agent->setStatus(Fields::toLong(Fields::at(a, 5)));
        agent->setStatusString(Fields::at(a, 6));
        agent->setTeam(Fields::at(a, 7));
        agent->setShift(Fields::at(a, 8));
        agent->setRoomNum(Fields::toLong(Fields::at(a, 9)));
        agent->setLine(Fields::toInteger(Fields::at(a, 10)));
        agent->setSecondaryID(Fields::toLong(Fields::at(a, 11)));
        agent->setSecondaryName(Fields::at(a, 12));
        agent->setExtension(Fields::at(a, 13));
        if (a.size() < 16) {
            agent->setStatusStart(m_state.clock().localNow());
        } else {
            agent->setStatusStart(ServerDate::parse(a[14]));
            agent->setACDString(a[15]);
        }

        clsParentSessions& sessions = agent->ParentSessions();
        sessions.Clear();
        clsProjectSession& masterSession = sessions.MasterParentSession();
        FillSession(masterSession, master, false);
        masterSession.setSessionType(2);

        const QString block = Fields::at(sections, 2);
        if (!block.isEmpty()) {
            for (const QString& line : block.split(QStringLiteral("\r\n"))) {
                if (line.isEmpty())
                    continue;
                const QStringList records = line.split(QLatin1Char(';'));
                for (qsizetype j = 0; j < records.size(); ++j) {
                    const QStringList record = records[j].split(QLatin1Char(','));
                    if (j == 0) {
                        if (Fields::at(record, 3) == QLatin1String("0")) {
                            clsProjectSession unkept;
                            FillSession(unkept, record, true);
                        } else {
                            clsProjectSession& parent = sessions.Item(record[3]).ParentSession();
                            parent.setSessionType(1);
                            FillSession(parent, record, true);
                        }
                    } else {
                        clsProjectSession& child =
                            sessions.Item(Fields::at(record, 2)).Item(Fields::at(record, 3));
                        child.setSessionType(0);
                        FillSession(child, record, true);
                    }
                }
            }
        }

        if (created) {
            const int otherCount = other.Count();
            list.Add(std::move(created));
            other.Remove(QString::number(agent->AgentID()));
            AgentGridModel& listGrid = loggedOn ? m_state.grdActiveAgents : m_state.grdInactiveAgents;
            AgentGridModel& otherGrid = loggedOn ? m_state.grdInactiveAgents : m_state.grdActiveAgents;
            if (other.Count() != otherCount)
                otherGrid.bind(&other);
            listGrid.bind(&list);
        }
    } catch (...) {
        const ErrorInfo error = errorInfo(std::current_exception());
        m_state.AddSysMsg(QStringLiteral("Error: UpdateAgent3 - ") + error.numberAndDescription());
        trace(QStringLiteral("Error [frmControl][UpdateAgent3]") + error.numberAndDescription());
        trace(QStringLiteral("Error [frmControl][UpdateAgent3]") + text);
    }
}

void AgentUpdates::UpdateAgentStatus(const QString& text)
{
    try {
        const QStringList f = text.split(QLatin1Char(','));
        if (Fields::toLong(Fields::at(f, 3)) != m_state.subSystemId)
            return;
        clsAgent* agent = m_state.mobjActiveAgents.Item(Fields::at(f, 0));
        if (!agent)
            return;
        agent->setStatus(Fields::toLong(Fields::at(f, 1)));
        agent->setStatusString(Fields::at(f, 2));
        if (f.size() >= 7)
            agent->setStatusStart(ServerDate::parse(f[6]));
    } catch (...) {
        const ErrorInfo error = errorInfo(std::current_exception());
        m_state.AddSysMsg(QStringLiteral("Error: UpdateAgentStatus"));
        m_state.AddSysMsg(error.numberAndDescription());
    }
}
