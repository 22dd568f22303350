/*
 * Ties caption numbers to functions that read one sort key from an agent, and finds a row by its
 * caption in the current language. A caller looks a row up, picks the reader that matches its type
 * and compares the keys with the less overloads. Rows are pointers into a static table, so they
 * stay valid and nobody frees them. The only state that changes is the caption lookup.
 */
#include "AgentSort.h"

#include "clsAgent.h"
#include "base/Texts.h"

#include <QHash>

#include <iterator>

namespace AgentSort {
namespace {

#define SESSION(a) (a).ParentSessions().MasterParentSession()
// The initialisers follow the field order of Column, with nullptr for the readers this type does
// not use; a lambda without captures converts to the plain function pointer stored there.
#define TEXT_KEY(number, expr) \
    Column{number, KeyType::Text, false, [](const clsAgent& a) -> QString { return expr; }, nullptr, nullptr}
#define INT_KEY(number, expr) INT_KEY_(number, false, expr)
#define CLOCK_KEY(number, expr) INT_KEY_(number, true, expr)
// Integer readers all take the time, but only CLOCK_KEY sets readsClock. For the other rows the
// sort passes an invalid date-time, so an expression that uses now must go through CLOCK_KEY.
#define INT_KEY_(number, clock, expr)                                                                        \
    Column{number, KeyType::Integer, clock, nullptr,                                                         \
           [](const clsAgent& a, [[maybe_unused]] const QDateTime& now) -> qint64 { return expr; }, nullptr}
#define REAL_KEY(number, expr) \
    Column{number, KeyType::Real, false, nullptr, nullptr, [](const clsAgent& a) -> double { return expr; }}

// The name row fills kept as well as text: ResortCollection views that string in place, while the
// insertion sort copies it through text. kept must refer to a string that lives in the agent,
// since a reference to a temporary would dangle.
const Column kColumns[] = {
    Column{6403, KeyType::Text, false, [](const clsAgent& a) -> QString { return a.SortName(); }, nullptr, nullptr,
           [](const clsAgent& a) -> const QString& { return a.SortName(); }},
    TEXT_KEY(6406, a.StatusString()),
    CLOCK_KEY(6405, a.TimeInStatusAt(now)),
    TEXT_KEY(6408, SESSION(a).ProjectName()),
    INT_KEY(6409, SerialDate::wallMSecs(SESSION(a).SessionStart())),
    INT_KEY(6410, SESSION(a).NumCalls()),
    INT_KEY(6411, SESSION(a).NumContacts()),
    INT_KEY(6412, SESSION(a).NumSuccess()),
    INT_KEY(6413, SESSION(a).NumIB()),
    INT_KEY(6414, SESSION(a).NumOB()),
    INT_KEY(6415, SESSION(a).NumPV()),
    INT_KEY(6416, SESSION(a).NumAG()),
    INT_KEY(6417, SESSION(a).NumCB()),
    INT_KEY(6418, SESSION(a).NumEIN()),
    INT_KEY(6419, SESSION(a).NumEOUT()),
    INT_KEY(6420, SESSION(a).NumFaxIN()),
    INT_KEY(6421, SESSION(a).NumFaxOUT()),
    REAL_KEY(6422, SESSION(a).CallsPH()),
    REAL_KEY(6423, SESSION(a).ContactsPH()),
    INT_KEY(6424, SESSION(a).Goal().ContactsPerHour()),
    REAL_KEY(6425, SESSION(a).SuccessesPH()),
    INT_KEY(6426, SESSION(a).Goal().SuccessPerHour()),
    REAL_KEY(6427, SESSION(a).ContactRate()),
    INT_KEY(6428, SESSION(a).Goal().ContactRate()),
    REAL_KEY(6429, SESSION(a).ConvRate()),
    INT_KEY(6430, SESSION(a).Goal().ConversionRate()),
    INT_KEY(6431, SESSION(a).ManSeconds()),
    REAL_KEY(6433, SESSION(a).TalkTime()),
    REAL_KEY(6434, SESSION(a).AvgTalk()),
    INT_KEY(6435, SESSION(a).Goal().AvgTalkTime()),
    REAL_KEY(6436, SESSION(a).WrapTime()),
    REAL_KEY(6437, SESSION(a).AvgWrap()),
    INT_KEY(6438, SESSION(a).Goal().AvgWrapTime()),
    REAL_KEY(6439, SESSION(a).WaitTime()),
    REAL_KEY(6440, SESSION(a).AvgWait()),
    REAL_KEY(6441, SESSION(a).DeadTime()),
    REAL_KEY(6442, SESSION(a).AvgDead()),
    REAL_KEY(6443, SESSION(a).PreviewTime()),
    REAL_KEY(6444, SESSION(a).AvgPreview()),
    REAL_KEY(6445, SESSION(a).ComposeTime()),
    REAL_KEY(6447, SESSION(a).CombinedBreakTime()),
    REAL_KEY(6448, SESSION(a).BreakTime()),
    REAL_KEY(6449, SESSION(a).MealTime()),
    REAL_KEY(6450, SESSION(a).MeetingTime()),
    REAL_KEY(6451, SESSION(a).OtherTime()),
    INT_KEY(6452, SESSION(a).Revenue().raw()),
    INT_KEY(6453, SESSION(a).AvgRevenue().raw()),
    INT_KEY(6454, SESSION(a).Goal().AvgRevenue().raw()),
    INT_KEY(6455, SESSION(a).RevenuePH().raw()),
    INT_KEY(6456, SESSION(a).Goal().RevenuePerHour().raw()),
    INT_KEY(6457, a.Line()),
    TEXT_KEY(6458, a.Team()),
    TEXT_KEY(6459, a.Shift()),
    INT_KEY(6460, a.RoomNum()),
    TEXT_KEY(6462, a.SecondaryName()),
};

#undef SESSION
#undef TEXT_KEY
#undef INT_KEY
#undef CLOCK_KEY
#undef INT_KEY_
#undef REAL_KEY

}  // namespace

const Column* columnsBegin() { return std::begin(kColumns); }
const Column* columnsEnd() { return std::end(kColumns); }

const Column* columnForCaption(const QString& caption)
{
    if (caption.isEmpty())
        return nullptr;
    // Captions per language base, built once per base; the first column of the
    // table wins when two captions read the same.
    static int cachedBase = -1;
    static QHash<QString, const Column*> byCaption;
    const int base = Texts::languageBase();
    if (base != cachedBase) {
        byCaption.clear();
        for (const Column& column : kColumns) {
            const QString text = ::text(column.captionNumber);
            // QHash::insert replaces an existing value, so without the contains test the later row
            // would win: if 6410 and 6411 read the same, 6410 stays.
            if (!text.isEmpty() && !byCaption.contains(text))
                byCaption.insert(text, &column);
        }
        cachedBase = base;
    }
    // The agent list's sort takes nullptr as "keep the current order".
    return byCaption.value(caption, nullptr);
}

}  // namespace AgentSort
