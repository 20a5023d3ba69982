/*
 * Exports the engine's version text and, when VERSION is defined, serves its numbers by position
 * from a constant array.
 */
#include <lumora/foundation/core/Version.h>

extern "C" ZANDEL_API const char* GetEngineVersion()
{
    return GetLumoraVersion();
}

#ifdef VERSION
constexpr int Numbers[] = {VERSION};

int GetLumoraVersionMajor()
{
    return Numbers[0];
}

int GetLumoraVersionMinor()
{
    return Numbers[1];
}

int GetLumoraVersionBuild()
{
    return Numbers[2];
}
#endif
