#pragma once

// The records the simulated centre sends, built from its state and encoded
// with the wire layouts of protocol/.

#include "SimState.h"

#include "protocol/AgentRecords.h"
#include "protocol/CallbackRecords.h"
#include "protocol/StatisticsRecords.h"

namespace sim {

// Texts packed inside one field.
QString dialText(const Campaign& c);
QString historyText(const Campaign& c);
QString agentRecordText(const WorldState& w, const Agent& a);
protocol::AgentStatusText agentStatus(const Agent& a);
QString agentStatusText(const Agent& a);

// Records of the replies to commands 183, 187 and 190.
protocol::CallbackRecord callbackRecord(const WorldState& w, const Callback& cb);
protocol::CampaignCrcRecord campaignCrc(const WorldState& w, const Campaign& c);
protocol::AgentCrcRecord agentCrc(const WorldState& w, const Agent& a, int campaignId, const QMap<int, int>& counts);

// Messages.
QVariantList campaignStatsMessage(const WorldState& w, const Campaign& c);
QVariantList callbackAddedMessage(const WorldState& w, const Callback& cb);
QVariantList dialStatsMessage(const Campaign& c);
QVariantList historyStatsMessage(const Campaign& c);
QVariantList linkQueueMessage(const Campaign& c);
QVariantList lineStateMessage(const Line& l);
QVariantList callStatusMessage(int callId, const QString& status);
// Message 7 announcing a call in progress as it stands (its status by its
// stage): the snapshot a console gets when it sends message 52.
QVariantList callInProgressMessage(const WorldState& w, const Call& call, const Campaign& owner);
QVariantList ivrCountMessage(const Ivr& v);
QVariantList ivrDigitsMessage(const Ivr& v);
QVariantList noticeMessage(int ssid, const QString& text);
// The ACD figures of a campaign: its total first, then a row per group and
// per child campaign (a group with the negated child ID).
QList<QVariantList> acdMessages(const WorldState& w, const Campaign& c);
// Messages that bring a console that has just finished its load up to date
// (campaign statistics and ACD figures of its sub-system).
QList<QVariantList> snapshotFor(const WorldState& w, int ssid);

}  // namespace sim
