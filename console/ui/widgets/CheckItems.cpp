/*
 * Lets the base class paint the item, then asks the style where the check box lies and outlines it
 * there in a colour mixed from the palette.
 */
#include "CheckItems.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

QColor CheckItemDelegate::borderOn(const QPalette& palette)
{
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    // Black text on a white base gives (255 + 0) / 2 = 127 in each channel.
    return QColor((base.red() + text.red()) / 2, (base.green() + text.green()) / 2, (base.blue() + text.blue()) / 2);
}

void CheckItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!index.data(Qt::CheckStateRole).isValid())
        return;
    const QColor border = borderOn(option.palette);
    QStyleOptionViewItem item(option);
    // Adds the item's own data to the copy, including its check box, which the style needs to
    // place the indicator.
    initStyleOption(&item, index);
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget);
    if (!box.isValid())
        return;
    painter->save();
    painter->setPen(border);
    painter->setBrush(Qt::NoBrush);
    // A one pixel outline reaches one pixel past the rectangle's width and height; the adjustment
    // keeps it inside the box.
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    painter->restore();
}
