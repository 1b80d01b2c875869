// Windows' counterparts of the reruns over trees that users set up
// (rerun_keeps_everything_test.cc): what Windows keeps of a file is its
// attributes, such as hidden and read-only, and its identity for a process
// that holds it open. A rerun must keep them as rewriting the file in place
// keeps them, and leave nothing of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "base/os_error_windows.h"
#include "base/wide_path_windows.h"
#include "tests/e2e/output_tree.h"
#include "tests/e2e/run_vask.h"
#include "tests/e2e/temp_dir.h"

namespace vask::e2e {
namespace {

const std::string kFirst = "CREATE TABLE users (\n  id int\n);\nCREATE TABLE orders (\n  id int\n);\n";
const std::string kSecond =
    "CREATE TABLE users (\n  id int,\n  email text\n);\nCREATE TABLE orders (\n  id int,\n  total int\n);\n";

std::wstring wide(const std::string& path) { return *fs::toUtf16(path); }
DWORD attributesOf(const std::string& path) { return GetFileAttributesW(wide(path).c_str()); }

// The whole content that a handle opened before the rerun reads from its
// start.
std::string readThrough(HANDLE h) {
  SetFilePointer(h, 0, nullptr, FILE_BEGIN);
  std::string content;
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) content.append(buf, n);
  return content;
}

TEST(RerunOnWindows, HiddenReadOnlyAndHeldOpenFilesKeepWhatTheyHave) {
  TempDir dir;
  dir.writeFile("one.sql", kFirst);
  dir.writeFile("two.sql", kSecond);
  RunResult r = runVask({"-o", "db", "one.sql"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string users = dir.join("db/user/users.go"), orders = dir.join("db/order/orders.go"),
                    registry = dir.join("db/schema.go");
  const std::string registryBefore = readFile(registry);
  ASSERT_TRUE(SetFileAttributesW(wide(users).c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW(wide(registry).c_str(), FILE_ATTRIBUTE_READONLY));
  // As an editor or a build holds a file: reading, and sharing every access.
  const HANDLE held =
      CreateFileW(wide(orders).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  r = runVask({"-o", "db", "two.sql"}, dir.path());
  const std::string heldContent = readThrough(held);
  CloseHandle(held);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.out, "");
  // The tables come first: both files have their new text, the holder's
  // handle reads it, and the hidden file stays hidden.
  EXPECT_NE(readFile(users).find("users.email"), std::string::npos);
  EXPECT_NE(heldContent.find("orders.total"), std::string::npos) << heldContent;
  EXPECT_EQ(heldContent, readFile(orders));
  EXPECT_TRUE(attributesOf(users) & FILE_ATTRIBUTE_HIDDEN);
  // The read-only registry refuses the write as it refuses Go's os.WriteFile
  // (Wine run by root, which maps the attribute to mode bits, lets it be
  // written in place instead); either way it stays read-only.
  EXPECT_TRUE(attributesOf(registry) & FILE_ATTRIBUTE_READONLY);
  if (r.status == 0) {
    EXPECT_EQ(r.err, "");
    EXPECT_NE(readFile(registry), registryBefore);
  } else {
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error: open db\\schema.go: " + fs::errorText(ERROR_ACCESS_DENIED) + "\n");
    EXPECT_EQ(readFile(registry), registryBefore);
  }
  // Nothing of the run's own is left.
  EXPECT_EQ(listTree(dir.join("db")),
            "d 0755 order\nf 0644 order/orders.go\nf 0444 schema.go\nd 0755 user\n"
            "f 0644 user/users.go\n");
  SetFileAttributesW(wide(registry).c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace vask::e2e
