#pragma once

#include <cstdint>

extern "C" {

enum {
    ANDROID_CPU_ARM_FEATURE_ARMv7 = 1 << 0,
    ANDROID_CPU_ARM_FEATURE_NEON = 1 << 2,
};

/// A desktop has none of the phone's processor features.
uint64_t android_getCpuFeatures();
}
