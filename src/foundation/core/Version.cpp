/*
 * Hands out the library's version numbers and content stamps through free functions, so callers
 * need not read the Version constants themselves.
 */
#include <lumora/foundation/core/Version.h>

using namespace lumora;

const char* GetLumoraVersion()
{
    return Version::Text;
}

int GetLumoraVersionMajor()
{
    return Version::Major;
}

int GetLumoraVersionMinor()
{
    return Version::Minor;
}

int GetLumoraVersionBuild()
{
    return Version::Build;
}

int GetLumoraVersionStamp()
{
    return Version::Stamp;
}

int GetCurrentContentVersionStamp()
{
    return Version::CurrentContentStamp;
}

int GetMinimumContentVersionStamp()
{
    return Version::MinimumContentStamp;
}

// A stamp equal to the current one passes; a newer one fails.
bool IsContentVersionStampOk(unsigned int stamp)
{
    return stamp <= Version::CurrentContentStamp;
}
