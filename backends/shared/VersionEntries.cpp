// The version entries through which the engine checks a back-end before it starts one. Every back-end links them as
// they stand, so that its version is always the engine's that it was built with.

#include <lumora/foundation/core/Version.h>

int GetLumoraVersionMajor()
{
    return lumora::Version::Major;
}

int GetLumoraVersionMinor()
{
    return lumora::Version::Minor;
}

int GetLumoraVersionBuild()
{
    return lumora::Version::Build;
}
