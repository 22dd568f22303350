/*
 * Gives settings-store tests a common base that reaches one INI file two ways: through
 * clsRegistry, and through plain QSettings that bypasses it. The message handler and pending state
 * belong to clsRegistry as a whole, not to one object, so both are reset around each test.
 */
#pragma once

#include "base/clsRegistry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

// Every test starts and ends with an empty settings store and collects the
// messages the store shows to the user.
class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearStore();
        clsRegistry::discardPending();
        clsRegistry::setMessageHandler([this](const QString& title, const QString& text) {
            messages.append({title, text});
        });
    }

    void TearDown() override
    {
        // The handler captures this fixture, so it must be replaced before the fixture is
        // destroyed.
        clsRegistry::setMessageHandler({});
        clsRegistry::discardPending();
        clearStore();
    }

    static QString storePath() { return clsRegistry::storePath(); }

    static void clearStore()
    {
        const QFileInfo info(storePath());
        QDir dir = info.absoluteDir();
        // A folder standing at the store's path is missed by the files-only listing below.
        if (info.isDir())
            QDir(storePath()).removeRecursively();
        // The trailing wildcard also catches siblings: for a.ini, a.ini.bak goes too.
        const QStringList leftovers = dir.entryList({info.fileName() + QStringLiteral("*")}, QDir::Files);
        for (const QString& name : leftovers)
            QFile::remove(dir.filePath(name));
    }

    // A value as the INI file holds it, read past the store.
    static QVariant rawValue(const QString& key)
    {
        QSettings raw(storePath(), QSettings::IniFormat);
        return raw.value(key);
    }

    static void writeRaw(const QString& key, const QVariant& value)
    {
        QDir().mkpath(QFileInfo(storePath()).absolutePath());
        QSettings raw(storePath(), QSettings::IniFormat);
        raw.setValue(key, value);
        raw.sync();
    }

    static clsRegistry open(const QString& key, bool autoCreate = true)
    {
        clsRegistry reg;
        // Set first, so the choice is in force when setKey runs.
        reg.setAutoCreate(autoCreate);
        reg.setRoot(clsRegistry::CurrentUser);
        reg.setKey(key);
        return reg;
    }

    // Title first, then text, in order of arrival.
    QList<QPair<QString, QString>> messages;
};
