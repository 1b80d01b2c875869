// The fault injection test in the Windows build, skipped with its reason:
// the seam that it fails operations through wraps the POSIX calls of
// base/fs_ops_posix.h, and each run is a forked child of the test.
#include <gtest/gtest.h>

namespace vask::fault {
namespace {

TEST(FaultInjection, EveryFailedOperationLeavesWholeFilesAndOneErrorLine) {
  GTEST_SKIP() << "the fault seam wraps the POSIX calls of the write path (base/fs_ops_posix.h) and each run forks; "
                  "the Windows write path has neither, and base/fs_windows_test.cc tests its failures";
}

}  // namespace
}  // namespace vask::fault
