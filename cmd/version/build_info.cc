#include "cmd/version/build_info.h"

#include "cmd/version/build_settings.h"

namespace vask {

std::optional<BuildInfo> capturedBuildInfo() {
  std::optional<std::vector<BuildSetting>> vcs = capturedVcsSettings();
  // A packager who sets a module version for a tarball build expects it to
  // show, so an explicit module version is metadata on its own.
  const bool moduleVersionSet = !kModuleVersion.empty() && kModuleVersion != "(devel)";
  if (!vcs && !moduleVersionSet) return std::nullopt;
  return BuildInfo{std::string(kModuleVersion), vcs ? std::move(*vcs) : std::vector<BuildSetting>{}};
}

}  // namespace vask
