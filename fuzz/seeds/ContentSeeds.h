#pragma once

#include "fuzz/support/Stage.h"

#include <map>

namespace lumora::fuzz {

/// One file that holds every class that content can hold. The stage is in TOOL mode.
std::string MakeFullContent(Stage& stage);

/// The same in many small files, by name, some of them also as older tools wrote them.
std::map<std::string, std::string> MakeContentSeeds(Stage& stage);

} // namespace lumora::fuzz
