// The secrets a supervisor types (the security log-in's passwords, right and
// wrong, and the sub-system PIN) never reach a file or a log: a whole run
// with every trace on, a wrong password, a PIN that is refused and one that
// is taken, and the console closed, leaves them nowhere but in the stored
// PIN's own key.
#include "support/EndToEndFixture.h"

#include "base/Trace.h"
#include "base/clsRegistry.h"
#include "events/Refresh.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Everything the program logs through Qt while it lives.
class CapturedLog
{
public:
    CapturedLog() { m_previous = qInstallMessageHandler(&CapturedLog::handle); }
    ~CapturedLog() { qInstallMessageHandler(m_previous); }
    static QString text()
    {
        QMutexLocker lock(&mutex());
        return lines().join(u'\n');
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        QMutexLocker lock(&mutex());
        lines().append(message);
    }
    static QStringList& lines()
    {
        static QStringList all;
        return all;
    }
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    QtMessageHandler m_previous = nullptr;
};

TEST_F(EndToEnd, NoPasswordOrPinIsWrittenAnywhereButThePinsOwnKey)
{
    const QString pin = QStringLiteral("864213579");
    const QString wrongPin = QStringLiteral("97531246");
    const QString password = QStringLiteral("morvik-demo");
    const QString wrongPassword = QStringLiteral("Tr0ub4dor-wrong");
    CapturedLog log;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Trace& trace = Trace::instance();
    trace.reset();
    trace.setFolder(folder.path());

    startSim({"--pin", pin, "--speed", "5"});
    Settings::set<Settings::Key::SSPIN>(wrongPin);
    Settings::set<Settings::Key::LogToQZLogger>(true);
    Settings::set<Settings::Key::LogWinSock>(true);
    Settings::set<Settings::Key::SecurityMode>(1);
    Settings::set<Settings::Key::LoginName>(QStringLiteral("jmorgan"));
    ui.securityLogin = [&](SecurityLogin& login) {
        EXPECT_FALSE(login.ok(login.initialLogin(), wrongPassword).loggedIn);
        EXPECT_TRUE(login.ok(login.initialLogin(), password).loggedIn);
    };
    ui.settingsDialog = [&](SettingsDialogMode, ConsoleSettings& settings, QString&) {
        settings.ssPin = pin;
        Settings::set<Settings::Key::SSPIN>(pin);
        return true;
    };
    ASSERT_TRUE(startConsole());
    ConsoleState& s = state();
    ASSERT_EQ(s.subSystemId, 1);
    s.campaignStatsFlag = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.campaignStatsFlag; }, 20000));
    startup->console()->close();

    const QStringList secrets{pin, wrongPin, password, wrongPassword};
    auto check = [&](const QString& where, const QString& content) {
        for (const QString& secret : secrets)
            EXPECT_FALSE(content.contains(secret)) << where.toStdString() << " holds " << secret.toStdString();
    };
    // The trace (with every socket read) exists and holds none of them.
    int traceFiles = 0;
    for (QDirIterator it(folder.path(), QDir::Files); it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(content.contains(QLatin1String("DataArrival")));
        check(file.fileName(), content);
        ++traceFiles;
    }
    EXPECT_EQ(traceFiles, 1);
    // The settings file holds the PIN in its own key and nowhere else.
    QFile settings(clsRegistry::storePath());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    QStringList elsewhere;
    for (const QString& line : QString::fromUtf8(settings.readAll()).split(u'\n')) {
        if (!line.startsWith(QLatin1String("SSPIN=")))
            elsewhere.append(line);
    }
    check(QStringLiteral("settings"), elsewhere.join(u'\n'));
    // The program's own log and the console's three log lists.
    check(QStringLiteral("log"), CapturedLog::text());
    check(QStringLiteral("System Error Log"), s.logs.lstErrors()->lines().join(u'\n'));
    check(QStringLiteral("System Activity Log"), s.logs.lstKVRControl()->lines().join(u'\n'));
    check(QStringLiteral("Agent Instant Message Log"), s.logs.lstMessages()->lines().join(u'\n'));
    // The screens the splash and the status bar showed.
    check(QStringLiteral("status"), ui.statuses.join(u'\n'));

    // Everything the console wrote (the settings and what lies beside them,
    // the trace, its own data folder) is for its user alone.
    int files = 0;
    for (const QString& root : {QFileInfo(clsRegistry::storePath()).absolutePath(), folder.path(),
                                Settings::consoleFolder()}) {
        for (QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            const QFileInfo info(it.next());
            const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
            EXPECT_EQ(info.permissions() & others, QFileDevice::Permissions()) << info.filePath().toStdString();
            ++files;
        }
    }
    EXPECT_GE(files, 2);  // the settings and the trace at least

    trace.setFolder(QString());
    trace.reset();
}

}  // namespace
