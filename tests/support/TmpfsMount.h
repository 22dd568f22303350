#pragma once

// A small memory file system mounted over a folder for the length of a test:
// a disk that fills, or one that is read-only for everyone, root included
// (permission bits are not enough under root). Mounting needs root, or the
// right to mount; where that is missing the test skips, saying why.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

class TmpfsMount
{
public:
    TmpfsMount(const QString& folder, qint64 bytes) : m_folder(folder), m_options(QStringLiteral("size=%1,mode=0700").arg(bytes))
    {
        QDir().mkpath(folder);
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, m_options.toLatin1().constData()) == 0)
            m_mounted = true;
        else
            m_why = QStringLiteral("cannot mount a tmpfs on %1 (%2): this needs root").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~TmpfsMount()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool isMounted() const { return m_mounted; }
    std::string whyNot() const { return m_why.toStdString(); }

    bool setReadOnly(bool readOnly)
    {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount("tmpfs", QFile::encodeName(m_folder).constData(), "tmpfs", flags, m_options.toLatin1().constData()) == 0;
    }

    // Fills what is left with a file of its own; true once a write found no room.
    bool fill()
    {
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const QByteArray chunk(4096, 'f');
        while (filler.write(chunk) == chunk.size() && filler.flush()) {
        }
        filler.close();
        return true;
    }
    // Makes room again.
    void empty() { QFile::remove(fillerPath()); }

private:
    QString fillerPath() const { return m_folder + QStringLiteral("/.filler"); }

    QString m_folder;
    QString m_options;
    bool m_mounted = false;
    QString m_why;
};
