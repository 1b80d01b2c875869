// The end-to-end tests of POSIX-only behaviour, in the Windows build: each
// stands here under its own name, skipped with what Windows lacks, so that
// the suite's count shows every one of them. Their POSIX sources are named
// beside them.
#include <gtest/gtest.h>

namespace vask::e2e {
namespace {

// permission_bits_test.cc
TEST(PermissionBits, CreatedEntriesGetTheRequestedBitsLessTheMask) {
  // GTEST_SKIP returns from the test body at once and records the streamed text as the reason.
  // Adjacent literals join without a separator, so a piece that continues must end in its own
  // space.
  GTEST_SKIP() << "Windows has no permission bits and no umask: Go's 0755 and 0644 become no attribute at all, "
                  "which every other test's listing checks";
}

// rerun_keeps_everything_test.cc
TEST(RerunKeepsEverything, CasesAsOpeningWithTruncationWouldEndThem) {
  // Suite and test name repeat the POSIX definition letter for letter; a rename there has to be
  // made here too, or the two builds report different tests.
  GTEST_SKIP() << "owners, mode bits, uid 65534, chattr flags, bind mounts, user xattrs, POSIX ACLs and symlinks "
                  "to /dev/stdout are Linux's; Windows' own are RerunOnWindows (attributes, a file held open) and "
                  "base/fs_windows_test.cc (security descriptors, streams)";
}
TEST(RerunKeepsEverything, FullFileSystemWhereTheNewTextFits) {
  GTEST_SKIP() << "mounts a small tmpfs as root, which Windows has no counterpart of";
}
TEST(RerunKeepsEverything, MemoryThatRunsOutEndsTheRunWithOneLine) {
  // The POSIX body limits data to 32 MiB and feeds a schema of at least 48 MiB, so reading it
  // whole must fail.
  GTEST_SKIP() << "needs a data size limit (RLIMIT_DATA), which Windows has not";
}

// rerun_over_existing_files_test.cc
TEST(RerunOverExistingFiles, FilePathsNearPathMaxAreReplaced) {
  // The limits differ widely: MAX_PATH is 260 characters, Linux's PATH_MAX 4096 bytes, both
  // counting the terminating null.
  GTEST_SKIP() << "builds paths near POSIX's PATH_MAX with openat and symlinkat; Windows' counterpart, a path "
                  "beyond MAX_PATH, is RerunOnWindows.PathsBeyondMaxPathAreWritten";
}
TEST(RerunOverExistingFiles, FilePathsPastPathMaxFailAsOpeningThemFails) {
  // Backslashes are doubled in the literal, so the report shows \\?\, the prefix that takes a path
  // past the MAX_PATH check.
  GTEST_SKIP() << "builds paths past POSIX's PATH_MAX with openat and symlinkat; on Windows Go lifts the limit "
                  "(\\\\?\\), as RerunOnWindows.PathsBeyondMaxPathAreWritten shows";
}
TEST(RerunOverExistingFiles, HardLinkedFilesAreRewrittenThroughEveryLink) {
  GTEST_SKIP() << "fails writes halfway with a file size limit (RLIMIT_FSIZE), which Windows has not; the rerun "
                  "without a limit is RerunOnWindows.HardLinkedFilesAreRewrittenThroughEveryLink";
}

// interrupted_runs_test.cc
TEST(InterruptedRuns, LeaveOnlyWholeGoFiles) {
  // SIGKILL cannot be caught, so a run ended by it gets no chance to clean up; Ctrl-C on Windows
  // calls a handler inside the process instead.
  GTEST_SKIP() << "kills runs with SIGKILL and SIGTERM at random moments; Windows has no signals, and its console "
                  "events do not reach another process's run under Wine 8 (GenerateConsoleCtrlEvent to its process "
                  "group fails with ERROR_INVALID_HANDLE, Ctrl-C to the whole console does not end it): "
                  "base/fs_windows_test.cc sends Ctrl-C to a run of writes in its own process instead";
}

// vfat_through_fuse_test.cc
TEST(VfatThroughFuse, FirstRunAndRerunsWriteEveryFileAndNothingElse) {
  GTEST_SKIP() << "mounts a vfat image through FUSE (fusefat) as root, which Windows has no counterpart of";
}

}  // namespace
}  // namespace vask::e2e
