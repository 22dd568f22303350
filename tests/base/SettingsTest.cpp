// Typed access to the settings: the table of plain values (defaults, text
// forms, values that do not convert, the change notice) and the composite
// keys (colours, column layouts, MRU, warnings, windows).
#include "support/StoreFixture.h"

#include "base/Settings.h"
#include "base/SettingsNotifier.h"

#include <QFileInfo>

#include <functional>
#include <limits>

namespace {

using Settings::Key;
using SettingsTest = StoreTest;

// These overloads turn typed values into text, so that one table can hold expectations for flags,
// numbers and colours alike.
QString text(bool b) { return b ? "True" : "False"; }
QString text(int n) { return QString::number(n); }
// Needed beside the int form: an unsigned argument converts equally well to bool and to int, so
// without this overload the call would be ambiguous.
QString text(quint32 n) { return QString::number(n); }
// An absent value gets a text of its own, which keeps it apart from a stored 0.
QString text(std::optional<int> n) { return n ? QString::number(*n) : QStringLiteral("<none>"); }

// The value of one setting in a copy, in its stored text form.
QString memberText(const ConsoleSettings& s, Key key)
{
    QString result;
    // The members differ in type, so the visitor is a generic lambda and toText is chosen for each
    // type at compile time. The key is compared at run time, so toText has to accept every member
    // type that forEachValue passes.
    s.forEachValue([&](Key k, const auto& member) {
        if (k == key)
            result = Settings::detail::toText(member);
    });
    return result;
}

// GoogleTest builds the test's name from this, so the names in the table must be unique and made
// of letters, digits or underscores. Both suites that run over table rows share it.
std::string rowName(const ::testing::TestParamInfo<Settings::Entry>& info)
{
    return info.param.name;
}

// ---------------------------------------------------------------- the table

class EverySetting : public StoreTest, public ::testing::WithParamInterface<Settings::Entry>
{
};

// Runs once for each row of Settings::Table, so a setting added there is checked without a new
// test. It ties together three sources of a default: the table, the members of a fresh
// ConsoleSettings and what load() gives for an empty store.
TEST_P(EverySetting, ReadsItsDefaultWhenAbsentAndTheConsoleStartsWithIt)
{
    const Key key = GetParam().key;
    EXPECT_EQ(Settings::value(key), Settings::defaultOf(key));
    // The in-memory copy and the start-up's copy of an empty store agree.
    EXPECT_EQ(memberText(ConsoleSettings(), key), memberText(Settings::load(), key));
    EXPECT_FALSE(QFileInfo::exists(storePath()));  // reading wrote nothing
}

// The rows come straight from the table, text settings included, since every kind of setting has a
// default to check.
INSTANTIATE_TEST_SUITE_P(Table, EverySetting, ::testing::ValuesIn(Settings::Table), rowName);

// A stored text that is not of the setting's type, or outside its range,
// reads as the default.
class EveryNumberOrFlag : public StoreTest, public ::testing::WithParamInterface<Settings::Entry>
{
};

TEST_P(EveryNumberOrFlag, ReadsTheDefaultForABadValue)
{
    const Settings::Entry& e = GetParam();
    // The path under which the store keeps the setting, group first. The raw text has to go in by
    // this path because the typed setters would refuse it.
    const QString key = QString::fromLatin1(e.group) + u'/' + QString::fromLatin1(e.name);
    // The first text is neither a flag nor a number. The second begins like a number, so a
    // conversion that stopped at the first bad character would wrongly give 12.
    QStringList bad{QStringLiteral("maybe"), QStringLiteral("12x")};
    // Flags get only the two texts above: they have no range to step out of, and a number such as
    // -1 or 0 is a valid flag.
    if (e.type != Settings::Type::Bool) {
        // A range that already reaches the limit of int has no int beyond it to try. Otherwise the
        // nearest value outside is used: a lowest of 1 would add "0" to the list.
        if (e.range.lowest > std::numeric_limits<int>::min())
            bad << QString::number(e.range.lowest - 1);
        if (e.range.highest < std::numeric_limits<int>::max())
            bad << QString::number(e.range.highest + 1);
        // More than the 2147483647 an int can hold, so it must fail in the conversion itself and
        // not wrap round to some number inside the range.
        bad << QStringLiteral("99999999999");
    }
    for (const QString& stored : bad) {
        // Each bad text overwrites the one before it, so a single store serves the whole list. The
        // text is added to the failure message, as the test's name tells only the setting.
        writeRaw(key, stored);
        EXPECT_EQ(Settings::value(e.key), Settings::defaultOf(e.key)) << stored.toStdString();
    }
}

// Leaves out the text settings, because for them "maybe" and "12x" are ordinary values and would
// not read as the default.
std::vector<Settings::Entry> numbersAndFlags()
{
    std::vector<Settings::Entry> rows;
    for (const Settings::Entry& e : Settings::Table) {
        if (e.type != Settings::Type::Text)
            rows.push_back(e);
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Table, EveryNumberOrFlag, ::testing::ValuesIn(numbersAndFlags()), rowName);

// One round trip per type: the value written, its stored text, what reads back.
struct RoundTrip
{
    const char* name;
    Key key;
    // An invalid QVariant here means that an optional setting is to be made absent.
    QVariant value;
    QVariant stored;  // the raw text in the file; invalid: the code-1 empty form
    // Kept apart from the value written because the two can differ: an empty text written to
    // HideAgentRooms reads back as its default ";".
    QVariant read;
};

class RoundTrips : public StoreTest, public ::testing::WithParamInterface<RoundTrip>
{
};

// Checks both directions at once: the raw text shows the form in the file, the typed read shows
// that this form is understood again.
TEST_P(RoundTrips, StoreTheTextFormAndReadBack)
{
    const RoundTrip& c = GetParam();
    const Settings::Entry& e = Settings::entry(c.key);
    // Without a successful write the checks below would be reading an empty store, so the test
    // stops here on failure.
    ASSERT_TRUE(Settings::setValue(c.key, c.value));
    const QVariant raw = rawValue(QString::fromLatin1(e.group) + u'/' + QString::fromLatin1(e.name));
    // A row that gives {} for the stored text expects the single character with code 1, which
    // stands in the file for an empty or absent value.
    EXPECT_EQ(raw.toString(), c.stored.isValid() ? c.stored.toString() : QString(QChar(1)));
    EXPECT_EQ(Settings::value(c.key), c.read);
}

// The values mostly differ from the defaults, so that a read cannot succeed by falling back:
// ViewACDGroups is true by default and is written as false, Proj2HorzTop has 5316 and is written
// as 2600. The AgentRooms text holds a space, semicolons, an equals sign and a percent sequence,
// all of which must come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Types, RoundTrips,
    ::testing::Values(
        RoundTrip{"BoolTrue", Key::HideHideAgentsMenu, true, "True", true},
        RoundTrip{"BoolFalseOverTrueDefault", Key::ViewACDGroups, false, "False", false},
        RoundTrip{"Int", Key::Proj2HorzTop, 2600, "2600", 2600},
        RoundTrip{"IntNegative", Key::Proj1VertLeft, -15, "-15", -15},
        RoundTrip{"Text", Key::AgentRooms, QStringLiteral("101; 2=04;%7C;"), QStringLiteral("101; 2=04;%7C;"),
                  QStringLiteral("101; 2=04;%7C;")},
        // The empty string is stored as code 1 and reads as the default.
        RoundTrip{"TextEmpty", Key::LoginName, QString(), {}, QString()},
        RoundTrip{"TextEmptyWithADefault", Key::HideAgentRooms, QString(), {}, QStringLiteral(";")},
        RoundTrip{"OptionalInt", Key::Top, -200, "-200", -200},
        RoundTrip{"OptionalIntAbsent", Key::Left, QVariant(), {}, QVariant()}),
    [](const auto& info) { return std::string(info.param.name); });

// The type of the QVariant counts, not what its text would convert to: the text "True" is refused
// for a flag although the same text in the file reads as true. The refusal comes before the store
// is written, so no file appears.
TEST_F(SettingsTest, ValuesOfTheWrongTypeAreNotWritten)
{
    EXPECT_FALSE(Settings::setValue(Key::PlayWave, QStringLiteral("True")));
    EXPECT_FALSE(Settings::setValue(Key::SecurityMode, QStringLiteral("one")));
    EXPECT_FALSE(QFileInfo::exists(storePath()));
}

TEST_F(SettingsTest, StoredIgnoresTheRangeTheValueDoesNot)
{
    // A first start is told by ConnectMode being absent, not by its value.
    writeRaw("GlobalVars/ConnectMode", QString("5"));
    // The number 5 converts but is outside the range, so stored() hands it over while get() falls
    // back to the default of 1.
    EXPECT_EQ(Settings::stored<Key::ConnectMode>(), 5);
    EXPECT_EQ(Settings::get<Key::ConnectMode>(), 1);
    // A text that does not convert counts as absent even for stored().
    writeRaw("GlobalVars/ConnectMode", QString("auto"));
    EXPECT_FALSE(Settings::stored<Key::ConnectMode>());
    // The code for an empty text also counts as absent, so get() gives the default and not an
    // empty string.
    writeRaw("GlobalVars/SSPIN", QString(QChar(1)));
    EXPECT_FALSE(Settings::stored<Key::SSPIN>());
    EXPECT_EQ(Settings::get<Key::SSPIN>(), "4739");
}

TEST_F(SettingsTest, EveryWriteOfATableValueIsAnnounced)
{
    QList<Key> announced;
    // The lambda is connected without a receiver, so it runs directly inside the write, and the
    // list is already filled when set() returns.
    const auto connection = QObject::connect(&Settings::notifier(), &SettingsNotifier::changed,
                                             [&](Key key) { announced.append(key); });

    ASSERT_TRUE(Settings::set<Key::HideDropPct>(true));
    // The notice is tied to the write and not to a difference in value, so listeners must expect
    // to hear of a key whose value is the same as before.
    ASSERT_TRUE(Settings::set<Key::HideDropPct>(true));  // the same value again
    // Changes collects several values and writes them together, yet each key gets its own notice,
    // in the order the values were added.
    ASSERT_TRUE(Settings::Changes().set<Key::Top>(10).set<Key::SSPIN>(QStringLiteral("1")).write());
    EXPECT_EQ(announced, (QList<Key>{Key::HideDropPct, Key::HideDropPct, Key::Top, Key::SSPIN}));

    // Values that are not in the table are not announced; a write that
    // fails announces nothing.
    announced.clear();
    ASSERT_TRUE(Settings::setColumnWidth(Settings::WidthGrid::Agents, 3, 100));
    // The file has to go first, since a folder cannot be made under a name that a file holds. With
    // the folder in place the next write has no file it could open.
    QFile::remove(storePath());
    ASSERT_TRUE(QDir().mkpath(storePath()));  // a folder where the file should be
    EXPECT_FALSE(Settings::set<Key::Halberd>(true));
    EXPECT_TRUE(announced.isEmpty());
    // The lambda refers to the local list, while the notifier lives on after this test. Left
    // connected, a later write would append to a list that no longer exists.
    QObject::disconnect(connection);
}

TEST_F(SettingsTest, StoreWritesOnlyTheNamedValuesOfACopy)
{
    // Three members are changed but only two are named below. The third, ssPin, must not reach the
    // file, which shows that store() goes by the keys and not by what differs from the defaults.
    ConsoleSettings s;
    s.playWave = true;
    s.ssPin = QStringLiteral("2222");
    s.proj1HorzTop = 3000;
    const Key keys[] = {Key::PlayWave, Key::Proj1HorzTop};
    ASSERT_TRUE(Settings::store(s, keys));
    EXPECT_EQ(rawValue("GlobalVars/PlayWave").toString(), "True");
    EXPECT_EQ(rawValue("Display/Proj1HorzTop").toString(), "3000");
    // An invalid raw value means that the key is not in the file at all, as opposed to being there
    // with an empty text.
    EXPECT_FALSE(rawValue("GlobalVars/SSPIN").isValid());

    const ConsoleSettings loaded = Settings::load();
    EXPECT_TRUE(loaded.playWave);
    EXPECT_EQ(loaded.proj1HorzTop, 3000);
    // Since the key was never written, load() gives the default and not the text set in the copy
    // above.
    EXPECT_EQ(loaded.ssPin, "4739");
}

// ---------------------------------------------------------------- what the console relies on

struct DefaultCase
{
    const char* name;
    // A function and not a ready value, so that the setting is read while the test runs and not
    // while the table of cases is being built.
    std::function<QString()> read;
    QString expected;
};

class SettingsDefaults : public StoreTest, public ::testing::WithParamInterface<DefaultCase>
{
};

// Nothing is written beforehand, so whatever the row's function returns is the default.
TEST_P(SettingsDefaults, EmptyStoreGivesTheDefault)
{
    EXPECT_EQ(GetParam().read(), GetParam().expected);
}

// Language and ConnectMode appear twice: stored() tells that nothing is there, get() gives the
// value used in its place. WavePath is compared with consoleFolder() and reduced to a flag,
// because the folder depends on where the program runs.
INSTANTIATE_TEST_SUITE_P(
    AllKeys, SettingsDefaults,
    ::testing::Values(
        DefaultCase{"Language", [] { return text(Settings::stored<Key::Language>()); }, "<none>"},
        DefaultCase{"LanguageValue", [] { return text(Settings::get<Key::Language>()); }, "0"},
        DefaultCase{"BCServer", [] { return Settings::get<Key::BCServer>(); }, "localhost"},
        DefaultCase{"SSPIN", [] { return Settings::get<Key::SSPIN>(); }, "4739"},
        DefaultCase{"ConnectMode", [] { return text(Settings::stored<Key::ConnectMode>()); }, "<none>"},
        DefaultCase{"ConnectModeValue", [] { return text(Settings::get<Key::ConnectMode>()); }, "1"},
        DefaultCase{"WavePath", [] { return text(Settings::get<Key::WavePath>() == Settings::consoleFolder()); },
                    "True"},
        DefaultCase{"SecurityMode", [] { return text(Settings::get<Key::SecurityMode>()); }, "0"},
        DefaultCase{"WallboardPort", [] { return text(Settings::get<Key::WallboardPort>()); }, "4141"},
        // The agent view filter hides nothing, in the form the agent view
        // dialog writes it.
        DefaultCase{"HideAgentStats", [] { return Settings::get<Key::HideAgentStats>(); }, "0;"},
        DefaultCase{"HideAgentProjects", [] { return Settings::get<Key::HideAgentProjects>(); }, "0;"},
        DefaultCase{"HideAgentRooms", [] { return Settings::get<Key::HideAgentRooms>(); }, ";"},
        DefaultCase{"AgentRooms", [] { return Settings::get<Key::AgentRooms>(); }, ""},
        DefaultCase{"Top", [] { return text(Settings::get<Key::Top>()); }, "<none>"},
        DefaultCase{"Width", [] { return text(Settings::get<Key::Width>()); }, "9645"},
        DefaultCase{"Height", [] { return text(Settings::get<Key::Height>()); }, "8055"},
        DefaultCase{"IsMaximized", [] { return text(Settings::get<Key::IsMaximized>()); }, "False"},
        DefaultCase{"Proj1VertLeft", [] { return text(Settings::get<Key::Proj1VertLeft>()); }, "2411"},
        DefaultCase{"Proj1HorzTop", [] { return text(Settings::get<Key::Proj1HorzTop>()); }, "2658"},
        DefaultCase{"Proj2HorzTop", [] { return text(Settings::get<Key::Proj2HorzTop>()); }, "5316"},
        DefaultCase{"AgentHTop", [] { return text(Settings::get<Key::AgentHTop>()); }, "1342"},
        DefaultCase{"ACDHorzTop", [] { return text(Settings::get<Key::ACDHorzTop>()); }, "5316"},
        DefaultCase{"ViewACDGroups", [] { return text(Settings::get<Key::ViewACDGroups>()); }, "True"},
        DefaultCase{"CallF", [] {
            // All colours of the table go into one text, so the row also fails if the number of
            // colours changes.
            QStringList c;
            for (int i = 0; i < Settings::CallColorCount; ++i)
                c << text(Settings::color(Settings::CallForeColors, i));
            return c.join(',');
        }, "4194304,0,32768,255,33023"},
        DefaultCase{"CallB", [] {
            QStringList c;
            for (int i = 0; i < Settings::CallColorCount; ++i)
                c << text(Settings::color(Settings::CallBackColors, i));
            return c.join(',');
        }, "16772829,16777215,16777215,16777215,0"},
        DefaultCase{"LineFB", [] {
            QStringList c;
            // Each entry pairs text colour and background of the same index: the last one,
            // 16777215/32768, belongs to index 2.
            for (int i = 0; i < Settings::LineColorCount; ++i)
                c << text(Settings::color(Settings::LineForeColors, i)) + '/'
                        + text(Settings::color(Settings::LineBackColors, i));
            return c.join(',');
        }, "0/16777215,4194304/16777215,16777215/32768"},
        DefaultCase{"DialFilesColFormat",
                    [] { return Settings::columnOrder(Settings::ColumnOrder::DialFiles).join(','); },
                    "0,1,2,3,4,5,6,7,8,9,10,11,12,13"},
        DefaultCase{"CRCCampColFormat",
                    [] { return Settings::columnOrder(Settings::ColumnOrder::CRCCampaigns).join(','); }, ""},
        DefaultCase{"AgentsGridWidth", [] { return text(Settings::columnWidth(Settings::WidthGrid::Agents, 12)); },
                    "<none>"},
        DefaultCase{"ChartType", [] { return text(Settings::callsChartType()); }, "14"},
        DefaultCase{"Zoom", [] { return text(Settings::printPreviewZoom()); }, "50"},
        DefaultCase{"WarningDefaults", [] {
            // The four values are joined in the order of the fields in WarningValues: first limit,
            // first colour, second limit, second colour.
            const auto w = Settings::warning("In_Queue");
            return QStringList{text(w.firstWarning), text(w.firstColor), text(w.secondWarning),
                               text(w.secondColor)}.join(',');
        }, "0,128,0,255"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, ValuesAreStoredInTheirTextForms)
{
    ASSERT_TRUE(Settings::set<Key::HideHideAgentsMenu>(true));
    ASSERT_TRUE(Settings::set<Key::Proj2HorzTop>(2600));
    // Index 4 is the last of the five call colours. The colour is stored as a decimal number, so
    // 0x00FF00 becomes "65280" in the file.
    ASSERT_TRUE(Settings::setColor(Settings::CallBackColors, 4, 0x00FF00));
    // Zero differs from the default of 1, so the reads further down show that a stored 0 is taken
    // as a value and not as absence.
    ASSERT_TRUE(Settings::set<Key::ConnectMode>(0));
    ASSERT_TRUE(Settings::set<Key::Language>(1));

    EXPECT_EQ(rawValue("GlobalVars/HideHideAgentsMenu").toString(), "True");
    EXPECT_EQ(rawValue("Display/Proj2HorzTop").toString(), "2600");
    EXPECT_EQ(rawValue("Display/CallB4").toString(), "65280");
    EXPECT_EQ(rawValue("GlobalVars/ConnectMode").toString(), "0");

    // ...and found again at the next start.
    EXPECT_TRUE(Settings::get<Key::HideHideAgentsMenu>());
    EXPECT_EQ(Settings::get<Key::Proj2HorzTop>(), 2600);
    EXPECT_EQ(Settings::color(Settings::CallBackColors, 4), 0x00FF00u);
    EXPECT_EQ(Settings::stored<Key::ConnectMode>(), 0);
    EXPECT_EQ(Settings::get<Key::ConnectMode>(), 0);
    EXPECT_EQ(Settings::stored<Key::Language>(), 1);
    // A colour outside its table is neither read nor written.
    EXPECT_EQ(Settings::color(Settings::LineForeColors, 3), 0u);
    EXPECT_FALSE(Settings::setColor(Settings::LineForeColors, 3, 1));
}

struct StoredCase
{
    const char* name;
    // The full path in the store, written out by hand so that the names in the file are checked as
    // well.
    const char* key;
    const char* stored;
    std::function<QString()> read;
    const char* expected;
};

class StoredValues : public StoreTest, public ::testing::WithParamInterface<StoredCase>
{
};

// Unlike the round trips, this starts from a text placed directly in the file, including forms
// that the setters would not write.
TEST_P(StoredValues, AreReadOrReplacedByTheDefault)
{
    writeRaw(GetParam().key, QString::fromUtf8(GetParam().stored));
    EXPECT_EQ(GetParam().read(), QString::fromUtf8(GetParam().expected));
}

// What counts as valid depends on the key. A width of 0 is refused for the main window, which
// gives 9645, and reads as absent for the chart window, but is kept for a grid column, where -5 is
// refused. The colour 16777216 is one above 0xFFFFFF, so the default 32768 is read. A single space
// is a server name like any other text. Chart types 2 and 9 are not accepted and give 14.
INSTANTIATE_TEST_SUITE_P(
    Conversions, StoredValues,
    ::testing::Values(
        StoredCase{"BoolLowerCase", "GlobalVars/PlayWave", "true", [] { return text(Settings::get<Key::PlayWave>()); },
                   "True"},
        StoredCase{"BoolMinusOne", "GlobalVars/PlayWave", "-1", [] { return text(Settings::get<Key::PlayWave>()); },
                   "True"},
        StoredCase{"BoolZero", "GlobalVars/Halberd", "0", [] { return text(Settings::get<Key::Halberd>()); }, "False"},
        StoredCase{"IntFraction", "Display/AgentHTop", "1342.5", [] { return text(Settings::get<Key::AgentHTop>()); },
                   "1342"},
        StoredCase{"PortSet", "GlobalVars/WallboardPort", "5151",
                   [] { return text(Settings::get<Key::WallboardPort>()); }, "5151"},
        StoredCase{"NamesIgnoreCase", "globalvars/securitymode", "2",
                   [] { return text(Settings::get<Key::SecurityMode>()); }, "2"},
        StoredCase{"ColorTooLarge", "Display/LineB2", "16777216",
                   [] { return text(Settings::color(Settings::LineBackColors, 2)); }, "32768"},
        StoredCase{"ServerBlankIsText", "GlobalVars/BCServer", " ", [] { return Settings::get<Key::BCServer>(); }, " "},
        StoredCase{"WindowWidthZero", "Display/Width", "0", [] { return text(Settings::get<Key::Width>()); }, "9645"},
        StoredCase{"ColumnWidthZeroHides", "Display/CRCGrid/0/Col1", "0",
                   [] { return text(Settings::columnWidth(Settings::WidthGrid::CRC0, 1)); }, "0"},
        StoredCase{"ColumnWidthNegative", "Display/CallsGrid/1/Col3", "-5",
                   [] { return text(Settings::columnWidth(Settings::WidthGrid::Calls1, 3)); }, "<none>"},
        StoredCase{"ChartWindowWidthZero", "Display/HistoryChart/Width", "0",
                   [] { return text(Settings::windowPlacement(Settings::WindowKey::HistoryChart).width); },
                   "<none>"},
        StoredCase{"ChartTypeOutOfRange", "Display/CallsChart/ChartType", "9",
                   [] { return text(Settings::callsChartType()); }, "14"},
        StoredCase{"ChartTypeNumber", "Display/CallsChart/ChartType", "1",
                   [] { return text(Settings::callsChartType()); }, "1"},
        StoredCase{"ChartTypePieNumber", "Display/CallsChart/ChartType", "14",
                   [] { return text(Settings::callsChartType()); }, "14"},
        StoredCase{"ChartTypeOldListPosition", "Display/CallsChart/ChartType", "2",
                   [] { return text(Settings::callsChartType()); }, "14"}),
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

// A stored order is taken whole or not at all: no missing column is added and no bad entry
// dropped, the default order simply replaces it.
TEST_P(HistoryOrder, OnlyAFullArrangementIsTaken)
{
    writeRaw("ColPositionFormat/HistoryColFormat", QString(GetParam().stored));
    EXPECT_EQ(Settings::columnOrder(Settings::ColumnOrder::History).join(','), GetParam().expected);
}

// The history list has 16 columns, numbered 0 to 15. Duplicate has the right length but names 0
// twice and lacks 15. OutOfRange also has 16 entries, but 16 is no column.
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
    // The move below takes the entry at index 64, which exists only if there are 65 columns, so a
    // different count must stop the test here.
    ASSERT_EQ(agents.size(), 65);
    // The last column goes to the front and the others shift back by one, which is still a full
    // arrangement and so is accepted.
    agents.move(64, 0);
    ASSERT_TRUE(Settings::setColumnOrder(Settings::ColumnOrder::ActiveAgents, agents));
    EXPECT_EQ(Settings::columnOrder(Settings::ColumnOrder::ActiveAgents), agents);
    // The two agent lists are stored under separate keys, so moving a column in one leaves the
    // other at its default.
    EXPECT_EQ(Settings::columnOrder(Settings::ColumnOrder::InactiveAgents),
              Settings::defaultColumnOrder(Settings::ColumnOrder::InactiveAgents));

    // This list holds names and not numbers, so it is stored and read as given. The names are
    // joined with commas in the file.
    ASSERT_TRUE(Settings::setColumnOrder(Settings::ColumnOrder::CRCAgents, {"OK", "NO", "CBL"}));
    EXPECT_EQ(rawValue("ColPositionFormat/CRCAgentColFormat").toString(), "OK,NO,CBL");
    EXPECT_EQ(Settings::columnOrder(Settings::ColumnOrder::CRCAgents), (QStringList{"OK", "NO", "CBL"}));
}

TEST_F(SettingsTest, ColumnWidthsByLogicalNumber)
{
    // Only the columns named here get a key. The number in the key is the column's logical number,
    // so a width stays with its column when the order changes.
    ASSERT_TRUE(Settings::setColumnWidths(Settings::WidthGrid::Agents, {{3, 1400}, {12, 400}, {64, 0}}));
    EXPECT_EQ(rawValue("Display/AgentsGrid/Col12").toString(), "400");
    // Neither entry may turn up in the result: the first key does not end in a column number, the
    // second has a number but no usable width.
    writeRaw("Display/AgentsGrid/ColX", QString("5"));
    writeRaw("Display/AgentsGrid/Col20", QString("wide"));

    // Column 64 stays in the map with a width of 0, because 0 is a valid width that hides the
    // column and is not the same as no entry.
    const QMap<int, int> expected{{3, 1400}, {12, 400}, {64, 0}};
    EXPECT_EQ(Settings::columnWidths(Settings::WidthGrid::Agents), expected);
    EXPECT_EQ(Settings::columnWidth(Settings::WidthGrid::Agents, 12), 400);
    EXPECT_TRUE(Settings::columnWidths(Settings::WidthGrid::InactiveAgents).isEmpty());
}

TEST_F(SettingsTest, MruListKeepsEveryKnownSystemOnce)
{
    // The last system differs from "hostb" only in case, so it counts as known and is not added
    // again. The list keeps its own spelling, while lastSystem keeps the one passed in.
    ASSERT_TRUE(Settings::saveMru("1234", "HostB", {"hostA", "hostb"}));
    auto mru = Settings::readMru();
    ASSERT_TRUE(mru.has_value());
    EXPECT_EQ(mru->pin, "1234");
    EXPECT_EQ(mru->lastSystem, "HostB");
    EXPECT_EQ(mru->systems, (QStringList{"hostA", "hostb"}));

    // This system is not in the list passed in, so saving appends it at the end.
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
    // Only two of the four values are stored, and one of them does not convert, so each field has
    // to fall back separately.
    writeRaw("Warnings/Agent_Status_Not Ready/FirstWarning", QString("30"));
    writeRaw("Warnings/Agent_Status_Not Ready/SecondColor", QString("red"));
    // The name is in lower case here and still finds the values written above, since names in the
    // store ignore case.
    const auto w = Settings::warning("agent_status_not ready");
    // The 30 comes from the store, 128 and 0 are defaults because nothing is stored for them, and
    // 255 is the default that replaces "red".
    EXPECT_EQ(w, (Settings::WarningValues{30, 128, 0, 255}));

    ASSERT_TRUE(Settings::setWarning("Agent_Status_Not Ready", {10, 1, 20, 2}));
    EXPECT_EQ(Settings::warning("Agent_Status_Not Ready"), (Settings::WarningValues{10, 1, 20, 2}));
}

TEST_F(SettingsTest, SecondaryWindowsAndTemporaryRecord)
{
    // With nothing stored the four parts are absent, and a caller must ask isComplete() before
    // using them.
    EXPECT_FALSE(Settings::windowPlacement(Settings::WindowKey::AgentDetails).isComplete());
    // The top comes first here and the height last, unlike ScreenFit::fit, which takes the left
    // edge first. A negative top is kept, as a window may lie on a screen above the primary one.
    ASSERT_TRUE(Settings::setWindowPlacement(Settings::WindowKey::AgentDetails, -200, 10, 8000, 4000));
    const auto p = Settings::windowPlacement(Settings::WindowKey::AgentDetails);
    // The lines below dereference optional values, which is allowed only once all of them are
    // known to be there.
    ASSERT_TRUE(p.isComplete());
    EXPECT_EQ(*p.top, -200);
    EXPECT_EQ(*p.height, 4000);
    ASSERT_TRUE(Settings::setPrintPreviewPrinter("Office"));
    EXPECT_EQ(rawValue("PrintPreview/Display/Printer").toString(), "Office");

    // The empty source must come back as an empty text, and the caret in the last field as it was
    // written.
    ASSERT_TRUE(Settings::setTempDialRecord({"12", "", "5551234", "^note"}));
    const auto rec = Settings::tempDialRecord();
    EXPECT_EQ(rec.projectId, "12");
    EXPECT_EQ(rec.sourceId, "");
    EXPECT_EQ(rec.callData, "^note");
}

}  // namespace

TEST_F(SettingsTest, ServerNamedInTheEnvironmentWinsWithoutTouchingTheStore)
{
    // A value other than the default "localhost" is stored first, so that falling back to the
    // store can be told from falling back to the default.
    ASSERT_TRUE(Settings::set<Key::BCServer>("stored:4040"));
    qputenv("MORVIK_BCSERVER", "127.0.0.1:5123");
    EXPECT_EQ(Settings::get<Key::BCServer>(), "127.0.0.1:5123");
    // A variable that holds only blanks counts as not set, so the stored server is used again.
    qputenv("MORVIK_BCSERVER", "  ");
    EXPECT_EQ(Settings::get<Key::BCServer>(), "stored:4040");
    // The environment belongs to the whole process. Left set to a server, the variable would also
    // decide BCServer for tests that run later.
    qunsetenv("MORVIK_BCSERVER");
    EXPECT_EQ(Settings::get<Key::BCServer>(), "stored:4040");
}
