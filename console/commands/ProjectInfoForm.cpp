/*
 * Turns one server reply into the values and enabled flags of the campaign parameters dialog, and
 * turns those values back into one save message. FormInit resets the state, asks the server for
 * the parameters and passes the reply to fill, which goes through the same set handlers that user
 * edits use, so the flags follow the values. Those handlers also mark the form as changed, so a
 * load has to clear that mark last. Apply compares the values with the snapshot of the last load
 * or save, has saveMessage check and build the message, sends it and takes a new snapshot. The
 * tables at the top convert stored type, pacing and ratio numbers to option positions and back.
 */
#include "ProjectInfoForm.h"

#include "ActionScope.h"

#include "base/ErrorInfo.h"
#include "base/ServerDate.h"
#include "base/SerialDate.h"
#include "base/Texts.h"
#include "protocol/MessageCodes.h"
#include "state/ConsoleState.h"
#include "views/ViewFormats.h"

#include "LinkwellEnums.h"

#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <limits>

// ============================================================================ tables

namespace CampaignParameters {

namespace {

// Each pair is lines first, then agents, and its index is the slider position minus 1: {3, 2} is
// position 3, three lines to two agents. The default position 4 depends on {2, 1} staying fourth.
constexpr Ratio kRatios[RatioPositions] = {
    {1, 2}, {1, 1}, {3, 2}, {2, 1}, {5, 2}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1},
};

}  // namespace

// PeopleAnsMach adds 4 to the first four project types, so Ivr goes from 2 to 6. Everything leaves
// the project type alone and shows only in the answer code, which is 2 for it.
std::optional<TypeMapping> mapType(int typeOption, int answerOption)
{
    const bool ansMach = answerOption == PeopleAnsMach;
    const bool everything = answerOption == Everything;
    switch (typeOption) {
    case Predictive: return TypeMapping{ansMach ? 4 : 0, 0, everything ? 2 : 0};
    case NonPredictive: return TypeMapping{ansMach ? 5 : 1, 1, everything ? 2 : 0};
    case Ivr: return TypeMapping{ansMach ? 6 : 2, 0, everything ? 2 : 1};
    case Bridge: return TypeMapping{ansMach ? 7 : 3, 0, everything ? 2 : 1};
    case Preview: return TypeMapping{8, 0, 0};
    // An empty result tells saveMessage to look up the type the campaign already has.
    default: return std::nullopt;
    }
}

// Reverses the project type part of mapType: 6 gives 6 - 4 = 2, which is Ivr with PeopleAnsMach.
// Everything cannot be recovered from the project type, so fill takes it from another position of
// the reply.
TypeOptions optionsOfType(qint64 projectType)
{
    if (projectType >= 0 && projectType <= 3)
        return {int(projectType), People};
    if (projectType >= 4 && projectType <= 7)
        return {int(projectType - 4), PeopleAnsMach};
    if (projectType == 8)
        return {Preview, People};
    return {};
}

int clampPacing(qint64 level)
{
    if (level < 0)
        level = 0;
    if (level == 0)
        level = 1;
    // The minimum is taken in 64 bits before the cast, so a very large value ends as 200 instead
    // of being cut to an arbitrary int.
    return int(std::min<qint64>(level, 200));
}

// A level of 130 gives "30% " with text 4828, and 75 gives "25% " with text 4829.
QString pacingLabel(int level)
{
    if (level == 100)
        return text(4827);
    if (level > 100)
        return QString::number(level - 100) + QStringLiteral("% ") + text(4828);
    return QString::number(100 - level) + QStringLiteral("% ") + text(4829);
}

Ratio ratioAt(int position)
{
    // The position must be corrected before it is used as an index: 0 or 14 becomes 4 and reads
    // kRatios[3].
    if (position < 1 || position > RatioPositions)
        position = DefaultRatioPosition;
    return kRatios[position - 1];
}

// Takes agents first, the reverse of the field order in Ratio. The pair must match exactly and is
// not reduced: 2 agents with 6 lines does not find 3:1 and gives the default position.
int positionOfRatio(qint64 agents, qint64 lines)
{
    for (int p = 1; p <= RatioPositions; ++p)
        if (kRatios[p - 1].agents == agents && kRatios[p - 1].lines == lines)
            return p;
    return DefaultRatioPosition;
}

QString ratioLabel(int position)
{
    const Ratio r = ratioAt(position);
    return QStringLiteral("%1:%2").arg(r.lines).arg(r.agents);
}

}  // namespace CampaignParameters

using namespace CampaignParameters;

// ============================================================================ reading the reply

namespace {

// The position of a reply, or SubscriptOutOfRange when the reply is shorter.
const QString& at(const QStringList& positions, int n)
{
    // Positions count from 1, so index 0 is refused too. A list of 66 entries has 65 as its
    // highest position, which is why the message reports the size minus 1.
    if (n < 1 || n >= positions.size())
        throw ConsoleError(ConsoleError::SubscriptOutOfRange, {},
                           QStringLiteral("Subscript out of range (position %1 of %2)").arg(n).arg(positions.size() - 1));
    // The reference points into the list, so the list must outlive its use.
    return positions.at(n);
}

// The readers below go through at, so a missing position throws from whichever one meets it and
// ends fill at that step.
bool boolAt(const QStringList& p, int n) { return Fields::toBoolean(at(p, n)); }
qint32 longAt(const QStringList& p, int n) { return Fields::toLong(at(p, n)); }
// A number shown in a text box, as the server wrote it.
QString numberTextAt(const QStringList& p, int n) { return QString::number(Fields::toLong(at(p, n))); }
QString dateTextAt(const QStringList& p, int n) { return ViewFormat::generalDate(ServerDate::parse(at(p, n))); }

// An unknown unit falls back to minutes, so the result can always be used as an index into
// unitCaptions.
int unitOf(qint32 value)
{
    return value >= ProjectInfoForm::Mins && value <= ProjectInfoForm::Days ? value : ProjectInfoForm::Mins;
}

// The captions of the numeric fields, for the refusal of a save.
QString fieldCaption(int textNumber)
{
    QString caption = text(textNumber);
    caption.remove(u'&');
    // Colons and spaces are taken off the end in any order, so "&Quota: " becomes "Quota".
    while (caption.endsWith(u':') || caption.endsWith(u' '))
        caption.chop(1);
    return caption;
}

}  // namespace

// ============================================================================ the form

ProjectInfoForm::ProjectInfoForm(ConsoleState& state)
    : m_state(state), m_timers(std::make_unique<clsProjectTimers>())
{
    // The grid serves as the context object, so the connection ends with it. It is a member of the
    // form, so the captured this is valid for as long as the grid can signal an edit.
    QObject::connect(&m_grid, &ProjectTimersGrid::edited, &m_grid, [this] { markChanged(); });
}

ProjectInfoForm::~ProjectInfoForm() = default;

QString ProjectInfoForm::caption() { return text(4800); }

QString ProjectInfoForm::loadFailureTitle() { return QStringLiteral("[frmProjectInfo][FormInit]"); }

QStringList ProjectInfoForm::tabCaptions()
{
    QStringList out;
    for (int n = 4801; n <= 4809; ++n)
        out << text(n);
    return out;
}

QStringList ProjectInfoForm::typeCaptions()
{
    return {text(4819), text(4820), text(4821), text(4822), text(4823)};
}

QStringList ProjectInfoForm::answerCaptions() { return {text(4824), text(4825), text(4826)}; }

QStringList ProjectInfoForm::unitCaptions() { return {text(4883), text(4884), text(4885)}; }

QStringList ProjectInfoForm::recallCaptions()
{
    // The order must match the Recall enum. saveMessage and changedFields reach the same texts as
    // 4853 + r.
    return {text(4853), text(4854), text(4855), text(4856), text(4857)};
}

QStringList ProjectInfoForm::amDetectionCaptions() { return {text(4834), text(4835), text(4836)}; }

QStringList ProjectInfoForm::altOptionCaptions() { return {text(3601), text(3602), text(3603)}; }

// ---- Loading ------------------------------------------------------------------------------------------------

std::optional<ProjectInfoForm::LoadFailure> ProjectInfoForm::FormInit(qint32 projectID)
{
    // The previous timers are destroyed here. The grid is filled with null next and gets the new
    // collection near the end of fill, so a load that fails earlier leaves it with null.
    m_timers = std::make_unique<clsProjectTimers>();
    m_grid.fill(nullptr, projectID);
    m_values = Values{};
    m_values.projectID = projectID;
    // The flags go back to their defaults before each load, so nothing from an earlier campaign or
    // layout carries over.
    m_enabling = Enabling{};
    m_changed = false;
    busy(true);
    try {
        m_step = QStringLiteral("Getting Project Parameters");
        qzlLinkwell* link = m_state.link();
        // Throwing brings a missing link into the catch block below, where it gets the same
        // message and pointer reset as a failed command.
        if (!link)
            throw ConsoleError(ConsoleError::ObjectNotSet, QStringLiteral("[frmProjectInfo][FormInit]"),
                               QStringLiteral("Object variable or With block variable not set"));
        const QStringList reply = link->SendCommand(nstControl, {int(ToServer::ReadParameters), projectID});
        // Runs before fill so that setRecallOn finds the RecallDropped box already disabled and
        // keeps its fields disabled, whatever the reply holds.
        if (m_state.halberdMode)
            applyHalberdLayout();
        fill(reply);
    } catch (...) {
        const ErrorInfo e = errorInfo(std::current_exception());
        // Handlers called by fill before the failure may have marked the form as changed, so the
        // mark is cleared to keep Apply off.
        m_changed = false;
        busy(false);
        const LoadFailure failure{loadFailureTitle(), e.numberAndDescription() + QLatin1Char('\n')
                                                          + QStringLiteral("Action: ") + m_step};
        emit m_state.messageBoxRequested(failure.text, failure.title, ConsoleState::MessageBoxCritical);
        return failure;
    }
    m_changed = false;
    busy(false);
    return std::nullopt;
}

// Ivr and Bridge stay selectable. The flags concern the controls alone: setTypeOption does not
// consult them, so a loaded Predictive type is still held in the values.
void ProjectInfoForm::applyHalberdLayout()
{
    m_enabling.typeOptions[Predictive] = false;
    m_enabling.typeOptions[NonPredictive] = false;
    m_enabling.typeOptions[Preview] = false;
    m_enabling.pacingTab = false;
    m_enabling.lineAdjustTab = false;
    m_enabling.tabsPerRow = 4;
    m_values.recalls[RecallDropped].on = false;
    m_enabling.recallBoxes[RecallDropped] = false;
    m_enabling.recallFields[RecallDropped] = false;
}

// Each section sets m_step first, so a throw can be reported with the step it happened in. A throw
// leaves the values partly filled, but the saved snapshot is replaced only at the end and never
// holds a partial load.
void ProjectInfoForm::fill(const QStringList& p)
{
    Values& v = m_values;

    m_step = QStringLiteral("Setting General Info");
    v.name = at(p, 14);
    v.description = at(p, 15);
    v.created = dateTextAt(p, 17);
    v.modified = dateTextAt(p, 18);
    v.lastImport = at(p, 60);

    m_step = QStringLiteral("Setting UseAlts");
    setUseAlternates(boolAt(p, 37));
    v.altOption = DialAltIfExists;
    if (boolAt(p, 58))
        v.altOption = DialAltNumberOnly;
    // The later test wins: with positions 58 and 64 both true the option is AlternatePriAlt.
    // saveMessage splits the option into two flags again, of which at most one is set.
    if (boolAt(p, 64))
        v.altOption = AlternatePriAlt;

    m_step = QStringLiteral("Setting AltDetectAM");
    v.altDetectAM = boolAt(p, 63);

    m_step = QStringLiteral("Setting Project Type");
    const TypeOptions options = optionsOfType(longAt(p, 21));
    // The type must be set before the answer, because setTypeOption may change the answer. For
    // project type 3 it selects Bridge and Everything, setAnswerOption then puts the loaded People
    // back, and a "2" at position 13 finally selects Everything.
    setTypeOption(options.type);
    setAnswerOption(options.answer);
    if (at(p, 13) == QLatin1String("2"))
        setAnswerOption(Everything);

    m_step = QStringLiteral("Setting Callback Parameters");
    // The reply lists the recalls in another order than the Recall enum, so each pair of positions
    // is passed by hand and not computed from the index.
    const auto recall = [&](int r, int onPos, int intervalPos) {
        setRecallOn(r, boolAt(p, onPos));
        v.recalls[size_t(r)].interval = numberTextAt(p, intervalPos);
    };
    recall(RecallBusy, 26, 27);
    recall(RecallAnsMach, 28, 29);
    recall(RecallDropped, 30, 31);
    recall(RecallNoAnswer, 32, 33);
    recall(RecallInvalid, 61, 62);

    m_step = QStringLiteral("Setting Record Fetching");
    v.fetchesPerMinute = numberTextAt(p, 25);

    m_step = QStringLiteral("Setting Auto-Assign Line");
    v.firstLine = numberTextAt(p, 19);
    v.lastLine = numberTextAt(p, 20);
    setAutoAdjust(boolAt(p, 42));
    v.recalcOnLogin = boolAt(p, 43);
    setCanReplace(boolAt(p, 44));
    v.replacementID = longAt(p, 45);
    // Position 46 holds the agents and 47 the lines: 2 and 3 select slider position 3.
    v.ratioPosition = positionOfRatio(longAt(p, 46), longAt(p, 47));
    // Must come before the read of position 50, because choosing the count clears overrideLines
    // and would wipe the loaded value.
    setStartWithCount(boolAt(p, 48));
    v.lineCount = numberTextAt(p, 49);
    v.overrideLines = boolAt(p, 50);
    v.replaceWhenFree = boolAt(p, 51);
    // Needs projectID and replacementID to be set already, since it filters by the first and may
    // reset the second.
    fillReplacements();

    m_step = QStringLiteral("Setting Pacing");
    v.pacing = clampPacing(longAt(p, 7));
    const qint32 am = longAt(p, 59);
    v.amDetection = am == AmOn || am == AmPassThru ? am : AmOff;

    m_step = QStringLiteral("Setting Auto Pacing");
    setAutoPacing(boolAt(p, 55));
    v.targetDrop = numberTextAt(p, 56);
    v.alr = boolAt(p, 57);

    m_step = QStringLiteral("Setting Child Behavior");
    v.childBehavior = longAt(p, 65) == 0 ? 0 : 1;

    // Positions 67 onwards come from later servers only.
    const qsizetype count = p.size() - 1;
    m_step = QStringLiteral("Setting Quota Properties");
    // The count is the highest position present, so 70 or more means positions 67 to 70 can all be
    // read. With a shorter reply the values keep the defaults FormInit gave them, and at does not
    // throw.
    if (count >= 70) {
        setQuotasOn(boolAt(p, 67));
        v.quota = numberTextAt(p, 68);
        v.quotaTerm = longAt(p, 69) == 0 ? 0 : 1;
        v.decreaseFetching = boolAt(p, 70);
    }

    m_step = QStringLiteral("Setting CB Scales");
    if (count >= 75) {
        // The units come in the order of the Recall enum, unlike the on flags and intervals above.
        v.recalls[RecallDropped].unit = unitOf(longAt(p, 71));
        v.recalls[RecallNoAnswer].unit = unitOf(longAt(p, 72));
        v.recalls[RecallBusy].unit = unitOf(longAt(p, 73));
        v.recalls[RecallAnsMach].unit = unitOf(longAt(p, 74));
        v.recalls[RecallInvalid].unit = unitOf(longAt(p, 75));
    }
    if (count >= 80) {
        setRecordCalls(boolAt(p, 76));
        // Kept as the server's text without conversion, as is maxTransfers. Text that is not a
        // number is noticed only when saveMessage checks it.
        v.recordPercent = at(p, 77);
        setControlTransfers(boolAt(p, 78));
        v.maxTransfers = at(p, 79);
        fillTimers(at(p, 80));
    }
    if (count >= 81)
        v.highToLow = boolAt(p, 81);

    m_grid.fill(m_timers.get(), v.projectID);
    // The handlers called above marked the form as changed. Without this line Apply would be on
    // right after a load.
    m_changed = false;
    // Taken after every correction made during the load, so an adjusted value, such as a clamped
    // pacing, is not logged later as a user's change.
    m_saved = m_values;
    m_savedTimers = m_timers->TimersString();
}

void ProjectInfoForm::fillReplacements()
{
    m_replacements.clear();
    m_replacements.append({0, QLatin1Char('<') + text(4882) + QLatin1Char('>')});
    bool found = m_values.replacementID == 0;
    for (const clsProject& c : m_state.mobjProjects) {
        if (c.SubSystemID() != m_state.subSystemId || c.ProjectID() == m_values.projectID)
            continue;
        m_replacements.append({c.ProjectID(), c.ProjectName()});
        found = found || c.ProjectID() == m_values.replacementID;
    }
    if (!found)
        m_values.replacementID = 0;
}

// Each line holds one timer as comma-separated fields: ID, day of week, enabled, start and stop.
// The field index starts at 0 here, unlike the positions of the reply.
void ProjectInfoForm::fillTimers(const QString& timersText)
{
    // The two-character break is tried first, so no carriage return stays at the end of the last
    // field.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n"));
    for (const QString& line : timersText.split(lineBreak, Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u',');
        auto timer = std::make_unique<clsProjectTimer>();
        timer->setTimerID(Fields::toLong(Fields::at(f, 0)));
        timer->setProjectID(m_values.projectID);
        timer->setDayOfWeek(Fields::toLong(Fields::at(f, 1)));
        timer->setEnabled(Fields::toBoolean(Fields::at(f, 2)));
        timer->setStartTime(ServerDate::parse(Fields::at(f, 3)));
        timer->setStopTime(ServerDate::parse(Fields::at(f, 4)));
        // The flags are cleared after the other setters, so a timer from the server starts as
        // neither edited nor marked for deletion, whatever those setters do.
        timer->setIsDirty(false);
        timer->setFlaggedForDelete(false);
        m_timers->Add(std::move(timer));
    }
}

// ---- Rules ---------------------------------------------------------------------------------------------------

void ProjectInfoForm::setTypeOption(int option)
{
    m_values.typeOption = option;
    m_enabling.answerOptions = {true, true, true};
    switch (option) {
    case Preview:
        m_enabling.answerOptions = {false, false, false};
        break;
    case Bridge:
        // Everything is only preselected: all three answer options stay enabled, so another one
        // can still be chosen.
        m_values.answerOption = Everything;
        break;
    case Predictive:
    case NonPredictive:
    case Ivr:
        m_enabling.answerOptions[Everything] = false;
        // Only Everything is replaced; PeopleAnsMach survives a change of type. Going from Bridge
        // with Everything to Ivr gives People.
        if (m_values.answerOption == Everything)
            m_values.answerOption = People;
        break;
    default:
        break;
    }
    markChanged();
}

void ProjectInfoForm::setAnswerOption(int option)
{
    m_values.answerOption = option;
    markChanged();
}

void ProjectInfoForm::setPacing(int level)
{
    m_values.pacing = std::clamp(level, 1, 200);
    markChanged();
}

// Turning it off disables the fields but keeps their values. saveMessage still reads targetDrop,
// so text there that is not a number refuses the save even when auto pacing is off.
void ProjectInfoForm::setAutoPacing(bool on)
{
    m_values.autoPacing = on;
    m_enabling.autoPacingFields = on;
    markChanged();
}

void ProjectInfoForm::setUseAlternates(bool on)
{
    m_values.useAlternates = on;
    m_enabling.altDetails = on;
    markChanged();
}

void ProjectInfoForm::setQuotasOn(bool on)
{
    m_values.quotasOn = on;
    m_enabling.quotaFields = on;
    markChanged();
}

void ProjectInfoForm::setRecallOn(int recall, bool on)
{
    // The index goes straight into fixed-size arrays, so one out of range is ignored and does not
    // mark the form as changed.
    if (recall < 0 || recall >= RecallCount)
        return;
    m_values.recalls[size_t(recall)].on = on;
    // Halberd mode keeps "Recall Dropped" and its fields disabled.
    m_enabling.recallFields[size_t(recall)] = on && m_enabling.recallBoxes[size_t(recall)];
    markChanged();
}

void ProjectInfoForm::setStartWithCount(bool count)
{
    m_values.startWithCount = count;
    m_enabling.overrideLines = !count;
    // Going back to a range enables the option again but does not restore the value cleared here.
    if (count)
        m_values.overrideLines = false;
    markChanged();
}

void ProjectInfoForm::setCanReplace(bool on)
{
    m_values.canReplace = on;
    m_enabling.replaceWhenFree = on;
    markChanged();
}

void ProjectInfoForm::setAutoAdjust(bool on)
{
    m_values.autoAdjust = on;
    m_enabling.lineAdjustFields = on;
    markChanged();
}

void ProjectInfoForm::setRecordCalls(bool on)
{
    m_values.recordCalls = on;
    m_enabling.recordPercent = on;
    markChanged();
}

void ProjectInfoForm::setControlTransfers(bool on)
{
    m_values.controlTransfers = on;
    m_enabling.maxTransfers = on;
    markChanged();
}

void ProjectInfoForm::setAltDetails(int option, bool detectAM)
{
    m_values.altOption = std::clamp(option, int(DialAltIfExists), int(AlternatePriAlt));
    m_values.altDetectAM = detectAM;
    markChanged();
}

// ---- Saving -----------------------------------------------------------------------------------------------------

namespace {

// A numeric text box read for the save: rounded (halves to even) to a whole
// number within [lo, hi], or a refusal naming the field.
struct NumberReader
{
    std::optional<ProjectInfoForm::SaveRefusal> refusal;

    qint64 read(const QString& typed, int captionText, qint64 lo, qint64 hi)
    {
        // The first refusal is kept and later reads return 0 without checking, so the user is told
        // of one field at a time, in the order of the calls.
        if (refusal)
            return 0;
        bool ok = false;
        const double value = typed.trimmed().toDouble(&ok);
        const double rounded = ok ? std::nearbyint(value) : 0.0;
        if (!ok || !std::isfinite(value) || rounded < double(lo) || rounded > double(hi)) {
            const QString caption = fieldCaption(captionText);
            refusal = ProjectInfoForm::SaveRefusal{
                caption, text(4878).arg(caption, QString::number(lo), QString::number(hi))};
            return 0;
        }
        return qint64(rounded);
    }
    // A text sent as typed, once it reads as a number within [lo, hi].
    QString typed(const QString& typed, int captionText, qint64 lo, qint64 hi)
    {
        // Called for its check alone, with the number dropped: "12.4" passes and is sent as
        // "12.4", not as 12.
        read(typed, captionText, lo, hi);
        return typed.trimmed();
    }
};

// These limits match the widths the results are cast to in saveMessage, so the casts there cannot
// overflow.
constexpr qint64 kShortMax = std::numeric_limits<qint16>::max();
constexpr qint64 kLongMax = std::numeric_limits<qint32>::max();

int flag(bool on) { return on ? -1 : 0; }

}  // namespace

// Reads every numeric box before building the list and changes nothing in the form. On a refusal
// the elements are empty, so a caller must test refusal before indexing them.
ProjectInfoForm::Message ProjectInfoForm::saveMessage() const
{
    const Values& v = m_values;
    NumberReader n;

    const std::optional<TypeMapping> mapped = mapType(v.typeOption, v.answerOption);
    TypeMapping type;
    if (mapped) {
        type = *mapped;
    } else if (const clsProject* c = m_state.mobjProjects.Find(v.projectID)) {
        // No type option chosen (a type the dialog does not know): the
        // campaign keeps the type it has.
        type.projectType = c->ProjectType();
    }

    const qint16 firstLine = qint16(n.read(v.firstLine, 4860, 0, kShortMax));
    const qint16 lastLine = qint16(n.read(v.lastLine, 4861, 0, kShortMax));
    // Any count above the limit is sent as the limit.
    qint64 fetches = n.read(v.fetchesPerMinute, 4841, 0, std::numeric_limits<qint64>::max() / 2);
    // Typing 5000 sends 800. The cap also makes the later cast to qint16 fit.
    fetches = std::min<qint64>(fetches, MaxFetchesPerMinute);
    std::array<qint16, RecallCount> intervals{};
    // The caption number is 4853 + r, so a refused interval is named correctly only while the
    // Recall enum and those texts share one order.
    for (int r = 0; r < RecallCount; ++r)
        intervals[size_t(r)] = qint16(n.read(v.recalls[size_t(r)].interval, 4853 + r, 0, kShortMax));
    const qint32 lineCount = qint32(n.read(v.lineCount, 4858, 0, kLongMax));
    const qint32 targetDrop = qint32(n.read(v.targetDrop, 4831, 0, kLongMax));
    // An empty quota counts as 0. The other numeric boxes are refused when empty, because empty
    // text does not convert.
    const qint32 quota = v.quota.trimmed().isEmpty() ? 0 : qint32(n.read(v.quota, 4845, 0, kLongMax));
    const QString recordPercent = n.typed(v.recordPercent, 4873, 0, 999);
    const QString maxTransfers = n.typed(v.maxTransfers, 4876, 0, kShortMax);
    if (n.refusal)
        return {{}, n.refusal};

    const Ratio ratio = ratioAt(v.ratioPosition);
    const QDateTime noon = QDateTime(SerialDate::zero().date(), QTime(12, 0));
    const auto& rc = v.recalls;

    QVariantList m;
    m.reserve(66);
    // The place of each element is its meaning, so one added or removed in the middle shifts all
    // that follow. Apply also reads element 8 back as the project type.
    m << int(ToServer::SaveParameters)                      // 0
      << qint32(v.projectID)                                // 1
      << quint8(type.nonPredictive)                         // 2
      << quint8(0)                                          // 3
      << quint8(type.answerCode)                            // 4
      << m_state.clock().localNow()                         // 5
      << firstLine << lastLine                              // 6, 7
      << qint32(type.projectType)                           // 8
      << qint32(0) << QStringLiteral("0") << qint32(1)      // 9, 10, 11
      << qint16(fetches)                                    // 12
      << flag(rc[RecallBusy].on) << intervals[RecallBusy]         // 13, 14
      << flag(rc[RecallAnsMach].on) << intervals[RecallAnsMach]   // 15, 16
      << flag(rc[RecallDropped].on) << intervals[RecallDropped]   // 17, 18
      << flag(rc[RecallNoAnswer].on) << intervals[RecallNoAnswer] // 19, 20
      << qint16(0)                                          // 21
      << SerialDate::zero() << SerialDate::zero()           // 22, 23
      << flag(v.useAlternates)                              // 24
      << noon.time() << noon.time()                         // 25, 26
      << qint32(0) << QString()                             // 27, 28
      << qint16(v.pacing)                                   // 29
      << flag(v.autoAdjust)                                 // 30
      << flag(v.recalcOnLogin)                              // 31
      << flag(v.canReplace)                                 // 32
      << qint32(v.replacementID)                            // 33
      << qint32(ratio.agents) << qint32(ratio.lines)        // 34, 35
      << flag(v.startWithCount)                             // 36
      << lineCount                                          // 37
      << flag(v.overrideLines)                              // 38
      << flag(v.replaceWhenFree)                            // 39
      << flag(v.autoPacing)                                 // 40
      << targetDrop                                         // 41
      << flag(v.alr)                                        // 42
      << flag(v.altOption == DialAltNumberOnly)             // 43
      << qint32(v.amDetection)                              // 44
      << flag(rc[RecallInvalid].on) << intervals[RecallInvalid]   // 45, 46
      << flag(v.altDetectAM)                                // 47
      << flag(v.altOption == AlternatePriAlt)               // 48
      << qint32(v.childBehavior == 0 ? 0 : 1)               // 49
      << QStringLiteral("0")                                // 50
      << flag(v.quotasOn)                                   // 51
      << quota                                              // 52
      << qint16(v.quotaTerm == 0 ? 0 : 1)                   // 53
      << flag(v.decreaseFetching)                           // 54
      << rc[RecallDropped].unit << rc[RecallNoAnswer].unit << rc[RecallBusy].unit  // 55, 56, 57
      << rc[RecallAnsMach].unit << rc[RecallInvalid].unit                          // 58, 59
      << flag(v.recordCalls)                                // 60
      << recordPercent                                      // 61
      << flag(v.controlTransfers)                           // 62
      << maxTransfers                                       // 63
      << m_timers->TimersString()                           // 64
      << flag(v.highToLow);                                 // 65
    return {m, std::nullopt};
}

// Compares the snapshot with the current values and keeps only the fields that differ. Text boxes
// are compared as typed, so "5" and "05" count as a change although both are sent as 5.
QList<QPair<QString, QPair<QString, QString>>> ProjectInfoForm::changedFields() const
{
    const Values& a = m_saved;
    const Values& b = m_values;
    QList<QPair<QString, QPair<QString, QString>>> out;
    const auto yes = [](bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); };
    const auto add = [&](const QString& field, const QString& before, const QString& after) {
        if (before != after)
            out.append({field, {before, after}});
    };
    const auto caption = [](int number) { return fieldCaption(number); };
    const auto num = [](qint64 n) { return QString::number(n); };
    add(QStringLiteral("Type"), num(a.typeOption), num(b.typeOption));
    add(QStringLiteral("Answer"), num(a.answerOption), num(b.answerOption));
    add(QStringLiteral("Pacing"), num(a.pacing), num(b.pacing));
    add(QStringLiteral("Auto Pacing"), yes(a.autoPacing), yes(b.autoPacing));
    add(caption(4831), a.targetDrop, b.targetDrop);
    add(QStringLiteral("ALR"), yes(a.alr), yes(b.alr));
    add(QStringLiteral("Answer Machine Detection"), num(a.amDetection), num(b.amDetection));
    add(caption(4841), a.fetchesPerMinute, b.fetchesPerMinute);
    add(QStringLiteral("Use Alternate Numbers"), yes(a.useAlternates), yes(b.useAlternates));
    add(QStringLiteral("Alternate Option"), num(a.altOption), num(b.altOption));
    add(QStringLiteral("Alternate Detect Ans Mach"), yes(a.altDetectAM), yes(b.altDetectAM));
    add(QStringLiteral("Quotas"), yes(a.quotasOn), yes(b.quotasOn));
    add(caption(4845), a.quota, b.quota);
    add(QStringLiteral("Quota Term"), num(a.quotaTerm), num(b.quotaTerm));
    add(QStringLiteral("Decrease Fetching"), yes(a.decreaseFetching), yes(b.decreaseFetching));
    add(QStringLiteral("Child Behavior"), num(a.childBehavior), num(b.childBehavior));
    for (int r = 0; r < RecallCount; ++r) {
        const RecallValues& x = a.recalls[size_t(r)];
        const RecallValues& y = b.recalls[size_t(r)];
        // One caption names three entries: the recall itself, its interval and its unit.
        const QString name = caption(4853 + r);
        add(name, yes(x.on), yes(y.on));
        add(name + QStringLiteral(" Interval"), x.interval, y.interval);
        add(name + QStringLiteral(" Unit"), num(x.unit), num(y.unit));
    }
    add(QStringLiteral("Start With Count"), yes(a.startWithCount), yes(b.startWithCount));
    add(caption(4858), a.lineCount, b.lineCount);
    add(caption(4860), a.firstLine, b.firstLine);
    add(caption(4861), a.lastLine, b.lastLine);
    add(QStringLiteral("Over-ride Lines In Use"), yes(a.overrideLines), yes(b.overrideLines));
    add(QStringLiteral("High To Low Line Assign"), yes(a.highToLow), yes(b.highToLow));
    add(QStringLiteral("Can Replace My Lines"), yes(a.canReplace), yes(b.canReplace));
    add(QStringLiteral("Replace Me When Line Is Free"), yes(a.replaceWhenFree), yes(b.replaceWhenFree));
    add(QStringLiteral("Replacement Campaign"), num(a.replacementID), num(b.replacementID));
    add(QStringLiteral("Lines Adjust Automatically"), yes(a.autoAdjust), yes(b.autoAdjust));
    add(QStringLiteral("Recalc On Login"), yes(a.recalcOnLogin), yes(b.recalcOnLogin));
    add(QStringLiteral("Adjustment Ratio"), num(a.ratioPosition), num(b.ratioPosition));
    add(QStringLiteral("Record Calls"), yes(a.recordCalls), yes(b.recordCalls));
    add(caption(4873), a.recordPercent, b.recordPercent);
    add(QStringLiteral("Control Bridge Transfers"), yes(a.controlTransfers), yes(b.controlTransfers));
    add(caption(4876), a.maxTransfers, b.maxTransfers);
    // The timers are compared as one text, so an edit to a single timer logs the whole list before
    // and after.
    add(QStringLiteral("Timers"), m_savedTimers, m_timers->TimersString());
    return out;
}

ProjectInfoForm::SaveResult ProjectInfoForm::Apply(std::optional<SaveRefusal>* refusal)
{
    // Returns before the action scope exists, so an Apply without changes opens no action.
    if (!m_changed)
        return SaveResult::NothingToSave;
    ActionScope action(m_state, Actions::Command::SaveParameters, campaignTarget(m_state, m_values.projectID));
    // The changes are recorded before the message is built, so a refused or failed save carries
    // them too. They must be read before the snapshot is replaced below.
    for (const auto& [field, values] : changedFields())
        action.addChange(field, values.first, values.second);
    busy(true);
    const Message message = saveMessage();
    if (message.refusal) {
        action.refused(message.refusal->text);
        // The pointer goes back to normal before the message box is asked for.
        busy(false);
        if (refusal)
            *refusal = message.refusal;
        emit m_state.messageBoxRequested(message.refusal->text, caption(), ConsoleState::MessageBoxWarning);
        return SaveResult::Refused;
    }
    try {
        qzlLinkwell* link = m_state.link();
        if (!link)
            throw ConsoleError(ConsoleError::ObjectNotSet, QStringLiteral("[frmProjectInfo][SaveParameters]"),
                               QStringLiteral("Object variable or With block variable not set"));
        ActionScope::noteSent(message.elements);
        link->SendMessage(nstControl, message.elements);
    } catch (...) {
        // Returning from this block skips the lines that clear m_changed and replace the snapshot,
        // so the user can try again and the same changes are logged.
        action.failed();
        const ErrorInfo e = errorInfo(std::current_exception());
        m_state.AddSysMsg(QStringLiteral("Error: [frmProjectInfo][SaveParameters]"));
        m_state.AddSysMsg(e.numberAndDescription());
        busy(false);
        return SaveResult::Failed;
    }
    busy(false);
    // Keeps the console's own copy of the type in step with what was sent. When no type option is
    // chosen, this writes back the type the campaign already had.
    if (clsProject* campaign = m_state.mobjProjects.Find(m_values.projectID))
        campaign->setProjectType(message.elements.at(8).toInt());
    m_changed = false;
    // The sent values become the new baseline, so the next save logs only edits made after this
    // one.
    m_saved = m_values;
    m_savedTimers = m_timers->TimersString();
    return SaveResult::Sent;
}

// Returns true when the dialog may close. Having nothing to save counts as success, so OK on an
// unchanged form closes it.
bool ProjectInfoForm::OK(std::optional<SaveRefusal>* refusal)
{
    const SaveResult r = Apply(refusal);
    return r == SaveResult::NothingToSave || r == SaveResult::Sent;
}
