#pragma once

#include <lumora/foundation/core/ClassFactory.h>

/// What a scripted back-end answers, and what it has been asked. Its entry "GetScript" hands it out.
struct BackendScript {
    int majorVersion = 1;
    int starts = 1;

    lumora::ClassFactory* factory = nullptr;
    void* device = nullptr;
    int shutdowns = 0;
};
