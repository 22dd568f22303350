#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVariant>

#include <vector>

// A list box as data: items with a text and an item data value, kept in
// insertion order or sorted by text, with one selected item.
class ListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { ItemDataRole = Qt::UserRole + 1 };

    explicit ListModel(bool sorted = false, QObject* parent = nullptr);

    int count() const { return int(m_items.size()); }
    bool sorted() const { return m_sorted; }

    // Adds an item (at its sorted place when the list is sorted, else at the
    // end); returns its index.
    int addItem(const QString& text, qint64 itemData = 0);
    void removeItem(int index);  // throws std::out_of_range when outside
    void clear();

    QString itemText(int index) const;
    void setItemText(int index, const QString& text);
    qint64 itemData(int index) const;

    // The first item whose data equals `itemData`, or -1.
    int findData(qint64 itemData) const;
    // The first item whose text equals `text`, or -1.
    int findText(const QString& text) const;

    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    void currentIndexChanged(int index);

private:
    struct Item {
        QString text;
        qint64 data = 0;
    };
    void checkIndex(int index) const;

    std::vector<Item> m_items;
    bool m_sorted = false;
    int m_current = -1;
};
