// Windows' counterparts of the reruns over trees that users set up
// (rerun_keeps_everything_test.cc, rerun_over_existing_files_test.cc): what
// Windows keeps of a file is its attributes, such as hidden and read-only,
// its hard links, and its identity for a process that holds it open. A
// rerun must keep them as rewriting the file in place keeps them, and leave
// nothing of its own; a rerun repairs and clears what a kill that no handler
// sees left beside a file; and paths longer than MAX_PATH work, as the form
// \\?\ that Go gives them makes them work.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>

#include "base/leftover_names.h"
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

// The file's identity: its volume and index, and its number of links.
struct Identity {
  DWORD volume = 0, high = 0, low = 0, links = 0;
  bool operator==(const Identity&) const = default;
};

Identity identityOf(const std::string& path) {
  const HANDLE h = CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  EXPECT_TRUE(h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info)) << path;
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow, info.nNumberOfLinks};
}

// A run killed by TerminateProcess in its rewrite in place of users.go left
// it as new text over the start of the old, beside the complete copy of its
// earlier content and the start of an unfinished copy of a still earlier
// kill; one killed while writing orders.go left an unfinished file. The
// rerun writes both whole, says nothing, and leaves the tree that a clean
// run leaves.
TEST(RerunOnWindows, WhatAKillLeftIsRepairedAndClearedWithoutAWord) {
  TempDir dir;
  dir.writeFile("one.sql", kFirst);
  dir.writeFile("two.sql", kSecond);
  ASSERT_EQ(runVask({"-o", "db", "one.sql"}, dir.path()).status, 0);
  ASSERT_EQ(runVask({"-o", "clean/db", "two.sql"}, dir.path()).status, 0);
  const std::string earlier = readFile(dir.join("db/user/users.go"));
  ASSERT_GT(earlier.size(), 40u);
  dir.writeFile("db/user/users.go", "// new text, cut short\n" + earlier.substr(24));
  dir.writeFile("db/user/" + fs::leftovers::copyName("users.go"), earlier);
  dir.writeFile("db/user/" + fs::leftovers::newName("users.go"), earlier.substr(0, 10));
  dir.writeFile("db/order/" + fs::leftovers::newName("orders.go"), "package ord");
  const Identity users = identityOf(dir.join("db/user/users.go"));

  const RunResult r = runVask({"-o", "db", "two.sql"}, dir.path());
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(listTree(dir.join("db")), listTree(dir.join("clean/db")));
  for (const char* file : {"schema.go", "user/users.go", "order/orders.go"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(withoutTimestamps(readFile(dir.join("db/") + file)),
              withoutTimestamps(readFile(dir.join("clean/db/") + file)));
  }
  EXPECT_EQ(identityOf(dir.join("db/user/users.go")), users);  // rewritten in place, through the copy
}

// The names in dir, asked of the system itself: the C++ library's walk
// does not take the \\?\ form.
std::set<std::string> entriesOf(const std::string& dir) {
  std::set<std::string> names;
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileW(wide(dir + "\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = fs::fromUtf16(entry.cFileName);
    if (name != "." && name != "..") names.insert(name);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return names;
}

// Removes dir and everything below it, by the system's calls too.
void removeTree(const std::string& dir) {
  for (const std::string& name : entriesOf(dir)) {
    const std::string path = dir + "\\" + name;
    if (attributesOf(path) & FILE_ATTRIBUTE_DIRECTORY) {
      removeTree(path);
    } else {
      DeleteFileW(wide(path).c_str());
    }
  }
  RemoveDirectoryW(wide(dir).c_str());
}

// An earlier run's users.go and schema.go each have a second link in keep/:
// the rerun writes through both links.
TEST(RerunOnWindows, HardLinkedFilesAreRewrittenThroughEveryLink) {
  TempDir dir;
  dir.writeFile("one.sql", kFirst);
  dir.writeFile("two.sql", kSecond);
  ASSERT_EQ(runVask({"-o", "db", "one.sql"}, dir.path()).status, 0);
  const std::string users = dir.join("db/user/users.go"), registry = dir.join("db/schema.go");
  std::filesystem::create_directory(dir.join("keep"));
  ASSERT_TRUE(CreateHardLinkW(wide(dir.join("keep/users.go")).c_str(), wide(users).c_str(), nullptr));
  ASSERT_TRUE(CreateHardLinkW(wide(dir.join("keep/schema.go")).c_str(), wide(registry).c_str(), nullptr));
  const Identity usersBefore = identityOf(users), registryBefore = identityOf(registry);
  ASSERT_EQ(usersBefore.links, 2u);

  const RunResult r = runVask({"-o", "db", "two.sql"}, dir.path());
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  for (const std::string& link : {users, dir.join("keep/users.go")}) {
    SCOPED_TRACE(link);
    EXPECT_EQ(identityOf(link), usersBefore);
    EXPECT_NE(readFile(link).find("users.email"), std::string::npos);
  }
  for (const std::string& link : {registry, dir.join("keep/schema.go")}) {
    SCOPED_TRACE(link);
    EXPECT_EQ(identityOf(link), registryBefore);
    EXPECT_EQ(readFile(link), readFile(registry));
  }
  EXPECT_EQ(entriesOf(dir.join("keep")), (std::set<std::string>{"schema.go", "users.go"}));
  EXPECT_EQ(entriesOf(dir.join("db/user")), std::set<std::string>{"users.go"});
}

// An output directory whose absolute path is longer than MAX_PATH: Go hands
// such a path to the system in the \\?\ form, so a run and a rerun write
// there as anywhere.
TEST(RerunOnWindows, PathsBeyondMaxPathAreWritten) {
  TempDir dir;
  dir.writeFile("one.sql", kFirst);
  dir.writeFile("two.sql", kSecond);
  const std::string deep = dir.path() + "\\" + std::string(100, 'a') + "\\" + std::string(100, 'b') + "\\" +
                           std::string(100, 'c') + "\\db";
  ASSERT_GT(deep.size() + std::string("\\order\\orders.go").size(), size_t{MAX_PATH});
  // This process reaches the files in the same form.
  const std::string users = "\\\\?\\" + deep + "\\user\\users.go";
  for (const char* schema : {"one.sql", "two.sql"}) {
    SCOPED_TRACE(schema);
    const RunResult r = runVask({"-o", deep, schema}, dir.path());
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
  }
  EXPECT_NE(readFile(users).find("users.email"), std::string::npos);
  EXPECT_EQ(entriesOf("\\\\?\\" + deep + "\\user"), std::set<std::string>{"users.go"});
  removeTree("\\\\?\\" + dir.path() + "\\" + std::string(100, 'a'));
}

}  // namespace
}  // namespace vask::e2e
