// An arbitrary scenario file through the simulator's loader: parsed, and
// when that succeeds generated and checked, as broadcaster-sim does at start.
// Besides "never crash", a scenario that finalizes has what the checks
// promise: every campaign's parent exists and lists it among its children.
#include "SimScenario.h"

#include <QCoreApplication>
#include <QHash>

#include <cstddef>
#include <cstdint>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString error;
    std::optional<sim::Scenario> scenario =
        sim::parseScenario(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)), &error);
    if (!scenario) {
        check(!error.isEmpty());
        return 0;
    }
    if (!sim::finalizeScenario(*scenario, &error)) {
        check(!error.isEmpty());
        return 0;
    }
    QHash<int, const sim::CampaignDef*> byId;
    for (const sim::CampaignDef& c : scenario->campaigns)
        byId.insert(c.id, &c);
    for (const sim::CampaignDef& c : scenario->campaigns) {
        if (c.parent == 0)
            continue;
        const sim::CampaignDef* parent = byId.value(c.parent);
        check(parent && parent->children.contains(c.id));
    }
    return 0;
}
