/*
 * Keeps a campaign's timers, notes which of them were changed, and writes them all out as text.
 * The setters here mark a timer dirty only when the new value differs from the stored one, so
 * writing the same value again leaves the flag alone. TimersString then passes that flag and the
 * delete flag on with each timer's values.
 */
#include "clsProjectTimers.h"

#include "base/Texts.h"

#include <QStringList>

namespace {

QString boolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace

void clsProjectTimer::setProjectID(qint64 id)
{
    // Narrowed before anything is compared or stored, so an ID that does not fit throws and leaves
    // both the old value and the dirty flag as they were.
    const qint32 value = Model::narrow<qint32>(id, ClassName, "ProjectID");
    if (value != m_ProjectID) {
        m_IsDirty = true;
        m_ProjectID = value;
    }
}

void clsProjectTimer::setDayOfWeek(qint64 day)
{
    const qint32 value = Model::narrow<qint32>(day, ClassName, "DayOfWeek");
    if (value != m_DayOfWeek) {
        m_IsDirty = true;
        m_DayOfWeek = value;
    }
}

void clsProjectTimer::setEnabled(bool enabled)
{
    if (enabled != m_Enabled) {
        m_IsDirty = true;
        m_Enabled = enabled;
    }
}

void clsProjectTimer::setStartTime(const QDateTime& time)
{
    // Compared through wallMSecs and not with QDateTime's own equality. When both times give the
    // same number, the stored time is kept and the timer is not marked.
    if (SerialDate::wallMSecs(time) != SerialDate::wallMSecs(m_StartTime)) {
        m_IsDirty = true;
        m_StartTime = time;
    }
}

void clsProjectTimer::setStopTime(const QDateTime& time)
{
    if (SerialDate::wallMSecs(time) != SerialDate::wallMSecs(m_StopTime)) {
        m_IsDirty = true;
        m_StopTime = time;
    }
}

QString clsProjectTimer::DayOfWeekName() const
{
    // Days 1 to 7 map to texts 3901 to 3907, so day 3 reads text 3903; any other number reads
    // 3908.
    return m_DayOfWeek >= 1 && m_DayOfWeek <= 7 ? text(3900 + m_DayOfWeek) : text(3908);
}

clsProjectTimer& clsProjectTimers::Add(std::unique_ptr<clsProjectTimer> timer)
{
    Model::requireObject(timer, "clsProjectTimers.Add");
    const qint32 key = timer->TimerID();
    clsProjectTimer* added = m_items.append(key, timer);
    if (!added)
        throw ModelError::duplicateKey(QStringLiteral("clsProjectTimers.Add"), Model::keyText(key));
    return *added;
}

clsProjectTimer& clsProjectTimers::Item(const QString& key) const
{
    const auto id = Model::parseKeyText(key);
    clsProjectTimer* timer = id ? m_items.find(*id) : nullptr;
    if (!timer)
        throw ModelError::missingKey(QStringLiteral("clsProjectTimers.Item"), key);
    return *timer;
}

void clsProjectTimers::Remove(const QString& key)
{
    const auto id = Model::parseKeyText(key);
    if (!id || !m_items.take(*id))
        throw ModelError::missingKey(QStringLiteral("clsProjectTimers.Remove"), key);
}

qint16 clsProjectTimers::NextTempTimerID()
{
    // Counts downwards: a counter at -4 becomes -5 and returns it. The subtraction is done in 64
    // bits, so at -32768 the next call throws and the counter keeps its value.
    m_tempCounter = Model::narrow<qint16>(qint64(m_tempCounter) - 1, ClassName, "NextTempTimerID");
    return m_tempCounter;
}

QString clsProjectTimers::TimersString() const
{
    QStringList lines;
    lines.reserve(m_items.size());
    for (const clsProjectTimer& timer : m_items) {
        // One line per timer with seven comma-separated fields in this fixed order. Timers flagged
        // for deletion are written too, marked by the last field.
        lines.append(QStringList{
            QString::number(timer.TimerID()),
            QString::number(timer.DayOfWeek()),
            boolText(timer.Enabled()),
            SerialDate::serialNumberText(timer.StartTime()),
            SerialDate::serialNumberText(timer.StopTime()),
            boolText(timer.IsDirty()),
            boolText(timer.FlaggedForDelete()),
        }.join(u','));
    }
    // The line break stands only between timers, with none after the last; no timers give an empty
    // string.
    return lines.join(QStringLiteral("\r\n"));
}
