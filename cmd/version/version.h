// The version string: what -version shows and what every generated file's
// header line carries.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cmd/version/build_info.h"

namespace vask {

// The raw version, never empty: the version setting when it is set (not
// empty and not "dev"), else the module version of the build metadata when
// it is a real one, else "dev-" and the first seven bytes of the recorded
// revision (with "-dirty" when "vcs.modified" is "true"), else "dev".
std::string Version(std::string_view version, const std::optional<BuildInfo>& buildInfo);

// The raw version with exactly one lower-case "v" in front: a leading "v" of
// the raw version is not doubled.
std::string GetVersionString(std::string_view version, const std::optional<BuildInfo>& buildInfo);

// The same for this binary's own build setting and build metadata.
std::string Version();
std::string GetVersionString();

}  // namespace vask
