#pragma once
#include <string>
namespace vask {
std::string Version();
std::string GetVersionString();
}  // namespace vask
