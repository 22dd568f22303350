/*
 * Saves synthetic trend history through a TrendStore into an SQLite file in a temporary folder and
 * reads it back as a restarted console would. The helpers feed a TrendHistory with ticks whose
 * values follow from minute and campaign, so a figure read back can be matched to its minute. Time
 * is passed in at each call, so hours go by without waiting. The parameterised test first plants a
 * file the store cannot use, then checks that it is moved aside whole and that a new one takes its
 * place.
 */
#include "app/TrendStore.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QDateTime Start(QDate(2024, 3, 5), QTime(9, 0, 0));

// The percentage is a tenth of the other figures: the largest value used here, 95, gives 9.5.
TrendHistory::Values values(double v)
{
    TrendHistory::Values out;
    out.fill(v);
    out[TrendHistory::DropPct] = v / 10;
    return out;
}

// `minutes` minutes of ticks from `from`, the value the minute's number.
void sampleMinutes(TrendHistory& h, const QDateTime& from, int minutes, QList<qint32> ids = {5, 6})
{
    for (int m = 0; m < minutes; ++m) {
        // Twenty ticks three seconds apart cover seconds 0 to 57. All carry the same value, minute
        // plus campaign number: campaign 5 holds 15 throughout minute 10.
        for (int t = 0; t < 20; ++t) {
            // Only beginTick() is given the time, so it has to come before the samples of that
            // tick.
            h.beginTick(from.addSecs(60 * m + 3 * t));
            for (qint32 id : ids)
                h.sample(id, values(m + id));
        }
    }
}

class TrendStoreTest : public ::testing::Test
{
protected:
    QString path() const { return dir.filePath(QStringLiteral("trend.sqlite")); }
    QStringList setAsideFiles() const
    {
        return QDir(dir.path()).entryList({QStringLiteral("trend.sqlite.set-aside-*")}, QDir::Files);
    }
    // Each test gets a fresh fixture and so an empty folder, removed with its contents at the end.
    QTemporaryDir dir;
};

}  // namespace

TEST_F(TrendStoreTest, TheDayIsReadBackAfterARestart)
{
    TrendHistory before;
    const QDateTime now = Start.addSecs(90 * 60);
    {
        // The inner scope destroys the first store before another opens the same path.
        TrendStore store(path());
        ASSERT_TRUE(store.open(Start)) << store.error().toStdString();
        sampleMinutes(before, Start, 90);
        EXPECT_TRUE(store.save(before, now));
    }
    TrendHistory after;
    TrendStore store(path());
    ASSERT_TRUE(store.open(now));
    EXPECT_TRUE(store.setAside().isEmpty());
    EXPECT_EQ(store.load(after, now), 2 * 89);  // the closed minutes of both campaigns
    for (const qint32 id : {5, 6}) {
        for (const auto figure : {TrendHistory::InQueue, TrendHistory::DropPct}) {
            // The range ends at 10:28:59, inside minute 88, the last one counted by the load
            // above. Minute 89 was still open at the save.
            const auto a = before.minutes(id, figure, Start, now.addSecs(-61));
            const auto b = after.minutes(id, figure, Start, now.addSecs(-61));
            // The loop indexes b by the size of a, so a difference must stop the test here.
            ASSERT_EQ(a.size(), b.size());
            for (qsizetype i = 0; i < a.size(); ++i)
                EXPECT_NEAR(a[i].value, b[i].value, 0.26) << id << " minute " << i;
        }
    }
    // A day later nothing of it is read.
    TrendHistory later;
    // 25 hours after the save even the newest minute is more than a day old.
    EXPECT_EQ(store.load(later, now.addSecs(86400 + 3600)), 0);
}

TEST_F(TrendStoreTest, WrittenAtMostOnceAMinute)
{
    TrendStore store(path());
    ASSERT_TRUE(store.open(Start));
    TrendHistory h;
    sampleMinutes(h, Start, 3);
    // Nothing has been saved yet, but 59 seconds after open() is still too soon. After the save at
    // 60, second 100 is only 40 seconds on and is refused; 121 is 61 seconds on and passes.
    EXPECT_FALSE(store.saveIfDue(h, Start.addSecs(59)));
    EXPECT_TRUE(store.saveIfDue(h, Start.addSecs(60)));
    EXPECT_FALSE(store.saveIfDue(h, Start.addSecs(100)));
    EXPECT_TRUE(store.saveIfDue(h, Start.addSecs(121)));
    EXPECT_EQ(store.lastSave(), Start.addSecs(121));
}

struct Untrusted
{
    const char* what;
    // A plain function pointer, so the lambdas given below cannot capture anything.
    void (*make)(const QString& path);
};

class UntrustedFile : public TrendStoreTest, public ::testing::WithParamInterface<Untrusted>
{
};

TEST_P(UntrustedFile, IsSetAsideAndANewFileBegun)
{
    GetParam().make(path());
    QFile original(path());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // Read before the store opens, because open() moves the file away from this path.
    const QByteArray bytes = original.readAll();
    original.close();

    TrendStore store(path());
    ASSERT_TRUE(store.open(Start)) << store.error().toStdString();
    EXPECT_FALSE(store.setAside().isEmpty());
    EXPECT_FALSE(store.setAsideReason().isEmpty());
    const QStringList aside = setAsideFiles();
    ASSERT_EQ(aside.size(), 1);
    QFile kept(dir.filePath(aside.front()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes);  // set aside untouched

    // The replacement must start empty and accept a save.
    TrendHistory h;
    EXPECT_EQ(store.load(h, Start), 0);
    sampleMinutes(h, Start, 2);
    EXPECT_TRUE(store.save(h, Start.addSecs(120)));
}

// Test names may hold only letters, digits and underscores, so the cases are named by index and
// not by their descriptions.
INSTANTIATE_TEST_SUITE_P(
    Files, UntrustedFile,
    ::testing::Values(
        Untrusted{"garbage",
                  [](const QString& path) {
                      QFile f(path);
                      f.open(QIODevice::WriteOnly);
                      f.write(QByteArray(8192, 'x'));
                  }},
        Untrusted{"another application's database",
                  [](const QString& path) {
                      {
                          // A valid SQLite file, so only its tables show that it is not a trend
                          // file.
                          QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "foreign");
                          db.setDatabaseName(path);
                          db.open();
                          QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes (text TEXT)"));
                          db.close();
                      }
                      // Called after the handle has left its scope; Qt warns of a connection still
                      // in use otherwise.
                      QSqlDatabase::removeDatabase("foreign");
                  }},
        Untrusted{"a damaged trend file",
                  [](const QString& path) {
                      {
                          TrendStore store(path);
                          store.open(Start);
                          TrendHistory h;
                          sampleMinutes(h, Start, 30, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
                          store.save(h, Start.addSecs(1800));
                      }
                      QFile f(path);
                      // ReadWrite keeps the existing content, where WriteOnly alone would truncate
                      // it. The first half, SQLite header included, stays as saved.
                      f.open(QIODevice::ReadWrite);
                      const qint64 size = f.size();
                      f.seek(size / 2);
                      f.write(QByteArray(int(size / 2), '\xA5'));  // the second half overwritten
                  }}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });
