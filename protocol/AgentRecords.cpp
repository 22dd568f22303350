/*
 * Turns the text of an agent record into typed sections and back. Decoding keeps one cursor per
 * level: nextPiece cuts sections, then the lines of the third section, then the records of a line,
 * and decodePart reads the fields of each cut. The results land in two optionals and a section
 * count, and master() and block(), which encode() also reads through, throw when their optional is
 * empty.
 */
#include "AgentRecords.h"

#include <stdexcept>

namespace protocol {

namespace {

const QString kSectionSeparator = QStringLiteral("$$$");
const QString kLineSeparator = QStringLiteral("\r\n");
constexpr QChar kRecordSeparator = u';';

// The piece of `text` from `from` to the next `separator` (or the end);
// `from` moves past the separator, or to -1 after the last piece.
QStringView nextPiece(QStringView text, qsizetype& from, QStringView separator)
{
    // A match on the first character alone is not enough, so the scan steps on by one: "a$b$$$c"
    // gives "a$b" and leaves `from` at 6. Callers must stop at -1, because `from` is used as a
    // slice offset.
    qsizetype at = from;
    while ((at = text.indexOf(separator.front(), at)) >= 0 && !text.sliced(at).startsWith(separator))
        ++at;
    const QStringView piece = at < 0 ? text.sliced(from) : text.sliced(from, at - from);
    from = at < 0 ? -1 : at + separator.size();
    return piece;
}

QStringView nextPiece(QStringView text, qsizetype& from, QChar separator)
{
    return nextPiece(text, from, QStringView(&separator, 1));
}

}  // namespace

template <class Field>
BasicAgentRecord<Field>::BasicAgentRecord(Section agent_, Stats master, QList<Line> block)
    : agent(std::move(agent_)), m_master(std::move(master)), m_block(std::move(block))
{
}

template <class Field>
BasicAgentRecord<Field> BasicAgentRecord<Field>::decode(const QString& text)
{
    // The sections and lines are cut in place, as split() would cut them.
    const QStringView whole(text);
    qsizetype from = 0;
    const QStringView agentPart = nextPiece(whole, from, kSectionSeparator);
    BasicAgentRecord record;
    // Even an empty text counts as one section. This replaces the default of 3, which fits only
    // records built from parts.
    record.m_sections = 1;
    record.agent = protocol::decodePart<Section>(text, agentPart);
    if (from >= 0) {
        ++record.m_sections;
        record.m_master = protocol::decodePart<Stats>(text, nextPiece(whole, from, kSectionSeparator));
    }
    if (from >= 0) {
        ++record.m_sections;
        const QStringView blockPart = nextPiece(whole, from, kSectionSeparator);
        QList<Line> block;
        // An empty third section skips the loop but still stores a block, so hasBlock() is true
        // and block() returns an empty list.
        for (qsizetype lineFrom = blockPart.isEmpty() ? -1 : 0; lineFrom >= 0;) {
            const QStringView line = nextPiece(blockPart, lineFrom, kLineSeparator);
            // nextPiece has already moved lineFrom, so skipping here cannot stall the loop; a
            // trailing CR LF adds no entry.
            if (line.isEmpty())
                continue;
            qsizetype recordFrom = 0;
            Line entry;
            // The first record is the parent: "p;c1;c2" gives two children, while a line without
            // ";" sets recordFrom to -1 and leaves children empty.
            entry.parent = protocol::decodePart<Stats>(text, nextPiece(line, recordFrom, kRecordSeparator));
            while (recordFrom >= 0)
                entry.children.append(protocol::decodePart<Stats>(text, nextPiece(line, recordFrom, kRecordSeparator)));
            block.append(std::move(entry));
        }
        record.m_block = std::move(block);
        // Sections past the third are counted, not read.
        while (from >= 0) {
            nextPiece(whole, from, kSectionSeparator);
            ++record.m_sections;
        }
    }
    return record;
}

template <class Field>
QString BasicAgentRecord<Field>::encode() const
    requires std::same_as<Field, protocol::Field>
{
    // block() is read before master(), so encoding a record decoded from fewer than three sections
    // throws instead of writing a shortened text.
    QStringList lines;
    for (const CampaignBlockLine& line : block()) {
        QStringList records{protocol::encode(line.parent)};
        for (const SessionStats& child : line.children)
            records.append(protocol::encode(child));
        lines.append(records.join(kRecordSeparator));
    }
    return protocol::encode(agent) + kSectionSeparator + protocol::encode(master()) + kSectionSeparator
           + lines.join(kLineSeparator);
}

template <class Field>
QString BasicAgentRecord<Field>::missingSectionText(int section) const
{
    // `section` counts from 0 and the message from 1: master() on a text without "$$$" reports
    // "field 2 of 1".
    return QStringLiteral("field %1 of %2").arg(section + 1).arg(m_sections);
}

template <class Field>
auto BasicAgentRecord<Field>::master() const -> const Stats&
{
    if (!m_master)
        throw std::out_of_range(missingSectionText(1).toStdString());
    return *m_master;
}

template <class Field>
auto BasicAgentRecord<Field>::block() const -> const QList<Line>&
{
    if (!m_block)
        throw std::out_of_range(missingSectionText(2).toStdString());
    return *m_block;
}

template class BasicAgentRecord<Field>;
// The view's members one by one: clang 14 instantiates a member whose
// constraint fails (encode) when the whole class is instantiated.
template BasicAgentRecord<FieldView>::BasicAgentRecord(Section, Stats, QList<Line>);
template BasicAgentRecord<FieldView> BasicAgentRecord<FieldView>::decode(const QString&);
template QString BasicAgentRecord<FieldView>::missingSectionText(int) const;
template auto BasicAgentRecord<FieldView>::master() const -> const Stats&;
template auto BasicAgentRecord<FieldView>::block() const -> const QList<Line>&;

}  // namespace protocol
