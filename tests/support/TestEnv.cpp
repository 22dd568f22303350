/*
 * Gives tests their private folder, read from the environment per call, and the simulator's
 * build-time path.
 */
#include "TestEnv.h"

#include <QDir>

namespace testenv {

QString root()
{
    return QDir::fromNativeSeparators(qEnvironmentVariable("CONSOLE_TEST_ROOT"));
}

QString simulatorPath()
{
#ifdef BROADCASTER_SIM_PATH
    return QStringLiteral(BROADCASTER_SIM_PATH);
#else
    return {};
#endif
}

}  // namespace testenv
