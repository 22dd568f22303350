#pragma once

#include "KeyedList.h"
#include "base/ModelTypes.h"

#include <memory>

// An automatic start and stop time of a campaign on one day of the week.
// Changing Enabled, ProjectID, DayOfWeek, StartTime or StopTime to a different
// value sets IsDirty; assigning the stored value changes nothing.
class clsProjectTimer
{
public:
    static constexpr const char* ClassName = "clsProjectTimer";

    MODEL_I32(TimerID)          // server ID; 0 or below is a temporary ID until the server stores the timer
    MODEL_BOOL(IsDirty)         // changed in the console and to be sent
    MODEL_BOOL(FlaggedForDelete)// to be deleted on the server

public:
    // Campaign of the timer.
    qint32 ProjectID() const { return m_ProjectID; }
    void setProjectID(qint64 id);
    // 1 Sunday to 7 Saturday.
    qint32 DayOfWeek() const { return m_DayOfWeek; }
    void setDayOfWeek(qint64 day);
    // The timer is in force.
    bool Enabled() const { return m_Enabled; }
    void setEnabled(bool enabled);
    // Start time of day (the date part is not used).
    const QDateTime& StartTime() const { return m_StartTime; }
    void setStartTime(const QDateTime& time);
    // Stop time of day (the date part is not used).
    const QDateTime& StopTime() const { return m_StopTime; }
    void setStopTime(const QDateTime& time);

    // The localized day name: texts 3901 "Sunday" to 3907 "Saturday", 3908
    // "Unknown" for any other DayOfWeek.
    QString DayOfWeekName() const;

private:
    qint32 m_ProjectID = 0;
    qint32 m_DayOfWeek = 0;
    bool m_Enabled = false;
    QDateTime m_StartTime = SerialDate::zero();
    QDateTime m_StopTime = SerialDate::zero();
};

// The timers of one campaign parameters dialog, keyed by the decimal text of
// TimerID. Add with a duplicate, Item and Remove with a missing key throw.
class clsProjectTimers
{
public:
    static constexpr const char* ClassName = "clsProjectTimers";

    // Adds under the key of TimerID; a duplicate throws DuplicateKey.
    clsProjectTimer& Add(std::unique_ptr<clsProjectTimer> timer);
    // The timer under the key text; a missing key throws MissingKey.
    clsProjectTimer& Item(const QString& key) const;
    // The timer with this ID, or nullptr.
    clsProjectTimer* Find(qint32 timerID) const { return m_items.find(timerID); }
    // The timer at a 0-based position, or nullptr.
    clsProjectTimer* At(qsizetype position) const { return m_items.at(position); }
    // Removes the entry; a missing key throws MissingKey.
    void Remove(const QString& key);
    qint32 Count() const { return qint32(m_items.size()); }

    // The next temporary ID of this collection: -1, -2, -3 ... (a 16-bit
    // counter; Overflow after -32768).
    qint16 NextTempTimerID();

    // Every timer in collection order as one line "TimerID,DayOfWeek,Enabled,
    // StartTime,StopTime,IsDirty,FlaggedForDelete" (booleans "True"/"False",
    // times as serial number text), lines joined by CR LF with none after the
    // last; empty for no timers.
    QString TimersString() const;

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    KeyedList<clsProjectTimer> m_items;
    qint16 m_tempCounter = 0;
};
