// Build metadata: what the build recorded about the source it was made from,
// the counterpart of a Go binary's debug.BuildInfo.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vask {

// One recorded key/value pair, such as "vcs.revision".
struct BuildSetting {
  std::string key;
  std::string value;
};

struct BuildInfo {
  std::string mainVersion;             // "(devel)" unless a packager set one
  std::vector<BuildSetting> settings;  // in recording order; keys may repeat
};

// The metadata of this binary, or nothing when the build recorded none: the
// source was not a git checkout and no module version was set.
std::optional<BuildInfo> capturedBuildInfo();

// The version-control settings captured at build time ("vcs.revision",
// "vcs.modified"), or nothing when the source was not a git checkout.
// Defined in a file that the build rewrites whenever the checkout changes.
std::optional<std::vector<BuildSetting>> capturedVcsSettings();

}  // namespace vask
