#include "cmd/version/version.h"
namespace vask {
std::string Version() { return "dev"; }
std::string GetVersionString() { return "v" + Version(); }
}  // namespace vask
