#pragma once

#include <string>
#include <vector>

namespace lumora::test {

/// The names that the engine has to register with its class factory, in their order.
std::vector<std::string> GetClassNames();

} // namespace lumora::test
