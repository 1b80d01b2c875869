// The Windows file seam, run under Wine in CI. Expected error texts are asked
// of the system as the code under test asks it (errorText), never written
// down: they are the system's own, and differ between Windows and Wine.
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/fs.h"
#include "base/leftover_names.h"
#include "base/os_error_windows.h"
#include "base/wide_path_windows.h"

namespace vask::fs {
namespace {

// Each test in a fresh directory of its own, made the working directory.
class FsWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t tmp[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, tmp), 0u);
    GetCurrentDirectoryW(MAX_PATH, previous_);
    dir_ =
        std::wstring(tmp) + L"vask-fs-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++count_);
    ASSERT_TRUE(CreateDirectoryW(dir_.c_str(), nullptr));
    ASSERT_TRUE(SetCurrentDirectoryW(dir_.c_str()));
  }
  void TearDown() override {
    SetCurrentDirectoryW(previous_);
    removeTree(dir_);
  }

  static void removeTree(const std::wstring& dir) {
    WIN32_FIND_DATAW fd;
    const HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = fd.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = dir + L"\\" + name;
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          removeTree(path);
        } else {
          DeleteFileW(path.c_str());
        }
      } while (FindNextFileW(find, &fd));
      FindClose(find);
    }
    RemoveDirectoryW(dir.c_str());
  }

  // The names in the working directory (or in dir), as stored.
  static std::vector<std::string> names(const std::string& dir = ".") {
    std::vector<std::string> out;
    WIN32_FIND_DATAW fd;
    const HANDLE find = FindFirstFileW((*toUtf16(dir) + L"\\*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return out;
    do {
      const std::string name = fromUtf16(fd.cFileName);
      if (name != "." && name != "..") out.push_back(name);
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    return out;
  }

  static void put(const std::string& path, const std::string& content) {
    const HANDLE h =
        CreateFileW(toUtf16(path)->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD done = 0;
    WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &done, nullptr);
    CloseHandle(h);
  }

  static std::string content(const std::string& path) {
    Result<std::string> r = readFile(path);
    return r ? *r : "<" + r.error().message() + ">";
  }

  static DWORD attributes(const std::string& path) { return GetFileAttributesW(toUtf16(path)->c_str()); }

  // The file's identity: a replacement gives a new one, a rewrite keeps it.
  static unsigned long long fileIndex(const std::string& path) {
    const HANDLE h = CreateFileW(toUtf16(path)->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    return (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  }

  static std::string text(const std::string& op, const std::string& path, OsError code) {
    return op + " " + path + ": " + errorText(code);
  }

 private:
  static inline int count_ = 0;
  std::wstring dir_;
  wchar_t previous_[MAX_PATH];
};

TEST(OsErrorWindows, TextsAsGoGivesThem) {
  const std::string notFound = errorText(ERROR_FILE_NOT_FOUND);
  ASSERT_FALSE(notFound.empty());
  EXPECT_NE(notFound.back(), '\n');
  EXPECT_NE(notFound.back(), '\r');
  EXPECT_EQ(errorText(kGoEINVAL), "invalid argument");
  EXPECT_EQ(errorText(kGoEISDIR), "is a directory");
  EXPECT_EQ(errorText(0x2fffffff), "winapi error #805306367");  // no system text
}

TEST(WidePathWindows, Utf16AsGoMakesIt) {
  EXPECT_EQ(*toUtf16("db\\schema.go"), L"db\\schema.go");
  EXPECT_EQ(*toUtf16("bad\xffname"), L"bad\xfffdname");
  EXPECT_EQ(*toUtf16("\xed\xa0\x80"), L"\xfffd\xfffd\xfffd");  // an encoded surrogate: three bad bytes
  EXPECT_EQ(*toUtf16("\xc3\xa9\xf0\x9f\x98\x80"), L"\x00e9\xd83d\xde00");
  EXPECT_EQ(*toUtf16("\xe2\x82"), L"\xfffd\xfffd");  // cut short
  EXPECT_FALSE(toUtf16(std::string("a\0b", 3)));
  EXPECT_EQ(fromUtf16(L"a\xd800z"), "a\xef\xbf\xbdz");
  EXPECT_EQ(fromUtf16(L"\xd83d\xde00"), "\xf0\x9f\x98\x80");
}

TEST(WidePathWindows, LongPathsAsGoFixesThem) {
  const std::string deep = "C:\\" + std::string(250, 'a');
  EXPECT_EQ(fixLongPath("C:\\short\\x.go"), "C:\\short\\x.go");
  EXPECT_EQ(fixLongPath(deep + "/./b//c\\"), "\\\\?\\" + deep + "\\b\\c");
  EXPECT_EQ(fixLongPath(deep + "\\..\\b"), deep + "\\..\\b");            // ".." is left to the system
  EXPECT_EQ(fixLongPath(std::string(250, 'a')), std::string(250, 'a'));  // relative
  const std::string unc = "\\\\srv\\share\\" + std::string(250, 'a');
  EXPECT_EQ(fixLongPath(unc), unc);
}

TEST_F(FsWindows, ErrorsAsGoPrintsThem) {
  ASSERT_TRUE(makeDir("adir", 0755));
  put("afile", "x");
  struct Case {
    std::string got, want;
  } cases[] = {
      {readFile("nosuch.sql").error().message(), text("open", "nosuch.sql", ERROR_FILE_NOT_FOUND)},
      {readFile("nosuchdir\\schema.sql").error().message(),
       text("open", "nosuchdir\\schema.sql", ERROR_PATH_NOT_FOUND)},
      {readFile("").error().message(), text("open", "", ERROR_FILE_NOT_FOUND)},
      {readFile(std::string("a\0b", 3)).error().message(), std::string("open a\0b: invalid argument", 26)},
      {readFile("adir").error().message(), text("read", "adir", ERROR_INVALID_HANDLE)},
      {writeFile("adir", "x").error().message(), "open adir: is a directory"},
      {writeFile("afile\\x.go", "x").error().message(), text("open", "afile\\x.go", ERROR_PATH_NOT_FOUND)},
      {mkdirAll("afile\\sub", 0755).error().message(), text("mkdir", "afile", ERROR_PATH_NOT_FOUND)},
      {mkdirAll("afile", 0755).error().message(), text("mkdir", "afile", ERROR_PATH_NOT_FOUND)},
      {makeDir("adir", 0755).error().message(), text("mkdir", "adir", ERROR_ALREADY_EXISTS)},
      {makeDir("NUL", 0755).error().message(), text("mkdir", "NUL", ERROR_PATH_NOT_FOUND)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(FsWindows, DirectoriesAsMkdirAllMakesThem) {
  EXPECT_TRUE(mkdirAll("new\\a/b\\.", 0755));
  EXPECT_TRUE(attributes("new\\a\\b") & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(mkdirAll("new\\a", 0755));  // there already
  EXPECT_FALSE(isMissing("new\\a"));
  EXPECT_TRUE(isMissing("new\\nothing"));
  EXPECT_TRUE(isMissing("nothing\\below"));
}

TEST_F(FsWindows, LongPathsWork) {
  wchar_t cwd[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, cwd);
  std::string deep = fromUtf16(cwd);
  for (int i = 0; i < 30; ++i) deep += "\\abcdefghij";
  ASSERT_GT(deep.size(), 300u);
  ASSERT_TRUE(mkdirAll(deep, 0755));
  ASSERT_TRUE(writeFile(deep + "\\x.go", "long"));
  EXPECT_EQ(content(deep + "\\x.go"), "long");
  ASSERT_TRUE(writeFile(deep + "\\x.go", "longer"));
  EXPECT_EQ(content(deep + "\\x.go"), "longer");
}

TEST_F(FsWindows, NewFilesAppearWholeAndLeaveNothing) {
  ASSERT_TRUE(writeFile("schema.go", "package db\n"));
  ASSERT_TRUE(writeFile("bad\xffname.go", "x"));
  EXPECT_EQ(content("schema.go"), "package db\n");
  EXPECT_EQ(attributes("schema.go"), DWORD{FILE_ATTRIBUTE_ARCHIVE});  // as Go creates it: not hidden
  const std::vector<std::string> want = {"bad\xef\xbf\xbdname.go", "schema.go"};
  std::vector<std::string> got = names();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
}

TEST_F(FsWindows, PlainFileIsReplaced) {
  put("user.go", "old content, longer than the new");
  const unsigned long long before = fileIndex("user.go");
  ASSERT_TRUE(writeFile("user.go", "new"));
  EXPECT_EQ(content("user.go"), "new");
  EXPECT_NE(fileIndex("user.go"), before);
  EXPECT_EQ(names(), std::vector<std::string>{"user.go"});
}

// Where a replacement would lose something, the file is rewritten in place:
// the same file, its earlier attributes, links and stored name.
TEST_F(FsWindows, RewrittenInPlaceWhereAReplacementWouldLoseSomething) {
  put("hidden.go", "old hidden");
  ASSERT_TRUE(SetFileAttributesW(L"hidden.go", FILE_ATTRIBUTE_HIDDEN));
  put("address.go", "old address");
  put("linked.go", "old linked");
  const bool linked = CreateHardLinkW(L"other.go", L"linked.go", nullptr);
  struct Case {
    std::string written, stored;
    DWORD attributes;
  } cases[] = {
      {"hidden.go", "hidden.go", FILE_ATTRIBUTE_HIDDEN},
      {"ADDRESS.go", "address.go", 0},  // the name keeps its stored case
      {"linked.go", "linked.go", 0},
  };
  for (const Case& c : cases) {
    if (c.written == "linked.go" && !linked) continue;
    const unsigned long long before = fileIndex(c.written);
    ASSERT_TRUE(writeFile(c.written, "new")) << c.written;
    EXPECT_EQ(content(c.stored), "new");
    EXPECT_EQ(fileIndex(c.stored), before) << c.written;
    if (c.attributes != 0) {
      EXPECT_TRUE(attributes(c.stored) & c.attributes) << c.written;
    }
  }
  if (linked) {
    EXPECT_EQ(content("other.go"), "new");
  }
  std::vector<std::string> got = names();
  std::sort(got.begin(), got.end());
  std::vector<std::string> want = {"address.go", "hidden.go", "linked.go"};
  if (linked) want.push_back("other.go");
  EXPECT_EQ(got, want);
}

// A file with an access control list of its own, which a new file in the
// directory would not inherit, is rewritten in place and keeps it.
TEST_F(FsWindows, OwnAccessControlListIsKept) {
  put("acl.go", "old");
  PSECURITY_DESCRIPTOR sd = nullptr;
  // Protected: Everyone may do all, the directory's inheritable entries do not apply.
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;WD)", SDDL_REVISION_1, &sd,
                                                                   nullptr));
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted);
  const DWORD set = SetNamedSecurityInfoW(const_cast<wchar_t*>(L"acl.go"), SE_FILE_OBJECT,
                                          DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                          nullptr, dacl, nullptr);
  LocalFree(sd);
  if (set != ERROR_SUCCESS) GTEST_SKIP() << "the file system keeps no access control list: " << errorText(set);
  const auto daclText = [] {
    PSECURITY_DESCRIPTOR got = nullptr;
    std::wstring text;
    if (GetNamedSecurityInfoW(L"acl.go", SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                              nullptr, &got) == ERROR_SUCCESS) {
      LPWSTR sddl = nullptr;
      if (ConvertSecurityDescriptorToStringSecurityDescriptorW(got, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &sddl,
                                                               nullptr)) {
        text = sddl;
        LocalFree(sddl);
      }
      LocalFree(got);
    }
    return text;
  };
  const std::wstring before = daclText();
  const unsigned long long index = fileIndex("acl.go");
  ASSERT_TRUE(writeFile("acl.go", "new"));
  EXPECT_EQ(content("acl.go"), "new");
  EXPECT_EQ(fileIndex("acl.go"), index);
  EXPECT_EQ(daclText(), before);
}

// A handle as Go's os.Open takes it (shared for reading and writing, not for
// deleting) refuses a rename over the file; the rewrite goes through it.
TEST_F(FsWindows, FileHeldOpenIsRewrittenInPlace) {
  put("held.go", "old");
  const HANDLE held = CreateFileW(L"held.go", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(writeFile("held.go", "new content"));
  char buf[32];
  DWORD n = 0;
  ReadFile(held, buf, sizeof buf, &n, nullptr);
  CloseHandle(held);
  EXPECT_EQ(std::string(buf, n), "new content");  // the holder sees the new content
  EXPECT_EQ(names(), std::vector<std::string>{"held.go"});
}

// Read-only is kept: Windows refuses the write as it refuses Go's, and Wine
// run by root, which maps the attribute to the file's mode bits, lets it be
// written in place.
TEST_F(FsWindows, ReadOnlyFileKeepsItsAttribute) {
  put("ro.go", "old");
  ASSERT_TRUE(SetFileAttributesW(L"ro.go", FILE_ATTRIBUTE_READONLY));
  const Status s = writeFile("ro.go", "new");
  if (s) {
    EXPECT_EQ(content("ro.go"), "new");
  } else {
    EXPECT_EQ(s.error().message(), text("open", "ro.go", ERROR_ACCESS_DENIED));
    EXPECT_EQ(content("ro.go"), "old");
  }
  EXPECT_TRUE(attributes("ro.go") & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(names(), std::vector<std::string>{"ro.go"});
}

// What a kill that no handler sees (TerminateProcess) left beside a file
// goes with the next write of it: an unfinished ".NAME.vask-new", and the
// complete ".NAME.vask-old" of a rewrite in place, which is the file's
// earlier content and sends the write to a rewrite in place of its own
// whatever the file is. A long name's hidden names carry a hash.
TEST_F(FsWindows, WriteFileClearsWhatAKilledWriteLeft) {
  const std::string longName = std::string(250, 'n') + ".go";  // its hidden names are cut
  for (const std::string& name : {std::string("users.go"), longName}) {
    SCOPED_TRACE(name.size());
    const std::string unfinished = leftovers::newName(name), copy = leftovers::copyName(name);
    put(unfinished, "unfinished");
    ASSERT_TRUE(writeFile(name, "new\n"));  // a new file
    EXPECT_EQ(content(name), "new\n");
    EXPECT_EQ(names(), std::vector<std::string>{name});

    put(unfinished, "unfinished");
    ASSERT_TRUE(writeFile(name, "newer\n"));  // a replacement
    EXPECT_EQ(content(name), "newer\n");
    EXPECT_EQ(names(), std::vector<std::string>{name});

    // The new text over the start of a longer earlier one, its copy, and
    // the start of a copy of a still earlier kill.
    put(name, "new\n" + std::string(20, 'x'));
    put(copy, "earlier\n" + std::string(20, 'x'));
    put(unfinished, "earl");
    const unsigned long long index = fileIndex(name);
    ASSERT_TRUE(writeFile(name, "newest\n"));
    EXPECT_EQ(content(name), "newest\n");
    EXPECT_EQ(fileIndex(name), index);  // rewritten in place
    EXPECT_EQ(names(), std::vector<std::string>{name});

    // A directory under the unfinished name only keeps the write from
    // using it; one under the copy's name is a copy that cannot be read,
    // an error before the file is touched.
    ASSERT_TRUE(CreateDirectoryW(toUtf16(unfinished)->c_str(), nullptr));
    ASSERT_TRUE(writeFile(name, "last\n"));
    EXPECT_EQ(content(name), "last\n");
    ASSERT_TRUE(RemoveDirectoryW(toUtf16(unfinished)->c_str()));
    ASSERT_TRUE(CreateDirectoryW(toUtf16(copy)->c_str(), nullptr));
    const Status s = writeFile(name, "not written\n");
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().message(), text("open", copy, ERROR_ACCESS_DENIED));
    EXPECT_EQ(content(name), "last\n");
    ASSERT_TRUE(RemoveDirectoryW(toUtf16(copy)->c_str()));
    DeleteFileW(toUtf16(name)->c_str());
  }
}

// A byte-range lock that another handle holds past the file's end makes a
// longer write fail where putting back the shorter earlier content does
// not: the rewrite puts the earlier content back (from the copy a kill left,
// here) and leaves nothing of its own.
TEST_F(FsWindows, FailedRewriteInPlacePutsTheEarlierContentBack) {
  const std::string longer(4096, 'n');
  struct Case {
    const char* what;
    std::string file, copy, want;
  } cases[] = {
      {"a hidden file", "earlier", "", "earlier"},
      {"a file that a killed rewrite damaged", "new" + std::string(20, 'x'), "earlier" + std::string(20, 'x'),
       "earlier" + std::string(20, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put("users.go", c.file);
    ASSERT_TRUE(SetFileAttributesW(L"users.go", FILE_ATTRIBUTE_HIDDEN));
    if (!c.copy.empty()) put(leftovers::copyName("users.go"), c.copy);
    const HANDLE locker = CreateFileW(L"users.go", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(locker, INVALID_HANDLE_VALUE);
    OVERLAPPED at{};
    at.Offset = 2048;
    ASSERT_TRUE(LockFileEx(locker, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
    const Status s = writeFile("users.go", longer);
    UnlockFileEx(locker, 0, 1, 0, &at);
    CloseHandle(locker);
    if (s) GTEST_SKIP() << "the system does not refuse a write over a range that another handle has locked";
    EXPECT_EQ(s.error().message(), text("write", "users.go", ERROR_LOCK_VIOLATION));
    EXPECT_EQ(content("users.go"), c.want);
    EXPECT_EQ(names(), std::vector<std::string>{"users.go"});
    SetFileAttributesW(L"users.go", FILE_ATTRIBUTE_NORMAL);  // CREATE_ALWAYS refuses a hidden file
  }
}

// Run by ConsoleEventsLeaveWholeFilesOnly in a console of its own: writes
// files until a Ctrl-C that it sends itself ends the run.
TEST(FsWindowsConsole, DISABLED_WritesUntilInterrupted) {
  const std::string data(4 << 20, 'n');
  CreateThread(
      nullptr, 0,
      [](void*) -> DWORD {
        Sleep(200);
        if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0))
          CloseHandle(CreateFileW(L"no-console", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        return 0;
      },
      nullptr, 0, nullptr);
  for (int i = 0; i < 400; ++i) {
    ASSERT_TRUE(writeFile("f" + std::to_string(i % 100) + ".go", data));
  }
  CloseHandle(CreateFileW(L"finished", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
}

// Ctrl-C in the middle of a run of writes, new files and rewrites in place
// (hidden ones) alike: every file is whole, old or new, and nothing of the
// run's own is left.
TEST_F(FsWindows, ConsoleEventsLeaveWholeFilesOnly) {
  for (int i = 0; i < 100; i += 2) {
    put("f" + std::to_string(i) + ".go", "old");
    SetFileAttributesW(toUtf16("f" + std::to_string(i) + ".go")->c_str(), FILE_ATTRIBUTE_HIDDEN);
  }
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring command =
      L"\"" + std::wstring(exe) +
      L"\" --gtest_filter=FsWindowsConsole.DISABLED_WritesUntilInterrupted --gtest_also_run_disabled_tests";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(exe, command.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr, &si,
                             &pi));
  WaitForSingleObject(pi.hProcess, 120000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  if (attributes("no-console") != INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no console to send Ctrl-C to";
  EXPECT_EQ(attributes("finished"), INVALID_FILE_ATTRIBUTES) << "the run was not interrupted";
  for (const std::string& name : names()) {
    ASSERT_EQ(name.rfind("f", 0), 0u) << "left behind: " << name;
    const std::string got = content(name);
    EXPECT_TRUE(got == "old" || got == std::string(4 << 20, 'n')) << name << " holds " << got.size() << " bytes";
  }
}

}  // namespace
}  // namespace vask::fs
