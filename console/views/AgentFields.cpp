/*
 * Turns a field number, an agent and one of its sessions into the text, the number or the sample
 * texts of a cell. cellText first asks fills whether the row kind shows the field in that view,
 * then formats the agent's own fields itself and leaves the session's to sessionText. cellValue
 * repeats the numbering for sums, without that check, so a numeric field renumbered in one switch
 * must be renumbered in the other. Conversion errors leave cellText as exceptions, and
 * safeCellText turns them into empty text.
 */
#include "AgentFields.h"

#include "ViewFormats.h"
#include "base/ModelError.h"
#include "base/ModelTypes.h"
#include "base/TextHelpers.h"
#include "base/Texts.h"
#include "model/clsAgent.h"
#include "model/clsProjectSession.h"

#include <limits>

namespace AgentFields {

namespace {

// Durations kept as singles are shown as whole seconds, halves to even. A
// value that is no second count of 32 bits (infinite, not a number, too
// large) is a conversion error: the cell is empty.
QString duration(float seconds)
{
    // 2.5 becomes 2 and 3.5 becomes 4.
    const double whole = Model::roundHalfEven(double(seconds));
    // Written as a negation so that not-a-number, which fails both comparisons, throws too; the
    // integer cast below is undefined for values out of range.
    if (!(whole >= std::numeric_limits<qint32>::min() && whole <= std::numeric_limits<qint32>::max()))
        throw ModelError::overflow(QStringLiteral("AgentFields.duration"));
    return ConvSecsToHrsMinSec(qint64(whole));
}

// An agent row fills fields 1 to 64 in a list, and 1 to 63 without 5 and 6 in the details. A
// parent row fills 4 and 7 to 56, a campaign row 7 to 56 alone. Without this check the rows under
// an agent would repeat its login, name and team.
bool fills(int field, RowKind kind, View view)
{
    if (field <= Spacer)
        return false;
    switch (kind) {
    case RowKind::Agent:
        if (view == View::List)
            return field < ListFieldCount;
        return field < DetailsFieldCount && field != TimeInStatus && field != Status;
    case RowKind::Parent:
        return field == SessionID || (field >= ProjectID && field <= LastSessionField);
    case RowKind::Campaign:
        return field >= ProjectID && field <= LastSessionField;
    }
    return false;
}

QString sessionText(int field, const clsProjectSession& s, View view)
{
    const clsGoal& g = s.Goal();
    switch (field) {
    case 7: return QString::number(s.ProjectID());
    case 8: return s.ProjectName();
    case 9: return view == View::List ? ViewFormat::timeOfDay(s.SessionStart()) : ViewFormat::generalDate(s.SessionStart());
    case 10: return QString::number(s.NumCalls());
    case 11: return QString::number(s.NumContacts());
    case 12: return QString::number(s.NumSuccess());
    case 13: return QString::number(s.NumIB());
    case 14: return QString::number(s.NumOB());
    case 15: return QString::number(s.NumPV());
    case 16: return QString::number(s.NumAG());
    case 17: return QString::number(s.NumCB());
    case 18: return QString::number(s.NumEIN());
    case 19: return QString::number(s.NumEOUT());
    case 20: return QString::number(s.NumFaxIN());
    case 21: return QString::number(s.NumFaxOUT());
    case 22: return ViewFormat::fixed(s.CallsPH(), 0);
    case 23: return ViewFormat::fixed(s.ContactsPH(), 0);
    case 24: return ViewFormat::fixed(g.ContactsPerHour(), 0);
    case 25: return ViewFormat::fixed(s.SuccessesPH(), 0);
    case 26: return ViewFormat::fixed(g.SuccessPerHour(), 0);
    case 27: return ViewFormat::percent(s.ContactRate(), 0);
    // The goal rates are whole percentages, not fractions.
    case 28: return ViewFormat::fixed(g.ContactRate(), 0) + QLatin1Char('%');
    case 29: return ViewFormat::percent(s.ConvRate(), 1);
    case 30: return ViewFormat::fixed(g.ConversionRate(), 1) + QLatin1Char('%');
    case 31: return ConvSecsToHrsMinSec(s.ManSeconds());
    case 32: return ViewFormat::fixed(s.ManHours(), 1);
    case 33: return duration(s.TalkTime());
    case 34: return duration(s.AvgTalk());
    case 35: return duration(g.AvgTalkTime());
    case 36: return duration(s.WrapTime());
    case 37: return duration(s.AvgWrap());
    case 38: return duration(g.AvgWrapTime());
    case 39: return duration(s.WaitTime());
    case 40: return duration(s.AvgWait());
    case 41: return duration(s.DeadTime());
    case 42: return duration(s.AvgDead());
    case 43: return duration(s.PreviewTime());
    case 44: return duration(s.AvgPreview());
    case 45: return duration(s.ComposeTime());
    case 46: return duration(s.HoldTime());
    case 47: return duration(s.CombinedBreakTime());
    case 48: return duration(s.BreakTime());
    case 49: return duration(s.MealTime());
    case 50: return duration(s.MeetingTime());
    case 51: return duration(s.OtherTime());
    case 52: return ViewFormat::currency(s.Revenue());
    case 53: return ViewFormat::currency(s.AvgRevenue());
    case 54: return ViewFormat::currency(g.AvgRevenue());
    case 55: return ViewFormat::currency(s.RevenuePH());
    case 56: return ViewFormat::currency(g.RevenuePerHour());
    default: return {};
    }
}

}  // namespace

QString caption(int field)
{
    return text(CaptionBase + field);
}

QString cellText(int field, const clsAgent& agent, const clsProjectSession& session, RowKind kind, View view)
{
    if (!fills(field, kind, view))
        return {};
    switch (field) {
    case AgentID: return QString::number(agent.AgentID());
    case Login: return agent.Login();
    case Name: return agent.LastName() + QStringLiteral(", ") + agent.FirstName();
    // fills lets no campaign row come this far, so the empty text at the end is only a fallback.
    case SessionID: return kind == RowKind::Agent ? QStringLiteral("X") : kind == RowKind::Parent ? QStringLiteral("P") : QString();
    case TimeInStatus: return ConvSecsToHrsMinSec(agent.TimeInStatus());
    case Status: return agent.StatusString();
    case Line: return QString::number(agent.Line());
    case Team: return agent.Team();
    case Shift: return agent.Shift();
    case Room: return QString::number(agent.RoomNum());
    case SecondaryID: return QString::number(agent.SecondaryID());
    case SecondaryCampaign: return agent.SecondaryName();
    case SessionType: return QStringLiteral("0");
    // The same seconds as field 5 but as a bare number, so 90 seconds reads 90. Reached only in a
    // list, since the details stop at field 63.
    case HiddenTIS: return QString::number(agent.TimeInStatus());
    default: return sessionText(field, session, view);
    }
}

// Takes no row kind or view, so it gives a number even where fills would leave the cell empty.
// Values are not rounded as the texts are: a talk time of 2.5 seconds counts as 2.5 here but is
// shown as 2 seconds, so a total can differ from the sum of the shown cells.
std::optional<double> cellValue(int field, const clsAgent& agent, const clsProjectSession& s)
{
    const clsGoal& g = s.Goal();
    switch (field) {
    case TimeInStatus: return double(agent.TimeInStatus());
    case 10: return s.NumCalls();
    case 11: return s.NumContacts();
    case 12: return s.NumSuccess();
    case 13: return s.NumIB();
    case 14: return s.NumOB();
    case 15: return s.NumPV();
    case 16: return s.NumAG();
    case 17: return s.NumCB();
    case 18: return s.NumEIN();
    case 19: return s.NumEOUT();
    case 20: return s.NumFaxIN();
    case 21: return s.NumFaxOUT();
    case 22: return s.CallsPH();
    case 23: return s.ContactsPH();
    case 24: return g.ContactsPerHour();
    case 25: return s.SuccessesPH();
    case 26: return g.SuccessPerHour();
    // The session's rates are fractions while the goals' are already percentages, so only the
    // session's are scaled: a rate of 0.125 gives 12.5.
    case 27: return double(s.ContactRate()) * 100.0;
    case 28: return g.ContactRate();
    case 29: return double(s.ConvRate()) * 100.0;
    case 30: return g.ConversionRate();
    case 31: return s.ManSeconds();
    case 32: return s.ManHours();
    case 33: return s.TalkTime();
    case 34: return s.AvgTalk();
    case 35: return g.AvgTalkTime();
    case 36: return s.WrapTime();
    case 37: return s.AvgWrap();
    case 38: return g.AvgWrapTime();
    case 39: return s.WaitTime();
    case 40: return s.AvgWait();
    case 41: return s.DeadTime();
    case 42: return s.AvgDead();
    case 43: return s.PreviewTime();
    case 44: return s.AvgPreview();
    case 45: return s.ComposeTime();
    case 46: return s.HoldTime();
    case 47: return s.CombinedBreakTime();
    case 48: return s.BreakTime();
    case 49: return s.MealTime();
    case 50: return s.MeetingTime();
    case 51: return s.OtherTime();
    case 52: return s.Revenue().toDouble();
    case 53: return s.AvgRevenue().toDouble();
    case 54: return g.AvgRevenue().toDouble();
    case 55: return s.RevenuePH().toDouble();
    case 56: return g.RevenuePerHour().toDouble();
    // ProjectID, Line, Room and the ID fields end here although their text is digits, because a
    // sum of them would mean nothing. HiddenTIS ends here too; its seconds are given by
    // TimeInStatus.
    default: return std::nullopt;
    }
}

QStringList samples(int field)
{
    // 86399 seconds is 23:59:59, one second short of a full day.
    const QString longestDay = ConvSecsToHrsMinSec(86399);
    // Field 31 is tested by itself because it lies outside the range 33 to 51; field 32, shown in
    // hours with one decimal, gets no sample.
    if (field == TimeInStatus || field == 31 || (field >= FirstTime && field <= LastTime))
        return {longestDay};
    switch (field) {
    // The status texts the server sends for the codes the console knows.
    case Status:
        return {QStringLiteral("Ready"),      QStringLiteral("Not Ready"), QStringLiteral("Talking"),
                QStringLiteral("Wrapping Up"), QStringLiteral("On Hold"),   QStringLiteral("On Break"),
                QStringLiteral("At Meal"),    QStringLiteral("At Meeting"), QStringLiteral("At Other"),
                QStringLiteral("Previewing"), QStringLiteral("Linking")};
    // Hour, minute and second all have two digits here, whether the hour reads as 22 or as 10.
    case SessionStart: return {ViewFormat::timeOfDay(QDateTime(QDate(2000, 1, 1), QTime(22, 58, 58)))};
    // Fields 27 and 28 are shown without decimals, 29 and 30 with one, so their samples differ.
    case 27:
    case 28: return {QStringLiteral("100%")};
    case 29:
    case 30: return {QStringLiteral("100.0%")};
    default: break;
    }
    // Fields 52 to 56, the amounts, share one sample; fields not matched by now get an empty list.
    if (field >= FirstCurrency && field <= LastSessionField)
        return {ViewFormat::currency(9999.99)};
    return {};
}

QString safeCellText(int field, const clsAgent& agent, const clsProjectSession& session, RowKind kind,
                     View view) noexcept
{
    // The function is noexcept, so an exception that got past the catch would end the program. A
    // duration out of range leaves an empty cell instead.
    try {
        return cellText(field, agent, session, kind, view);
    } catch (...) {
        return {};
    }
}

}  // namespace AgentFields
