#pragma once

// The building block of every record layout of the wire: one text field, and
// the generic encode and decode of a record whose fields are named members.
//
// A record is a struct of Field members with a static fields(r) that ties the
// members in wire order; that order is the one definition of every position:
//
//     struct LineState {
//         Field Code = FromServer::LineState;
//         Field Line, CampaignID, State, SSID;
//         static auto fields(auto& r) { return std::tie(r.Code, r.Line, r.CampaignID, r.State, r.SSID); }
//     };
//
// encode(record) gives the field list (or, for a record that travels packed
// inside one field, the text joined by its separator); decode<Record>(list)
// gives the record back. Decoding never fails: a field the list does not hold
// is absent, and reading an absent field is what fails, so a reader fails at
// the first field it needs, in its own order.
//
// A record with rules of its own (fields that only come together, escaped
// text) has static hooks: encoding(record&) runs on a copy before it is
// written, decoded(record&, count) after it is read from `count` fields.

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <array>
#include <concepts>
#include <tuple>
#include <type_traits>
#include <utility>

namespace protocol {

class Field
{
public:
    // An absent field.
    Field() = default;
    Field(const QString& text) : m_text(text), m_present(true) {}
    Field(QString&& text) : m_text(std::move(text)), m_present(true) {}
    Field(QLatin1String text) : m_text(text), m_present(true) {}
    Field(const char* text) : m_text(QString::fromUtf8(text)), m_present(true) {}
    // A whole number (or a code) as its decimal text.
    template <class T>
        requires((std::integral<T> || std::is_enum_v<T>) && !std::same_as<T, bool>)
    Field(T number) : m_text(QString::number(qint64(number))), m_present(true)
    {
    }

    // The field at a 0-based index of a list; absent when the list is shorter.
    static Field at(const QStringList& list, qsizetype index);
    // Makes this field what at() gives, in place.
    void readAt(const QStringList& list, qsizetype index)
    {
        m_present = index >= 0 && index < list.size();
        if (m_present)
            m_text = list[index];
        else
            m_text = QString();
        if (!m_owner.isNull())
            m_owner = QString();
        m_from = 0;
        m_length = -1;
        m_number = index + 1;
        m_listSize = list.size();
    }
    // Makes this field the next piece of `part` (a part of `owner`'s text) cut
    // at `separator` into `count` pieces, read from `from` (which moves past
    // it): what at() gives for the same index of the part's split list. The
    // field keeps a share of the owner's text and copies its piece out only
    // when its text is asked for; numbers read straight from view().
    void readPiece(const QString& owner, QStringView part, QChar separator, qsizetype& from, qsizetype index,
                   qsizetype count);

    bool present() const { return m_present; }
    // The text of a present field. Reading an absent field throws
    // std::out_of_range naming the field and the length of its list
    // ("field 7 of 5"), as reading past the end of a list does.
    const QString& text() const;
    // The same text seen in place (valid while the field lives, unchanged).
    // Throws as text() does.
    QStringView view() const;
    // The text, or `fallback` when the field is absent.
    QString value(const QString& fallback = {}) const { return m_present ? text() : fallback; }

    // Where a decoded field stood: its 1-based number in its list and the
    // length of that list (both 0 for a field built by a writer).
    qsizetype number() const { return m_number; }
    qsizetype listSize() const { return m_listSize; }
    // The failure text of reading this field while it is absent.
    QString missingText() const;

    // Rewrites the text of a present field; an absent field stays absent.
    template <class F>
    void transform(F&& change)
    {
        if (m_present) {
            QString own = text();
            m_text = change(std::move(own));
        }
    }

    // Fields are equal when both are absent or both hold the same text.
    friend bool operator==(const Field& a, const Field& b)
    {
        return a.m_present == b.m_present && (!a.m_present || a.seen() == b.seen());
    }

private:
    QStringView seen() const { return m_length < 0 ? QStringView(m_text) : QStringView(m_owner).sliced(m_from, m_length); }

    // The field's own text, or (m_length >= 0) a piece of m_owner's not yet
    // copied out.
    mutable QString m_text;
    mutable QString m_owner;
    qsizetype m_from = 0;
    mutable qsizetype m_length = -1;
    qsizetype m_number = 0;
    qsizetype m_listSize = 0;
    bool m_present = false;
};

// A field of a packed record seen in place: what Field gives, without a
// share of the text. For a reader done with the record before the text it
// was read from changes or goes (the text must outlive the view). Reading an
// absent field throws as Field does.
class FieldView
{
public:
    FieldView() = default;

    // As Field::readPiece; the piece stays in `part`.
    void readPiece(const QString&, QStringView part, QChar separator, qsizetype& from, qsizetype index,
                   qsizetype count)
    {
        m_number = index + 1;
        m_listSize = count;
        m_present = index >= 0 && index < count;
        if (!m_present) {
            m_view = {};
            return;
        }
        // Pieces are a few characters: a plain scan beats a library search.
        const QChar* const data = part.data();
        const qsizetype size = part.size();
        qsizetype end = from;
        while (end < size && data[end] != separator)
            ++end;
        m_view = QStringView(data + from, end - from);
        from = end + 1;
    }

    // The piece at a 0-based index of a list of `count` pieces; absent when
    // the index is not below `count`.
    void setPiece(QStringView piece, qsizetype index, qsizetype count)
    {
        m_number = index + 1;
        m_listSize = count;
        m_present = index >= 0 && index < count;
        m_view = m_present ? piece : QStringView();
    }

    bool present() const { return m_present; }
    // The piece; throws std::out_of_range as Field::text() does when absent.
    QStringView view() const
    {
        if (!m_present)
            throwMissing();
        return m_view;
    }
    // The piece as a text of its own.
    QString text() const { return view().toString(); }
    QString value(const QString& fallback = {}) const { return m_present ? m_view.toString() : fallback; }

    qsizetype number() const { return m_number; }
    qsizetype listSize() const { return m_listSize; }
    QString missingText() const;

    friend bool operator==(const FieldView& a, const FieldView& b)
    {
        return a.m_present == b.m_present && (!a.m_present || a.m_view == b.m_view);
    }

private:
    [[noreturn]] void throwMissing() const;

    QStringView m_view;
    qsizetype m_number = 0;
    qsizetype m_listSize = 0;
    bool m_present = false;
};

// "True" or "False", the wire's booleans.
inline QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A record whose members are all tied by fields(r).
template <class R>
concept Record = requires(R& r, const R& c) {
    R::fields(r);
    R::fields(c);
};

// A record that travels packed in one field, its fields joined by a separator.
template <class R>
concept PackedRecord = Record<R> && requires {
    { R::separator } -> std::convertible_to<char16_t>;
};

// Records are equal when their fields are.
template <Record R>
bool operator==(const R& a, const R& b)
{
    return R::fields(a) == R::fields(b);
}

namespace detail {

// The fields in wire order. Absent fields at the end are left out (optional
// trailing fields); an absent field before a present one travels empty.
template <class Tuple>
QStringList writeTied(const Tuple& tied)
{
    constexpr std::size_t count = std::tuple_size_v<Tuple>;
    const std::array<const Field*, count> all =
        std::apply([](const auto&... f) { return std::array<const Field*, count>{&f...}; }, tied);
    std::size_t used = count;
    while (used > 0 && !all[used - 1]->present())
        --used;
    QStringList out;
    out.reserve(qsizetype(used));
    for (std::size_t i = 0; i < used; ++i)
        out.append(all[i]->value());
    return out;
}

template <Record R>
QStringList writeFields(const R& record)
{
    if constexpr (requires(R& r) { R::encoding(r); }) {
        R copy = record;
        R::encoding(copy);
        return writeTied(R::fields(std::as_const(copy)));
    } else {
        return writeTied(R::fields(record));
    }
}

template <Record R>
R readFields(const QStringList& list, qsizetype first)
{
    R record;
    qsizetype index = first;
    std::apply([&](auto&... f) { (f.readAt(list, index++), ...); }, R::fields(record));
    if constexpr (requires(R& r, qsizetype n) { R::decoded(r, n); })
        R::decoded(record, std::max<qsizetype>(0, list.size() - first));
    return record;
}

// A record of FieldView members cut in one pass over the part: where each
// of its fields starts, and how many pieces the part holds in all.
template <Record R>
R readPackedViews(QStringView part, QChar separator)
{
    R record;
    constexpr std::size_t fieldCount = std::tuple_size_v<decltype(R::fields(record))>;
    std::array<qsizetype, fieldCount + 1> starts;
    starts[0] = 0;
    qsizetype count = 1;
    const QChar* const data = part.data();
    const qsizetype size = part.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] == separator) {
            if (count <= qsizetype(fieldCount))
                starts[std::size_t(count)] = i + 1;
            ++count;
        }
    }
    qsizetype index = 0;
    std::apply(
        [&](auto&... f) {
            ((index < count ? f.setPiece(part.sliced(starts[std::size_t(index)],
                                                     (index + 1 < count ? starts[std::size_t(index + 1)] - 1 : size)
                                                         - starts[std::size_t(index)]),
                                         index, count)
                            : f.setPiece({}, index, count),
              ++index),
             ...);
        },
        R::fields(record));
    if constexpr (requires(R& r, qsizetype n) { R::decoded(r, n); })
        R::decoded(record, count);
    return record;
}

template <class T>
inline constexpr bool isFieldView = false;
template <>
inline constexpr bool isFieldView<FieldView> = true;

template <class Tuple>
inline constexpr bool allFieldViews = false;
template <class... T>
inline constexpr bool allFieldViews<std::tuple<T&...>> = (isFieldView<T> && ...);

template <Record R>
R readPacked(const QString& owner, QStringView part, QChar separator)
{
    if constexpr (allFieldViews<decltype(R::fields(std::declval<R&>()))>)
        return readPackedViews<R>(part, separator);
    R record;
    qsizetype count = 1;
    for (const QChar c : part)
        count += c == separator;
    qsizetype index = 0;
    qsizetype from = 0;
    std::apply([&](auto&... f) { (f.readPiece(owner, part, separator, from, index++, count), ...); },
               R::fields(record));
    if constexpr (requires(R& r, qsizetype n) { R::decoded(r, n); })
        R::decoded(record, count);
    return record;
}

}  // namespace detail

// The field list of a record (messages and reply records).
template <Record R>
    requires(!PackedRecord<R>)
QStringList encode(const R& record)
{
    return detail::writeFields(record);
}

// The text of a packed record.
template <PackedRecord R>
QString encode(const R& record)
{
    return detail::writeFields(record).join(QChar(R::separator));
}

// A record read from a field list, its first field at index `first`.
template <Record R>
    requires(!PackedRecord<R>)
R decode(const QStringList& list, qsizetype first = 0)
{
    return detail::readFields<R>(list, first);
}

// A packed record read from its text (as from the text's split list, each
// field reading its own piece).
template <PackedRecord R>
R decode(const QString& text)
{
    return detail::readPacked<R>(text, text, QChar(R::separator));
}

// A packed record read from a part of a larger text.
template <PackedRecord R>
R decodePart(const QString& owner, QStringView part)
{
    return detail::readPacked<R>(owner, part, QChar(R::separator));
}

// A field list as the messaging control sends it.
inline QVariantList toVariants(const QStringList& fields)
{
    return QVariantList(fields.cbegin(), fields.cend());
}

}  // namespace protocol
