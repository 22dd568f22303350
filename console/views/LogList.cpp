/*
 * Stamps messages with the time and appends them to one of three bounded lists, each with its own
 * limit and overflow rule. The Add methods format the text and pass it to appendLines, which trims
 * the list and then asks the view to scroll. Long agent messages are first cut into several lines.
 */
#include "LogList.h"

#include "base/Clock.h"

#include <QLocale>

LogListModel::LogListModel(int limit, Overflow overflow, int tailRows, QObject* parent)
    : QAbstractListModel(parent), m_limit(limit), m_overflow(overflow), m_tailRows(tailRows)
{
}

int LogListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant LogListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_lines[index.row()];
    return {};
}

void LogListModel::appendLines(const QStringList& lines)
{
    for (const QString& line : lines) {
        const int row = int(m_lines.size());
        beginInsertRows({}, row, row);
        m_lines.append(line);
        endInsertRows();
        // Checked after each append, so the list is at most one line over and removing a single
        // line is enough. With Clear, the line that crosses the limit is emptied out with the
        // rest.
        if (m_lines.size() <= m_limit)
            continue;
        if (m_overflow == Overflow::Clear) {
            clear();
        } else {
            beginRemoveRows({}, 0, 0);
            m_lines.removeFirst();
            endRemoveRows();
        }
    }
    // With 100 lines and a tail of 4, row 96 becomes the top row and rows 96 to 99 show. A list no
    // longer than the tail needs no scrolling.
    const int tail = m_tailRows > 0 ? m_tailRows : m_visibleRows;
    if (m_autoScroll && m_lines.size() > tail)
        emit scrollRequested(int(m_lines.size()) - tail);
}

void LogListModel::clear()
{
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

LogLists::LogLists(QObject* parent)
    : QObject(parent),
      m_errors(ErrorLimit, LogListModel::Overflow::RemoveOldest, 4, this),
      m_activity(ActivityLimit, LogListModel::Overflow::Clear, 0, this),
      m_messages(MessageLimit, LogListModel::Overflow::RemoveOldest, 10, this)
{
    // The activity log's "Auto Scroll" box starts ticked.
    m_activity.setAutoScroll(true);
}

QTime LogLists::now() const
{
    const Clock& clock = m_clock ? *m_clock : Clock::shared();
    return clock.localNow().time();
}

void LogLists::AddSysMsg(const QString& text)
{
    m_errors.appendLine(now().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("   ") + text);
    emit beepRequested();
}

void LogLists::AddActivityMsg(const QString& text)
{
    if (m_hideDropPct && text.contains(QLatin1String("Dropped"), Qt::CaseSensitive))
        return;
    m_activity.appendLine(now().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("   ") + text);
}

void LogLists::AddAgentMsg(const QString& text)
{
    m_messages.appendLines(agentMessageLines(systemTimeText(now()), text));
}

QStringList LogLists::agentMessageLines(const QString& time, const QString& text)
{
    const QString prefix = time + u' ';
    QStringList lines;
    QStringView rest(text);
    // A text of 160 plain characters gives pieces of 75, 75 and 10. One of exactly 75 stays whole,
    // and an empty text still gives one line holding just the time.
    while (rest.size() > MessagePieceLength) {
        qsizetype cut = MessagePieceLength;
        // Never split a character made of two UTF-16 units.
        if (rest[cut - 1].isHighSurrogate())
            --cut;
        lines.append(prefix + rest.left(cut).toString() + u'-');
        rest = rest.mid(cut);
    }
    lines.append(prefix + rest.toString());
    return lines;
}

QString LogLists::systemTimeText(const QTime& time)
{
    const QLocale locale;
    const QString longFormat = locale.timeFormat(QLocale::LongFormat);
    QString format;
    bool quoted = false;
    for (QChar c : longFormat) {
        // Quotes are copied along with the text they enclose, so a literal "t" inside them
        // survives. "h:mm:ss AP t" becomes "h:mm:ss AP" once the blank left behind is trimmed.
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u't')
            continue;  // the time zone
        format += c;
    }
    return locale.toString(time, format.trimmed());
}
