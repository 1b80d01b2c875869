// Runs of a large schema killed at random moments, by SIGKILL and by SIGTERM,
// first runs and reruns over a complete tree, reruns that rewrite every file
// in place (each has a second link), and runs where the file system has no
// unnamed files (the fault seam refuses them, in a forked run of the
// command): afterwards every Go file there is whole (as a complete run
// writes it) or, after a SIGKILL, a file of a write's own that the next run
// clears (isReplacementInFlight, isNamedNewFile, and a rewrite in place's
// hidden copy); one more run then leaves exactly the complete tree, and says
// nothing. The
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
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/fs_faults_posix.h"
#include "base/fs_platform_posix.h"
#include "cmd/main/run_command.h"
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

// How a run is started: the real binary, or the command in a forked child
// of the test with the fault seam refusing unnamed files, as a file system
// without them does (the binary has no way to be told so).
enum class Way { Binary, NoUnnamedFiles };

// Starts vask -o out SCHEMA in dir, its output streams to /dev/null but for
// standard error, which goes to errPath where one is given.
pid_t start(const std::string& dir, const std::string& schema, Way way = Way::Binary,
            const std::string& errPath = "") {
  std::fflush(nullptr);  // nothing buffered by the test may be written twice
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
    const int err = errPath.empty() ? null : ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null < 0 || err < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    if (way == Way::NoUnnamedFiles) {
      fs::faults::refuseUnnamedFiles();
      const std::vector<std::string_view> argv{"vask", "-o", "out", schema};
      ::_exit(runCommand(argv));
    }
    ::execl(vaskBinary(), "vask", "-o", "out", schema.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// Runs vask to its end; the seconds it took.
double timedRun(const std::string& dir, const std::string& schema, Way way = Way::Binary) {
  const auto begin = std::chrono::steady_clock::now();
  const pid_t pid = start(dir, schema, way);
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// DIR/NAME.go for a hidden file DIR/.NAME.go.SUFFIX; "" for any other.
std::string hiddenOriginal(const std::string& rel, std::string_view suffix) {
  const size_t slash = rel.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : rel.substr(0, slash + 1);
  const std::string name = rel.substr(dir.size());
  if (!name.starts_with(".") || !name.ends_with(suffix) || name.size() <= 1 + suffix.size()) return "";
  return dir + name.substr(1, name.size() - 1 - suffix.size());
}

// The file that a write's hidden file of what is not complete yet was for.
std::string hiddenOriginal(const std::string& rel) { return hiddenOriginal(rel, ".vask-new"); }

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
// finished file and renaming it over the old one: ".NAME.go.vask-new"
// beside NAME.go, with the whole new text. A kill that no handler can catch
// landing in that moment leaves it, and nothing can prevent that (the
// system has no call that links a file over an existing name); the next
// write of NAME.go removes it.
bool isReplacementInFlight(const std::string& rel, const std::string& content,
                           const std::map<std::string, std::string>& whole) {
  const auto target = whole.find(hiddenOriginal(rel));
  return target != whole.end() && content.starts_with("// Code generated ") &&
         withoutTimestamps(content) == target->second;
}

// Where the system has no unnamed files, every file is made under its
// hidden name and filled in one write before it is renamed, and so is every
// replacement of a file that is there: a SIGKILL anywhere in that leaves
// the name, empty or with the whole new text.
bool isNamedNewFile(const std::string& rel, const std::string& content,
                    const std::map<std::string, std::string>& whole, bool noUnnamedFiles) {
  if (!noUnnamedFiles) return false;
  return content.empty() ? whole.contains(hiddenOriginal(rel)) : isReplacementInFlight(rel, content, whole);
}

// What is wrong with the tree below dir/out: files that are not whole, and
// entries that a complete run does not write. inFlight counts the hidden
// whole files of a replacement in its last moment, which a SIGKILL may
// leave (and a caught signal never does); named, where it is given, the
// hidden files of isNamedNewFile, written without unnamed files.
std::vector<std::string> problemsIn(const std::string& dir, const std::map<std::string, std::string>& whole,
                                    bool allExpected, int* inFlight, int* named, bool noUnnamedFiles = false) {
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
      if (named && it->is_regular_file() &&
          isNamedNewFile(rel, readFile(it->path().string()), whole, noUnnamedFiles)) {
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

using Whole = std::map<std::string, std::string>;

bool isWhole(const std::string& content, const std::string& expected) {
  return content.starts_with("// Code generated ") && withoutTimestamps(content) == expected;
}

// The text of a file of the in-place trials before the run: longer than the
// new text, so that a rewrite stopped before its final truncation leaves the
// new text followed by the old tail, which the copy beside it must repair.
std::string earlierText(const std::string& rel) {
  return "// earlier " + rel + "\n//" + std::string(1000, 'x') + "\n";
}

// DIR/.NAME.go.vask-old for DIR/NAME.go.
std::string copyOf(const std::string& path) {
  const fsys::path p(path);
  return (p.parent_path() / ("." + p.filename().string() + ".vask-old")).string();
}

// What is wrong with the in-place tree below dir/out, each file of which
// has a second link below keep, after a run that a signal ended: every file
// holds its new text whole or its earlier one, and both links lead to it.
// Unless caught (a handler saw the signal, which puts everything back),
// a file may hold anything where the complete copy of its earlier text lies
// beside it (repairable counts those), and the hidden files of the write are
// that copy, whole, or the one being written (hidden counts both).
std::vector<std::string> problemsInPlace(const std::string& dir, const std::string& keep, const Whole& whole,
                                         bool caught, int* repairable, int* hidden) {
  std::vector<std::string> problems;
  const std::string out = dir + "/out";
  for (const auto& e : fsys::recursive_directory_iterator(out)) {
    if (e.is_directory()) continue;
    const std::string rel = e.path().lexically_relative(out).string();
    const std::string content = readFile(e.path().string());
    if (const auto it = whole.find(rel); it != whole.end()) {
      if (isWhole(content, it->second) || content == earlierText(rel)) continue;
      if (!caught && fsys::exists(copyOf(e.path().string())) &&
          readFile(copyOf(e.path().string())) == earlierText(rel)) {
        ++*repairable;
        continue;
      }
      problems.push_back("damaged: " + rel + " (" + std::to_string(content.size()) + " bytes)");
    } else if (const std::string of = hiddenOriginal(rel, ".vask-old"); !caught && whole.contains(of)) {
      if (content != earlierText(of)) problems.push_back("an incomplete copy: " + rel);
      ++*hidden;
    } else if (caught || !whole.contains(hiddenOriginal(rel))) {
      problems.push_back("left behind: " + rel);
    } else {
      ++*hidden;
    }
  }
  for (const auto& [rel, text] : whole) {
    std::error_code error;
    if (!fsys::equivalent(fsys::path(out) / rel, fsys::path(keep) / rel, error)) {
      problems.push_back("links separated: " + rel);
    }
  }
  return problems;
}

// Gives every file of the in-place tree its earlier text, through the file
// itself, which both of its links lead to.
void seedEarlier(const std::string& dir, const Whole& whole) {
  for (const auto& [rel, text] : whole) {
    std::ofstream(fsys::path(dir) / "out" / rel, std::ios::binary | std::ios::trunc) << earlierText(rel);
  }
}

// What a kind of trial runs over: a directory of its own, the complete tree
// that each trial leaves complete, or the in-place tree.
enum class Over { Nothing, CompleteTree, LinkedTree };

struct Kind {
  const char* name;
  Over over;
  int signal;
  Way way = Way::Binary;
};

// The trees and counts that every kind shares.
struct Trials {
  std::mt19937 random;
  int perKind = 0;
  std::string schemaPath;
  const TempDir* scratch = nullptr;
  std::string ref, linked, keep;
  Whole whole;
  int firstRuns = 0;
  int inFlightLeft = 0, namedLeft = 0, repairableLeft = 0, copiesLeft = 0;
};

// Lands t.perKind kills of kind inside runs, each followed by one more run
// to its end, which must say nothing and leave exactly the complete tree.
void runKind(Trials& t, const Kind& kind) {
  auto nextDir = [&] {
    switch (kind.over) {
      case Over::Nothing:
        return t.scratch->join("first" + std::to_string(t.firstRuns++));
      case Over::CompleteTree:
        return t.ref;
      case Over::LinkedTree:
        seedEarlier(t.linked, t.whole);
        return t.linked;
    }
    return t.ref;
  };
  const bool noUnnamedFiles = kind.way == Way::NoUnnamedFiles || !VASK_HAVE_TMPFILE;
  const int before[] = {t.inFlightLeft, t.namedLeft, t.repairableLeft, t.copiesLeft};
  const std::string errPath = t.scratch->join("stderr");
  // How long a run of this kind takes now: measured again for each kind,
  // as the machine's load changes, and replaced by the length of every
  // trial run that ends before its kill.
  std::string dir = nextDir();
  fsys::create_directories(dir);
  double runSeconds = timedRun(dir, t.schemaPath, kind.way);
  // Trials go on until perKind kills have landed inside runs; the ones
  // that come after the end count as moments too, up to a limit.
  int killedMidway = 0, endedFirst = 0, trial = 0;
  for (; killedMidway < t.perKind && trial < 3 * t.perKind; ++trial) {
    dir = nextDir();
    fsys::create_directories(dir);
    // Anywhere in the run, its start and its end included.
    std::uniform_real_distribution<double> moment(0, 1.1 * runSeconds);
    const double delay = moment(t.random);
    SCOPED_TRACE(std::string(kind.name) + ", trial " + std::to_string(trial) + ", after " +
                 std::to_string(delay * 1e3) + " ms");
    const auto begin = std::chrono::steady_clock::now();
    const pid_t pid = start(dir, t.schemaPath, kind.way);
    int status = 0;
    if (endedWithin(pid, begin, delay, &status)) {
      runSeconds = secondsSince(begin);
      ++endedFirst;
    } else {
      ::kill(pid, kind.signal);
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    }
    if (WIFSIGNALED(status)) ++killedMidway;
    const bool caught = kind.signal != SIGKILL;
    if (kind.over == Over::LinkedTree) {
      for (const std::string& p : problemsInPlace(dir, t.keep, t.whole, caught, &t.repairableLeft, &t.copiesLeft))
        ADD_FAILURE() << p;
    } else {
      int* inFlight = kind.over == Over::CompleteTree && !caught ? &t.inFlightLeft : nullptr;
      int* named = !caught ? &t.namedLeft : nullptr;
      for (const std::string& p : problemsIn(dir, t.whole, kind.over == Over::CompleteTree, inFlight, named,
                                             noUnnamedFiles || kind.over == Over::CompleteTree)) {
        ADD_FAILURE() << p;
      }
    }
    // The next run clears whatever the killed one left, without a word.
    const pid_t next = start(dir, t.schemaPath, kind.way, errPath);
    ASSERT_EQ(::waitpid(next, &status, 0), next);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run after the kill: status " << status;
    EXPECT_EQ(readFile(errPath), "") << "the run after the kill";
    for (const std::string& p : problemsIn(dir, t.whole, true, nullptr, nullptr)) {
      ADD_FAILURE() << "after the next run: " << p;
    }
    if (kind.over == Over::LinkedTree) {
      int none = 0;
      for (const std::string& p : problemsInPlace(dir, t.keep, t.whole, true, &none, &none)) {
        ADD_FAILURE() << "after the next run: " << p;
      }
    }
  }
  // The moments must fall inside runs, not only after them.
  EXPECT_EQ(killedMidway, t.perKind) << kind.name << ": " << endedFirst << " of " << trial
                                     << " runs ended before their kill";
  std::cout << kind.name << ": " << killedMidway << " kills inside runs in " << trial << " trials";
  // What the kills of this kind left for the next run to clear.
  const int left[] = {t.inFlightLeft - before[0], t.namedLeft - before[1], t.repairableLeft - before[2],
                      t.copiesLeft - before[3]};
  const char* what[] = {"whole replacements", "files without unnamed files", "files for their copy to repair",
                        "hidden files of a rewrite in place"};
  for (int i = 0; i < 4; ++i) {
    if (left[i] > 0) std::cout << ", " << left[i] << " " << what[i];
  }
  std::cout << "\n";
}

// VASK_KILL_SEED, or a random seed.
unsigned killSeed() {
  if (const char* replay = std::getenv("VASK_KILL_SEED"))
    return static_cast<unsigned>(std::strtoul(replay, nullptr, 10));
  return std::random_device{}();
}

// VASK_KILL_TRIALS, or kDefaultTrialsPerKind.
int trialsPerKind() {
  if (const char* trials = std::getenv("VASK_KILL_TRIALS")) return std::max(1, std::atoi(trials));
  return kDefaultTrialsPerKind;
}

// The schema, the complete tree it gives, and the trial settings.
struct TrialsFixture {
  TempDir scratch;
  unsigned seed = killSeed();
  Trials t;

  TrialsFixture() {
    t.random.seed(seed);
    t.perKind = trialsPerKind();
    t.scratch = &scratch;
    // The schema lies above the trees; every first run gets a directory of
    // its own, and the reruns go over one tree, which each leaves whole.
    scratch.writeFile("s.sql", largeSchema());
    t.schemaPath = scratch.join("s.sql");
    t.ref = scratch.join("ref");
    fsys::create_directories(t.ref);
    (void)timedRun(t.ref, t.schemaPath);
    for (const auto& e : fsys::recursive_directory_iterator(t.ref + "/out")) {
      if (e.is_regular_file()) {
        t.whole[e.path().lexically_relative(t.ref + "/out").string()] =
            withoutTimestamps(readFile(e.path().string()));
      }
    }
  }
};

TEST(InterruptedRuns, LeaveOnlyWholeGoFiles) {
  const ChildSignalHeld held;
  TrialsFixture f;
  SCOPED_TRACE("VASK_KILL_SEED=" + std::to_string(f.seed));
  std::cout << "VASK_KILL_SEED=" << f.seed << ", " << f.t.perKind << " kills of each kind\n";
  Trials& t = f.t;
  ASSERT_EQ(t.whole.size(), static_cast<size_t>(kTables + 1));
  for (const Kind& kind :
       {Kind{"first run, SIGKILL", Over::Nothing, SIGKILL}, Kind{"first run, SIGTERM", Over::Nothing, SIGTERM},
        Kind{"rerun, SIGKILL", Over::CompleteTree, SIGKILL}, Kind{"rerun, SIGTERM", Over::CompleteTree, SIGTERM}}) {
    runKind(t, kind);
  }
  // That moment is a few system calls of each file's write: a kill lands
  // in it in a few trials of a hundred here (2 and 3 of 40 on 15 cores), so
  // the bound only catches a name that outlives its moment.
  EXPECT_LE(t.inFlightLeft, t.perKind / 2) << "hidden whole files left by SIGKILL in reruns";
  if (t.inFlightLeft > 0) std::cout << t.inFlightLeft << " hidden whole file(s) left by SIGKILL in reruns\n";
  if (t.namedLeft > 0)
    std::cout << t.namedLeft << " hidden file(s) of a write without unnamed files left by SIGKILL\n";
}

// Every file with a second link, so that each is rewritten in place; and
// the file system without unnamed files, so that each is made under a
// hidden name. A SIGKILL may leave the write's hidden files (and a file
// that only its complete copy can repair): the next run clears them.
TEST(InterruptedRuns, InPlaceAndNamedLeaveWhatTheNextRunClears) {
  const ChildSignalHeld held;
  TrialsFixture f;
  SCOPED_TRACE("VASK_KILL_SEED=" + std::to_string(f.seed));
  std::cout << "VASK_KILL_SEED=" << f.seed << ", " << f.t.perKind << " kills of each kind\n";
  Trials& t = f.t;
  ASSERT_EQ(t.whole.size(), static_cast<size_t>(kTables + 1));
  t.linked = f.scratch.join("linked");
  t.keep = f.scratch.join("keep");
  fsys::create_directories(t.linked);
  (void)timedRun(t.linked, t.schemaPath);
  for (const auto& [rel, text] : t.whole) {
    const fsys::path keep = fsys::path(t.keep) / rel;
    fsys::create_directories(keep.parent_path());
    fsys::create_hard_link(fsys::path(t.linked) / "out" / rel, keep);
  }
  for (const Kind& kind :
       {Kind{"rerun in place, SIGKILL", Over::LinkedTree, SIGKILL},
        Kind{"rerun in place, SIGTERM", Over::LinkedTree, SIGTERM},
        Kind{"first run without unnamed files, SIGKILL", Over::Nothing, SIGKILL, Way::NoUnnamedFiles},
        Kind{"rerun without unnamed files, SIGKILL", Over::CompleteTree, SIGKILL, Way::NoUnnamedFiles}}) {
    runKind(t, kind);
  }
  std::cout << t.copiesLeft << " hidden file(s) of a rewrite in place, " << t.repairableLeft
            << " file(s) left for their copy to repair, " << t.namedLeft
            << " hidden file(s) of a write without unnamed files, " << t.inFlightLeft
            << " hidden whole file(s) of a replacement, left by SIGKILL\n";
}

}  // namespace
}  // namespace vask::e2e
