#include "AgentRecords.h"

#include <stdexcept>

namespace protocol {

namespace {

const QString kSectionSeparator = QStringLiteral("$$$");
const QString kLineSeparator = QStringLiteral("\r\n");
constexpr QChar kRecordSeparator = u';';

}  // namespace

AgentRecord::AgentRecord(AgentSection agent_, SessionStats master, QList<CampaignBlockLine> block)
    : agent(std::move(agent_)), m_master(std::move(master)), m_block(std::move(block))
{
}

AgentRecord AgentRecord::decode(const QString& text)
{
    const QList<QStringView> sections = QStringView(text).split(kSectionSeparator);
    AgentRecord record;
    record.m_sections = sections.size();
    record.agent = protocol::decodePart<AgentSection>(text, sections[0]);
    if (sections.size() > 1)
        record.m_master = protocol::decodePart<SessionStats>(text, sections[1]);
    if (sections.size() > 2) {
        QList<CampaignBlockLine> block;
        if (!sections[2].isEmpty()) {
            for (QStringView line : sections[2].split(kLineSeparator)) {
                if (line.isEmpty())
                    continue;
                const QList<QStringView> records = line.split(kRecordSeparator);
                CampaignBlockLine entry;
                entry.parent = protocol::decodePart<SessionStats>(text, records[0]);
                entry.children.reserve(records.size() - 1);
                for (qsizetype j = 1; j < records.size(); ++j)
                    entry.children.append(protocol::decodePart<SessionStats>(text, records[j]));
                block.append(std::move(entry));
            }
        }
        record.m_block = std::move(block);
    }
    return record;
}

QString AgentRecord::encode() const
{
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

QString AgentRecord::missingSectionText(int section) const
{
    return QStringLiteral("field %1 of %2").arg(section + 1).arg(m_sections);
}

const SessionStats& AgentRecord::master() const
{
    if (!m_master)
        throw std::out_of_range(missingSectionText(1).toStdString());
    return *m_master;
}

const QList<CampaignBlockLine>& AgentRecord::block() const
{
    if (!m_block)
        throw std::out_of_range(missingSectionText(2).toStdString());
    return *m_block;
}

}  // namespace protocol
