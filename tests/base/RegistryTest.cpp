// The settings store: storage conventions, names ignoring case, failures,
// and what happens to a damaged or unreadable file.
#include "support/StoreFixture.h"
#include "support/TmpfsMount.h"

#include "base/Settings.h"

#include <QByteArray>
#include <QPoint>

namespace {

using RegistryTest = StoreTest;

TEST_F(RegistryTest, EmptyStringIsStoredAsCodeOneAndReadsBackEmpty)
{
    ASSERT_TRUE(Settings::set<Settings::Key::LoginName>(QString()));
    // An empty text is stored as the single character with code 1, and both readers turn it back
    // into an empty text.
    EXPECT_EQ(rawValue("GlobalVars/LoginName").toString(), QString(QChar(1)));
    EXPECT_EQ(Settings::get<Settings::Key::LoginName>(), QString());

    clsRegistry reg = open("GlobalVars");
    // The name is still listed, so a value stored as empty differs from one that is absent.
    EXPECT_TRUE(reg.valueNames().contains("LoginName"));
    EXPECT_EQ(reg.GetValue("LoginName"), QString());
}

TEST_F(RegistryTest, KeysAndValueNamesAreFoundIgnoringCase)
{
    ASSERT_TRUE(open("GlobalVars").SetValue("BCServer", "alpha"));

    EXPECT_EQ(open("globalvars").GetValue("bcserver"), "alpha");
    // The full path, in any letter case, leads to the same key as the short name.
    EXPECT_EQ(open("SOFTWARE\\QZL\\DIRudavideda\\GLOBALVARS").GetValue("BcServer"), "alpha");

    // Writing under another letter case replaces the value instead of adding one.
    ASSERT_TRUE(open("GLOBALVARS").SetValue("bcSERVER", "beta"));
    // Reading the file directly shows what is really stored: the first spelling of group and value
    // stays, and only the data changes to "beta".
    QSettings raw(storePath(), QSettings::IniFormat);
    EXPECT_EQ(raw.childGroups(), QStringList{"GlobalVars"});
    raw.beginGroup("GlobalVars");
    EXPECT_EQ(raw.childKeys(), QStringList{"BCServer"});
    EXPECT_EQ(raw.value("BCServer").toString(), "beta");
}

TEST_F(RegistryTest, ValuesThatAreNotTextReadAsAbsent)
{
    // QSettings keeps the type of these two values in the file, so they do not come back as
    // strings. They are left out of the names, and Settings answers with its defaults, while the
    // text value beside them still reads.
    writeRaw("GlobalVars/BCServer", QByteArray("binary"));
    writeRaw("GlobalVars/SSPIN", QPoint(1, 2));
    writeRaw("GlobalVars/LoginName", QString("ann"));

    clsRegistry reg = open("GlobalVars");
    EXPECT_EQ(reg.valueNames(), QStringList{"LoginName"});
    EXPECT_EQ(Settings::get<Settings::Key::BCServer>(), "localhost");
    EXPECT_EQ(Settings::get<Settings::Key::SSPIN>(), "4739");
    EXPECT_EQ(Settings::get<Settings::Key::LoginName>(), "ann");
}

TEST_F(RegistryTest, MissingKeyWithoutAutoCreateFailsWithUnableToOpenKey)
{
    clsRegistry reg;
    // Both settings must be made before setKey(), which does the opening. The root is needed
    // because a new object starts on the local machine's hive.
    reg.setAutoCreate(false);
    reg.setRoot(clsRegistry::CurrentUser);
    EXPECT_FALSE(reg.setKey("MRU"));
    // A failed opening throws nothing; it returns false and leaves the reason in lastError().
    EXPECT_EQ(reg.lastError().number, 0x80040201u);
    EXPECT_EQ(reg.lastError().source, "GetKeyInfo");
    EXPECT_EQ(reg.lastError().description, "Unable to open Key");
    // A write after a failed opening is refused and must not create the file.
    EXPECT_FALSE(reg.SetValue("0", "host"));
    EXPECT_FALSE(QFile::exists(storePath()));

    RegistryError error;
    EXPECT_FALSE(Settings::readMru(&error).has_value());
    EXPECT_EQ(error.description, "Unable to open Key");
}

TEST_F(RegistryTest, AutoCreateMakesTheKeyOnFirstWrite)
{
    // The backslash separates nested keys. In the store's own path the same key is written with a
    // slash.
    clsRegistry reg = open("Warnings\\In_Queue");
    EXPECT_FALSE(reg.lastError().isError());
    EXPECT_EQ(reg.valueCount(), 0);
    ASSERT_TRUE(reg.SetValue("FirstWarning", "5"));
    EXPECT_EQ(rawValue("Warnings/In_Queue/FirstWarning").toString(), "5");
    // A parent lists its child by name alone, without the path.
    EXPECT_EQ(open("Warnings").subKeys(), QStringList{"In_Queue"});
}

TEST_F(RegistryTest, OnlyTheCurrentUsersTreeCanBeOpened)
{
    clsRegistry fresh;  // a new object starts on the local machine's hive
    EXPECT_EQ(fresh.root(), clsRegistry::LocalMachine);
    EXPECT_FALSE(fresh.setKey("GlobalVars"));
    // The source is CreateEx here but GetKeyInfo when auto-create is off, so the two ways of
    // failing can be told apart.
    EXPECT_EQ(fresh.lastError().source, "CreateEx");
    EXPECT_EQ(fresh.lastError().description, "Cannot Open Parent Key");

    // Writing through a key that never opened returns false and also shows one message.
    EXPECT_FALSE(fresh.SetValue("BCServer", "x"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].second, "Darn!!  Couldn't write new value.");

    clsRegistry other = open("SOFTWARE\\Other\\Tree", false);
    EXPECT_EQ(other.lastError().description, "Unable to open Key");
    EXPECT_FALSE(QFile::exists(storePath()));
}

TEST_F(RegistryTest, ValueByPositionAndOutOfRangePosition)
{
    ASSERT_TRUE(open("AddTempRec").SetValues({{"PhoneNum", "555"}, {"CallData", "x"}}));
    // A new object is opened because the one used for writing would not see the new values.
    clsRegistry reg = open("AddTempRec");
    ASSERT_EQ(reg.valueCount(), 2);
    QStringList byPosition{reg.GetValue(0), reg.GetValue(1)};
    // The order of positions is not fixed, so the texts are sorted before they are compared.
    byPosition.sort();
    EXPECT_EQ(byPosition, (QStringList{"555", "x"}));

    // With two values the valid positions are 0 and 1. Position 2 gives an empty text and one
    // message instead of an exception.
    EXPECT_EQ(reg.GetValue(2), QString());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].first, "GetValue");
}

TEST_F(RegistryTest, WritingDoesNotRefreshTheValueCache)
{
    // Values are read when the key is opened, and SetValue changes the store but not that copy.
    // Code that needs to read back what it wrote must open the key again.
    clsRegistry reg = open("GlobalVars");
    ASSERT_TRUE(reg.SetValue("BCServer", "alpha"));
    EXPECT_EQ(reg.GetValue("BCServer"), QString());
    EXPECT_EQ(open("GlobalVars").GetValue("BCServer"), "alpha");
}

// Openings are served from what was read of the file while it is unchanged:
// each must still see every write of the store, even one that leaves the
// file's size and time as they were, and every change made by another program.
TEST_F(RegistryTest, EveryOpeningSeesTheFileAsItNowIs)
{
    for (int i = 0; i < 20; ++i) {
        // Padding to two digits makes every value three characters long, "v00" to "v19". The
        // file's size then stays the same from one write to the next, and quick writes may share a
        // time stamp, so size and time alone could not reveal the change.
        const QString value = QStringLiteral("v%1").arg(i, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(open("Display\\AgentsGrid").SetValue("Width", value));
        // Reading uses lower case and a forward slash, so this spelling must also reach the fresh
        // data. The assertion stops at the first stale value.
        ASSERT_EQ(open("display/agentsgrid").GetValue("width"), value);
    }
    EXPECT_EQ(open("Display").subKeys(), QStringList{"AgentsGrid"});

    // Raw writes bypass clsRegistry and so act as the other program.
    writeRaw("Display/AgentsGrid/Width", QStringLiteral("written elsewhere"));
    writeRaw("Display/CallsGrid/Width", QStringLiteral("7"));
    EXPECT_EQ(open("Display\\AgentsGrid").GetValue("Width"), "written elsewhere");
    EXPECT_EQ(open("Display").subKeys(), (QStringList{"AgentsGrid", "CallsGrid"}));

    clsRegistry grid = open("Display\\CallsGrid");
    // Deleting ignores letter case too, and the next opening must no longer count the value.
    ASSERT_TRUE(grid.DeleteValue("WIDTH"));
    EXPECT_EQ(open("Display\\CallsGrid").valueCount(), 0);
}

// Within a snapshot the file is looked at once; the store's own writes are
// read back at once all the same, and once the snapshot ends a change made
// elsewhere is seen again.
TEST_F(RegistryTest, ASnapshotLooksAtTheFileOnceButSeesItsOwnWrites)
{
    ASSERT_TRUE(open("GlobalVars").SetValue("Language", "0"));
    {
        const clsRegistry::Snapshot snapshot;
        EXPECT_EQ(open("GlobalVars").GetValue("Language"), "0");
        writeRaw("GlobalVars/Language", QStringLiteral("11"));
        EXPECT_EQ(open("GlobalVars").GetValue("Language"), "0") << "the first look stands";
        ASSERT_TRUE(open("GlobalVars").SetValue("BCServer", "here:4040"));
        EXPECT_EQ(open("GlobalVars").GetValue("BCServer"), "here:4040");
        EXPECT_EQ(open("GlobalVars").GetValue("Language"), "11") << "a write looks again";
        writeRaw("GlobalVars/Language", QStringLiteral("222"));
        {
            const clsRegistry::Snapshot inner;
            EXPECT_EQ(open("GlobalVars").GetValue("Language"), "11");
        }
        EXPECT_EQ(open("GlobalVars").GetValue("Language"), "11") << "an inner scope ends nothing";
    }
    EXPECT_EQ(open("GlobalVars").GetValue("Language"), "222");
}

TEST_F(RegistryTest, TextIsKeptExactly)
{
    // In an INI file outer spaces are trimmed, a comma splits a list, a semicolon starts a comment
    // and @ introduces a typed value. The text survives only if all of these are escaped.
    const QString awkward = "  Número, \"a|b\" @x ;y  ";
    ASSERT_TRUE(Settings::set<Settings::Key::AgentRooms>(awkward));
    EXPECT_EQ(Settings::get<Settings::Key::AgentRooms>(), awkward);
}

TEST_F(RegistryTest, StoreFileIsPrivateToTheUser)
{
    ASSERT_TRUE(Settings::set<Settings::Key::BCServer>("alpha"));
    const auto privateMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther;
    // Qt also reports the current user's own access in separate flags, so the result is masked to
    // the owner, group and other bits before comparing.
    EXPECT_EQ(QFileInfo(storePath()).permissions() & (privateMode | others), privateMode);

    // A file made readable by others is made private again at the next write.
    QFile::setPermissions(storePath(), privateMode | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    ASSERT_TRUE(Settings::set<Settings::Key::BCServer>("beta"));
    EXPECT_EQ(QFileInfo(storePath()).permissions() & (privateMode | others), privateMode);
}

TEST_F(RegistryTest, DamagedFileIsKeptAsideAndDefaultsApply)
{
    QDir().mkpath(QFileInfo(storePath()).absolutePath());
    const char raw[] = "[GlobalVars]\nSSPIN=864213579\nBCServer=\xff\xfe\x00\x01 junk\n[MRU]\nsspin = 97531\n";
    const QByteArray garbage(raw, sizeof(raw) - 1);
    {
        QFile file(storePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }

    EXPECT_EQ(Settings::get<Settings::Key::BCServer>(), "localhost");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].second.contains("damaged")) << messages[0].second.toStdString();
    EXPECT_TRUE(messages[0].second.contains(QDir::toNativeSeparators(storePath() + ".damaged")));
    EXPECT_TRUE(messages[0].second.contains("default settings"));

    // The copy keeps everything but the PIN's value, and only its owner may read it.
    QFile kept(storePath() + ".damaged");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    QByteArray withoutPin = garbage;
    withoutPin.replace("SSPIN=864213579", "SSPIN=(removed)").replace("sspin = 97531", "sspin =(removed)");
    EXPECT_EQ(kept.readAll(), withoutPin);
    EXPECT_EQ(QFileInfo(kept).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The store works again from scratch.
    ASSERT_TRUE(Settings::set<Settings::Key::BCServer>("alpha"));
    EXPECT_EQ(Settings::get<Settings::Key::BCServer>(), "alpha");
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(RegistryTest, UnreadableFileGivesDefaultsAndIsNeverWrittenOver)
{
    // A folder where the file should be cannot be read by anyone, root included.
    ASSERT_TRUE(QDir().mkpath(storePath()));

    EXPECT_EQ(Settings::get<Settings::Key::Proj2HorzTop>(), 5316);
    EXPECT_EQ(Settings::get<Settings::Key::SSPIN>(), "4739");
    // The write is refused because the present content could not be read and would be lost.
    EXPECT_FALSE(Settings::set<Settings::Key::Proj2HorzTop>(100));
    // Two reads and a write met the problem, yet the user is told once.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].second.contains("cannot be read")) << messages[0].second.toStdString();
    // Unlike a damaged file, an unreadable one is left where it is.
    EXPECT_TRUE(QFileInfo(storePath()).isDir());
}

}  // namespace

// ---- A store that cannot be written ---------------------------------------------------------------

namespace {

// The store's folder on a small file system of its own.
class UnwritableStore : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        disk = std::make_unique<TmpfsMount>(QFileInfo(storePath()).absolutePath(), 256 * 1024);
        if (!disk->isMounted())
            GTEST_SKIP() << disk->whyNot();
        ASSERT_TRUE(Settings::set<Settings::Key::BCServer>("before"));
    }
    void TearDown() override
    {
        disk.reset();
        StoreTest::TearDown();
    }
    QString writeMessages() const
    {
        QStringList texts;
        for (const auto& [title, text] : messages)
            if (text.startsWith("Darn!!  Couldn't write new value."))
                texts << text;
        return texts.join("\n---\n");
    }
    std::unique_ptr<TmpfsMount> disk;
};

}  // namespace

// A full disk or a read-only folder: told once with the path and the
// system's reason, the values kept in memory and read as stored, and
// written with the next write that finds room (or at close).
TEST_F(UnwritableStore, IsToldOnceAndKeepsTheValuesUntilTheyCanBeWritten)
{
    struct Case
    {
        const char* name;
        const char* reason;
        std::function<bool(TmpfsMount&)> breakIt;
        std::function<bool(TmpfsMount&)> mendIt;
    };
    const Case cases[] = {
        {"full", "No space left on device", [](TmpfsMount& d) { return d.fill(); },
         [](TmpfsMount& d) { d.empty(); return true; }},
        {"read-only", "Read-only file system", [](TmpfsMount& d) { return d.setReadOnly(true); },
         [](TmpfsMount& d) { return d.setReadOnly(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        QFile before(storePath());
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray content = before.readAll();
        before.close();

        ASSERT_TRUE(c.breakIt(*disk));
        EXPECT_FALSE(Settings::set<Settings::Key::BCServer>("kept"));
        EXPECT_FALSE(Settings::set<Settings::Key::Proj2HorzTop>(4321));
        EXPECT_FALSE(open("Display\\HistoryChart").SetValue("Top", "77"));
        // Told once, with the file and the reason.
        const QString told = writeMessages();
        EXPECT_EQ(messages.size(), 1) << told.toStdString();
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(storePath()))) << told.toStdString();
        EXPECT_TRUE(told.contains(c.reason)) << told.toStdString();
        // Nothing is lost: the values read as written, the file is as it was.
        EXPECT_EQ(Settings::get<Settings::Key::BCServer>(), "kept");
        EXPECT_EQ(Settings::get<Settings::Key::Proj2HorzTop>(), 4321);
        EXPECT_EQ(open("Display\\HistoryChart").GetValue("Top"), "77");
        EXPECT_TRUE(clsRegistry::hasPending());
        QFile after(storePath());
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), content);
        after.close();

        // Still broken at close: tried again, nothing more is told.
        EXPECT_FALSE(clsRegistry::flushPending());
        EXPECT_EQ(messages.size(), 1);

        // Room again: the next write takes everything kept with it.
        ASSERT_TRUE(c.mendIt(*disk));
        ASSERT_TRUE(Settings::set<Settings::Key::LoginName>(QStringLiteral("ann")));
        EXPECT_FALSE(clsRegistry::hasPending());
        EXPECT_EQ(rawValue("GlobalVars/BCServer").toString(), "kept");
        EXPECT_EQ(rawValue("Display/Proj2HorzTop").toString(), "4321");
        EXPECT_EQ(rawValue("Display/HistoryChart/Top").toString(), "77");
        EXPECT_EQ(rawValue("GlobalVars/LoginName").toString(), "ann");
        EXPECT_EQ(messages.size(), 1);
    }
}

TEST_F(UnwritableStore, WhatIsKeptIsWrittenAtClose)
{
    ASSERT_TRUE(disk->fill());
    EXPECT_FALSE(Settings::set<Settings::Key::BCServer>("at-close"));
    disk->empty();
    EXPECT_TRUE(clsRegistry::flushPending());
    EXPECT_EQ(rawValue("GlobalVars/BCServer").toString(), "at-close");
    EXPECT_TRUE(clsRegistry::flushPending());  // nothing left: nothing to do
}

// Values of the wrong type or outside their range read as their default, and
// the file is given valid values in their place; numbers come back whole.
TEST_F(RegistryTest, InvalidValuesReadAsDefaultsAndAreReplacedInTheFile)
{
    writeRaw("GlobalVars/WallboardPort", "99999");
    writeRaw("GlobalVars/SecurityMode", "abc");
    writeRaw("GlobalVars/PlayWave", "perhaps");
    writeRaw("GlobalVars/Language", "7");
    writeRaw("Display/Width", "0");
    writeRaw("Display/Top", "high");
    writeRaw("Display/Left", "-999999999");
    writeRaw("Display/Height", "2147483647");
    const ConsoleSettings s = Settings::load();
    EXPECT_EQ(s.wallboardPort, 4141);
    EXPECT_EQ(s.securityMode, 0);
    EXPECT_FALSE(s.playWave);
    EXPECT_EQ(s.language, 0);
    EXPECT_EQ(s.width, 9645);
    EXPECT_EQ(s.top, std::nullopt);
    EXPECT_EQ(s.left, -999999999);
    EXPECT_EQ(s.height, 2147483647);
    EXPECT_EQ(rawValue("GlobalVars/WallboardPort").toString(), "4141");
    EXPECT_EQ(rawValue("GlobalVars/SecurityMode").toString(), "0");
    EXPECT_EQ(rawValue("GlobalVars/PlayWave").toString(), "False");
    EXPECT_EQ(rawValue("GlobalVars/Language").toString(), "0");
    EXPECT_EQ(rawValue("Display/Width").toString(), "9645");
    EXPECT_EQ(Settings::get<Settings::Key::Top>(), std::nullopt);
    EXPECT_EQ(rawValue("Display/Left").toString(), "-999999999");
    // A second load finds nothing to mend.
    const QByteArray once = [&] { QFile f(storePath()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    (void)Settings::load();
    QFile again(storePath());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), once);
}
