// The record layouts of the wire: what one end encodes the other decodes to
// the same fields, at the positions the server uses, and the short or odd
// forms the console meets (14 agent fields, an empty campaign block, escaped
// pipes in callbacks, optional trailing fields).
#include "protocol/AgentRecords.h"
#include "protocol/CallbackRecords.h"
#include "protocol/CampaignRecords.h"
#include "protocol/LineCallRecords.h"
#include "protocol/MessageCodes.h"
#include "protocol/NoticeRecords.h"
#include "protocol/StatisticsRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

using namespace protocol;

QStringList list(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromLatin1(t);
    return out;
}

// Every field of a record set to a text that names its position.
template <class R>
R numbered(const QString& prefix = QStringLiteral("f"))
{
    R r;
    int n = 0;
    // The comma fold runs left to right, so the numbers follow the order of the tuple from
    // R::fields. That tuple must hold references, or the assignments would not reach r.
    std::apply([&](auto&... f) { ((f = prefix + QString::number(n++)), ...); }, R::fields(r));
    return r;
}

// Texts carry the project in their prefix, such as "s10.", so a field that strays into another
// record shows up. ProjectID is then set to the bare number for the tests to look up.
// GoalAvgRevenue can be left absent; as a trailing field it then drops out of the encoded text.
SessionStats sessionStats(int project, bool withAvgRevenue)
{
    SessionStats s = numbered<SessionStats>(QStringLiteral("s%1.").arg(project));
    s.ProjectID = project;
    if (!withAvgRevenue)
        s.GoalAvgRevenue = Field();
    return s;
}

// ---------------------------------------------------------------------------- fields

TEST(Field, AnAbsentFieldFailsWhenReadAndNamesItsPlace)
{
    const QStringList fields = list({"11", "42"});
    const Field present = Field::at(fields, 1);
    const Field absent = Field::at(fields, 4);
    EXPECT_EQ(present.text(), QStringLiteral("42"));
    EXPECT_FALSE(absent.present());
    EXPECT_EQ(absent.value(QStringLiteral("none")), QStringLiteral("none"));
    // Places are counted from one in the message: index 4 in a list of two reads "field 5 of 2".
    EXPECT_EQ(absent.missingText(), QStringLiteral("field 5 of 2"));
    // value() falls back to its argument, but text() throws on an absent field, so optional fields
    // need present() or value() first.
    EXPECT_THROW(absent.text(), std::out_of_range);
}

TEST(Field, WritersGiveNumbersAndCodesAsDecimalText)
{
    EXPECT_EQ(Field(-17).text(), QStringLiteral("-17"));
    // An enumerator travels as its number, not its name.
    EXPECT_EQ(Field(FromServer::AcdGroupStats).text(), QStringLiteral("234"));
    EXPECT_EQ(boolText(true), QStringLiteral("True"));
}

TEST(Field, OptionalTrailingFieldsAreLeftOutAndAGapTravelsEmpty)
{
    LineState line{.Line = 25, .CampaignID = 10, .State = 2};
    // The record brings its own code, 54, as the first field. SSID was not set and is the last, so
    // the list ends before it.
    EXPECT_EQ(encode(line), list({"54", "25", "10", "2"}));
    line.SSID = 1;
    EXPECT_EQ(encode(line), list({"54", "25", "10", "2", "1"}));

    const AgentOnLine onLine{.Line = 9, .AgentID = 101, .AgentName = QStringLiteral("Ann Ames"), .SSID = 1};
    // The two unset fields between AgentName and SSID are written as empty texts. Dropping them
    // would move SSID from the seventh place to the fifth, where a reader would take it for
    // another field.
    EXPECT_EQ(encode(onLine), list({"157", "9", "101", "Ann Ames", "", "", "1"}));
}

// ---------------------------------------------------------------------------- round trips

template <class R>
class RoundTrip : public ::testing::Test
{
};

using Messages = ::testing::Types<CampaignStats, CampaignDefinition, CampaignDeleted, CampaignState, ChildLinked,
                                  ChildPosition, LinkQueue, AgentLinking, AcdGroupStats, AgentRecordMessage,
                                  AgentStatus, AgentChanged, AgentChanged2, AgentNotice, LineState, AgentOnLine,
                                  LineTypeMessage, CallEvent, CallAdded, CallStatus, CallEnded, CallbackRemoved,
                                  HistoryStats, DialStats, IvrCount, IvrDigits, PleaseWait, NoticeText, InstantMessage,
                                  ServerTime, CampaignPageRecord, TrunkLineRecord, AgentLineRecord, ServerOptionsReply,
                                  PinReply, CrcCount>;
// Runs the test below once per type in the list; a new message record joins the check by being
// added there.
TYPED_TEST_SUITE(RoundTrip, Messages);

TYPED_TEST(RoundTrip, EveryFieldComesBackAtItsPlace)
{
    // Even the place of the message code gets a test text here, so the first field reads "f0". It
    // follows that decode takes the code as it comes and does not check it.
    const TypeParam sent = numbered<TypeParam>();
    const QStringList wire = encode(sent);
    EXPECT_EQ(decode<TypeParam>(wire), sent);
    // The comparison above would also hold if encode and decode swapped two fields alike. This one
    // ties the written order to the order of fields(); the Positions tests tie named fields to
    // literal places.
    for (qsizetype i = 0; i < wire.size(); ++i)
        EXPECT_EQ(wire[i], QStringLiteral("f%1").arg(i));
}

template <class R>
class PackedRoundTrip : public ::testing::Test
{
};

using Packed = ::testing::Types<AgentSection, SessionStats, AgentStatusText, AcdGroupText, CallText, DialText,
                                HistoryText>;
TYPED_TEST_SUITE(PackedRoundTrip, Packed);

TYPED_TEST(PackedRoundTrip, EveryFieldComesBackAtItsPlace)
{
    const TypeParam sent = numbered<TypeParam>();
    const QString text = encode(sent);
    EXPECT_EQ(decode<TypeParam>(text), sent);
    // The filled-in texts hold no separator, so the split gives one part per field.
    const QStringList parts = text.split(QChar(TypeParam::separator));
    for (qsizetype i = 0; i < parts.size(); ++i)
        EXPECT_EQ(parts[i], QStringLiteral("f%1").arg(i));
}

// A packed record's fields are pieces of its text: each reads as the split
// list's field at its place (empty pieces, a short text's absent fields and a
// long text's extra ones alike), and stays itself after the text is gone or
// when it is changed.
TEST(PackedFields, PiecesReadAsTheSplitListAndOutliveTheirText)
{
    // An empty text still splits into one empty piece, so its first field is present but empty,
    // not absent. The last text has twenty pieces, more than the record has fields, and the
    // surplus is ignored.
    for (const char* raw : {"a,,c", "", ",", "one", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20"}) {
        QString text = QString::fromLatin1(raw);
        const AgentStatusText read = decode<AgentStatusText>(text);
        const QStringList parts = text.split(u',');
        // Gives up this variable's hold on the decoded text before a field is read; the fields
        // must keep what they refer to alive by themselves.
        text = QStringLiteral("overwritten");
        qsizetype index = 0;
        const auto same = [&](const Field& f) {
            // Past the end of the list this gives an absent field, which is what the record must
            // show for a short text.
            const Field expected = Field::at(parts, index);
            EXPECT_EQ(f, expected) << raw << " field " << index;
            EXPECT_EQ(f.value(QStringLiteral("none")), expected.value(QStringLiteral("none"))) << raw;
            EXPECT_EQ(f.missingText(), expected.missingText()) << raw;
            ++index;
        };
        // The fold visits the fields in tuple order, and the index captured by reference moves
        // along with it.
        std::apply([&](const auto&... f) { (same(f), ...); }, AgentStatusText::fields(read));
    }

    AgentStatusText copy;
    {
        const AgentStatusText read = decode<AgentStatusText>(QStringLiteral("7,Ann,3"));
        // The source record and its text go out of scope right after this, so the copy must not
        // depend on either.
        copy = read;
    }
    // After a change the field must give its new text through text(), view() and encode alike, and
    // not the piece it was cut from. The other two fields stay untouched.
    copy.AgentID.transform([](QString t) { return t + QLatin1Char('!'); });
    EXPECT_EQ(copy.AgentID.text(), QStringLiteral("7!"));
    EXPECT_EQ(copy.AgentID.view(), QStringLiteral("7!"));
    EXPECT_EQ(encode(copy), QStringLiteral("7!,Ann,3"));
}

// ---------------------------------------------------------------------------- positions the server uses

TEST(Positions, CampaignStatisticsKeepTheCodeTable)
{
    const QStringList m = encode(CampaignStats{.CampaignID = 12, .Connects = 3, .InQueue = 4, .Revenue = QStringLiteral("9.50"),
                                               .Outbounds = 7, .Unused22 = 0, .Bridged = 2, .OnHold = 1, .Calling = 5});
    // Calling is the last field and is set, so the fields before it travel too, the unset ones as
    // empty texts. An index here is the field number less one.
    ASSERT_EQ(m.size(), 25);
    EXPECT_EQ(m[0], QStringLiteral("11"));
    EXPECT_EQ(m[1], QStringLiteral("12"));     // field 2
    EXPECT_EQ(m[2], QStringLiteral("3"));      // field 3 Connects
    EXPECT_EQ(m[9], QStringLiteral("4"));      // field 10 InQueue
    EXPECT_EQ(m[19], QStringLiteral("9.50"));  // field 20 Revenue
    EXPECT_EQ(m[20], QStringLiteral("7"));     // field 21 Outbounds
    EXPECT_EQ(m[22], QStringLiteral("2"));     // field 23 Bridged
    EXPECT_EQ(m[24], QStringLiteral("5"));     // field 25 Calling

    // The two-field list (name, ID) that only redraws.
    const auto redraw = decode<CampaignStats>(list({"Sales", "12"}));
    // Decoding goes by place alone: the name lands where the code normally stands and the ID in
    // its usual second place. From the third field on everything is absent, which is how this form
    // can be told from full statistics.
    EXPECT_EQ(redraw.CampaignID.text(), QStringLiteral("12"));
    EXPECT_FALSE(redraw.Connects.present());
    EXPECT_FALSE(redraw.Calling.present());
}

TEST(Positions, AgentSectionAndStatusText)
{
    const auto agent = decode<AgentSection>(QStringLiteral("7,1,ann,Ann,Ames,2,Ready,A,Day,101,25,0,,201"));
    EXPECT_EQ(agent.Login.text(), QStringLiteral("ann"));
    EXPECT_EQ(agent.Extension.text(), QStringLiteral("201"));
    // The text has fourteen fields and its thirteenth is empty; the start of the status would come
    // after the fourteenth, so it is absent, not empty.
    EXPECT_FALSE(agent.hasStatusStart());

    const auto status = decode<AgentStatusText>(QStringLiteral("7,3,Talking,1,10,25"));
    EXPECT_EQ(status.SSID.text(), QStringLiteral("1"));
    // With six fields the text ends at the 25, before StatusStart, while SSID is read from the
    // fourth place.
    EXPECT_FALSE(status.StatusStart.present());
}

TEST(Positions, TheCallTextAndTheCallEventsShareTheirHead)
{
    const QString text = encode(CallText{.CampaignID = 10, .CallType = QStringLiteral("OB"),
                                         .CallStart = QStringLiteral("9:00:00"), .PhoneNumber = QStringLiteral("5551230000"),
                                         .Status = QStringLiteral("Dialing")});
    EXPECT_EQ(text, QStringLiteral("10\tOB\t9:00:00\t5551230000\tDialing"));
    // The whole call text travels as one field of the message; its tabs are part of that field and
    // do not add places to the list.
    const QStringList added = encode(CallAdded{.CallID = 1001, .Text = text, .Line = 3, .SSID = 1});
    EXPECT_EQ(added, (QStringList{"7", "0", "1001", text, "3", "1"}));
    // The second field tells the events apart: 0 for added, 1 for a new status, 2 for ended. All
    // three have code 7 and the call ID third.
    EXPECT_EQ(encode(CallStatus{.CallID = 1001, .Status = QStringLiteral("Ringing")}), list({"7", "1", "1001", "Ringing"}));
    EXPECT_EQ(encode(CallEnded{.CallID = 1001, .Line = 3}), list({"7", "2", "1001", "3"}));
    // CallEvent reads just the head the events share, so the call can be found before choosing the
    // full record to decode.
    for (const QStringList& m : {added, encode(CallEnded{.CallID = 1001, .Line = 3})})
        EXPECT_EQ(decode<CallEvent>(m).CallID.text(), QStringLiteral("1001"));
    // Five fields end at the line number, so a message without the trailing SSID decodes and
    // reports it absent.
    EXPECT_FALSE(decode<CallAdded>(list({"7", "0", "1001", "x", "3"})).SSID.present());
}

TEST(Positions, DialTextHasItsAltCountersOnlyBeyondThirteenFields)
{
    const auto nine = decode<DialText>(QStringLiteral("1\tA\t5\t1\t2\t3\t4\t2024-03-01T08:00:00\t9"));
    EXPECT_EQ(nine.Eligible.text(), QStringLiteral("9"));
    EXPECT_FALSE(nine.hasAlt());

    // Thirteen fields: still none (the fourteenth, EligibleAlt, is what makes them).
    const auto thirteen = decode<DialText>(QStringLiteral("1\tA\t5\t1\t2\t3\t4\tx\t9\t11\t12\t13\t14"));
    EXPECT_FALSE(thirteen.hasAlt());
    // The tenth piece, "11", is there in the text, yet NotCalledAlt stays absent. The alternate
    // counters count as a group, present together or not at all, and the fourteenth piece decides.
    EXPECT_FALSE(thirteen.NotCalledAlt.present());

    const auto full = decode<DialText>(QStringLiteral("1\tA\t5\t1\t2\t3\t4\tx\t9\t11\t12\t13\t14\t15"));
    EXPECT_TRUE(full.hasAlt());
    // The same tenth piece is now taken as NotCalledAlt, because the fourteenth, "15", is there.
    EXPECT_EQ(full.NotCalledAlt.text(), QStringLiteral("11"));
    EXPECT_EQ(full.EligibleAlt.text(), QStringLiteral("15"));
}

TEST(Positions, HistoryTextHasSixteenColumnsInCaptionOrder)
{
    HistoryText h = numbered<HistoryText>();
    const QStringList parts = encode(h).split(u'\t');
    EXPECT_EQ(parts.size(), HistoryText::fieldCount);
    // Each field of h holds its own place in the tuple, so parts[2] is "f2", and the line passes
    // only if Total is the third field.
    EXPECT_EQ(parts[2], h.Total.text());
    EXPECT_EQ(parts[15], h.Teleblock.text());
}

// ---------------------------------------------------------------------------- agent records

// A record seen in place holds what the decoded record holds: each field
// present or absent alike, with the same text, number and list length.
template <class Tied, class TiedView>
void expectSameFields(const Tied& fields, const TiedView& views)
{
    std::apply(
        [&](const auto&... f) {
            // Two nested applies open both tuples, so the fold can pair the first field with the
            // first view and so on. Tuples of different length do not compile.
            std::apply(
                [&](const auto&... v) {
                    const auto same = [](const Field& field, const FieldView& view) {
                        EXPECT_EQ(field.present(), view.present());
                        // The number and the list length are compared for absent fields as well,
                        // so both forms must also agree on what they give for a field that is not
                        // there.
                        EXPECT_EQ(field.number(), view.number());
                        EXPECT_EQ(field.listSize(), view.listSize());
                        // text() throws on an absent field, so it is read only when both sides
                        // have one; otherwise the messages about the missing field are compared.
                        if (field.present() && view.present())
                            EXPECT_EQ(field.text(), view.text());
                        else
                            EXPECT_EQ(field.missingText(), view.missingText());
                    };
                    (same(f, v), ...);
                },
                views);
        },
        fields);
}

void expectSameRecord(const AgentRecord& record, const AgentRecordView& view)
{
    expectSameFields(AgentSection::fields(record.agent), AgentSectionView::fields(view.agent));
    // Reading an absent section throws, so a difference has to stop the helper here. ASSERT leaves
    // this function only; the calling test carries on.
    ASSERT_EQ(record.hasMaster(), view.hasMaster());
    if (record.hasMaster())
        expectSameFields(SessionStats::fields(record.master()), SessionStatsView::fields(view.master()));
    ASSERT_EQ(record.hasBlock(), view.hasBlock());
    // Section 2 is the campaign block, counted from zero. The text is compared before the early
    // return, so records without a block are covered too.
    EXPECT_EQ(record.missingSectionText(2), view.missingSectionText(2));
    if (!record.hasBlock())
        return;
    // The loop indexes both lists by the record's size, so unequal sizes must stop here.
    ASSERT_EQ(record.block().size(), view.block().size());
    for (qsizetype i = 0; i < record.block().size(); ++i) {
        const auto& line = record.block()[i];
        const auto& seen = view.block()[i];
        expectSameFields(SessionStats::fields(line.parent), SessionStatsView::fields(seen.parent));
        ASSERT_EQ(line.children.size(), seen.children.size());
        for (qsizetype j = 0; j < line.children.size(); ++j)
            expectSameFields(SessionStats::fields(line.children[j]), SessionStatsView::fields(seen.children[j]));
    }
}

TEST(AgentRecordText, ThreeSectionsRoundTrip)
{
    AgentSection agent = numbered<AgentSection>(QStringLiteral("a"));
    // Two campaigns, the first with two children and the second with none; on the wire each is one
    // line, the parent first and its children after it, separated by semicolons.
    const QList<CampaignBlockLine> block{{sessionStats(10, true), {sessionStats(11, true), sessionStats(12, true)}},
                                         {sessionStats(20, true), {}}};
    const AgentRecord sent(agent, sessionStats(10, false), block);
    const QString text = sent.encode();
    EXPECT_EQ(text.count(QStringLiteral("$$$")), 2);
    // Two lines have a single line break between them; encode adds none after the last.
    EXPECT_EQ(text.section(QStringLiteral("$$$"), 2).count(QStringLiteral("\r\n")), 1);

    const AgentRecord back = AgentRecord::decode(text);
    // The view is read while text is still in scope, since it sees the record in place.
    expectSameRecord(back, AgentRecordView::decode(text));
    EXPECT_EQ(back, sent);
    ASSERT_EQ(back.block().size(), 2);
    EXPECT_EQ(back.block()[0].children.size(), 2);
    EXPECT_EQ(back.block()[0].children[1].ProjectID.text(), QStringLiteral("12"));
    // GoalAvgRevenue is left out of the agent's own statistics but given in those of the block,
    // and the difference must survive the trip.
    EXPECT_FALSE(back.master().GoalAvgRevenue.present());
    EXPECT_TRUE(back.block()[1].parent.GoalAvgRevenue.present());
}

TEST(AgentRecordText, FourteenOrSixteenAgentFields)
{
    AgentSection full = numbered<AgentSection>();
    AgentSection shortForm = full;
    // These are the two trailing fields, so clearing both shortens the section from 16 fields to
    // 14, that is from 15 commas to 13, and leaves Extension as the last.
    shortForm.StatusStart = Field();
    shortForm.ACDString = Field();
    EXPECT_EQ(encode(full).count(u','), 15);
    EXPECT_EQ(encode(shortForm).count(u','), 13);

    const AgentRecord back = AgentRecord::decode(AgentRecord(shortForm, sessionStats(10, false)).encode());
    EXPECT_FALSE(back.agent.hasStatusStart());
    EXPECT_EQ(back.agent.Extension, full.Extension);
    EXPECT_TRUE(AgentRecord::decode(AgentRecord(full, sessionStats(10, false)).encode()).agent.hasStatusStart());
}

TEST(AgentRecordText, AnEmptyBlockAndEmptyLinesGiveNoCampaigns)
{
    const AgentRecord empty = AgentRecord::decode(AgentRecord(numbered<AgentSection>(), sessionStats(10, false)).encode());
    // The record was built without campaigns, yet encode still writes the separator for the third
    // section. The block therefore counts as present and empty, which differs from a record that
    // ends after its second section.
    EXPECT_TRUE(empty.hasBlock());
    EXPECT_TRUE(empty.block().isEmpty());

    const QString line = encode(sessionStats(20, true));
    // Put together by hand, because encode writes no blank lines: the breaks before and after the
    // one campaign each produce an empty line, and these are skipped.
    const AgentRecord withBlanks = AgentRecord::decode(QStringLiteral("1$$$") + encode(sessionStats(10, false))
                                                       + QStringLiteral("$$$\r\n") + line + QStringLiteral("\r\n"));
    ASSERT_EQ(withBlanks.block().size(), 1);
    EXPECT_EQ(withBlanks.block()[0].parent.ProjectID.text(), QStringLiteral("20"));
}

// The sections, lines and records are cut as the text's split lists would
// cut them, separators run together and stray halves of them included; the
// record seen in place cuts them alike.
TEST(AgentRecordText, CutAsTheSplitListsCutIt)
{
    const QString stats = encode(sessionStats(20, true));
    // Separators are matched from the left: "$$$$" gives an empty section and "$", and "7$$1$$$2$"
    // gives "7$$1" and "2$". A doubled semicolon makes an empty child. The run "\r\r\n\n;" breaks
    // once, leaving a stray "\r" on the first line and a second line "\n;" with a parent and one
    // empty child.
    for (const QString& text :
         {QString(), QStringLiteral("$$$"), QStringLiteral("$$$$"), QStringLiteral("7$$$$$$"), QStringLiteral("7$$1$$$2$"),
          QStringLiteral("7$$$1,7$$$") + stats + QStringLiteral(";;") + stats + QStringLiteral("\r\r\n\n;"),
          QStringLiteral("7$$$1$$$") + stats + QStringLiteral("$$$extra$$$"), QStringLiteral("7$$$1$$$\r\n\r\n;")}) {
        SCOPED_TRACE(text.toStdString());
        const AgentRecord cut = AgentRecord::decode(text);
        expectSameRecord(cut, AgentRecordView::decode(text));
        const QStringList sections = text.split(QStringLiteral("$$$"));
        EXPECT_EQ(cut.agent, decode<AgentSection>(sections[0]));
        // The loop in this test also covers five sections, as with "$$$extra$$$" at the end; what
        // follows the third is not looked at.
        ASSERT_EQ(cut.hasMaster(), sections.size() > 1);
        if (sections.size() > 1)
            EXPECT_EQ(cut.master(), decode<SessionStats>(sections[1]));
        ASSERT_EQ(cut.hasBlock(), sections.size() > 2);
        if (sections.size() <= 2) {
            // With two sections this reads "field 3 of 2", the same wording as for a missing
            // field, counted from one.
            EXPECT_EQ(cut.missingSectionText(2), QStringLiteral("field 3 of %1").arg(sections.size()));
            continue;
        }
        QStringList lines = sections[2].isEmpty() ? QStringList() : sections[2].split(QStringLiteral("\r\n"));
        // Drops just the lines with nothing in them. A line holding a lone ";" stays and gives an
        // empty parent with one empty child.
        lines.removeAll(QString());
        ASSERT_EQ(cut.block().size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QStringList records = lines[i].split(u';');
            EXPECT_EQ(cut.block()[i].parent, decode<SessionStats>(records[0]));
            // The split returns at least one piece, so there is a parent for each line and the
            // rest are its children.
            ASSERT_EQ(cut.block()[i].children.size(), records.size() - 1);
            for (qsizetype j = 1; j < records.size(); ++j)
                EXPECT_EQ(cut.block()[i].children[j - 1], decode<SessionStats>(records[j]));
        }
    }
}

TEST(AgentRecordText, AMissingSectionFailsOnlyWhenItIsRead)
{
    const AgentRecord oneSection = AgentRecord::decode(QStringLiteral("7,1,ann"));
    EXPECT_EQ(oneSection.agent.Login.text(), QStringLiteral("ann"));
    EXPECT_FALSE(oneSection.hasMaster());
    EXPECT_EQ(oneSection.missingSectionText(1), QStringLiteral("field 2 of 1"));
    // Decoding a short text succeeds; the exception comes from the accessor, so callers that need
    // only the agent section can take records of one section.
    EXPECT_THROW(oneSection.master(), std::out_of_range);

    const AgentRecord twoSections = AgentRecord::decode(QStringLiteral("7$$$1,7,10,10"));
    EXPECT_EQ(twoSections.master().ProjectID.text(), QStringLiteral("10"));
    // The second section has four fields and ends at ProjectID, so the name after it is absent
    // although the section itself is there.
    EXPECT_FALSE(twoSections.master().ProjectName.present());
    EXPECT_THROW(twoSections.block(), std::out_of_range);
}

// ---------------------------------------------------------------------------- callbacks

CallbackRecord callback()
{
    // Pipes stand in the middle, several times over and at the very end of a text, and CallData
    // also has a tab, which must pass unchanged. Phone number and agent name have none.
    return CallbackRecord{.CallBackID = 5, .AgentID = 101, .ProjectID = 1,
                          .CBDateTime = QStringLiteral("2024-03-04T08:55:00"), .PhoneNum = QStringLiteral("5551230000"),
                          .CallData = QStringLiteral("1X\tA|B"), .Notes = QStringLiteral("a|b|c"),
                          .AgentName = QStringLiteral("Ann Ames"), .SourceTable = QStringLiteral("T|1"),
                          .SourceField = QStringLiteral("F"), .SourceID = QStringLiteral("7|"), .DialID = 42};
}

TEST(Callback, PipesTravelEscapedAndComeBackInTheTextFields)
{
    const QStringList m = callbackAdded(callback());
    // The twelve fields of the record and the code 81 in front, so a record field's index in the
    // message is one higher than in the record.
    ASSERT_EQ(m.size(), 13);
    EXPECT_EQ(m[0], QStringLiteral("81"));
    // "%7C" is the percent form of the pipe, whose character code is hexadecimal 7C. The tab
    // beside it is left alone.
    EXPECT_EQ(m[6], QStringLiteral("1X\tA%7CB"));   // field 7 CallData
    EXPECT_EQ(m[7], QStringLiteral("a%7Cb%7Cc"));   // field 8 Notes
    EXPECT_EQ(m[8], QStringLiteral("Ann Ames"));
    EXPECT_EQ(m[9], QStringLiteral("T%7C1"));
    EXPECT_EQ(m[11], QStringLiteral("7%7C"));
    for (const QString& f : m)
        EXPECT_FALSE(f.contains(u'|')) << f.toStdString();
    EXPECT_EQ(decodeCallbackAdded(m), callback());
    // The reply of command 187 is the record without the code.
    EXPECT_EQ(decode<CallbackRecord>(m.mid(1)), callback());
}

TEST(Callback, PhoneAndNameAreNotUnescaped)
{
    QStringList m = callbackAdded(callback());
    // Index 5 counts the code in front. The sequence must come back letter for letter, as
    // unescaping is limited to the fields that are escaped on sending.
    m[5] = QStringLiteral("555%7C1");  // PhoneNum
    EXPECT_EQ(decodeCallbackAdded(m).PhoneNum.text(), QStringLiteral("555%7C1"));
}

TEST(Callback, SourceFieldsComeOnlyTogetherAndDialIdIsOptional)
{
    const QStringList m = callbackAdded(callback());
    struct Case {
        qsizetype fields;  // of the message
        bool source;
        bool dialId;
    };
    // The counts include the code. Nine fields end at the agent name, ten add SourceTable, eleven
    // SourceField and twelve SourceID. Only with the third does the record have a source, and the
    // thirteenth field is DialID.
    for (const Case c : {Case{9, false, false}, Case{10, false, false}, Case{11, false, false}, Case{12, true, false},
                         Case{13, true, true}}) {
        const CallbackRecord r = decodeCallbackAdded(m.mid(0, c.fields));
        EXPECT_EQ(r.hasSource(), c.source) << c.fields;
        // With eleven fields the text of SourceField is in the message, yet it must read as
        // absent, because a source without its ID does not count.
        EXPECT_EQ(r.SourceField.present(), c.source) << c.fields;
        EXPECT_EQ(r.DialID.present(), c.dialId) << c.fields;
        EXPECT_EQ(r.AgentName.text(), QStringLiteral("Ann Ames"));
    }
}

// ---------------------------------------------------------------------------- CRC counts

TEST(CrcCounts, CampaignAndAgentRecordsRoundTripInTheirMessages)
{
    const CampaignCrcRecord campaign{12, QStringLiteral("Sales"), {{QStringLiteral("SALE"), 4}, {QStringLiteral("NI"), 0}}};
    const QStringList m183 = campaignCrcCounts(campaign);
    // After the ID and name come pairs of a name and its count, with no number of pairs in front;
    // a count of 0 is still sent.
    EXPECT_EQ(m183, list({"183", "12", "Sales", "SALE", "4", "NI", "0"}));
    // campaignCrcOf takes off the code, since decodeCampaignCrc expects a list that starts at the
    // campaign ID.
    EXPECT_EQ(decodeCampaignCrc(campaignCrcOf(m183)), campaign);

    const AgentCrcRecord agent{101, QStringLiteral("Ann Ames"), QStringLiteral("Sales"), {{QStringLiteral("SALE"), 2}}};
    const QStringList m190 = agentCrcCounts(1, agent);
    EXPECT_EQ(m190, list({"190", "1", "101", "Ann Ames", "Sales", "SALE", "2"}));
    // The agent message has the SSID between the code and the record, so the header is read from
    // the whole message and agentCrcOf must remove both fields before the record is decoded.
    EXPECT_EQ(decode<AgentCrcCountsHeader>(m190).SSID.text(), QStringLiteral("1"));
    EXPECT_EQ(decodeAgentCrc(agentCrcOf(m190)), agent);
}

TEST(CrcCounts, ALeftOverNameIsNotAPairAndNoPairsIsEmpty)
{
    const CampaignCrcRecord odd = decodeCampaignCrc(list({"12", "Sales", "SALE", "4", "NI"}));
    // Three texts follow the campaign name, which makes one pair; "NI" has no count after it and
    // is dropped without an error.
    ASSERT_EQ(odd.Counts.size(), 1);
    EXPECT_EQ(odd.Counts[0].Name.text(), QStringLiteral("SALE"));
    EXPECT_TRUE(decodeAgentCrc(list({"101", "Ann", "Sales"})).Counts.isEmpty());
    // A list that is too short for its head gives absent fields, not an exception.
    EXPECT_FALSE(decodeAgentCrc(list({"101"})).CampaignName.present());
}

// ---------------------------------------------------------------------------- the rest

TEST(TimeZones, EveryLineFromFieldThreeOn)
{
    const TimeZoneAnswer sent{.CampaignID = 12, .Zones = list({"EST\tEastern\t46", "", "PST\tPacific\t15"})};
    const QStringList m = encode(sent);
    // The code, the campaign ID and three zones. The empty zone in the middle keeps its place, and
    // the tabs inside a zone do not split it.
    EXPECT_EQ(m.size(), 5);
    EXPECT_EQ(m[0], QStringLiteral("19"));
    const TimeZoneAnswer back = decodeTimeZoneAnswer(m);
    EXPECT_EQ(back.CampaignID, sent.CampaignID);
    EXPECT_EQ(back.Zones, sent.Zones);
}

TEST(Pages, RecordsFollowOneAnotherInAReply)
{
    QStringList page;
    for (int id : {1, 2})
        page += encode(CampaignPageRecord{.CampaignID = id, .ProjectName = QStringLiteral("C%1").arg(id), .ProjectType = 0,
                                          .State = 4, .ParentID = 0, .Active = boolText(true), .NextChildID = 0,
                                          .SubSystemID = 1});
    // A page has no marks between its records, so record n starts at n times the record size. A
    // record that left out a trailing field would shift all those after it.
    ASSERT_EQ(page.size(), 2 * CampaignPageRecord::size);
    // The second argument is the index of the record's first field, here the start of the second
    // record.
    EXPECT_EQ(decode<CampaignPageRecord>(page, CampaignPageRecord::size).ProjectName.text(), QStringLiteral("C2"));
    EXPECT_EQ(decode<TrunkLineRecord>(list({"1", "10", "2", "0"})).LineType.text(), QStringLiteral("0"));
    // IDs are kept as text, the minus sign included; the empty last field is still a field and
    // counts towards the record's size.
    EXPECT_EQ(decode<AgentLineRecord>(list({"25", "-3", ""})).AgentID.text(), QStringLiteral("-3"));
}

TEST(Codes, TheTablesKeepTheirNumbersAndRoutes)
{
    EXPECT_EQ(FromServer::CampaignStats, 11);
    EXPECT_EQ(FromServer::AcdGroupStats, 234);
    // The comparison is strictly less, so two neighbouring rows may share a code, as the rows of a
    // code with two routes do.
    EXPECT_TRUE(std::is_sorted(std::begin(ToServer::kRows), std::end(ToServer::kRows),
                               [](const ToServer::Row& a, const ToServer::Row& b) { return a.code < b.code; }));
    // A code sent to two routes has a row for each; no (code, route) twice.
    for (const ToServer::Row& a : ToServer::kRows)
        EXPECT_EQ(std::count_if(std::begin(ToServer::kRows), std::end(ToServer::kRows),
                                [&](const ToServer::Row& b) { return a.code == b.code && a.route == b.route; }),
                  1)
            << a.code;
    QList<NodeSubTypeEnum> routesOf54;
    for (const ToServer::Row& r : ToServer::kRows)
        if (r.code == 54)
            routesOf54 << r.route;
    // The lists are compared in order, so the control row of code 54 has to stand before the agent
    // server row.
    EXPECT_EQ(routesOf54, (QList<NodeSubTypeEnum>{nstControl, nstAgentServer}));
    // Two names for one number: the code alone does not tell which of the two was meant, and
    // giving one a new number breaks this.
    EXPECT_EQ(ToServer::ValidatePin, ToServer::AnnounceSubSystem);
}

}  // namespace
