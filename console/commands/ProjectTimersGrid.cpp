/*
 * Shows a campaign's timers as an editable table over a collection that the caller owns. The grid
 * itself holds just the timer IDs in display order, and timerAt() looks the timer up in the
 * collection at each access. fill() must run first, since without a collection setData() refuses
 * every edit. An accepted edit goes from setData() through setField() straight into the timer,
 * then views are told through the model signals and the owner through edited().
 */
#include "ProjectTimersGrid.h"

#include "base/Texts.h"
#include "model/clsProjectTimers.h"

#include <QLocale>

#include <algorithm>

namespace {

const QDate kTimerDate(2000, 1, 1);

}  // namespace

ProjectTimersGrid::ProjectTimersGrid(QObject* parent) : QAbstractTableModel(parent) {}

// Passing null leaves just the empty row. Timers already flagged for deletion stay in the
// collection but get no row.
void ProjectTimersGrid::fill(clsProjectTimers* timers, qint32 projectID)
{
    beginResetModel();
    m_timers = timers;
    m_projectID = projectID;
    m_rows.clear();
    if (m_timers) {
        QList<const clsProjectTimer*> shown;
        for (const clsProjectTimer& t : *m_timers)
            if (!t.FlaggedForDelete())
                shown.append(&t);
        // Compares times of day alone, so differing dates in the stored values do not affect the
        // order. Timers equal in all three keys keep their collection order.
        std::stable_sort(shown.begin(), shown.end(), [](const clsProjectTimer* a, const clsProjectTimer* b) {
            if (a->DayOfWeek() != b->DayOfWeek())
                return a->DayOfWeek() < b->DayOfWeek();
            if (a->StartTime().time() != b->StartTime().time())
                return a->StartTime().time() < b->StartTime().time();
            return a->StopTime().time() < b->StopTime().time();
        });
        for (const clsProjectTimer* t : shown)
            m_rows.append(t->TimerID());
    }
    endResetModel();
}

clsProjectTimer* ProjectTimersGrid::timerAt(int row) const
{
    // The empty row's index equals m_rows.size(), so it yields nullptr here, which callers use to
    // tell it from a timer row.
    if (!m_timers || row < 0 || row >= m_rows.size())
        return nullptr;
    return m_timers->Find(m_rows.at(row));
}

bool ProjectTimersGrid::deleteRow(int row)
{
    clsProjectTimer* timer = timerAt(row);
    if (!timer)
        return false;
    beginRemoveRows({}, row, row);
    const qint32 id = m_rows.takeAt(row);
    // The ID shows which case applies: -2 is dropped from the collection, while 17 stays there
    // flagged and merely loses its row.
    if (id <= 0)
        m_timers->Remove(QString::number(id));
    else
        timer->setFlaggedForDelete(true);
    endRemoveRows();
    emit edited();
    return true;
}

QStringList ProjectTimersGrid::dayNames()
{
    QStringList names;
    // Texts 3901 to 3907 in order, so a name's list index plus 1 is its day number.
    for (int day = 1; day <= 7; ++day)
        names << text(3900 + day);
    return names;
}

QString ProjectTimersGrid::timeText(const QDateTime& time)
{
    // The C locale keeps AM and PM the same whatever the system language: 19:05 gives "07:05 PM".
    return QLocale::c().toString(time.time(), QStringLiteral("hh:mm AP"));
}

std::optional<QDateTime> ProjectTimersGrid::timeFromText(const QString& text)
{
    // A time of day on 1 January 2000: "7:00 PM", "19:00", with or without
    // seconds. An hour out of range, letters or an empty cell are no time.
    const QString typed = text.trimmed().toUpper();
    static const char* const formats[] = {"h:mm AP", "h:mm:ss AP", "h:mm", "h:mm:ss"};
    // The first format that fits wins: "7:00 pm", upper-cased above, matches the first, while
    // "19:00" has no AM or PM and falls through to the third.
    for (const char* format : formats) {
        const QTime time = QLocale::c().toTime(typed, QLatin1String(format));
        if (time.isValid())
            return QDateTime(kTimerDate, time);
    }
    return std::nullopt;
}

// The zeros are escaped because a bare 0 is itself a mask character, and ">" turns the letters
// after it into upper case.
QString ProjectTimersGrid::timeInputMask()
{
    // Two digits, the literal ":00", a blank and two letters (AM or PM).
    return QStringLiteral("99:\\0\\0 >AA");
}

int ProjectTimersGrid::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size()) + 1;
}

int ProjectTimersGrid::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ProjectTimersGrid::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const clsProjectTimer* timer = timerAt(index.row());
    switch (index.column()) {
    case IdCol:
        if (role == Qt::DisplayRole && timer)
            return QString::number(timer->TimerID());
        break;
    case EnabledCol:
        if (role == Qt::CheckStateRole)
            return timer && timer->Enabled() ? Qt::Checked : Qt::Unchecked;
        break;
    case DayCol:
        if (role == Qt::DisplayRole)
            return timer ? timer->DayOfWeekName() : QString();
        // The empty row offers 1, the same Sunday that setData() gives a new timer.
        if (role == Qt::EditRole)
            return timer ? timer->DayOfWeek() : 1;
        break;
    case StartCol:
    case StopCol:
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && timer)
            return timeText(index.column() == StartCol ? timer->StartTime() : timer->StopTime());
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return QString();
        break;
    default:
        break;
    }
    return {};
}

QVariant ProjectTimersGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case DayCol: return text(4837);
    case StartCol: return text(4838);
    case StopCol: return text(4839);
    default: return QString();
    }
}

Qt::ItemFlags ProjectTimersGrid::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    switch (index.column()) {
    case EnabledCol: return f | Qt::ItemIsUserCheckable;
    case DayCol:
    case StartCol:
    case StopCol: return f | Qt::ItemIsEditable;
    default: return f;
    }
}

// Returns false with the timer untouched when the role does not suit the column or the value is
// invalid.
bool ProjectTimersGrid::setField(clsProjectTimer& timer, int column, const QVariant& value, int role) const
{
    switch (column) {
    case EnabledCol:
        if (role != Qt::CheckStateRole)
            return false;
        timer.setEnabled(value.toInt() == Qt::Checked);
        return true;
    case DayCol: {
        if (role != Qt::EditRole)
            return false;
        bool ok = false;
        const int day = value.toInt(&ok);
        if (!ok || day < 1 || day > 7)
            return false;
        timer.setDayOfWeek(day);
        return true;
    }
    case StartCol:
    case StopCol: {
        if (role != Qt::EditRole)
            return false;
        const std::optional<QDateTime> time = timeFromText(value.toString());
        if (!time)
            return false;
        if (column == StartCol)
            timer.setStartTime(*time);
        else
            timer.setStopTime(*time);
        return true;
    }
    default:
        return false;
    }
}

bool ProjectTimersGrid::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !m_timers)
        return false;
    const int row = index.row();
    if (clsProjectTimer* timer = timerAt(row)) {
        if (!setField(*timer, index.column(), value, role))
            return false;
        // The row keeps its place even if its day or time changed; sorting happens only in fill().
        emit dataChanged(this->index(row, 0), this->index(row, ColumnCount - 1));
        emit edited();
        return true;
    }
    if (!isNewRow(row))
        return false;

    // The empty row: a new timer, enabled, on Sunday from 00:00 to 00:00
    // unless the edit says otherwise.
    auto timer = std::make_unique<clsProjectTimer>();
    timer->setProjectID(m_projectID);
    timer->setEnabled(true);
    timer->setDayOfWeek(1);
    timer->setStartTime(QDateTime(kTimerDate, QTime(0, 0)));
    timer->setStopTime(QDateTime(kTimerDate, QTime(0, 0)));
    // The edit is tried before the timer gets an ID or joins the collection, so a refused value
    // leaves no trace.
    if (!setField(*timer, index.column(), value, role))
        return false;
    timer->setTimerID(m_timers->NextTempTimerID());
    // Read before the move, which leaves the local pointer null.
    const qint32 id = timer->TimerID();
    m_timers->Add(std::move(timer));
    // The edited row becomes the timer and a fresh empty row appears below it: with 3 timers, row
    // 3 is filled and row 4 is inserted.
    beginInsertRows({}, row + 1, row + 1);
    m_rows.append(id);
    endInsertRows();
    emit dataChanged(this->index(row, 0), this->index(row, ColumnCount - 1));
    emit edited();
    return true;
}
