// The file system that a test program's runs write on. Run with
// VASK_TEST_FILE_SYSTEM set to xfs, btrfs or tmpfs, the program makes that
// file system before its first test (xfs and btrfs in a sparse file below
// VASK_FILE_SYSTEM_IMAGES, on a loop device), mounts it, and points $TMPDIR
// at it, where every scratch directory of the tests goes. Unset, the tests
// write where $TMPDIR says, as always.
//
// The mount lives in a mount namespace of the program's own: it is gone
// when the program ends, however it ends, and the loop device, which mount
// sets to clear itself, goes with it; programs run side by side (ctest -j)
// each have their own. The image file is removed as soon as it is mounted.
// Only an empty mount point, or an image of a program killed before it
// mounted it, can stay behind; each name carries the program's process ID,
// and a later program removes those whose process is gone.
//
// Without root, a mount namespace, loop devices or mkfs, every test skips
// and says why.
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace vask::e2e {
namespace {

namespace fsys = std::filesystem;

struct Kind {
  const char* name;
  long magic;  // statfs's f_type
};

constexpr Kind kKinds[] = {
    {"xfs", XFS_SUPER_MAGIC},
    {"btrfs", BTRFS_SUPER_MAGIC},
    {"tmpfs", TMPFS_MAGIC},
};

// Large enough for every test's trees; mkfs.xfs takes no less than 300 MB.
// The file is sparse: it takes only what the file system writes.
constexpr off_t kImageSize = off_t{320} << 20;

const char* const kPrefix = "vask-fs-";

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

struct CommandResult {
  int status = -1;     // the exit status; 127 when the program is missing
  std::string output;  // standard output and standard error together
};

CommandResult runCommand(const std::vector<std::string>& args) {
  CommandResult result;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    result.output = errnoText("pipe");
    return result;
  }
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  argv.reserve(copies.size() + 1);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(pipeFds[1], 1) < 0 || ::dup2(pipeFds[1], 2) < 0) ::_exit(126);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) result.output.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  while (!result.output.empty() && result.output.back() == '\n') result.output.pop_back();
  return result;
}

// Removes what programs that are gone left in dir: entries named
// vask-fs-KIND-PID-XXXXXX whose process no longer runs. A mount point in use
// is never among them, as its program still runs.
void removeLeftovers(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!name.starts_with(kPrefix)) continue;
    const size_t kindEnd = name.find('-', std::strlen(kPrefix));
    if (kindEnd == std::string::npos) continue;
    const long pid = std::strtol(name.c_str() + kindEnd + 1, nullptr, 10);
    if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    const std::string path = (fsys::path(dir) / name).string();
    if (::rmdir(path.c_str()) != 0) ::unlink(path.c_str());
  }
  ::closedir(d);
}

std::string systemTempDir() {
  std::error_code error;
  const fsys::path base = fsys::temp_directory_path(error);
  return error ? "/tmp" : base.string();
}

class FileSystemUnderTest : public testing::Environment {
 public:
  void SetUp() override {
    const char* wanted = std::getenv("VASK_TEST_FILE_SYSTEM");
    if (wanted == nullptr || *wanted == '\0') return;
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds) {
      if (std::strcmp(k.name, wanted) == 0) kind = &k;
    }
    ASSERT_NE(kind, nullptr) << "VASK_TEST_FILE_SYSTEM=" << wanted << " is none of xfs, btrfs, tmpfs";
    if (::geteuid() != 0) return skipAll(std::string("needs root to mount ") + kind->name + " to write on");
    // A namespace of this process's, whose mounts no other process sees
    // and which ends with it.
    if (::unshare(CLONE_NEWNS) != 0) return skipAll(errnoText("cannot make a mount namespace"));
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return skipAll(errnoText("cannot make the mounts of a namespace private"));
    }
    const std::string prefix = std::string(kPrefix) + kind->name + "-" + std::to_string(::getpid()) + "-";
    const std::string tempDir = systemTempDir();
    removeLeftovers(tempDir);
    std::string pattern = tempDir + "/" + prefix + "XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << errnoText("cannot create " + pattern);
    mountPoint_ = pattern;
    if (std::strcmp(kind->name, "tmpfs") == 0) {
      if (::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, "size=320m") != 0) {
        return skipAll(errnoText("cannot mount a tmpfs"));
      }
    } else {
      const std::string imageDir = VASK_FILE_SYSTEM_IMAGES;
      std::error_code error;
      fsys::create_directories(imageDir, error);
      removeLeftovers(imageDir);
      std::string image = imageDir + "/" + prefix + "XXXXXX";
      const int fd = ::mkstemp(image.data());
      ASSERT_GE(fd, 0) << errnoText("cannot create " + image);
      const bool sized = ::ftruncate(fd, kImageSize) == 0;
      ::close(fd);
      const std::string mkfs = std::string("mkfs.") + kind->name;
      const CommandResult made = sized ? runCommand({mkfs, "-q", image}) : CommandResult{1, errnoText("ftruncate")};
      const CommandResult mounted = made.status == 0 ? runCommand({"mount", "-o", "loop", image, mountPoint_}) : made;
      ::unlink(image.c_str());
      if (made.status == 127) return skipAll(mkfs + " is missing (scripts/install-deps filesystems installs it)");
      if (made.status != 0) {
        return skipAll(mkfs + " failed with status " + std::to_string(made.status) + ": " + made.output);
      }
      if (mounted.status != 0) {
        return skipAll(std::string("cannot mount the ") + kind->name + " image on a loop device: " + mounted.output);
      }
    }
    mounted_ = true;
    // Every test's user may write there, as in /tmp.
    ASSERT_EQ(::chmod(mountPoint_.c_str(), 01777), 0) << errnoText("chmod " + mountPoint_);
    struct statfs facts {};
    ASSERT_EQ(::statfs(mountPoint_.c_str(), &facts), 0) << errnoText("statfs " + mountPoint_);
    ASSERT_EQ(static_cast<long>(facts.f_type), kind->magic) << mountPoint_ << " is not " << kind->name;
    ASSERT_EQ(::setenv("TMPDIR", mountPoint_.c_str(), 1), 0);
    std::cout << "the tests write on " << kind->name << ", mounted at " << mountPoint_ << "\n";
  }

  // Skips every test. gtest says so only once, for the whole program, where
  // ctest looks for a line of each skipped test's: this is that line.
  static void skipAll(const std::string& reason) {
    std::cout << "[  SKIPPED ] every test: " << reason << "\n";
    GTEST_SKIP() << reason;
  }

  void TearDown() override {
    if (mounted_ && ::umount2(mountPoint_.c_str(), 0) != 0) ::umount2(mountPoint_.c_str(), MNT_DETACH);
    if (!mountPoint_.empty()) ::rmdir(mountPoint_.c_str());
  }

 private:
  std::string mountPoint_;
  bool mounted_ = false;
};

// gtest owns the environment.
[[maybe_unused]] testing::Environment* const kRegistered =
    testing::AddGlobalTestEnvironment(new FileSystemUnderTest);  // NOLINT(cppcoreguidelines-owning-memory)

}  // namespace
}  // namespace vask::e2e
