// The supervisor action log: the line of the file, the file's mode and
// rotation, a disk that is full, and the view's order and sorting.
#include "state/ActionLog.h"
#include "base/Texts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>

#include <unistd.h>

namespace {

using namespace Actions;

// Builds a sent Terminate with a fixed campaign name, line and code; only the call id varies. Time
// and supervisor are left out, because the log adds them from its clock and its supervisor when
// the record is made.
Record terminate(const QString& call)
{
    Record r;
    r.command = Command::Terminate;
    r.target = {TargetKind::Call, call, QStringLiteral("Customer Care"), QStringLiteral("22"), {}};
    r.codes = {205};
    r.outcome = Outcome::Sent;
    return r;
}

// Reads a log file back, one JSON object a line. A file that can't be opened gives an empty list,
// which the callers notice by their counts. A line that doesn't parse fails the test but is still
// added, so the number of lines stays true.
QList<QJsonObject> linesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QJsonObject> out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // Every line ends in a newline, so the split leaves an empty piece after the last one.
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        out << doc.object();
    }
    return out;
}

class ActionLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The status texts, grid captions and failure message are compared in English, so the
        // language is fixed before anything is recorded.
        Texts::setLanguageBase(Texts::EnglishBase);
        ASSERT_TRUE(dir.isValid());
        log.setFolder(dir.path());
        // 15:52:03 in a zone one hour east of UTC.
        log.setClock([] { return QDateTime(QDate(2027, 1, 4), QTime(15, 52, 3), QTimeZone("Europe/Madrid")); });
        log.setSupervisor(QStringLiteral("jsmith"));
    }
    // Declared before the log so that it is destroyed after it: the log is gone before the
    // directory is removed.
    QTemporaryDir dir;
    ActionLog log;
};

TEST_F(ActionLogTest, ALineHoldsTheRecordWithTimeZoneSupervisorTargetCodesAndOutcome)
{
    Record r = terminate(QStringLiteral("1502"));
    log.record(r);
    Record saved;
    saved.command = Command::SaveParameters;
    saved.target = {TargetKind::Campaign, QStringLiteral("8"), QStringLiteral("Holiday Promo"), {}, {}};
    saved.codes = {57};
    saved.outcome = Outcome::Rejected;
    // For a rejected command the detail is the server's result number, which the status text below
    // shows as "(result 1)".
    saved.detail = QStringLiteral("1");
    saved.changes = {{QStringLiteral("Pacing"), QStringLiteral("100"), QStringLiteral("120")}};
    log.record(saved);

    const QList<QJsonObject> lines = linesOf(log.filePath());
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject& first = lines[0];
    // Madrid is on winter time on 4 January, hence +01:00 and CET. The line keeps local time with
    // its offset, not UTC.
    EXPECT_EQ(first.value("time").toString(), "2027-01-04T15:52:03.000+01:00");
    EXPECT_EQ(first.value("zone").toString(), "CET");
    EXPECT_EQ(first.value("supervisor").toString(), "jsmith");
    EXPECT_EQ(first.value("command").toString(), "Terminate");
    // QJsonObject compares by key and value, so the order in which the keys were written doesn't
    // matter.
    EXPECT_EQ(first.value("target").toObject(),
              (QJsonObject{{"kind", "call"}, {"id", "1502"}, {"name", "Customer Care"}, {"line", "22"}}));
    EXPECT_EQ(first.value("codes").toArray(), QJsonArray{205});
    EXPECT_EQ(first.value("outcome").toString(), "sent");
    // An empty detail is left out of the line altogether, not written as an empty string.
    EXPECT_FALSE(first.contains("detail"));
    EXPECT_EQ(lines[1].value("outcome").toString(), "rejected");
    EXPECT_EQ(lines[1].value("detail").toString(), "1");
    EXPECT_EQ(lines[1].value("changes").toArray(),
              (QJsonArray{QJsonObject{{"field", "Pacing"}, {"before", "100"}, {"after", "120"}}}));

    // The texts of the view and of the status bar.
    EXPECT_EQ(log.newest()->statusText(),
              "Save parameters - Campaign 8 (Holiday Promo): refused by the server (result 1)");
    // The records in memory run from oldest to newest, so front() is the Terminate recorded first
    // while newest() is the save.
    EXPECT_EQ(log.records().front().statusText(), "Terminate - Call 1502, line 22 (Customer Care): sent");
}

TEST_F(ActionLogTest, TheFileIsTheOwnersAloneAndOnlyAppendedTo)
{
    QFile existing(log.filePath());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("{\"earlier\":true}\n");
    existing.close();
    // The mode of a file made by QFile depends on the umask, so it is set here to owner only.
    ASSERT_TRUE(existing.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    log.record(terminate(QStringLiteral("1")));
    const QList<QJsonObject> lines = linesOf(log.filePath());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].value("earlier").toBool()) << "what was there stays";

    // A new file is created with mode 0600.
    QTemporaryDir fresh;
    ActionLog other;
    other.setFolder(fresh.path());
    other.record(terminate(QStringLiteral("2")));
    // On Unix, Qt also reports the current user's own rights as ReadUser and WriteUser. They are
    // masked out, leaving owner, group and others to compare with 0600.
    EXPECT_EQ(QFile(other.filePath()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(ActionLogTest, AFullFileMovesUpAndFiveFilesAreKept)
{
    // The ids 1000 to 1039 all have four digits, so the lines are equally long and one of them can
    // stand for the rest.
    const qint64 lineSize = terminate(QStringLiteral("1000")).toLine().size() + 40;  // the stamps add some
    // The 5 counts actions.jsonl itself, so the highest number is 4. Forty records at about three
    // a file need some fourteen files, far more than are kept, so the oldest must be dropped.
    log.setRotation(lineSize * 3, 5);  // about three lines a file
    for (int i = 0; i < 40; ++i)
        log.record(terminate(QString::number(1000 + i)));
    QStringList names = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(names, (QStringList{"actions.1.jsonl", "actions.2.jsonl", "actions.3.jsonl", "actions.4.jsonl",
                                  "actions.jsonl"}));
    // Newest in actions.jsonl, older ones in rising numbers; no line cut.
    QStringList calls;
    // Read from the highest number down to actions.jsonl, the files give the calls from oldest to
    // newest.
    for (const QString& name : {"actions.4.jsonl", "actions.3.jsonl", "actions.2.jsonl", "actions.1.jsonl",
                                "actions.jsonl"}) {
        const QList<QJsonObject> lines = linesOf(QDir(dir.path()).filePath(name));
        EXPECT_FALSE(lines.isEmpty()) << name.toStdString();
        for (const QJsonObject& o : lines) {
            // The limit is a ceiling: the file is rotated before a line would take it over, not
            // after.
            EXPECT_LE(QFileInfo(QDir(dir.path()).filePath(name)).size(), lineSize * 3);
            calls << o.value("target").toObject().value("id").toString();
        }
    }
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.last(), "1039");
    // Each id must be one more than the last, also across the step from one file to the next, so a
    // line lost or doubled during a rotation shows up here.
    for (int i = 1; i < calls.size(); ++i)
        EXPECT_EQ(calls[i].toInt(), calls[i - 1].toInt() + 1) << "in order, none lost between the kept files";
    EXPECT_EQ(log.records().size(), 40u) << "all of them in memory";
}

TEST_F(ActionLogTest, AFullDiskIsReportedOnceAndTheLinesAreWrittenWhenThereIsRoomAgain)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    // Every write to actions.jsonl fails as on a full disk.
    ASSERT_EQ(::symlink("/dev/full", QFile::encodeName(log.filePath()).constData()), 0);
    QSignalSpy failures(&log, &ActionLog::writeFailed);
    for (int i = 0; i < 3; ++i)
        log.record(terminate(QString::number(i)));
    // Three writes fail but only the first is signalled; the log stays in its failing state and
    // keeps quiet about the others.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0][0].toString().startsWith("The supervisor action log could not be written to "))
        << failures[0][0].toString().toStdString();
    EXPECT_EQ(log.records().size(), 3u);
    // Three records and the caption row.
    EXPECT_EQ(log.grid().Rows(), 4) << "shown all the same";
    EXPECT_EQ(log.unwrittenLines(), 3);

    // Room again: the waiting lines go first, in order.
    ASSERT_TRUE(QFile::remove(log.filePath()));
    // No separate retry is asked for: this record makes the log write its three waiting lines and
    // then its own. Removing the link took away the name only, so a regular file is created in its
    // place.
    log.record(terminate(QStringLiteral("3")));
    EXPECT_FALSE(log.failing());
    QStringList ids;
    for (const QJsonObject& o : linesOf(log.filePath()))
        ids << o.value("target").toObject().value("id").toString();
    EXPECT_EQ(ids, (QStringList{"0", "1", "2", "3"}));

    // A later failure is reported again.
    ASSERT_TRUE(QFile::remove(log.filePath()));
    ASSERT_EQ(::symlink("/dev/full", QFile::encodeName(log.filePath()).constData()), 0);
    // On Unix a removed file that is still open can be written to, so without this the next record
    // could succeed on the old file and never reach the full device.
    log.setFolder(QString());
    log.setFolder(dir.path());  // the open file is let go
    log.record(terminate(QStringLiteral("4")));
    // The count is a total: one from the first spell and one now. The successful write in between
    // is what allows a new report.
    EXPECT_EQ(failures.size(), 2);
}

TEST_F(ActionLogTest, TheViewShowsTheNewestFirstAndSortsByACaption)
{
    // A reference to the log's own grid, so every later record and sort shows through it without
    // being fetched again.
    const GridModel& grid = log.grid();
    EXPECT_EQ(grid.text(0, ActionLog::CommandCol), "Command");
    Record stop;
    stop.command = Command::Stop;
    stop.target = {TargetKind::Campaign, QStringLiteral("8"), QStringLiteral("Holiday Promo"), {}, {}};
    stop.codes = {45, 46};
    stop.outcome = Outcome::Succeeded;
    log.record(terminate(QStringLiteral("1502")));
    log.record(stop);
    Record refused = terminate(QStringLiteral("1503"));
    refused.outcome = Outcome::Refused;
    refused.detail = QStringLiteral("View Only security mode");
    // The command was refused before anything was sent, so the record has no codes and its cell in
    // the view is empty.
    refused.codes.clear();
    log.record(refused);

    // Reads a column from top to bottom as the view shows it now, skipping the captions in row 0.
    const auto column = [&](int col) {
        QStringList out;
        for (int row = 1; row < grid.Rows(); ++row)
            out << grid.text(row, col);
        return out;
    };
    EXPECT_EQ(column(ActionLog::TargetCol),
              (QStringList{"Call 1503, line 22 (Customer Care)", "Campaign 8 (Holiday Promo)",
                           "Call 1502, line 22 (Customer Care)"}));
    EXPECT_EQ(column(ActionLog::CodesCol), (QStringList{"", "45, 46", "205"}));
    EXPECT_EQ(column(ActionLog::OutcomeCol),
              (QStringList{"refused: View Only security mode", "succeeded", "sent"}));

    log.sortBy(ActionLog::CommandCol);  // descending first
    EXPECT_EQ(column(ActionLog::CommandCol), (QStringList{"Terminate", "Terminate", "Stop"}));
    // Sorting by the same column again turns the direction round, here to ascending.
    log.sortBy(ActionLog::CommandCol);
    EXPECT_EQ(column(ActionLog::CommandCol), (QStringList{"Stop", "Terminate", "Terminate"}));
    // Of the two Terminates, call 1502 was recorded before 1503 and comes first, although the
    // unsorted view had the newer one on top.
    EXPECT_EQ(column(ActionLog::TargetCol)[1], "Call 1502, line 22 (Customer Care)") << "equal texts in their order";
    // Sorted, a new record still finds its place.
    log.record(stop);
    EXPECT_EQ(column(ActionLog::CommandCol), (QStringList{"Stop", "Stop", "Terminate", "Terminate"}));
}

}  // namespace
