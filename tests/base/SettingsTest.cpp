// Typed access to the settings: defaults, text forms, values that do not
// convert, and the composite keys (column layouts, MRU, warnings).
#include "support/StoreFixture.h"

#include "base/Settings.h"

#include <functional>

namespace {

using SettingsTest = StoreTest;

QString text(bool b) { return b ? "True" : "False"; }
QString text(int n) { return QString::number(n); }
QString text(quint32 n) { return QString::number(n); }
QString text(std::optional<int> n) { return n ? QString::number(*n) : QStringLiteral("<none>"); }

struct DefaultCase
{
    const char* name;
    std::function<QString()> read;
    QString expected;
};

class SettingsDefaults : public StoreTest, public ::testing::WithParamInterface<DefaultCase>
{
};

TEST_P(SettingsDefaults, EmptyStoreGivesTheDefault)
{
    EXPECT_EQ(GetParam().read(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    AllKeys, SettingsDefaults,
    ::testing::Values(
        DefaultCase{"Language", [] { return text(Settings::storedLanguage()); }, "<none>"},
        DefaultCase{"LanguageValue", [] { return text(Settings::language()); }, "0"},
        DefaultCase{"BCServer", [] { return Settings::bcServer(); }, "localhost"},
        DefaultCase{"SSPIN", [] { return Settings::ssPin(); }, "4739"},
        DefaultCase{"ConnectMode", [] { return text(Settings::storedConnectMode()); }, "<none>"},
        DefaultCase{"ConnectModeValue", [] { return text(Settings::connectMode()); }, "1"},
        DefaultCase{"PlayWave", [] { return text(Settings::playWave()); }, "False"},
        DefaultCase{"WavePath", [] { return text(Settings::wavePath() == Settings::consoleFolder()); }, "True"},
        DefaultCase{"Halberd", [] { return text(Settings::halberd()); }, "False"},
        DefaultCase{"SecurityMode", [] { return text(Settings::securityMode()); }, "0"},
        DefaultCase{"LoginName", [] { return Settings::loginName(); }, ""},
        DefaultCase{"HideDropPct", [] { return text(Settings::hideDropPct()); }, "False"},
        DefaultCase{"LogToQZLogger", [] { return text(Settings::logToQZLogger()); }, "False"},
        DefaultCase{"WallboardOutput", [] { return text(Settings::wallboardOutput()); }, "0"},
        DefaultCase{"WallboardPort", [] { return text(Settings::wallboardPort()); }, "4141"},
        DefaultCase{"HideAgentStats", [] { return Settings::hideAgentStats(); }, ""},
        DefaultCase{"Top", [] { return text(Settings::mainWindowTop()); }, "<none>"},
        DefaultCase{"IsMaximized", [] { return text(Settings::isMaximized()); }, "False"},
        DefaultCase{"Proj1VertLeft", [] { return text(Settings::proj1VertLeft()); }, "2411"},
        DefaultCase{"Proj1HorzTop", [] { return text(Settings::proj1HorzTop()); }, "2658"},
        DefaultCase{"Proj2HorzTop", [] { return text(Settings::proj2HorzTop()); }, "5316"},
        DefaultCase{"AgentHTop", [] { return text(Settings::agentHTop()); }, "1342"},
        DefaultCase{"ACDHorzTop", [] { return text(Settings::acdHorzTop()); }, "5316"},
        DefaultCase{"ViewACDGroups", [] { return text(Settings::viewAcdGroups()); }, "True"},
        DefaultCase{"CallF", [] {
            QStringList c;
            for (int i = 0; i < Settings::CallColorCount; ++i)
                c << text(Settings::callForeColor(i));
            return c.join(',');
        }, "4194304,0,32768,255,33023"},
        DefaultCase{"CallB", [] {
            QStringList c;
            for (int i = 0; i < Settings::CallColorCount; ++i)
                c << text(Settings::callBackColor(i));
            return c.join(',');
        }, "16777215,16777215,16777215,16777215,0"},
        DefaultCase{"LineFB", [] {
            QStringList c;
            for (int i = 0; i < Settings::LineColorCount; ++i)
                c << text(Settings::lineForeColor(i)) + '/' + text(Settings::lineBackColor(i));
            return c.join(',');
        }, "0/16777215,4194304/16777215,16777215/32768"},
        DefaultCase{"DialFilesColFormat",
                    [] { return Settings::columnOrder(Settings::ColumnOrder::DialFiles).join(','); },
                    "0,1,2,3,4,5,6,7,8,9,10,11,12,13"},
        DefaultCase{"CRCCampColFormat",
                    [] { return Settings::columnOrder(Settings::ColumnOrder::CRCCampaigns).join(','); }, ""},
        DefaultCase{"AgentsGridWidth", [] { return text(Settings::columnWidth(Settings::WidthGrid::Agents, 12)); },
                    "<none>"},
        DefaultCase{"ChartType", [] { return text(Settings::callsChartType()); }, "2"},
        DefaultCase{"Zoom", [] { return text(Settings::printPreviewZoom()); }, "50"},
        DefaultCase{"WarningDefaults", [] {
            const auto w = Settings::warning("In_Queue");
            return QStringList{text(w.firstWarning), text(w.firstColor), text(w.secondWarning),
                               text(w.secondColor)}.join(',');
        }, "0,128,0,255"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, ValuesAreStoredInTheirTextForms)
{
    ASSERT_TRUE(Settings::setHideHideAgentsMenu(true));
    ASSERT_TRUE(Settings::setProj2HorzTop(2600));
    ASSERT_TRUE(Settings::setCallBackColor(4, 0x00FF00));
    ASSERT_TRUE(Settings::setConnectMode(0));
    ASSERT_TRUE(Settings::setLanguage(1));

    EXPECT_EQ(rawValue("GlobalVars/HideHideAgentsMenu").toString(), "True");
    EXPECT_EQ(rawValue("Display/Proj2HorzTop").toString(), "2600");
    EXPECT_EQ(rawValue("Display/CallB4").toString(), "65280");
    EXPECT_EQ(rawValue("GlobalVars/ConnectMode").toString(), "0");

    // ...and found again at the next start.
    EXPECT_TRUE(Settings::hideHideAgentsMenu());
    EXPECT_EQ(Settings::proj2HorzTop(), 2600);
    EXPECT_EQ(Settings::callBackColor(4), 0x00FF00u);
    EXPECT_EQ(Settings::storedConnectMode(), 0);
    EXPECT_EQ(Settings::connectMode(), 0);
    EXPECT_EQ(Settings::storedLanguage(), 1);
}

struct StoredCase
{
    const char* name;
    const char* key;
    const char* stored;
    std::function<QString()> read;
    const char* expected;
};

class StoredValues : public StoreTest, public ::testing::WithParamInterface<StoredCase>
{
};

TEST_P(StoredValues, AreReadOrReplacedByTheDefault)
{
    writeRaw(GetParam().key, QString::fromUtf8(GetParam().stored));
    EXPECT_EQ(GetParam().read(), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, StoredValues,
    ::testing::Values(
        StoredCase{"BoolLowerCase", "GlobalVars/PlayWave", "true", [] { return text(Settings::playWave()); }, "True"},
        StoredCase{"BoolMinusOne", "GlobalVars/PlayWave", "-1", [] { return text(Settings::playWave()); }, "True"},
        StoredCase{"BoolZero", "GlobalVars/Halberd", "0", [] { return text(Settings::halberd()); }, "False"},
        StoredCase{"BoolGarbage", "Display/ViewACDGroups", "maybe", [] { return text(Settings::viewAcdGroups()); },
                   "True"},
        StoredCase{"IntGarbage", "Display/AgentHTop", "12x", [] { return text(Settings::agentHTop()); }, "1342"},
        StoredCase{"IntFraction", "Display/AgentHTop", "1342.5", [] { return text(Settings::agentHTop()); }, "1342"},
        StoredCase{"PortOutOfRange", "GlobalVars/WallboardPort", "70000",
                   [] { return text(Settings::wallboardPort()); }, "4141"},
        StoredCase{"PortSet", "GlobalVars/WallboardPort", "5151", [] { return text(Settings::wallboardPort()); },
                   "5151"},
        StoredCase{"SecurityOutOfRange", "GlobalVars/SecurityMode", "7",
                   [] { return text(Settings::securityMode()); }, "0"},
        StoredCase{"ConnectModeGarbage", "GlobalVars/ConnectMode", "auto",
                   [] { return text(Settings::storedConnectMode()); }, "<none>"},
        StoredCase{"ColorTooLarge", "Display/LineB2", "16777216", [] { return text(Settings::lineBackColor(2)); },
                   "32768"},
        StoredCase{"PinEmptyMarker", "GlobalVars/SSPIN", "\x01", [] { return Settings::ssPin(); }, "4739"},
        StoredCase{"ServerBlankIsText", "GlobalVars/BCServer", " ", [] { return Settings::bcServer(); }, " "},
        StoredCase{"WidthZeroHides", "Display/CRCGrid/0/Col1", "0",
                   [] { return text(Settings::columnWidth(Settings::WidthGrid::CRC0, 1)); }, "0"},
        StoredCase{"WidthNegative", "Display/CallsGrid/1/Col3", "-5",
                   [] { return text(Settings::columnWidth(Settings::WidthGrid::Calls1, 3)); }, "<none>"},
        StoredCase{"WindowWidthZero", "Display/HistoryChart/Width", "0",
                   [] { return text(Settings::windowPlacement(Settings::WindowKey::HistoryChart).width); },
                   "<none>"},
        StoredCase{"ChartTypeOutOfRange", "Display/CallsChart/ChartType", "9",
                   [] { return text(Settings::callsChartType()); }, "2"}),
    [](const auto& info) { return std::string(info.param.name); });

struct OrderCase
{
    const char* name;
    const char* stored;
    const char* expected;
};

class HistoryOrder : public StoreTest, public ::testing::WithParamInterface<OrderCase>
{
};

TEST_P(HistoryOrder, OnlyAFullArrangementIsTaken)
{
    writeRaw("ColPositionFormat/HistoryColFormat", QString(GetParam().stored));
    EXPECT_EQ(Settings::columnOrder(Settings::ColumnOrder::History).join(','), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, HistoryOrder,
    ::testing::Values(OrderCase{"Moved", "15,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14", "15,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14"},
                      OrderCase{"Duplicate", "0,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"},
                      OrderCase{"Short", "1,0", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"},
                      OrderCase{"OutOfRange", "16,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"},
                      OrderCase{"NotNumbers", "a,b", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, ColumnOrdersRoundTrip)
{
    QStringList agents = Settings::defaultColumnOrder(Settings::ColumnOrder::ActiveAgents);
    ASSERT_EQ(agents.size(), 65);
    agents.move(64, 0);
    ASSERT_TRUE(Settings::setColumnOrder(Settings::ColumnOrder::ActiveAgents, agents));
    EXPECT_EQ(Settings::columnOrder(Settings::ColumnOrder::ActiveAgents), agents);
    EXPECT_EQ(Settings::columnOrder(Settings::ColumnOrder::InactiveAgents),
              Settings::defaultColumnOrder(Settings::ColumnOrder::InactiveAgents));

    ASSERT_TRUE(Settings::setColumnOrder(Settings::ColumnOrder::CRCAgents, {"OK", "NO", "CBL"}));
    EXPECT_EQ(rawValue("ColPositionFormat/CRCAgentColFormat").toString(), "OK,NO,CBL");
    EXPECT_EQ(Settings::columnOrder(Settings::ColumnOrder::CRCAgents), (QStringList{"OK", "NO", "CBL"}));
}

TEST_F(SettingsTest, ColumnWidthsByLogicalNumber)
{
    ASSERT_TRUE(Settings::setColumnWidths(Settings::WidthGrid::Agents, {{3, 1400}, {12, 400}, {64, 0}}));
    EXPECT_EQ(rawValue("Display/AgentsGrid/Col12").toString(), "400");
    writeRaw("Display/AgentsGrid/ColX", QString("5"));
    writeRaw("Display/AgentsGrid/Col20", QString("wide"));

    const QMap<int, int> expected{{3, 1400}, {12, 400}, {64, 0}};
    EXPECT_EQ(Settings::columnWidths(Settings::WidthGrid::Agents), expected);
    EXPECT_EQ(Settings::columnWidth(Settings::WidthGrid::Agents, 12), 400);
    EXPECT_TRUE(Settings::columnWidths(Settings::WidthGrid::InactiveAgents).isEmpty());
}

TEST_F(SettingsTest, MruListKeepsEveryKnownSystemOnce)
{
    ASSERT_TRUE(Settings::saveMru("1234", "HostB", {"hostA", "hostb"}));
    auto mru = Settings::readMru();
    ASSERT_TRUE(mru.has_value());
    EXPECT_EQ(mru->pin, "1234");
    EXPECT_EQ(mru->lastSystem, "HostB");
    EXPECT_EQ(mru->systems, (QStringList{"hostA", "hostb"}));

    ASSERT_TRUE(Settings::saveMru("1234", "hostC", mru->systems));
    mru = Settings::readMru();
    ASSERT_TRUE(mru.has_value());
    EXPECT_EQ(mru->systems, (QStringList{"hostA", "hostb", "hostC"}));

    // The list ends at the first empty value.
    writeRaw("MRU/2", QString(QChar(1)));
    EXPECT_EQ(Settings::readMru()->systems, QStringList{"hostA"});
}

TEST_F(SettingsTest, WarningValuesKeepTheirDefaultsWhereNothingIsStored)
{
    writeRaw("Warnings/Agent_Status_Not Ready/FirstWarning", QString("30"));
    writeRaw("Warnings/Agent_Status_Not Ready/SecondColor", QString("red"));
    const auto w = Settings::warning("agent_status_not ready");
    EXPECT_EQ(w, (Settings::WarningValues{30, 128, 0, 255}));

    ASSERT_TRUE(Settings::setWarning("Agent_Status_Not Ready", {10, 1, 20, 2}));
    EXPECT_EQ(Settings::warning("Agent_Status_Not Ready"), (Settings::WarningValues{10, 1, 20, 2}));
}

TEST_F(SettingsTest, SecondaryWindowsAndTemporaryRecord)
{
    EXPECT_FALSE(Settings::windowPlacement(Settings::WindowKey::AgentDetails).isComplete());
    ASSERT_TRUE(Settings::setWindowPlacement(Settings::WindowKey::AgentDetails, -200, 10, 8000, 4000));
    const auto p = Settings::windowPlacement(Settings::WindowKey::AgentDetails);
    ASSERT_TRUE(p.isComplete());
    EXPECT_EQ(*p.top, -200);
    EXPECT_EQ(*p.height, 4000);
    ASSERT_TRUE(Settings::setPrintPreviewPrinter("Office"));
    EXPECT_EQ(rawValue("PrintPreview/Display/Printer").toString(), "Office");

    ASSERT_TRUE(Settings::setTempDialRecord({"12", "", "5551234", "^note"}));
    const auto rec = Settings::tempDialRecord();
    EXPECT_EQ(rec.projectId, "12");
    EXPECT_EQ(rec.sourceId, "");
    EXPECT_EQ(rec.callData, "^note");
}

}  // namespace

TEST_F(SettingsTest, ServerNamedInTheEnvironmentWinsWithoutTouchingTheStore)
{
    ASSERT_TRUE(Settings::setBcServer("stored:4040"));
    qputenv("MORVIK_BCSERVER", "127.0.0.1:5123");
    EXPECT_EQ(Settings::bcServer(), "127.0.0.1:5123");
    qputenv("MORVIK_BCSERVER", "  ");
    EXPECT_EQ(Settings::bcServer(), "stored:4040");
    qunsetenv("MORVIK_BCSERVER");
    EXPECT_EQ(Settings::bcServer(), "stored:4040");
}
