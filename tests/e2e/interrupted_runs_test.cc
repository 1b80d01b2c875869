// Runs of a large schema killed at random moments, by SIGKILL and by SIGTERM,
// first runs and reruns over a complete tree: afterwards every Go file there
// is whole (as a complete run writes it) and nothing else is there, but for
// the one thing no program can rule out (see isReplacementInFlight, and
// isNamedNewFile where the system has no unnamed files). The
// moments come from a seeded generator, spread over the length of a run as
// the test last saw it here, so that a busy machine's slower runs get their
// moments too; the seed is printed with every failure, and VASK_KILL_SEED=N
// replays it (on a machine as fast). VASK_KILL_TRIALS=N lands N kills inside
// runs of each kind instead of 10.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>

#include "base/fs_platform_posix.h"
#include "tests/e2e/output_tree.h"
#include "tests/e2e/run_vask.h"
#include "tests/e2e/temp_dir.h"

namespace vask::e2e {
namespace {

namespace fsys = std::filesystem;

constexpr int kTables = 1000;
constexpr int kDefaultTrialsPerKind = 10;

std::string largeSchema() {
  std::string s;
  for (int i = 0; i < kTables; ++i) {
    s += "CREATE TABLE table_" + std::to_string(i) +
         "s (\n  id bigint NOT NULL,\n  name varchar(64),\n"
         "  created_at timestamp\n);\n";
  }
  return s;
}

sigset_t childSignal() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGCHLD);
  return set;
}

// SIGCHLD is held back while the test runs, so that sigtimedwait can wait
// for the end of a run with a time limit; a pending one is dropped at the
// end, as its default action does.
class ChildSignalHeld {
 public:
  ChildSignalHeld() {
    const sigset_t set = childSignal();
    ::pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~ChildSignalHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  ChildSignalHeld(const ChildSignalHeld&) = delete;
  ChildSignalHeld& operator=(const ChildSignalHeld&) = delete;

 private:
  sigset_t old_;
};

// Starts vask -o out SCHEMA in dir, its output streams to /dev/null.
pid_t start(const std::string& dir, const std::string& schema) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // vask starts as from a shell, whatever this process inherited: a
    // runner that ignores or blocks SIGTERM (trap '' TERM) would make
    // every SIGTERM trial a complete run. Both survive an exec.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &byDefault, nullptr);
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) ::_exit(126);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::execl(vaskBinary(), "vask", "-o", "out", schema.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// Runs vask to its end; the seconds it took.
double timedRun(const std::string& dir, const std::string& schema) {
  const auto begin = std::chrono::steady_clock::now();
  const pid_t pid = start(dir, schema);
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// DIR/NAME.go for a hidden file DIR/.NAME.go.tmpXXXXXXXX; "" for any other.
std::string hiddenOriginal(const std::string& rel) {
  const size_t slash = rel.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : rel.substr(0, slash + 1);
  const std::string name = rel.substr(dir.size());
  if (!name.starts_with(".") || name.size() < 13 || name.compare(name.size() - 12, 4, ".tmp") != 0) return "";
  return dir + name.substr(1, name.size() - 13);
}

// Waits for the run pid to end, for at most seconds (counted from begin);
// true when it ended in that time, reaped with its status in *status.
bool endedWithin(pid_t pid, std::chrono::steady_clock::time_point begin, double seconds, int* status) {
  const auto deadline =
      begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
  const sigset_t set = childSignal();
  for (;;) {
    if (::waitpid(pid, status, WNOHANG) == pid) return true;
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return false;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec pause{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    // Returns at a SIGCHLD (perhaps one left by an earlier run), at the
    // limit, or at another signal; the loop looks again each time.
    (void)::sigtimedwait(&set, nullptr, &pause);
  }
}

double secondsSince(std::chrono::steady_clock::time_point begin) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// A hidden file that a replacement names for the moment between linking the
// finished file and renaming it over the old one: ".NAME.go.tmpXXXXXXXX"
// beside NAME.go, with the whole new text. A kill that no handler can catch
// landing in that moment leaves it, and nothing can prevent that: the
// system has no call that links a file over an existing name.
bool isReplacementInFlight(const std::string& rel, const std::string& content,
                           const std::map<std::string, std::string>& whole) {
  const auto target = whole.find(hiddenOriginal(rel));
  return target != whole.end() && content.starts_with("// Code generated ") &&
         withoutTimestamps(content) == target->second;
}

// Where the system has no unnamed files, every file is made under its
// hidden name and filled in one write before it is renamed: a SIGKILL
// anywhere in that leaves the name, empty or with the whole new text.
bool isNamedNewFile(const std::string& rel, const std::string& content,
                    const std::map<std::string, std::string>& whole) {
  if (VASK_HAVE_TMPFILE) return false;
  return content.empty() ? whole.contains(hiddenOriginal(rel)) : isReplacementInFlight(rel, content, whole);
}

// What is wrong with the tree below dir/out: files that are not whole, and
// entries that a complete run does not write. inFlight counts the hidden
// whole files of a replacement in its last moment, which a SIGKILL may
// leave (and a caught signal never does); named, where it is given, the
// hidden files of isNamedNewFile.
std::vector<std::string> problemsIn(const std::string& dir, const std::map<std::string, std::string>& whole,
                                    bool allExpected, int* inFlight, int* named) {
  std::vector<std::string> problems;
  const std::string out = dir + "/out";
  size_t files = 0;
  std::error_code error;
  for (auto it = fsys::recursive_directory_iterator(out, error); !error && it != fsys::recursive_directory_iterator();
       it.increment(error)) {
    const std::string rel = it->path().lexically_relative(out).string();
    if (it->is_directory()) continue;  // a table directory made before its file
    const auto expected = whole.find(rel);
    if (expected == whole.end() || !it->is_regular_file()) {
      if (named && it->is_regular_file() && isNamedNewFile(rel, readFile(it->path().string()), whole)) {
        ++*named;
        continue;
      }
      if (inFlight && it->is_regular_file() && isReplacementInFlight(rel, readFile(it->path().string()), whole)) {
        ++*inFlight;
        continue;
      }
      problems.push_back("left behind: " + rel);
      continue;
    }
    ++files;
    const std::string content = readFile(it->path().string());
    if (!content.starts_with("// Code generated ") || withoutTimestamps(content) != expected->second) {
      problems.push_back("not whole: " + rel + " (" + std::to_string(content.size()) + " bytes)");
    }
  }
  if (allExpected && files != whole.size()) {
    problems.push_back(std::to_string(whole.size() - files) + " files of the earlier run are gone");
  }
  for (const auto& e : fsys::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name != "out") problems.push_back("left behind: " + name);
  }
  return problems;
}

TEST(InterruptedRuns, LeaveOnlyWholeGoFiles) {
  unsigned seed = std::random_device{}();
  if (const char* replay = std::getenv("VASK_KILL_SEED"))
    seed = static_cast<unsigned>(std::strtoul(replay, nullptr, 10));
  SCOPED_TRACE("VASK_KILL_SEED=" + std::to_string(seed));
  int trialsPerKind = kDefaultTrialsPerKind;
  if (const char* trials = std::getenv("VASK_KILL_TRIALS")) trialsPerKind = std::max(1, std::atoi(trials));
  std::mt19937 random(seed);
  const std::string schema = largeSchema();
  const ChildSignalHeld held;

  // The complete tree. The schema lies above the trees; every first run
  // gets a directory of its own, and the reruns go over one tree, which
  // each leaves whole.
  TempDir scratch;
  scratch.writeFile("s.sql", schema);
  const std::string schemaPath = scratch.join("s.sql");
  const std::string ref = scratch.join("ref");
  fsys::create_directories(ref);
  (void)timedRun(ref, schemaPath);
  std::map<std::string, std::string> whole;
  for (const auto& e : fsys::recursive_directory_iterator(ref + "/out")) {
    if (e.is_regular_file()) {
      whole[e.path().lexically_relative(ref + "/out").string()] = withoutTimestamps(readFile(e.path().string()));
    }
  }
  ASSERT_EQ(whole.size(), static_cast<size_t>(kTables + 1));

  struct Kind {
    const char* name;
    bool rerun;
    int signal;
  };
  int inFlightLeft = 0;
  int namedLeft = 0;
  int firstRuns = 0;
  for (const Kind kind : {Kind{"first run, SIGKILL", false, SIGKILL}, Kind{"first run, SIGTERM", false, SIGTERM},
                          Kind{"rerun, SIGKILL", true, SIGKILL}, Kind{"rerun, SIGTERM", true, SIGTERM}}) {
    auto nextDir = [&] { return kind.rerun ? ref : scratch.join("first" + std::to_string(firstRuns++)); };
    // How long a run of this kind takes now: measured again for each kind,
    // as the machine's load changes, and replaced by the length of every
    // trial run that ends before its kill.
    std::string dir = nextDir();
    fsys::create_directories(dir);
    double runSeconds = timedRun(dir, schemaPath);
    // Trials go on until trialsPerKind kills have landed inside runs; the
    // ones that come after the end count as moments too, up to a limit.
    int killedMidway = 0, endedFirst = 0, trial = 0;
    for (; killedMidway < trialsPerKind && trial < 3 * trialsPerKind; ++trial) {
      dir = nextDir();
      fsys::create_directories(dir);
      // Anywhere in the run, its start and its end included.
      std::uniform_real_distribution<double> moment(0, 1.1 * runSeconds);
      const double delay = moment(random);
      SCOPED_TRACE(std::string(kind.name) + ", trial " + std::to_string(trial) + ", after " +
                   std::to_string(delay * 1e3) + " ms");
      const auto begin = std::chrono::steady_clock::now();
      const pid_t pid = start(dir, schemaPath);
      int status = 0;
      if (endedWithin(pid, begin, delay, &status)) {
        runSeconds = secondsSince(begin);
        ++endedFirst;
      } else {
        ::kill(pid, kind.signal);
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      }
      if (WIFSIGNALED(status)) ++killedMidway;
      int* inFlight = kind.rerun && kind.signal == SIGKILL ? &inFlightLeft : nullptr;
      int* named = kind.signal == SIGKILL ? &namedLeft : nullptr;
      for (const std::string& p : problemsIn(dir, whole, kind.rerun, inFlight, named)) ADD_FAILURE() << p;
      // The next rerun starts from a tree with nothing of this one's own.
      if (kind.rerun) {
        for (const auto& e : fsys::recursive_directory_iterator(dir + "/out")) {
          if (e.is_regular_file() && e.path().filename().string().starts_with(".")) fsys::remove(e.path());
        }
      }
    }
    // The moments must fall inside runs, not only after them.
    EXPECT_EQ(killedMidway, trialsPerKind)
        << kind.name << ": " << endedFirst << " of " << trial << " runs ended before their kill";
    std::cout << kind.name << ": " << killedMidway << " kills inside runs in " << trial << " trials\n";
  }
  // That moment is a few system calls of each file's write: a kill lands
  // in it in a few trials of a hundred here (2 and 3 of 40 on 15 cores), so
  // the bound only catches a name that outlives its moment.
  EXPECT_LE(inFlightLeft, trialsPerKind / 2) << "hidden whole files left by SIGKILL in reruns";
  if (inFlightLeft > 0) std::cout << inFlightLeft << " hidden whole file(s) left by SIGKILL in reruns\n";
  if (namedLeft > 0) std::cout << namedLeft << " hidden file(s) of a write without unnamed files left by SIGKILL\n";
}

}  // namespace
}  // namespace vask::e2e
