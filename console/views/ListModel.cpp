/*
 * Holds texts with their data values and one selected index, and tells attached views of each
 * change. Adding, removing, moving and clearing run between the begin and end call Qt asks for,
 * and m_current is put right before the end call, so that code run by the end signal already finds
 * a matching selection. Adding or renaming can shift m_current without emitting
 * currentIndexChanged, as the same item stays selected.
 */
#include "ListModel.h"

#include <algorithm>
#include <stdexcept>

ListModel::ListModel(bool sorted, QObject* parent) : QAbstractListModel(parent), m_sorted(sorted) {}

void ListModel::checkIndex(int index) const
{
    if (index < 0 || index >= count())
        throw std::out_of_range("Invalid property array index");
}

int ListModel::addItem(const QString& text, qint64 itemData)
{
    int at = count();
    if (m_sorted) {
        // After every item that sorts before or equal to the new text, as a sorted list box does.
        const auto it = std::upper_bound(m_items.begin(), m_items.end(), text,
            [](const QString& t, const Item& item) { return t.compare(item.text, Qt::CaseInsensitive) < 0; });
        at = int(it - m_items.begin());
    }
    beginInsertRows({}, at, at);
    m_items.insert(m_items.begin() + at, Item{text, itemData});
    // A new item at or before the selected one pushes it down: with 2 selected, an insert at 1
    // makes it 3. Without a selection -1 stays, as `at` is never negative.
    if (m_current >= at)
        ++m_current;
    endInsertRows();
    return at;
}

void ListModel::removeItem(int index)
{
    checkIndex(index);
    beginRemoveRows({}, index, index);
    m_items.erase(m_items.begin() + index);
    const int old = m_current;
    if (m_current == index)
        m_current = -1;
    else if (m_current > index)
        --m_current;
    endRemoveRows();
    // Sent once the removal is complete, with -1 when the selected item itself went.
    if (old != m_current)
        emit currentIndexChanged(m_current);
}

void ListModel::clear()
{
    beginResetModel();
    m_items.clear();
    const bool had = m_current != -1;
    m_current = -1;
    endResetModel();
    if (had)
        emit currentIndexChanged(-1);
}

QString ListModel::itemText(int index) const
{
    checkIndex(index);
    return m_items[size_t(index)].text;
}

void ListModel::setItemText(int index, const QString& text)
{
    checkIndex(index);
    int at = index;
    if (m_sorted) {
        // A sorted list moves the renamed item to its new place (after its equals).
        std::vector<Item> others = m_items;
        // The item is taken out before the search, so its old text does not count and `at` is its
        // index in the list without it.
        others.erase(others.begin() + index);
        const auto it = std::upper_bound(others.begin(), others.end(), text,
            [](const QString& t, const Item& item) { return t.compare(item.text, Qt::CaseInsensitive) < 0; });
        at = int(it - others.begin());
    }
    if (at != index) {
        // Qt wants the destination as a row of the list before the move, hence the extra 1 when
        // moving down: from 1 to a final place of 3, it is told 4.
        beginMoveRows({}, index, index, {}, at > index ? at + 1 : at);
        Item item = m_items[size_t(index)];
        m_items.erase(m_items.begin() + index);
        m_items.insert(m_items.begin() + at, item);
        // The selected item stays selected: its index follows the move.
        if (m_current == index)
            m_current = at;
        else if (index < m_current && at >= m_current)
            --m_current;
        else if (index > m_current && at <= m_current && m_current >= 0)
            ++m_current;
        endMoveRows();
    }
    // Written at the final place, which is `index` itself when the item did not move.
    m_items[size_t(at)].text = text;
    const QModelIndex i = this->index(at);
    emit dataChanged(i, i);
}

qint64 ListModel::itemData(int index) const
{
    checkIndex(index);
    return m_items[size_t(index)].data;
}

int ListModel::findData(qint64 itemData) const
{
    for (int i = 0; i < count(); ++i)
        if (m_items[size_t(i)].data == itemData)
            return i;
    return -1;
}

int ListModel::findText(const QString& text) const
{
    for (int i = 0; i < count(); ++i)
        if (m_items[size_t(i)].text == text)
            return i;
    return -1;
}

void ListModel::setCurrentIndex(int index)
{
    // -1 is accepted and takes the selection away.
    if (index >= count() || index < -1)
        throw std::out_of_range("Invalid property value");
    if (index == m_current)
        return;
    m_current = index;
    emit currentIndexChanged(index);
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const Item& item = m_items[size_t(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return item.text;
    if (role == ItemDataRole)
        return item.data;
    return {};
}
