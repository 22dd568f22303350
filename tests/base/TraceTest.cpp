// The trace file: switch, name, line format, socket trace, failures.
#include "base/Trace.h"

#include "base/Clock.h"
#include "support/TestEnv.h"
#include "support/TmpfsMount.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Every test here runs against a new temporary folder and a frozen clock, so file names and line
// prefixes can be compared exactly. SetUp leaves tracing off, and a test that wants lines must
// call setEnabled itself.
class TraceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The date gives the "091021" part of the file name, and the 250 ms print as ".25" in
        // front of a line.
        clock.setFixedLocalNow(QDateTime(QDate(2009, 10, 21), QTime(13, 45, 7, 250)));
        trace.setFolder(folder.path());
        trace.setClock(&clock);
        trace.setServer("localhost");
    }

    QByteArray fileContent() const
    {
        // A missing file, or a path() that is still empty, gives an empty array, so a content
        // comparison fails plainly instead of stopping the test.
        QFile file(trace.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files); }

    // Members are destroyed in reverse order, so the trace goes before the clock it points to and
    // before the folder is deleted.
    QTemporaryDir folder;
    Clock clock;
    Trace trace;
};

TEST_F(TraceTest, OffWritesNothing)
{
    // The socket switch is on while the main switch stays off, which shows that it cannot start a
    // trace by itself.
    trace.setSocketTrace(true);
    trace.write("Supervisor Application Started");
    trace.writeSocketRead("abc");
    EXPECT_FALSE(trace.isOn());
    EXPECT_TRUE(trace.path().isEmpty());
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(TraceTest, LinesCarryTheTimeWithHundredthsAndTwoBlanks)
{
    trace.setEnabled(true);
    trace.write("Supervisor Application Started.");
    // Moves the seconds from 07 to 08 and keeps the hundredths at 25.
    clock.advanceSeconds(1);
    trace.write("Begin [frmControl][ProcessMessage](11) ");

    EXPECT_EQ(QFileInfo(trace.path()).fileName(), "QZTrace_SV_091021_localhost.txt");
    EXPECT_EQ(QFileInfo(trace.path()).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
    // The blank at the end of the second text must survive in front of the line break, because
    // texts are written untrimmed.
    EXPECT_EQ(fileContent(), "13:45:07.25  Supervisor Application Started.\n"
                             "13:45:08.25  Begin [frmControl][ProcessMessage](11) \n");
    const auto mode = QFileInfo(trace.path()).permissions();
    EXPECT_FALSE(mode & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST_F(TraceTest, NameIsFixedAtTheFirstLineOfTheRun)
{
    trace.setEnabled(true);
    // Must come before the first write, since that write settles the date in the name.
    clock.setFixedLocalNow(QDateTime(QDate(2009, 10, 21), QTime(23, 59, 59)));
    trace.write("before midnight");
    clock.advanceSeconds(2);
    // Date and server have both changed by the second write. Neither may open a second file,
    // although the time in the line does follow the clock past midnight.
    trace.setServer("otherhost");
    trace.write("after midnight");

    EXPECT_EQ(filesInFolder(), QStringList{"QZTrace_SV_091021_localhost.txt"});
    EXPECT_TRUE(fileContent().endsWith("00:00:01.00  after midnight\n"));
}

TEST_F(TraceTest, EveryLineOpensAndClosesTheFile)
{
    trace.setEnabled(true);
    trace.write("first");
    // If the trace held the file open, "second" would not turn up in a new file under the same
    // path. Finding it there alone proves the reopening, and a vanished file does not count as a
    // failure.
    ASSERT_TRUE(QFile::remove(trace.path()));
    trace.write("second");
    EXPECT_EQ(fileContent(), "13:45:07.25  second\n");
    EXPECT_EQ(trace.failureCount(), 0);
}

TEST_F(TraceTest, SocketReadsAreTracedWithTheirLengthAndRawBytes)
{
    trace.setEnabled(true);
    // The literal is split after each control byte because the following "2" or "a" would
    // otherwise be read as part of the hex escape. The explicit length of 12 counts the control
    // bytes and the line break too.
    const QByteArray data("\x02" "22|7|\r\n\x03" "ab|", 12);
    ASSERT_EQ(data.size(), 12);
    trace.writeSocketRead(data);
    EXPECT_TRUE(trace.path().isEmpty());  // LogWinSock is off

    trace.setSocketTrace(true);
    trace.writeSocketRead(data);
    // The length is padded to five digits, so 12 becomes 00012. The bytes follow unescaped, so a
    // CR LF inside the data also breaks the line in the file.
    EXPECT_EQ(fileContent(), "13:45:07.25  Info [frmControl][qzlLinkwell1_DataArrival] 00012," + data + "\n");
}

struct NameCase
{
    // Becomes the last part of the test's name, so it may hold letters, digits and underscores but
    // no blanks or punctuation.
    const char* name;
    const char* server;
    const char* file;
};

class TraceFileName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(TraceFileName, StaysInsideTheFolder)
{
    // The name is computed without a Trace object or a disk. Both texts are read as UTF-8, so that
    // the accented letter compares correctly.
    EXPECT_EQ(Trace::fileName(QDate(2009, 10, 21), QString::fromUtf8(GetParam().server)),
              QString::fromUtf8(GetParam().file));
}

// Each replaced character becomes its own underscore: in "C:\x\y" the colon and the first
// backslash give "C__x". Dots, hyphens and accented letters stay. In "../../etc/passwd" the dots
// remain but the separators go, which leaves a single file name.
INSTANTIATE_TEST_SUITE_P(
    Servers, TraceFileName,
    ::testing::Values(NameCase{"Plain", "localhost", "QZTrace_SV_091021_localhost.txt"},
                      NameCase{"Address", "10.0.0.7", "QZTrace_SV_091021_10.0.0.7.txt"},
                      NameCase{"HostAndPort", "bc-01:4040", "QZTrace_SV_091021_bc-01_4040.txt"},
                      NameCase{"ParentFolders", "../../etc/passwd", "QZTrace_SV_091021_.._.._etc_passwd.txt"},
                      NameCase{"WindowsPath", "C:\\x\\y", "QZTrace_SV_091021_C__x_y.txt"},
                      NameCase{"Reserved", "a*b?c\"d<e>f|g h", "QZTrace_SV_091021_a_b_c_d_e_f_g_h.txt"},
                      NameCase{"Control", "a\nb\tc", "QZTrace_SV_091021_a_b_c.txt"},
                      NameCase{"Empty", "", "QZTrace_SV_091021_.txt"},
                      NameCase{"Letters", "servidor-méxico", "QZTrace_SV_091021_servidor-méxico.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TraceFileNameLength, ServerPartIsCut)
{
    const QString name = Trace::fileName(QDate(2009, 10, 21), QString(500, u'x'));
    // The limit of 100 applies to the server part alone. With the 18 characters in front and
    // ".txt" behind, the whole name has 122.
    EXPECT_EQ(name, "QZTrace_SV_091021_" + QString(100, u'x') + ".txt");
}

TEST_F(TraceTest, AFileThatCannotBeWrittenStopsTheTraceAndSaysSoOnce)
{
    // The folder is a file: every write fails.
    const QString blocker = folder.filePath("not-a-folder");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    trace.setFolder(blocker);
    trace.setEnabled(true);
    QStringList told;
    trace.setFailureHandler([&](const QString& text) { told << text; });

    // The clock stands still, so all 50 writes fall into one waiting period. The first tries the
    // file and fails, the other 49 are not tried, and all 50 count as lost.
    for (int i = 0; i < 50; ++i)
        trace.write("line");
    EXPECT_EQ(trace.failureCount(), 1);  // the others wait for the next try
    EXPECT_TRUE(trace.isStopped());
    // A stopped trace reports itself as off even though setEnabled(true) was never taken back.
    EXPECT_FALSE(trace.isOn());
    EXPECT_EQ(trace.lostLines(), 50);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(trace.path()))) << told[0].toStdString();

    // Tries again after a while, fails again, and says nothing more.
    clock.setFixedLocalNow(clock.localNow().addSecs(Trace::RetrySeconds));
    // Exactly RetrySeconds after the failure is already late enough for another try.
    trace.write("line");
    EXPECT_EQ(trace.failureCount(), 2);
    EXPECT_EQ(told.size(), 1);

    // The folder is still blocked here. Being on again means that the next line will be tried, not
    // that it will succeed.
    trace.reset();  // a new run tries again
    EXPECT_TRUE(trace.isOn());
}

TEST(TraceMask, HidesSecrets)
{
    EXPECT_EQ(Trace::mask("4739"), "****");
    // The mask has four characters whatever the length, so it does not give the length away. An
    // empty text stays empty and can still be told from a filled one.
    EXPECT_EQ(Trace::mask("a much longer password"), "****");
    EXPECT_EQ(Trace::mask(""), "");
}

}  // namespace

// A full disk: no cut line, one message, lines counted while the disk is
// full, and when there is room again a line that says what was lost.
TEST_F(TraceTest, AFullDiskStopsTheTraceUntilThereIsRoomAgain)
{
    const QString disk = folder.filePath("disk");
    TmpfsMount mount(disk, 64 * 1024);
    if (!mount.isMounted())
        GTEST_SKIP() << mount.whyNot();
    trace.setFolder(disk);
    trace.setEnabled(true);
    QStringList told;
    trace.setFailureHandler([&](const QString& text) { told << text; });
    // Written while there is room, so the file already holds one whole line when the disk fills
    // up.
    trace.write("first");
    ASSERT_TRUE(mount.fill());

    // Lines this long can run out of space part way through. What was written of such a line must
    // not stay in the file, or the check of the line endings below finds it.
    const QByteArray longLine(3000, 'x');
    for (int i = 0; i < 20; ++i)
        trace.write(longLine);
    EXPECT_TRUE(trace.isStopped());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("No space left on device")) << told[0].toStdString();
    // Every line in the file is whole.
    for (const QByteArray& line : fileContent().split('\n'))
        EXPECT_TRUE(line.isEmpty() || line.endsWith("first") || line.endsWith(longLine)) << line.left(40).toStdString();

    // Room alone does not restart the trace: the clock has not moved, so the waiting time still
    // runs.
    mount.empty();
    trace.write("too soon");  // before the next try: counted, not written
    // Taken before the next successful write, because the notice in the file must name exactly
    // this number.
    const int lost = trace.lostLines();
    // The 20 long lines and "too soon" make 21. The bound of 20 allows for one long line that
    // still fitted.
    EXPECT_GE(lost, 20);
    clock.setFixedLocalNow(clock.localNow().addSecs(Trace::RetrySeconds));
    trace.write("again");
    EXPECT_TRUE(trace.isOn());
    // Trimming removes the last line break, which would otherwise yield an empty last element. The
    // order from the end is then "again", the loss notice, and the older lines.
    const QList<QByteArray> lines = fileContent().trimmed().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[lines.size() - 2].contains(QStringLiteral("Info [Trace] %1 lines were not written since 2009-10-21 13:45:07").arg(lost).toUtf8()))
        << lines[lines.size() - 2].toStdString();
    EXPECT_TRUE(lines.last().endsWith("  again"));
    // Recovery is told in the file and not through the failure handler.
    EXPECT_EQ(told.size(), 1);
}
