/*
 * Picks the version text from the first source that has one, then gives it a single prefix for
 * display. The forms with parameters hold all the logic and depend only on their arguments; the
 * forms without feed them kVersion and the captured metadata.
 */
#include "cmd/version/version.h"

#include "cmd/version/build_settings.h"

namespace vask {
namespace {

constexpr std::string_view kDev = "dev";
constexpr std::string_view kDevelModule = "(devel)";
constexpr size_t kShortRevisionBytes = 7;

}  // namespace

std::string Version(std::string_view version, const std::optional<BuildInfo>& buildInfo) {
  if (!version.empty() && version != kDev) return std::string(version);
  if (!buildInfo) return std::string(kDev);
  if (!buildInfo->mainVersion.empty() && buildInfo->mainVersion != kDevelModule) {
    return buildInfo->mainVersion;
  }

  // Views into buildInfo's strings, valid while it lives. A repeated key overwrites the earlier
  // value, so the last one wins, even when empty.
  std::string_view revision, modified;
  for (const BuildSetting& setting : buildInfo->settings) {
    if (setting.key == "vcs.revision") revision = setting.value;
    if (setting.key == "vcs.modified") modified = setting.value;
  }
  if (revision.empty()) return std::string(kDev);

  std::string raw(kDev);
  raw += '-';
  // substr stops at the end of a shorter revision: "abc" gives "dev-abc".
  raw += revision.substr(0, kShortRevisionBytes);
  if (modified == "true") raw += "-dirty";
  return raw;
}

std::string GetVersionString(std::string_view version, const std::optional<BuildInfo>& buildInfo) {
  std::string raw = Version(version, buildInfo);
  std::string_view rest = raw;
  if (rest.starts_with('v')) rest.remove_prefix(1);
  std::string result = "v";
  result += rest;
  return result;
}

std::string Version() { return Version(kVersion, capturedBuildInfo()); }

std::string GetVersionString() { return GetVersionString(kVersion, capturedBuildInfo()); }

}  // namespace vask
