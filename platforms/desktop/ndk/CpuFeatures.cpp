/*
 * Reports an empty feature mask, so a test for any feature bit fails.
 */
#include <cpu-features.h>

uint64_t android_getCpuFeatures()
{
    return 0;
}
