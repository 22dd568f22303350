// An arbitrary settings file read by the settings store: the input is written
// as the store's INI file, then every typed reader runs over it (start-up's
// load, colours, widths, column orders, window placements, the MRU list, the
// warnings, the temporary dial record), every key the file holds is opened
// and read through the store, and one value is written back (a write keeps
// the letter case and the other values of what it finds) and read again.
//
// The store lives in a private folder (XDG_CONFIG_HOME is set before Qt
// looks), in memory where the system offers a memory-backed folder: every
// write of the store is flushed to its disk, which would otherwise cost more
// than the reading. What a damaged file leaves beside the store is removed
// after each input, so nothing accumulates across runs.
#include "base/Clock.h"
#include "base/Settings.h"
#include "base/SettingsTable.h"
#include "base/clsRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <span>

namespace {

QTemporaryDir* home = nullptr;

template <class E, size_t N>
void forEach(const auto (&)[N], auto&& f)
{
    for (size_t i = 0; i < N; ++i)
        f(E(i));
}

void readEverything()
{
    const ConsoleSettings loaded = Settings::load();
    (void)loaded;
    for (const Settings::ColorTable* table : {&Settings::CallForeColors, &Settings::CallBackColors,
                                               &Settings::LineForeColors, &Settings::LineBackColors}) {
        for (int i = -1; i <= table->count; ++i)
            (void)Settings::color(*table, i);
    }
    forEach<Settings::WidthGrid>(Settings::WidthGridKeys, [](Settings::WidthGrid g) {
        (void)Settings::columnWidths(g);
        (void)Settings::columnWidth(g, 1);
    });
    forEach<Settings::ColumnOrder>(Settings::ColumnOrders,
                                   [](Settings::ColumnOrder o) { (void)Settings::columnOrder(o); });
    forEach<Settings::WindowKey>(Settings::WindowKeys,
                                 [](Settings::WindowKey w) { (void)Settings::windowPlacement(w); });
    (void)Settings::callsChartType();
    (void)Settings::printPreviewZoom();
    RegistryError error;
    (void)Settings::readMru(&error);
    (void)Settings::tempDialRecord();

    // Every group the file names, through the store as the console opens keys.
    const QStringList groups = [] {
        QSettings raw(clsRegistry::storePath(), QSettings::IniFormat);
        QStringList all = raw.childGroups();
        raw.beginGroup(QString::fromLatin1(Settings::WarningsGroup));
        for (const QString& item : raw.childGroups())
            all << QString::fromLatin1(Settings::WarningsGroup) + QLatin1Char('/') + item;
        return all;
    }();
    for (const QString& group : groups.mid(0, 32)) {
        if (group.startsWith(QLatin1String(Settings::WarningsGroup) + QLatin1Char('/')))
            (void)Settings::warning(group.mid(qsizetype(qstrlen(Settings::WarningsGroup)) + 1));
        clsRegistry reg;
        reg.setAutoCreate(false);
        reg.setRoot(clsRegistry::CurrentUser);
        if (!reg.setKey(group))
            continue;
        for (int i = 0; i < reg.valueCount() && i < 64; ++i)
            (void)reg.GetValue(i);
        for (const QString& name : reg.valueNames().mid(0, 64))
            (void)reg.GetValue(name);
        (void)reg.subKeys();
    }
}

void removeLeftovers()
{
    const QFileInfo store(clsRegistry::storePath());
    QDir dir = store.absoluteDir();
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
    const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : folders)
        QDir(dir.filePath(name)).removeRecursively();
}

// With MORVIK_FUZZ_RECORD=<file>: writes a settings file the way the console
// fills it over a session (every value of the table, colours, widths, column
// orders, window placements, the MRU list, a warning, the temporary dial
// record), copies it to <file> and ends the program.
void record(const QString& target)
{
    removeLeftovers();
    Settings::store(Settings::load(), [] {
        static QList<Settings::Key> keys;
        for (const Settings::Entry& e : Settings::Table)
            keys << e.key;
        return std::span<const Settings::Key>(keys.data(), size_t(keys.size()));
    }());
    Settings::setColor(Settings::CallForeColors, 1, 0x00FF00);
    Settings::setColumnWidths(Settings::WidthGrid::Agents, {{0, 1200}, {1, 2400}, {5, 900}});
    Settings::setColumnWidth(Settings::WidthGrid::CRC1, 1, 1500);
    Settings::setColumnOrder(Settings::ColumnOrder::DialFiles, Settings::defaultColumnOrder(Settings::ColumnOrder::DialFiles));
    Settings::setColumnOrder(Settings::ColumnOrder::CRCCampaigns, {QStringLiteral("SALE"), QStringLiteral("NA")});
    Settings::setWindowPlacement(Settings::WindowKey::AgentDetails, 1200, 600, 9000, 6000);
    Settings::setCallsChartType(3);
    Settings::setPrintPreviewZoom(75);
    Settings::saveMru(QStringLiteral("4739"), QStringLiteral("localhost"), {QStringLiteral("10.0.0.5")});
    Settings::setWarning(QStringLiteral("Agents Waiting"), Settings::WarningValues{5, 128, 10, 255});
    Settings::setTempDialRecord({QStringLiteral("1001"), QStringLiteral("77"), QStringLiteral("5551234"),
                                 QStringLiteral("Ann Ames")});
    QFile::remove(target);
    if (!QFile::copy(clsRegistry::storePath(), target))
        qFatal("cannot copy the store to %s", qPrintable(target));
    std::exit(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const QString memory = QStringLiteral("/dev/shm");
    home = QFileInfo(memory).isDir() && QFileInfo(memory).isWritable()
        ? new QTemporaryDir(memory + QStringLiteral("/morvik-fuzz-settings-XXXXXX"))
        : new QTemporaryDir;
    if (!home->isValid())
        qFatal("no temporary folder");
    std::atexit([] { delete home; });
    setenv("XDG_CONFIG_HOME", QFile::encodeName(home->path()).constData(), 1);
    // As the console does at start: the file's times are read in local time.
    Clock::pinLocalZone();
    static QCoreApplication app(*argc, *argv);
    clsRegistry::setMessageHandler([](const QString&, const QString&) {});
    QDir().mkpath(QFileInfo(clsRegistry::storePath()).absolutePath());
    if (const char* target = std::getenv("MORVIK_FUZZ_RECORD"))
        record(QString::fromLocal8Bit(target));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    removeLeftovers();
    {
        QFile file(clsRegistry::storePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write the store");
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    readEverything();

    // Writes over what was read: the MRU list and a warning.
    Settings::saveMru(QStringLiteral("4739"), QStringLiteral("fuzz"), {QStringLiteral("a"), QStringLiteral("b")});
    Settings::setWarning(QStringLiteral("Agent"), Settings::WarningValues{});
    (void)Settings::readMru();
    (void)Settings::warning(QStringLiteral("Agent"));
    return 0;
}
