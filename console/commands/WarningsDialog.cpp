/*
 * Holds an editable copy of the warning thresholds, colours and the sound, style and notice
 * settings, and moves it between the console state and the stored settings. Load fills the copy,
 * the setters change it and enable Apply when a value really differs, and Apply writes it into the
 * shared state. Ok then stores what the state holds, while Cancel overwrites the state from the
 * store if an Apply came before. Load has to run first, because cell reads and edits are checked
 * against the rows it builds.
 */
#include "WarningsDialog.h"

#include "ActionScope.h"

#include "alerts/Warnings.h"
#include "base/ModelError.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "state/ConsoleState.h"

#include <exception>

QStringList WarningsDialog::captions()
{
    return {text(4604), text(4605), text(4606), text(4607), text(4608)};
}

int WarningsDialog::alignment(int column)
{
    return column == NameColumn ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
}

// Each row keeps the item's name because Apply looks the item up by name, not by row position. The
// rows hold values, so later edits leave the items alone.
void WarningsDialog::Load()
{
    m_rows.clear();
    const clsWarnings& items = m_state.mcolWarnings;
    for (int i = 0; i < items.Count(); ++i) {
        const clsWarning* w = items.At(i);
        m_rows << Row{w->WarningName(), w->FirstWarning(), w->FirstColor(), w->SecondWarning(), w->SecondColor()};
    }
    m_sound = m_state.settings.secondWarningSound;
    m_style = m_state.settings.warningStyle;
    m_notices = m_state.settings.warningNotices;
    m_applyEnabled = false;
    m_applied = false;
}

void WarningsDialog::setSecondLevelSound(bool on)
{
    if (on == m_sound)
        return;
    m_sound = on;
    m_applyEnabled = true;
}

// Style 1 alone means filled, so the comparison goes through cellFill() rather than the raw
// number. With a stored style of 2, a call with false changes nothing and the 2 is kept.
void WarningsDialog::setCellFill(bool fill)
{
    if (fill == cellFill())
        return;
    m_style = fill ? 1 : 0;
    m_applyEnabled = true;
}

void WarningsDialog::setDesktopNotices(bool on)
{
    if (on == m_notices)
        return;
    m_notices = on;
    m_applyEnabled = true;
}

// Cell reads and edits pass through here before indexing m_rows, so a negative or too large index
// ends in an empty text, colour 0 or a refused edit.
bool WarningsDialog::validCell(int row, int column) const
{
    return row >= 0 && row < m_rows.size() && column >= 0 && column < ColumnCount;
}

QString WarningsDialog::cellText(int row, int column) const
{
    if (!validCell(row, column))
        return {};
    const Row& r = m_rows[row];
    switch (column) {
    case NameColumn: return r.name;
    case FirstWarningColumn: return QString::number(r.firstWarning);
    case SecondWarningColumn: return QString::number(r.secondWarning);
    default: return {};
    }
}

quint32 WarningsDialog::color(int row, int column) const
{
    if (!validCell(row, column) || !isColorColumn(column))
        return 0;
    return column == FirstColorColumn ? m_rows[row].firstColor : m_rows[row].secondColor;
}

bool WarningsDialog::setColor(int row, int column, quint32 newColor)
{
    if (!validCell(row, column) || !isColorColumn(column))
        return false;
    quint32& cell = column == FirstColorColumn ? m_rows[row].firstColor : m_rows[row].secondColor;
    // The top byte is dropped before the comparison: 0xFF0000FF picked over a stored 0x000000FF
    // becomes equal to it and counts as no change.
    newColor &= 0x00FFFFFFu;
    if (cell == newColor)
        return false;
    cell = newColor;
    m_applyEnabled = true;
    return true;
}

// Blanks around the number are allowed and negative numbers pass: " 25 " gives 25 and "-5" gives
// -5. An empty entry, "2.5" and "2147483648", one above the 32-bit maximum, give nullopt.
std::optional<qint32> WarningsDialog::parseThreshold(const QString& entry)
{
    bool ok = false;
    const qint32 value = entry.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool WarningsDialog::setThreshold(int row, int column, const QString& entry)
{
    if (!validCell(row, column) || !isThresholdColumn(column))
        return false;
    const std::optional<qint32> value = parseThreshold(entry);
    if (!value)
        return false;
    qint32& cell = column == FirstWarningColumn ? m_rows[row].firstWarning : m_rows[row].secondWarning;
    if (cell != *value) {
        cell = *value;
        m_applyEnabled = true;
    }
    return true;
}

std::optional<ErrorInfo> WarningsDialog::Apply()
{
    std::optional<ErrorInfo> failure;
    ActionScope action(m_state, Actions::Command::SaveWarnings, {Actions::TargetKind::Warnings, {}, {}, {}, {}});
    const auto yes = [](bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); };
    // Rows are written one at a time with no rollback. If the second of three names is not found,
    // the first item keeps its new values, the other two stay as they were, and the settings after
    // the catch are still written.
    try {
        for (const Row& r : m_rows) {
            clsWarning* item = m_state.mcolWarnings.Item(r.name);
            if (!item)
                throw ModelError::missingKey(QStringLiteral("clsWarnings.Item"), r.name);
            const auto change = [&](const char* what, const QString& before, const QString& after) {
                if (before != after)
                    action.addChange(r.name + QLatin1Char(' ') + QLatin1String(what), before, after);
            };
            // The differences have to be recorded before the setters below run, because the old
            // values are read from the live item.
            change("first warning", QString::number(item->FirstWarning()), QString::number(r.firstWarning));
            change("first colour", QString::number(item->FirstColor()), QString::number(r.firstColor));
            change("second warning", QString::number(item->SecondWarning()), QString::number(r.secondWarning));
            change("second colour", QString::number(item->SecondColor()), QString::number(r.secondColor));
            item->setFirstWarning(r.firstWarning);
            item->setFirstColor(r.firstColor);
            item->setSecondWarning(r.secondWarning);
            item->setSecondColor(r.secondColor);
        }
        action.succeeded();
    } catch (...) {
        action.failed();
        failure = errorInfo(std::current_exception());
    }
    // Compared before the assignment below, which overwrites the old value that the record needs.
    if (m_state.settings.secondWarningSound != m_sound)
        action.addChange(QStringLiteral("Second warning sound"), yes(m_state.settings.secondWarningSound), yes(m_sound));
    m_state.settings.secondWarningSound = m_sound;
    m_state.settings.warningStyle = m_style;
    m_state.settings.warningNotices = m_notices;
    m_applyEnabled = false;
    m_applied = true;
    return failure;
}

std::optional<ErrorInfo> WarningsDialog::Ok()
{
    std::optional<ErrorInfo> failure = Apply();
    // Stores from the items, not from the grid: after a stopped Apply, the rows it did not reach
    // are stored with the values their items still have.
    const clsWarnings& items = m_state.mcolWarnings;
    for (int i = 0; i < items.Count(); ++i) {
        const clsWarning* w = items.At(i);
        Settings::setWarning(w->WarningName(), {w->FirstWarning(), w->FirstColor(), w->SecondWarning(), w->SecondColor()});
    }
    Settings::set<Settings::Key::SecondWarningSound>(m_state.settings.secondWarningSound);
    Settings::set<Settings::Key::WarningStyle>(m_state.settings.warningStyle);
    Settings::set<Settings::Key::WarningNotices>(m_state.settings.warningNotices);
    return failure;
}

void WarningsDialog::Cancel()
{
    if (m_applied) {
        Warnings::InitializeWarnings(m_state.mcolWarnings, m_state.halberdMode);
        m_state.settings.secondWarningSound = Settings::get<Settings::Key::SecondWarningSound>();
        m_state.settings.warningStyle = Settings::get<Settings::Key::WarningStyle>();
        m_state.settings.warningNotices = Settings::get<Settings::Key::WarningNotices>();
    }
    // Cleared so that a second Cancel leaves the state alone until another Apply.
    m_applied = false;
}
