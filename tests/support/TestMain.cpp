// Shared main of every test program: isolates the process's settings,
// runtime and temporary folders, then runs GoogleTest inside a Qt application
// so sockets, timers and nested event loops work.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#ifdef CONSOLE_TEST_GUI
#include <QApplication>
#endif

#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // A private root for this process: settings (XDG_CONFIG_HOME), data,
    // runtime (mode 0700) and temporary files.
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/console-test-XXXXXX"));
    if (!root.isValid())
        return 2;
    const QString base = root.path();
    for (const char* sub : {"config", "data", "runtime", "tmp", "cache"})
        QDir(base).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(base + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("CONSOLE_TEST_ROOT", base.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (base + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (base + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (base + QStringLiteral("/runtime")).toLocal8Bit());
    qputenv("TMPDIR", (base + QStringLiteral("/tmp")).toLocal8Bit());

    // Locale-dependent formats are tested under a fixed locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

#ifdef CONSOLE_TEST_GUI
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    QCoreApplication::setOrganizationName(QStringLiteral("QZL"));
    QCoreApplication::setApplicationName(QStringLiteral("DIRudavideda"));

    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
