#pragma once

// The large centre the load benchmarks measure: 2,000 campaigns, 5,000 agents
// and 500 lines, its clock starting on a fixed morning.
#include "SimOptions.h"
#include "SimWorld.h"

#include <QDateTime>
#include <QtGlobal>

inline sim::Scenario largeCentreScenario()
{
    sim::Options o;
    o.campaigns = 2000;
    o.agents = 5000;
    o.lines = 500;
    QString error;
    auto s = sim::buildScenario(o, &error);
    if (!s)
        qFatal("scenario: %s", qPrintable(error));
    s->startTime = QDateTime(QDate(2024, 3, 4), QTime(9, 0));
    return *s;
}
