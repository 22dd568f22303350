/*
 * Turns the flat field lists of the server's replies into campaign, line and callback objects. A
 * reader takes its fields by fixed offsets, converts them through Fields and hands the new object
 * to the caller, who owns it and decides whether to keep it. No state is shared between the
 * readers, and none of them looks for end marks such as "-1" or "0": the caller must have done
 * that.
 */
#include "LoadRecords.h"

#include "base/ErrorInfo.h"
#include "base/ServerDate.h"

namespace LoadRecords {

namespace {

QString unescapePipe(const QString& text)
{
    // replace() changes the string it is called on, hence the copy. Only the pipe is decoded, in
    // either case: "A%7cB%20C" becomes "A|B%20C".
    QString t = text;
    return t.replace(QLatin1String("%7C"), QLatin1String("|"), Qt::CaseInsensitive);
}

}  // namespace

std::unique_ptr<clsProject> campaign(const QStringList& page, qsizetype i)
{
    auto c = std::make_unique<clsProject>();
    c->setProjectID(Fields::toLong(Fields::at(page, i)));
    c->setProjectName(Fields::at(page, i + 1));
    c->setProjectType(Fields::toLong(Fields::at(page, i + 2)));
    c->setState(Fields::toLong(Fields::at(page, i + 3)));
    c->setParentID(Fields::toLong(Fields::at(page, i + 4)));
    c->setActive(Fields::toBoolean(Fields::at(page, i + 5)));
    c->setNextChildID(Fields::toLong(Fields::at(page, i + 6)));
    // The last of the eight fields, at i + 7; InitialLoad compares it with the console's own
    // sub-system.
    c->setSubSystemID(Fields::toByte(Fields::at(page, i + 7)));
    return c;
}

std::unique_ptr<clsLine> trunkLine(const QStringList& reply, qsizetype i)
{
    auto line = std::make_unique<clsLine>();
    line->setLine(Fields::toInteger(Fields::at(reply, i)));
    line->setProjectID(Fields::toLong(Fields::at(reply, i + 1)));
    line->setState(Fields::toLong(Fields::at(reply, i + 2)));
    line->setLineType(Fields::toLong(Fields::at(reply, i + 3)));
    return line;
}

std::unique_ptr<clsLine> agentLine(const QStringList& reply, qsizetype i)
{
    auto line = std::make_unique<clsLine>();
    // The reply has no type field, unlike that of the trunk lines, so the type is fixed here.
    line->setLineType(2);
    line->setLine(Fields::toInteger(Fields::at(reply, i)));
    const qint32 agentID = Fields::toLong(Fields::at(reply, i + 1));
    line->setAgentID(agentID);
    if (agentID < 0) {
        line->setState(4);
        line->setAgentName(QStringLiteral("Blocked"));
    } else if (agentID == 0) {
        line->setState(0);
        line->setAgentName(QStringLiteral(" "));
    } else {
        line->setState(2);
        // The name field counts only for a positive agent ID; the other two cases set their own
        // text.
        line->setAgentName(Fields::at(reply, i + 2));
    }
    return line;
}

std::unique_ptr<clsCallBack> callback(const QStringList& f)
{
    auto cb = std::make_unique<clsCallBack>();
    cb->setCallBackID(Fields::toLong(Fields::at(f, 0)));
    cb->setAgentID(Fields::toLong(Fields::at(f, 1)));
    cb->setProjectID(Fields::toLong(Fields::at(f, 2)));
    cb->setCBDateTime(ServerDate::parse(Fields::at(f, 3)));
    cb->setPhoneNum(Fields::at(f, 4));
    cb->setCallData(unescapePipe(Fields::at(f, 5)));
    cb->setNotes(unescapePipe(Fields::at(f, 6)));
    cb->setAgentName(Fields::at(f, 7));
    // The three source fields are indexed directly, so all of them must be there: 10 fields set
    // none of them, 11 set all three, and the dial ID needs a twelfth.
    if (f.size() >= 11) {
        cb->setSourceTable(unescapePipe(f[8]));
        cb->setSourceField(unescapePipe(f[9]));
        cb->setSourceID(unescapePipe(f[10]));
    }
    if (f.size() >= 12)
        cb->setDialID(Fields::toLong(f[11]));
    cb->setSuperClaimed(false);
    return cb;
}

}  // namespace LoadRecords
