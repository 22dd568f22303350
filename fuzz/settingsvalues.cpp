// Arbitrary values of the settings the console keeps, through the typed
// settings: the input is a list of texts separated by NUL bytes, given in
// turn to the values of the settings table, the colours and a window
// placement, and written as a well-formed store (so that the fuzzer spends
// its time on the values, not on the file's syntax; `settings` fuzzes the
// file). Then start-up's load runs, and what it finds must hold:
// - every number is within its range and every value reads as itself;
// - the file holds valid values after the load (a second load changes
//   nothing in it), and writing what was loaded and loading again gives
//   the same settings back.
#include "base/Clock.h"
#include "base/ConsoleSettings.h"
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
#include <span>

namespace {

QTemporaryDir* home = nullptr;

QByteArray fileContent()
{
    QFile file(clsRegistry::storePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void check(bool ok, const char* what)
{
    if (!ok) {
        fprintf(stderr, "settingsvalues: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const QString memory = QStringLiteral("/dev/shm");
    home = QFileInfo(memory).isDir() && QFileInfo(memory).isWritable()
        ? new QTemporaryDir(memory + QStringLiteral("/morvik-fuzz-values-XXXXXX"))
        : new QTemporaryDir;
    if (!home->isValid())
        qFatal("no temporary folder");
    std::atexit([] { delete home; });
    setenv("XDG_CONFIG_HOME", QFile::encodeName(home->path()).constData(), 1);
    unsetenv("MORVIK_BCSERVER");
    Clock::pinLocalZone();
    static QCoreApplication app(*argc, *argv);
    clsRegistry::setMessageHandler([](const QString&, const QString&) {});
    QDir().mkpath(QFileInfo(clsRegistry::storePath()).absolutePath());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QFile::remove(clsRegistry::storePath());
    clsRegistry::discardPending();
    const QList<QByteArray> texts = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    qsizetype next = 0;
    auto take = [&]() -> std::optional<QString> {
        if (next >= texts.size())
            return std::nullopt;
        return QString::fromUtf8(texts[next++]);
    };
    {
        QSettings raw(clsRegistry::storePath(), QSettings::IniFormat);
        for (const Settings::Entry& e : Settings::Table) {
            if (const auto t = take(); t && !t->isEmpty())
                raw.setValue(QLatin1String(e.group) + u'/' + QLatin1String(e.name), *t);
        }
        for (int i = 0; i < Settings::CallForeColors.count; ++i) {
            if (const auto t = take(); t && !t->isEmpty())
                raw.setValue(QStringLiteral("Display/CallF%1").arg(i), *t);
        }
        for (const char* name : {"Top", "Left", "Width", "Height"}) {
            if (const auto t = take(); t && !t->isEmpty())
                raw.setValue(QStringLiteral("Display/AgentDetails/") + QLatin1String(name), *t);
        }
        raw.sync();
    }

    const ConsoleSettings loaded = Settings::load();
    loaded.forEachValue([](Settings::Key key, const auto& member) {
        const Settings::Entry& e = Settings::entry(key);
        using T = std::decay_t<decltype(member)>;
        if constexpr (std::is_same_v<T, int>)
            check(e.range.contains(member), "a number outside its range");
        else if constexpr (std::is_same_v<T, std::optional<int>>)
            check(!member || e.range.contains(*member), "a number outside its range");
    });
    for (int i = 0; i < Settings::CallForeColors.count; ++i)
        check(Settings::color(Settings::CallForeColors, i) <= Settings::MaxColor, "a colour past the colours");
    (void)Settings::windowPlacement(Settings::WindowKey::AgentDetails);

    // What the load left in the file is valid: a second load mends nothing.
    const QByteArray mended = fileContent();
    check(Settings::load() == loaded, "a second load reads other values");
    check(fileContent() == mended, "a second load mends the file again");

    // Written back and read again, the settings are the same.
    static QList<Settings::Key> keys = [] {
        QList<Settings::Key> all;
        for (const Settings::Entry& e : Settings::Table)
            all << e.key;
        return all;
    }();
    Settings::store(loaded, std::span<const Settings::Key>(keys.data(), size_t(keys.size())));
    check(Settings::load() == loaded, "what was stored reads back otherwise");
    return 0;
}
