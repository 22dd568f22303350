// Figures no centre has (negative counts, the largest 32-bit number, "nan",
// "inf", 1e308, empty fields, letters), sent by broadcaster-sim in every
// message that carries figures to a live console with its window: no grid
// cell or totals row shows "nan" or "inf", the ticks (trends, warnings) go
// on, each bad figure is said once, and the console stays live.
#include "support/LiveFixture.h"
#include "support/LiveWindow.h"
#include "support/WireRecords.h"

#include "protocol/CampaignRecords.h"
#include "protocol/LineCallRecords.h"
#include "protocol/StatisticsRecords.h"
#include "ui/frmControl.h"
#include "ui/widgets/GridView.h"

#include <QRegularExpression>
#include <QTest>

#include <tuple>

namespace {

class AbsurdFiguresWindow : public LiveWindowTest
{
protected:
    // Sends a message as the server would broadcast it.
    void send(const QStringList& fields)
    {
        const QString answer = sim.control(QStringLiteral("send ") + fields.join(QLatin1Char('|')));
        ASSERT_TRUE(answer.startsWith(QLatin1String("ok"))) << answer.toStdString();
    }

    // Every figure of a record set to `v`, its keys as `keep` puts them back.
    template <class R, class Keep>
    static R filled(const QString& v, Keep&& keep)
    {
        R r;
        std::apply([&](auto&... f) { ((f = v), ...); }, R::fields(r));
        keep(r);
        return r;
    }

    // The messages of every code that carries figures, each figure `v`.
    std::vector<QStringList> messages(const QString& v, qint32 agentID, qint32 agentCampaign, const QString& campaignName)
    {
        using namespace protocol;
        std::vector<QStringList> out;
        out.push_back(encode(filled<CampaignStats>(v, [](CampaignStats& r) {
            r.Code = FromServer::CampaignStats;
            r.CampaignID = 1;
            // Texts the grids show as received.
            r.Quota = QStringLiteral("100");
            r.QuotaAchieved = QStringLiteral("10");
            r.QuotaGoalPct = QStringLiteral("10%");
        })));
        for (const bool total : {true, false}) {
            const QString text = encode(filled<AcdGroupText>(v, [&](AcdGroupText& t) {
                t.ACDGroupID = total ? 1 : 5001;
                t.Name = QStringLiteral("Renewals Queue");
            }));
            AcdGroupStats m;
            m.Kind = total ? AcdGroupStats::totalKind() : AcdGroupStats::groupKind();
            m.CampaignID = 1;
            m.Text = text;
            out.push_back(encode(m));
        }
        {
            SessionStats s = wire::sessionStats(agentID, 0, agentCampaign, campaignName);
            auto ids = std::tie(s.ProjectSessionID, s.AgentID, s.ParentID, s.ProjectID, s.ProjectName,
                                      s.SessionStart, s.SessionEnd);
            const auto kept = std::make_tuple(s.ProjectSessionID, s.AgentID, s.ParentID, s.ProjectID, s.ProjectName,
                                              s.SessionStart, s.SessionEnd);
            std::apply([&](auto&... f) { ((f = v), ...); }, SessionStats::fields(s));
            s.GoalAvgRevenue = Field();
            ids = kept;
            AgentSection a = wire::agentSection(agentID, QStringLiteral("Absurd"), QStringLiteral("Figures"), 3,
                                                QStringLiteral("Talking"));
            AgentRecordMessage m;
            m.Text = AgentRecord(a, s).encode();
            out.push_back(encode(m));
        }
        out.push_back(encode(filled<DialStats>(v, [&](DialStats& r) {
            r.Code = FromServer::DialStats;
            r.CampaignID = 1;
            r.Text = encode(filled<DialText>(v, [&](DialText& t) {
                t.CampaignID = 1;
                t.CampaignName = QStringLiteral("Spring Renewals");
            }));
        })));
        out.push_back(encode(filled<HistoryStats>(v, [&](HistoryStats& r) {
            r.Code = FromServer::HistoryStats;
            r.CampaignID = 1;
            r.Text = encode(filled<HistoryText>(v, [&](HistoryText& t) {
                t.CampaignID = 1;
                t.Campaign = QStringLiteral("Spring Renewals");
            }));
        })));
        out.push_back(campaignCrcCounts(CampaignCrcRecord{1, QStringLiteral("Spring Renewals"),
                                                          {CrcCount{QStringLiteral("SALE"), v}}}));
        out.push_back(agentCrcCounts(1, AgentCrcRecord{agentID, QStringLiteral("Absurd Figures"),
                                                       QStringLiteral("Spring Renewals"),
                                                       {CrcCount{QStringLiteral("SALE"), v}}}));
        out.push_back(encode(IvrCount{.IvrID = 1, .Name = QStringLiteral("Main Menu"), .Count = v}));
        out.push_back(encode(LinkQueue{.CampaignID = 1, .InLinkQueue = v}));
        return out;
    }

    // The texts every grid of the window shows (cells and totals) that are no
    // figure: "nan", "inf" in any case.
    QStringList badTexts()
    {
        static const QRegularExpression bad(QStringLiteral("\\b(nan|inf|infinity)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
        QStringList out;
        for (GridView* grid : window().findChildren<GridView*>()) {
            const QAbstractItemModel* m = grid->model();
            if (!m)
                continue;
            for (int r = 0; r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c) {
                    const QString t = m->index(r, c).data().toString();
                    if (t.contains(bad))
                        out << grid->objectName() + QStringLiteral(" r%1 c%2: ").arg(r).arg(c) + t;
                }
            if (grid->totalsBar())
                for (const QString& t : grid->totalsBar()->texts())
                    if (t.contains(bad))
                        out << grid->objectName() + QStringLiteral(" totals: ") + t;
        }
        return out;
    }
};

}  // namespace

TEST_F(AbsurdFiguresWindow, NoGridShowsAFigureThatIsNone)
{
    startSim({QStringLiteral("--control")});
    ASSERT_TRUE(startConsole());
    ConsoleState& s = state();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.mobjActiveAgents.Count() > 0 && s.grdProjects[0].findRow(QStringLiteral("1"), 2, 1) > 0; }, 30000));
    const clsAgent& agent = *s.mobjActiveAgents.begin();
    const qint32 agentID = agent.AgentID();
    // Copied: the records sent replace the agent's sessions.
    const qint32 campaignID = agent.ParentSessions().MasterParentSession().ProjectID();
    const QString campaignName = agent.ParentSessions().MasterParentSession().ProjectName();

    // The centre's own figures stand still: what the grids show is what was sent.
    ASSERT_TRUE(sim.control(QStringLiteral("pause")).startsWith(QLatin1String("ok")));
    const QStringList absurd{"-5", "2147483647", "nan", "inf", "-inf", "1e308", "", "abc"};
    for (const QString& v : absurd) {
        SCOPED_TRACE(v.toStdString());
        for (const QStringList& m : messages(v, agentID, campaignID, campaignName))
            send(m);
        int ticks = 0;
        QMetaObject::Connection c = QObject::connect(&s, &ConsoleState::trendSampled, [&] { ++ticks; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 30000));
        QObject::disconnect(c);
        const QStringList bad = badTexts();
        EXPECT_TRUE(bad.isEmpty()) << bad.join(QLatin1Char('\n')).toStdString();
    }
    // Each figure that does not read is said once, however often it came.
    const QStringList errors = errorTexts(s);
    EXPECT_EQ(errors.filter(QStringLiteral("Spring Renewals (1): OPM ")).size(), 1) << errors.join('\n').toStdString();
    EXPECT_EQ(errors.filter(QStringLiteral("UpdateHistoryGrid] campaign 1: the Total count")).size(), 1);
    // The console is still live and its figures move again once the centre does.
    ASSERT_TRUE(sim.control(QStringLiteral("resume")).startsWith(QLatin1String("ok")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.grdProjects[0].text(s.grdProjects[0].findRow(QStringLiteral("1"), 2, 1), 3) != QLatin1String("2147483647"); }, 30000));
}
