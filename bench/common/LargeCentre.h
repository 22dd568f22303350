#pragma once

// The large centre the load benchmarks measure: 2,000 campaigns, 5,000 agents
// (or BENCH_CAMPAIGNS and BENCH_AGENTS) and 500 lines, its clock starting on a
// fixed morning.
#include "CentreSize.h"
#include "SimOptions.h"
#include "SimWorld.h"

#include <QDateTime>
#include <QtGlobal>

#include <cstdio>

inline sim::Scenario largeCentreScenario()
{
    sim::Options o;
    o.campaigns = CentreSize::campaigns(2000);
    o.agents = CentreSize::agents(5000);
    o.lines = 500;
    static bool told = false;
    if (!told) {
        told = true;
        std::printf("Centre: %s, 500 lines (BENCH_CAMPAIGNS, BENCH_AGENTS)\n",
                    CentreSize::describe(o.campaigns, o.agents).c_str());
    }
    QString error;
    auto s = sim::buildScenario(o, &error);
    if (!s)
        qFatal("scenario: %s", qPrintable(error));
    s->startTime = QDateTime(QDate(2024, 3, 4), QTime(9, 0));
    return *s;
}
