#include "cmd/generate/generate.h"
namespace vask {
Status generate(const std::string&, const std::string&) { return fail("generation is not built yet"); }
}  // namespace vask
