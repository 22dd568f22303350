#pragma once

// A program that runs a console away from the user's files: its settings
// store, data and runtime folders in a temporary folder, the local zone
// pinned as the program pins it, and the console's application names. Set up
// before the QCoreApplication is made; the folder goes when it ends.
#include "base/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class ConsoleSandbox
{
public:
    ConsoleSandbox()
    {
        for (const char* sub : {"config", "data", "runtime"})
            QDir(m_folder.path()).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(m_folder.path() + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_CONFIG_HOME", (m_folder.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (m_folder.path() + QStringLiteral("/data")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", (m_folder.path() + QStringLiteral("/runtime")).toLocal8Bit());
        Clock::pinLocalZone();
    }

    // The console's names, once the application exists.
    static void nameApplication()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("QZL"));
        QCoreApplication::setApplicationName(QStringLiteral("DIRudavideda"));
    }

    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
};
