#pragma once
#include <string>
#include "base/error.h"
namespace vask {
Status generate(const std::string& scheamPath, const std::string& outDir);
}  // namespace vask
