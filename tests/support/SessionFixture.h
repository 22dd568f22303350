/*
 * Stands in for both sides of a console run: the server that answers and the person at the screen.
 * A test adjusts a Centre and calls install(), which registers reply functions on a
 * FakeBroadcaster that answer from a copy of that data. ScriptedUi records what the console asks
 * of its user and takes the answers from public members the test sets beforehand. Trace and
 * settings store are process-wide, so the store has to be prepared before the start-up and a
 * TraceCapture kept alive while lines are wanted.
 */
#pragma once

// Shared pieces of the session tests: a small call centre answered by the
// scripted Broadcaster, a user interface that records what it is shown and
// answers from a script, and access to the trace file.
#include "FakeBroadcaster.h"
#include "TestEnv.h"

#include "app/Console.h"
#include "app/HeadlessUserInterface.h"
#include "app/SecurityLogin.h"
#include "app/Startup.h"
#include "app/SystemSelection.h"
#include "app/UserInterface.h"
#include "base/clsRegistry.h"
#include "base/ErrorInfo.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "base/Trace.h"
#include "protocol/CampaignRecords.h"
#include "protocol/LineCallRecords.h"
#include "protocol/MessageCodes.h"
#include "protocol/NoticeRecords.h"
#include "state/ConsoleState.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <map>

// ---------------------------------------------------------------------------- the centre

struct CentreCampaign
{
    // Centre fills these members by position, so their order matters: {2, "Renewals West", 0, 2,
    // 1} is type 0, state 2, parent 1, and defaults for the rest.
    int id;
    QString name;
    int type = 0;
    int state = 1;
    int parent = 0;
    bool active = true;
    int nextChild = 0;
    int ssid = 1;
};

// The first value of record doubles as the key by which command 67 finds authorized, so that
// lookup needs it filled in.
struct CentreUser
{
    QString login, password;
    QVariantList record;  // fields 2 on of the reply of command 61
    QVariantList authorized;  // reply of command 67
};

// A small centre as CallControl and AgentServer report it.
struct Centre
{
    QString pin = QStringLiteral("4739");
    int ssid = 1;
    QString tenant = QStringLiteral("Demo");
    int logOnResult = 0;
    bool halberd = false;
    // The last entry belongs to sub-system 2. The campaign page below sends it too, with its
    // SubSystemID, because no filter by ssid is applied.
    std::vector<CentreCampaign> campaigns{
        {1, QStringLiteral("Renewals"), 0, 4},
        {2, QStringLiteral("Renewals West"), 0, 2, 1},
        {3, QStringLiteral("Care"), 1, 1},
        {9, QStringLiteral("Other tenant"), 0, 1, 0, true, 0, 2},
    };
    QList<protocol::TrunkLineRecord> trunks{{1, 1, 2, 0}, {2, 0, 0, 0}};
    QList<protocol::AgentLineRecord> agentLines{{25, 101, "Ann Ames"}, {26, -3, ""}, {27, 0, ""}};
    QStringList history{QStringLiteral("1\tRenewals\t10\t0\t3\t2\t1\t0\t1\t2\t0\t0\t0\t0\t0\t1"),
                        QStringLiteral("3\tCare\t4\t4\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0")};
    QStringList agentIds{QStringLiteral("101"), QStringLiteral("102")};
    // Replies of commands 187, 190 and 183 by the index asked; any other index is answered "0".
    std::map<int, QVariantList> callbacks;
    std::map<int, QVariantList> agentCrcs;
    std::map<int, QVariantList> campaignCrcs;
    std::vector<CentreUser> users;

    // The handlers run later, when frames arrive, so they hold copies of the centre. Set the
    // members first: a change to this object after install() doesn't reach them.
    void install(FakeBroadcaster& b) const
    {
        using Reply = FakeBroadcaster::Reply;
        using Frame = FakeBroadcaster::Frame;
        Centre c = *this;
        using protocol::boolText;
        using protocol::encode;
        using protocol::toVariants;
        b.on(ToServer::LogOn, [c](const Frame&) -> Reply { return QVariantList{c.logOnResult}; });
        b.on(ToServer::ServerOptions, [c](const Frame&) -> Reply {
            return toVariants(encode(protocol::ServerOptionsReply{.Result = 0,
                                                                  .Name = "Fake",
                                                                  .Version = "4.0",
                                                                  .Started = "2024-03-04T09:00:00",
                                                                  .SubSystems = 1,
                                                                  .AgentServerUp = boolText(true),
                                                                  .CallControlUp = boolText(true),
                                                                  .DialHistoryUp = boolText(true),
                                                                  .Is564Server = boolText(false),
                                                                  .PageLength = 200,
                                                                  .HighestTrackID = 63999,
                                                                  .LongestFrame = 65280,
                                                                  .Reserved13 = 0,
                                                                  .Reserved14 = 0,
                                                                  .Reserved15 = 0,
                                                                  .Reserved16 = 0,
                                                                  .Halberd = boolText(c.halberd)}));
        });
        b.on(ToServer::ValidatePin, [c](const Frame& f) -> Reply {
            if (f.fields.value(2) != c.pin)
                return QVariantList{1};
            return toVariants(encode(protocol::PinReply{.Result = 0, .SSID = c.ssid, .Tenant = c.tenant}));
        });
        // Field 3 is a 1-based position in campaigns, not a campaign id: start 3 skips campaigns 1
        // and 2 of the default list and begins with campaign 3.
        b.on(ToServer::CampaignPage, [c](const Frame& f) -> Reply {
            const int start = f.fields.value(3).toInt();
            QVariantList r;
            int listed = 0, n = 0;
            for (const CentreCampaign& k : c.campaigns) {
                ++n;
                if (n < start || listed >= protocol::CampaignPageRecord::pageLength)
                    continue;
                r << toVariants(encode(protocol::CampaignPageRecord{.CampaignID = k.id,
                                                                    .ProjectName = k.name,
                                                                    .ProjectType = k.type,
                                                                    .State = k.state,
                                                                    .ParentID = k.parent,
                                                                    .Active = boolText(k.active),
                                                                    .NextChildID = k.nextChild,
                                                                    .SubSystemID = k.ssid}));
                ++listed;
            }
            // A page that isn't full ends with -1 and 0. A full page has no end mark, so if the
            // campaigns fill it exactly, the end shows in the next request, answered with just -1
            // and 0.
            if (listed < protocol::CampaignPageRecord::pageLength)
                r << -1 << 0;
            return r;
        });
        b.on(ToServer::TrunkLines, [c](const Frame&) -> Reply {
            QVariantList r;
            for (const protocol::TrunkLineRecord& t : c.trunks)
                r += toVariants(encode(t));
            return r;
        });
        b.on(ToServer::AgentLines, [c](const Frame&) -> Reply {
            QVariantList r;
            for (const protocol::AgentLineRecord& t : c.agentLines)
                r += toVariants(encode(t));
            return r;
        });
        // Field 2 is the 1-based first row, and one reply holds at most 200 rows. With the two
        // default rows, start 2 sends the second and start 3 is past the end, answered -1.
        b.on(49, [c](const Frame& f) -> Reply {
            const int start = f.fields.value(2).toInt();
            if (start > c.history.size())
                return QVariantList{-1};
            QVariantList r;
            for (int i = start - 1; i < c.history.size() && i < start - 1 + 200; ++i)
                r << c.history[i];
            return r;
        });
        // Index 0 asks for the ids, sent as one field such as "101,102", or -1 if there are none.
        // Another value is echoed in a made-up record without checking it against agentIds.
        b.on(185, [c](const Frame& f) -> Reply {
            if (f.fields.value(1) == QLatin1String("0"))
                return c.agentIds.isEmpty() ? QVariantList{-1} : QVariantList{c.agentIds.join(u',')};
            return QVariantList{QStringLiteral("record of ") + f.fields.value(1)};
        });
        // One handler serves three tables. It copies its table, because the reference points into
        // a local that is gone once install() returns.
        auto indexed = [](const std::map<int, QVariantList>& table) {
            return [table](const Frame& f) -> Reply {
                const auto it = table.find(f.fields.value(1).toInt());
                return it == table.end() ? QVariantList{0} : it->second;
            };
        };
        b.on(187, indexed(c.callbacks));
        b.on(190, indexed(c.agentCrcs));
        b.on(183, indexed(c.campaignCrcs));
        // The first user with this login decides: 0 and the record on success, 1 for a wrong
        // password, 2 for an unknown login. The leading 0 is what makes the record start at field
        // 2.
        b.on(61, [c](const Frame& f) -> Reply {
            for (const CentreUser& u : c.users) {
                if (u.login != f.fields.value(1))
                    continue;
                if (u.password != f.fields.value(2))
                    return QVariantList{1};
                QVariantList r{0};
                r += u.record;
                return r;
            }
            return QVariantList{2};
        });
        // Finds the user by the first value of the record, not by login. An unknown id gets an
        // empty reply, just like a user without authorized entries.
        b.on(67, [c](const Frame& f) -> Reply {
            for (const CentreUser& u : c.users)
                if (u.record.value(0).toString() == f.fields.value(1))
                    return u.authorized;
            return QVariantList{};
        });
        b.on(135, [](const Frame&) -> Reply { return QVariantList{QStringLiteral("2024-03-04T09:00:00")}; });
    }
};

// ---------------------------------------------------------------------------- the user

class ScriptedUi : public HeadlessUserInterface
{
public:
    struct Box
    {
        QString text, title;
        MessageIcon icon;
    };
    std::vector<Box> boxes;
    QStringList statuses;
    int beeps = 0;
    int settingsDialogs = 0;
    std::vector<SettingsDialogMode> settingsModes;
    int systemSelections = 0;
    int securityLogins = 0;
    int languageDialogs = 0;
    int frenchPrompts = 0;
    bool continueInEnglish = true;
    // An empty value plays a cancelled dialog: runLanguageDialog() then returns false and stores
    // nothing.
    std::optional<int> languageChoice = 0;

    // Answers of the dialogs; the defaults are those of a console without a person.
    std::function<bool(SettingsDialogMode, ConsoleSettings&, QString&)> settingsDialog;
    std::function<void(SystemSelection&)> systemSelection;
    std::function<void(SecurityLogin&)> securityLogin;
    std::function<void(Console&)> onMainWindowLoading;

    bool runLanguageDialog() override
    {
        ++languageDialogs;
        if (!languageChoice)
            return false;
        return Settings::set<Settings::Key::Language>(*languageChoice);
    }
    bool askContinueInEnglish(const QString&) override
    {
        ++frenchPrompts;
        return continueInEnglish;
    }
    void setSplashStatus(const QString& text) override
    {
        HeadlessUserInterface::setSplashStatus(text);
        statuses.append(text);
    }
    // Counting comes before the script runs, so the function can answer by the value of
    // settingsDialogs. It works on the caller's settings and system, so its changes reach the
    // caller even when it returns false.
    bool runSettingsDialog(SettingsDialogMode mode, ConsoleSettings& settings, QString& system) override
    {
        ++settingsDialogs;
        settingsModes.push_back(mode);
        return settingsDialog ? settingsDialog(mode, settings, system) : false;
    }
    // The outcome lies in what is done to selection, not in a return value, so without a script it
    // has to be cancelled explicitly. runSecurityLogin() follows the same scheme.
    void runSystemSelection(SystemSelection& selection) override
    {
        ++systemSelections;
        if (systemSelection)
            systemSelection(selection);
        else
            selection.cancel();
    }
    void runSecurityLogin(SecurityLogin& login) override
    {
        ++securityLogins;
        if (securityLogin)
            securityLogin(login);
        else
            login.closeBox();
    }
    // Ok is the answer whatever buttons were offered.
    MessageResult messageBox(const QString& text, const QString& title, MessageIcon icon, MessageButtons) override
    {
        boxes.push_back({text, title, icon});
        return MessageResult::Ok;
    }
    void beep() override { ++beeps; }
    void mainWindowLoading(Console& console) override
    {
        // Tests run side by side: the wallboard takes any free port.
        console.state().settings.wallboardPort = 0;
        // The hook runs after the port is set, so a test can still choose a port of its own.
        if (onMainWindowLoading)
            onMainWindowLoading(console);
    }
    bool sawText(const QString& text) const
    {
        for (const Box& b : boxes)
            if (b.text == text)
                return true;
        return false;
    }
};

// ---------------------------------------------------------------------------- the trace

// Switches the process-wide trace on into a fresh folder; lines() reads it back
// without the time stamps.
class TraceCapture
{
public:
    // The counter gives each capture a folder of its own, trace1, trace2 and so on, so it doesn't
    // read an earlier capture's lines. Tracing is switched on last, once folder and server name
    // are in place.
    TraceCapture()
    {
        static int n = 0;
        m_folder = testenv::root() + QStringLiteral("/trace%1").arg(++n);
        QDir().mkpath(m_folder);
        Trace& t = Trace::instance();
        t.reset();
        t.setFolder(m_folder);
        t.setServer(QStringLiteral("test"));
        t.setEnabled(true);
    }
    // This stops tracing for the whole process, also for another capture still alive, so captures
    // shouldn't overlap.
    ~TraceCapture() { Trace::instance().setEnabled(false); }

    // Reads the file afresh on each call. A file that can't be opened gives an empty list, the
    // same as an empty trace.
    QStringList lines() const
    {
        QFile f(Trace::instance().path());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QByteArray& raw : f.readAll().split('\n')) {
            QString line = QString::fromUtf8(raw);
            line.remove(u'\r');
            if (line.isEmpty())
                continue;
            // "hh:nn:ss.cc  text"
            out.append(line.mid(13));
        }
        return out;
    }
    bool contains(const QString& line) const { return lines().contains(line); }
    bool anyContains(const QString& part) const
    {
        for (const QString& l : lines())
            if (l.contains(part))
                return true;
        return false;
    }

private:
    QString m_folder;
};

// ---------------------------------------------------------------------------- the store

// Empties the settings store (the test process has its own).
inline void clearStore()
{
    QFile::remove(clsRegistry::storePath());
}

// An empty store but for the language (English) and auto-connect: the
// console starts without its first-start dialogs, in English.
inline void clearStoreForEnglishAutoConnect()
{
    // Clearing has to come first, or it would wipe the two values written below.
    clearStore();
    Texts::setLanguageBase(Texts::EnglishBase);
    Settings::set<Settings::Key::Language>(0);
    Settings::set<Settings::Key::ConnectMode>(1);
}
