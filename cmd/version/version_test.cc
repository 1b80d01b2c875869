/*
 * Checks how the version text is chosen and prefixed, mostly with hand-made metadata so that the
 * outcome does not depend on the tree being built. The last two tests turn to the running binary:
 * one ties the forms without arguments to the explicit ones, the other checks the shape of what
 * the build captured. The table tests name the failing row through SCOPED_TRACE.
 */
#include "cmd/version/version.h"

#include <gtest/gtest.h>

#include "cmd/version/build_settings.h"

namespace vask {
namespace {

// Forty hex digits, the length of a full SHA-1 hash; its first seven bytes, "0123456", are what
// the shortened results below show.
constexpr char kRevision[] = "0123456789abcdef0123456789abcdef01234567";

// With "(devel)" as module version, Version passes over mainVersion, so the result rests on the
// settings alone.
BuildInfo devel(std::vector<BuildSetting> settings) { return BuildInfo{"(devel)", std::move(settings)}; }

TEST(GetVersionString, PutsExactlyOneLowerCaseVInFront) {
  struct Case {
    const char* raw;
    const char* want;
  } cases[] = {
      {"1.2.0", "v1.2.0"}, {"v1.2.0", "v1.2.0"}, {"dev-1a2b3c4-dirty", "vdev-1a2b3c4-dirty"},
      {"vv2", "vv2"},  // only one v is dropped
      {"V3", "vV3"},   // an upper-case V is not dropped
      {"v", "v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(GetVersionString(c.raw, std::nullopt), c.want);
    // A version that is set returns before the metadata is read, so adding a revision must not
    // change the result.
    EXPECT_EQ(GetVersionString(c.raw, devel({{"vcs.revision", kRevision}})), c.want);
  }
}

TEST(GetVersionString, DevWithoutMetadataIsVdev) {
  EXPECT_EQ(GetVersionString("dev", std::nullopt), "vdev");
  EXPECT_EQ(GetVersionString("", std::nullopt), "vdev");
}

TEST(Version, SettingWinsOverMetadata) {
  // The metadata offers both a module version and a revision, and neither may show. Version also
  // leaves the text without a "v", which only GetVersionString adds.
  EXPECT_EQ(Version("1.4.0", BuildInfo{"v2.0.0", {{"vcs.revision", kRevision}}}), "1.4.0");
}

// The rows cover rank, order and exact matching: "TRUE" and "1" do not count as "true", and a key
// with a trailing space is not the revision key. Where an empty revision comes last, it replaces
// the full one and the result falls back to plain "dev".
TEST(Version, FromBuildMetadata) {
  struct Case {
    const char* name;
    std::optional<BuildInfo> info;
    const char* want;
  } cases[] = {
      {"no metadata", std::nullopt, "dev"},
      {"module version", BuildInfo{"v1.3.0", {{"vcs.revision", kRevision}}}, "v1.3.0"},
      {"empty module version", BuildInfo{"", {{"vcs.revision", kRevision}}}, "dev-0123456"},
      {"no settings", devel({}), "dev"},
      {"modified true", devel({{"vcs.revision", kRevision}, {"vcs.modified", "true"}}), "dev-0123456-dirty"},
      {"modified false", devel({{"vcs.revision", kRevision}, {"vcs.modified", "false"}}), "dev-0123456"},
      {"modified TRUE", devel({{"vcs.revision", kRevision}, {"vcs.modified", "TRUE"}}), "dev-0123456"},
      {"modified 1", devel({{"vcs.revision", kRevision}, {"vcs.modified", "1"}}), "dev-0123456"},
      {"modified before revision", devel({{"vcs.modified", "true"}, {"vcs.revision", kRevision}}),
       "dev-0123456-dirty"},
      {"modified without revision", devel({{"vcs.modified", "true"}}), "dev"},
      {"short revision", devel({{"vcs.revision", "abc"}}), "dev-abc"},
      {"seven-byte revision", devel({{"vcs.revision", "abcdefg"}, {"vcs.modified", "true"}}), "dev-abcdefg-dirty"},
      {"empty revision", devel({{"vcs.revision", ""}, {"vcs.modified", "true"}}), "dev"},
      {"later revision wins", devel({{"vcs.revision", kRevision}, {"vcs.revision", "fedcba9876"}}), "dev-fedcba9"},
      {"later empty revision wins", devel({{"vcs.revision", kRevision}, {"vcs.revision", ""}}), "dev"},
      {"later modified wins",
       devel({{"vcs.modified", "true"}, {"vcs.revision", kRevision}, {"vcs.modified", "false"}}), "dev-0123456"},
      {"other keys ignored",
       devel({{"vcs", "git"},
              {"VCS.REVISION", "bad"},
              {"vcs.revision ", "bad"},
              {"vcs.revision", "1234567890"},
              {"vcs.time", "2024-01-01T00:00:00Z"}}),
       "dev-1234567"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Version("dev", c.info), c.want);
    EXPECT_EQ(Version("", c.info), c.want);  // an empty setting counts as not set too
  }
}

TEST(Version, OwnBuildUsesCapturedValues) {
  // Compared with the explicit call rather than a fixed text, since the value differs from build
  // to build.
  EXPECT_EQ(Version(), Version(kVersion, capturedBuildInfo()));
  EXPECT_EQ(GetVersionString(), GetVersionString(kVersion, capturedBuildInfo()));
}

// When the tree was a git checkout, the capture must have recorded the full
// hash and a clean/dirty flag in the form that Version reads.
TEST(CapturedBuildInfo, RecordsFullRevisionAndModifiedFlag) {
  std::optional<std::vector<BuildSetting>> vcs = capturedVcsSettings();
  // GTEST_SKIP returns from the test, so the loop below dereferences vcs only when it holds a
  // value.
  if (!vcs) GTEST_SKIP() << "built from a tree that is not a git checkout";
  for (const BuildSetting& s : *vcs) {
    SCOPED_TRACE(s.key);
    if (s.key == "vcs.revision") {
      EXPECT_TRUE(s.value.size() == 40 || s.value.size() == 64) << s.value;  // SHA-1 or SHA-256
      EXPECT_EQ(s.value.find_first_not_of("0123456789abcdef"), std::string::npos);
    } else {
      // Any key other than these two fails here, so capturing a further setting means extending
      // this branch.
      EXPECT_EQ(s.key, "vcs.modified");
      EXPECT_TRUE(s.value == "true" || s.value == "false") << s.value;
    }
  }
  // ASSERT leaves the test on failure, which keeps the next line from dereferencing an empty
  // optional.
  ASSERT_TRUE(capturedBuildInfo().has_value());
  EXPECT_EQ(capturedBuildInfo()->mainVersion, kModuleVersion);
}

}  // namespace
}  // namespace vask
