#pragma once

#include "GridModel.h"
#include "ViewFormats.h"

#include <QString>

#include <bit>
#include <vector>

// The texts of one source's live figures (a campaign's statistics), each made
// again only when its figure changed or the locale did. The server tells the
// same figures again and again, and making a figure's text in the locale
// costs far more than comparing the figure with the one told before.
//
// A figure is one or two whole numbers, or a double (compared by its bits),
// in a numbered slot; the slot keeps the last figure and the text made of it,
// in the locale of the last current().
// A format that throws leaves its slot as it was, so the same figure is
// formatted again the next time.
class FigureTexts
{
public:
    // The texts as they stand in the locale of now: every slot is forgotten
    // when the locale changed since the last call. Ask once for each use of
    // the texts (a message), then take the slots' texts.
    FigureTexts& current()
    {
        const int now = ViewFormat::generation();
        if (now != m_generation) {
            m_slots.clear();
            m_generation = now;
        }
        return *this;
    }

    template <class Format>
    const QString& text(int slot, qint64 a, qint64 b, Format&& format)
    {
        Slot& s = at(slot);
        if (!s.known || s.a != a || s.b != b) {
            s.text = format();
            s.a = a;
            s.b = b;
            s.known = true;
        }
        return s.text;
    }
    template <class Format>
    const QString& text(int slot, qint64 value, Format&& format)
    {
        return text(slot, value, 0, std::forward<Format>(format));
    }
    template <class Format>
    const QString& text(int slot, double value, Format&& format)
    {
        return text(slot, std::bit_cast<qint64>(value), 0, std::forward<Format>(format));
    }

private:
    struct Slot
    {
        qint64 a = 0;
        qint64 b = 0;
        QString text;
        bool known = false;
    };

    Slot& at(int slot)
    {
        if (size_t(slot) >= m_slots.size())
            m_slots.resize(size_t(slot) + 1);
        return m_slots[size_t(slot)];
    }

    std::vector<Slot> m_slots;
    int m_generation = -1;
};

// Writes a whole number's text (plain digits, as QString::number writes it)
// to a cell, unless the cell holds that text already: no text is made for a
// count that did not change.
void setCountText(GridModel& grid, int row, int col, qint64 value);
