#pragma once

#include <QStyledItemDelegate>

// The items of a list with check boxes. The style draws an item's check box in
// the list's own background colour with a faint border (on the dark palette
// hardly darker than the list, on the light one under 2:1 against the white),
// so an unticked box is hard to see: this delegate draws its border again,
// halfway between the list's text and its background.
class CheckItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The colour of that border on `palette`.
    static QColor borderOn(const QPalette& palette);
};
