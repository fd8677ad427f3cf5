/*
 * Returns the version and build type that the build's macros fix.
 */
#include "buildinfo.h"

const char *BuildInfo::version()
{
    return LENTEUR_VERSION;
}

const char *BuildInfo::buildType()
{
    return LENTEUR_BUILD_TYPE;
}
