// Every file operation of a three-table run, made to fail in turn: whatever
// fails, the run says so in one line and the tree holds no damaged file.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "base/fs_faults_posix.h"
#include "tests/e2e/temp_dir.h"
#include "tests/fault/forked_run.h"

namespace vask::fault {
namespace {

namespace fsys = std::filesystem;
using fs::faults::Event;
using fs::faults::Mode;
using fs::faults::Op;

// Over an earlier tree, users is replaced, order_items is new in a
// directory that exists and people is new in a directory that does not
// exist yet.
const std::string kSchema =
    "CREATE TABLE users (\n"
    "  id uuid PRIMARY KEY,\n"
    "  email text NOT NULL\n"
    ");\n"
    "\n"
    "CREATE TABLE order_items (\n"
    "  id bigint,\n"
    "  order_id bigint,\n"
    "  price numeric(10,2)\n"
    ");\n"
    "\n"
    "CREATE TABLE people (\n"
    "  name text\n"
    ");\n";

struct Entry {
  bool dir = false;
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  std::string content;              // of a file, read through a link
  std::pair<dev_t, ino_t> inode;    // of the entry itself, to tell hard links
  std::pair<dev_t, ino_t> reached;  // of the file a link leads to (the entry's own otherwise)
};
using Tree = std::map<std::string, Entry>;  // by path below the root

Tree snapshot(const std::string& root) {
  Tree tree;
  for (const auto& item : fsys::recursive_directory_iterator(root)) {
    struct stat st;
    if (::lstat(item.path().c_str(), &st) != 0) continue;
    Entry& e = tree[item.path().lexically_relative(root).string()];  // a link is an entry of its own
    e.dir = S_ISDIR(st.st_mode);
    e.mode = st.st_mode & 07777;
    e.uid = st.st_uid;
    e.gid = st.st_gid;
    e.inode = {st.st_dev, st.st_ino};
    e.reached = e.inode;
    if (S_ISLNK(st.st_mode) && ::stat(item.path().c_str(), &st) == 0) e.reached = {st.st_dev, st.st_ino};
    if (!e.dir) e.content = e2e::readFile(item.path().string());
  }
  return tree;
}

// The text with the time of its header line blanked, so that files of two
// runs compare equal.
std::string timeless(std::string text) {
  const size_t lineEnd = text.find('\n');
  const size_t on = text.find(" on ");
  if (lineEnd != std::string::npos && on < lineEnd && on + 4 + 19 <= lineEnd) text.replace(on + 4, 19, "<time>");
  return text;
}

void put(const std::string& path, const std::string& content) {
  fsys::create_directories(fsys::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// An output tree left by an earlier run of another schema. schema.go has
// bits of its own, and for root an owner of its own, which its replacement
// must keep; users.go is a link into a directory beside the tree, through
// which it is replaced.
void seedEarlierRun(const std::string& work) {
  put(work + "/db/schema.go", "// earlier registry\npackage db\n");
  ::chmod((work + "/db/schema.go").c_str(), 0600);
  if (::geteuid() == 0) (void)!::chown((work + "/db/schema.go").c_str(), 65534, 65534);
  put(work + "/shared/users.go", "// earlier users\npackage user\n");
  fsys::create_directories(work + "/db/user");
  fsys::create_symlink("../../shared/users.go", work + "/db/user/users.go");
  fsys::create_directories(work + "/db/orderitem");
}

// An earlier tree whose users.go (with bits of its own) and schema.go each
// have a second hard link outside it: both are rewritten in place. The
// earlier schema.go is longer than the new one, so that a rewrite stopped
// before its final truncation leaves a mix, which must not stay.
void seedLinkedRun(const std::string& work) {
  put(work + "/db/schema.go", "// earlier registry\n// " + std::string(3000, 'x') + "\npackage db\n");
  put(work + "/db/user/users.go", "// earlier users\npackage user\n");
  ::chmod((work + "/db/user/users.go").c_str(), 0640);
  fsys::create_directories(work + "/keep");
  fsys::create_hard_link(work + "/db/schema.go", work + "/keep/schema.go");
  fsys::create_hard_link(work + "/db/user/users.go", work + "/keep/users.go");
}

struct Scenario {
  const char* name;
  const char* outDir;
  void (*seed)(const std::string& work);
};

const Scenario kScenarios[] = {
    {"rerun into an earlier tree", "db", seedEarlierRun},
    {"fresh tree with a missing parent", "out/db", nullptr},
    {"rerun over hard-linked files", "db", seedLinkedRun},
};

// The errors that send a write down another path rather than end it: no
// unnamed files on this file system (a named temporary file instead), and
// the refusals that only a replacement meets (the file is rewritten in
// place instead). A run that takes such a path is faulted again at each of
// its later operations.
std::vector<FaultPlan> branchingPlansFor(size_t n, const Event& event) {
  std::vector<FaultPlan> plans;
  switch (event.op) {
    case Op::Openat:
      // Only the open of a new file in a directory ("DIR/.") branches so.
      if (event.path.ends_with("/.")) {
        plans.push_back({n, EOPNOTSUPP, Mode::Fail});
        plans.push_back({n, EACCES, Mode::Fail});
      }
      break;
    case Op::Linkat:
      plans.push_back({n, EPERM, Mode::Fail});
      break;
    case Op::Renameat:
      plans.push_back({n, EBUSY, Mode::Fail});
      plans.push_back({n, EXDEV, Mode::Fail});
      break;
    case Op::Fchown:
    case Op::Fsetxattr:
      plans.push_back({n, EPERM, Mode::Fail});
      break;
    case Op::Faccessat:
      // The look before a replacement says no: the open decides.
      plans.push_back({n, EACCES, Mode::Fail});
      break;
    case Op::Llistxattr:
      // No extended attributes on this file system.
      plans.push_back({n, ENOTSUP, Mode::Fail});
      break;
    case Op::Fchmod:
      plans.push_back({n, ENOSYS, Mode::Fail});  // no chmod on the file system: vfat through FUSE
      break;
    default:
      break;
  }
  return plans;
}

constexpr size_t kBranchWindow = 16;

bool isBranching(const FaultPlan& plan, const Event& event) {
  const std::vector<FaultPlan> plans = branchingPlansFor(plan.n, event);
  return std::any_of(plans.begin(), plans.end(),
                     [&](const FaultPlan& p) { return p.errnum == plan.errnum && p.mode == plan.mode; });
}

// The ways to fail the operation op, after a plain EIO: the errno its
// caller branches on (as a race with another process would give it), a
// disk that fills up halfway through a write or is full from it on (every
// later write and truncation failing too), an interrupted transfer, and
// a SIGTERM that ends the run just before the call.
std::vector<FaultPlan> plansFor(size_t n, const Event& event) {
  const Op op = event.op;
  std::vector<FaultPlan> plans{{n, EIO, Mode::Fail}};
  if (op == Op::Open || op == Op::Openat || op == Op::Mkdir || op == Op::Linkat) {
    plans.push_back({n, EEXIST, Mode::Fail});
  }
  for (const FaultPlan& p : branchingPlansFor(n, event)) plans.push_back(p);
  if (op == Op::Stat || op == Op::Lstat || op == Op::Fstatat) plans.push_back({n, ENOENT, Mode::Fail});
  if (op == Op::Write || op == Op::Pwrite) {
    plans.push_back({n, ENOSPC, Mode::ShortWrite});
    plans.push_back({n, ENOSPC, Mode::DiskFull});
  }
  if (op == Op::Read || op == Op::Write || op == Op::Pwrite) plans.push_back({n, 0, Mode::Interrupted});
  plans.push_back({n, 0, Mode::Terminated});
  return plans;
}

std::string describe(Mode mode, int errnum) {
  switch (mode) {
    case Mode::Interrupted:
      return "EINTR";
    case Mode::Terminated:
      return "SIGTERM";
    case Mode::ShortWrite:
      return std::string("short, then ") + strerrorname_np(errnum);
    case Mode::DiskFull:
      return std::string("full from here, ") + strerrorname_np(errnum);
    case Mode::Fail:
      break;
  }
  return strerrorname_np(errnum);
}

std::string describe(const FaultPlan& plan) { return describe(plan.mode, plan.errnum); }

// The operations that rewrite a file in place: a fault in one of them
// makes the run put the earlier content back, and those operations are
// then failed as well. The close that ends the rewrite comes right after
// its ftruncate, or its last write where the file is not cut.
bool rewritesInPlace(const std::vector<Event>& events, size_t n) {
  const Event& e = events[n - 1];
  return e.op == Op::Pwrite || e.op == Op::Ftruncate ||
         (e.op == Op::Close && n > 1 && (events[n - 2].op == Op::Ftruncate || events[n - 2].op == Op::Pwrite) &&
          events[n - 2].path == e.path);
}

// The copy of earlier content that a failed run names as kept: after
// "kept in" when it could not be put back, or as the file that could not
// be removed. Empty when the error names none.
std::string keptCopy(const std::string& err) {
  const std::string keptIn = "; the earlier content is kept in ";
  if (const size_t at = err.find(keptIn); at != std::string::npos) {
    return err.substr(at + keptIn.size(), err.find('\n') - at - keptIn.size());
  }
  const std::string remove = "Error: remove ";
  if (err.starts_with(remove)) return err.substr(remove.size(), err.find(": ", remove.size()) - remove.size());
  return "";
}

// The file that a hidden file of a write, ".NAME.vask-old" (a copy of its
// earlier content) or ".NAME.vask-new", was made for: DIR/NAME.
std::string originalOf(const std::string& copy) {
  const size_t slash = copy.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : copy.substr(0, slash + 1);
  const std::string name = copy.substr(dir.size());
  if (!name.starts_with(".") || !(name.ends_with(".vask-old") || name.ends_with(".vask-new"))) return "";
  return dir + name.substr(1, name.size() - 10);
}

// Whether the error line is that of the open or read of a copy that a
// killed rewrite may have left: it names the copy, which need not exist.
bool failedOnLeftCopy(const std::string& err) {
  return (err.starts_with("Error: open ") || err.starts_with("Error: read ")) &&
         err.find(".vask-old: ") != std::string::npos;
}

// What is wrong with the tree and console after one faulted run, given the
// tree before it and the tree that a clean run gives.
std::vector<std::string> faultsOf(const ForkedRun& run, const FaultPlan& plan, const Tree& before, const Tree& clean,
                                  const Tree& after, const std::string& registryPath) {
  std::vector<std::string> found;
  auto problem = [&](std::string what) { found.push_back(std::move(what)); };
  // A terminated run ends in its signal handler, with no word and no log
  // of its operations.
  const bool terminated = plan.mode == Mode::Terminated || (plan.then != 0 && plan.thenMode == Mode::Terminated);
  if (terminated) {
    if (run.signal != SIGTERM) problem("not ended by SIGTERM but with status " + std::to_string(run.status));
    if (!run.err.empty()) problem("standard error: " + run.err);
  } else {
    if (run.signal != 0) problem("killed by signal " + std::to_string(run.signal));
    if (run.status != 0 && run.status != 1) problem("exit status " + std::to_string(run.status));
    if (plan.n > run.events.size() || !run.events[plan.n - 1].faulted) problem("the fault was not injected");
    if (plan.then != 0 && (plan.then > run.events.size() || !run.events[plan.then - 1].faulted)) {
      problem("the second fault was not injected");
    }
  }
  if (!run.out.empty()) problem("standard output: " + run.out);

  // The owner is kept only where the system allows it, so a refused
  // change of owner leaves the replacement with the runner's.
  const bool ownerMayDiffer = plan.n <= run.events.size() && run.events[plan.n - 1].op == Op::Fchown;
  auto same = [&](const Entry& a, const Entry& b, bool timeOfHeaderMayDiffer) {
    return a.dir == b.dir && a.mode == b.mode && (ownerMayDiffer || (a.uid == b.uid && a.gid == b.gid)) &&
           (timeOfHeaderMayDiffer ? timeless(a.content) == timeless(b.content) : a.content == b.content);
  };
  auto isNew = [&](const std::string& path, const Entry& e) {
    const auto it = clean.find(path);
    return it != clean.end() && same(e, it->second, true);
  };
  if (run.status == 0) {
    if (!run.err.empty()) problem("success with standard error: " + run.err);
    for (const auto& [path, e] : after) {
      if (!clean.contains(path)) problem("success with the extra entry " + path);
      if (!isNew(path, e)) problem("success with " + path + " not as a clean run writes it");
    }
    for (const auto& [path, e] : clean) {
      if (!after.contains(path)) problem("success without " + path);
    }
    return found;
  }

  if (plan.mode == Mode::Interrupted) problem("an interrupted call was not retried");
  const bool oneErrorLine = run.err.starts_with("Error: ") && run.err.ends_with("\n") &&
                            std::count(run.err.begin(), run.err.end(), '\n') == 1;
  if (!oneErrorLine && !terminated) problem("standard error is not one error line: " + run.err);

  // A copy of earlier content that could not be put back or removed is
  // kept, and named; it must hold that content whole. Its file (where the
  // path is a link, the file it leads to) may then hold anything, if the
  // content could not be put back.
  std::string copy = keptCopy(run.err);
  if (terminated && plan.then != 0) {
    // Terminated after a failed close, which leaves the content in doubt
    // until it is put back, the copy stays, unnamed.
    for (const auto& [path, e] : after) {
      if (!before.contains(path) && !clean.contains(path) && !originalOf(path).empty()) copy = path;
    }
  }
  const bool restoreFailed = run.err.find("; the earlier content is kept in ") != std::string::npos;
  if (restoreFailed && plan.then != 0 && plan.thenMode == Mode::Interrupted) {
    problem("an interrupted call of the put-back was not retried");
  }
  // A file of the run's own that could not be removed again is named by a
  // "remove" error; it holds the earlier content of its file whole (a copy
  // of it), or the new content whole (a replacement that was refused).
  // A file beside a link's target is named by its absolute path.
  if (copy.starts_with("/")) {
    for (const auto& [path, e] : after) {
      if (copy.ends_with("/" + path)) copy = path;
    }
  }
  const std::string original = originalOf(copy);
  if (!copy.empty()) {
    const auto kept = after.find(copy), earlier = before.find(original), fresh = clean.find(original);
    const bool holdsEarlier =
        earlier != before.end() && kept != after.end() && kept->second.content == earlier->second.content;
    const bool holdsNew = fresh != clean.end() && kept != after.end() &&
                          timeless(kept->second.content) == timeless(fresh->second.content) && !restoreFailed;
    if (original.empty() || (!holdsEarlier && !holdsNew)) {
      problem("the error names " + copy + ", which holds neither the earlier nor the new content of " + original +
              ": " +
              (kept == after.end()
                   ? std::string("(missing)")
                   : kept->second.content + "] vs [" +
                         (earlier == before.end() ? std::string("none") : earlier->second.content) + "]"));
    }
  } else if (run.err.find(".vask-") != std::string::npos && !failedOnLeftCopy(run.err)) {
    problem("the error names a temporary file");
  }
  for (const auto& [path, e] : after) {
    if (!before.contains(path) && !clean.contains(path) && path != copy) problem("left behind: " + path);
  }
  for (const auto& [path, e] : before) {
    const auto it = after.find(path);
    if (it == after.end()) {
      problem("missing: " + path);
    } else if (it->second.dir != e.dir) {
      problem("changed kind: " + path);
    } else if (!e.dir && !same(it->second, e, false) && !isNew(path, it->second) &&
               !(restoreFailed && before.contains(original) && it->second.reached == before.at(original).reached)) {
      problem("neither the earlier nor the new file: " + path);
    }
  }
  for (const auto& [path, e] : clean) {
    const auto it = after.find(path);
    if (!before.contains(path) && it != after.end() && !isNew(path, it->second)) {
      problem("incomplete new file: " + path);
    }
  }
  // The registry file goes last, so a failed run never replaces it.
  const auto earlier = before.find(registryPath), now = after.find(registryPath);
  const bool registryKept = earlier == before.end()
                                ? now == after.end()
                                : now != after.end() && now->second.content == earlier->second.content;
  // Unless its earlier content is in the copy that the error names: the
  // registry was then written whole, last, and only the copy remained, or
  // neither its rewrite nor the putting back of its content succeeded. A
  // run terminated after the registry was written whole was done.
  const bool registryDone = terminated && now != after.end() && isNew(registryPath, now->second);
  if (!registryKept && original != registryPath && !registryDone) problem("a failed run changed " + registryPath);
  return found;
}

// Hard links stay links: paths that named one file before the run, and
// still exist, name one file after it, whatever the outcome.
std::vector<std::string> separatedLinks(const Tree& before, const Tree& after) {
  std::vector<std::string> found;
  for (const auto& [a, ea] : before) {
    for (const auto& [b, eb] : before) {
      if (a >= b || ea.dir || ea.inode != eb.inode || !after.contains(a) || !after.contains(b)) continue;
      // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once for each pair that was separated
      if (after.at(a).inode != after.at(b).inode) found.push_back("the links " + a + " and " + b + " were separated");
    }
  }
  return found;
}

struct Row {
  const Scenario* scenario;
  FaultPlan plan;
  Event event;
  ForkedRun run;
  std::vector<std::string> faults;
  Event then{};  // the operation of the second fault, if any
};

std::string matrix(const std::vector<Row>& rows) {
  std::ostringstream s;
  for (const Row& r : rows) {
    s << r.scenario->name << " | " << r.plan.n << " | " << fs::faults::opName(r.event.op) << ' ' << r.event.path
      << " | " << describe(r.plan);
    if (r.plan.then != 0) {
      s << ", then " << r.plan.then << " | " << fs::faults::opName(r.then.op) << ' ' << r.then.path << " | "
        << describe(r.plan.thenMode, r.plan.thenErrnum);
    }
    s << " | ";
    if (r.run.status == 0 && r.faults.empty()) {
      s << "absorbed: run succeeded, tree complete";
    } else if (r.run.signal != 0) {
      s << "ended by signal " << r.run.signal << (r.faults.empty() ? ", every file whole" : "");
    } else {
      s << "status " << r.run.status << ", " << r.run.err.substr(0, r.run.err.find('\n'));
    }
    for (const std::string& f : r.faults) s << "\n    FAULT: " << f;
    s << '\n';
  }
  return s.str();
}

std::string summary(const std::vector<Row>& rows) {
  std::map<std::string, std::pair<int, int>> byKind;  // failed or terminated runs, absorbed faults
  for (const Row& r : rows) {
    std::string kind = std::string(fs::faults::opName(r.event.op)) + " " + describe(r.plan);
    if (r.plan.then != 0 && isBranching(r.plan, r.event)) {
      kind = "after " + std::string(fs::faults::opName(r.event.op)) + " " + describe(r.plan) + ": " +
             fs::faults::opName(r.then.op) + " " + describe(r.plan.thenMode, r.plan.thenErrnum);
    } else if (r.plan.then != 0) {
      kind = "restore after a failed rewrite: " + std::string(fs::faults::opName(r.then.op)) + " " +
             describe(r.plan.thenMode, r.plan.thenErrnum);
    }
    auto& counts = byKind[kind];
    (r.run.status == 0 ? counts.second : counts.first)++;
  }
  std::ostringstream s;
  s << rows.size() << " faulted runs\n";
  for (const auto& [kind, counts] : byKind) {
    if (kind.ends_with("SIGTERM")) {
      s << kind << ": " << counts.first << " runs ended by the signal\n";
    } else {
      s << kind << ": " << counts.first << " reported, " << counts.second << " absorbed\n";
    }
  }
  return s.str();
}

// One run of scenario in a fresh directory, with the trees before and after.
struct Trial {
  ForkedRun run;
  Tree before;
  Tree after;
};

Trial runScenario(const Scenario& scenario, const FaultPlan& plan) {
  e2e::TempDir scratch;
  const std::string work = scratch.join("work");
  put(work + "/schema.sql", kSchema);
  if (scenario.seed) scenario.seed(work);
  Trial t;
  t.before = snapshot(work);
  t.run = runForked({"-o", scenario.outDir, "schema.sql"}, work, scratch.path(), plan);
  t.after = snapshot(work);
  return t;
}

TEST(FaultInjection, EveryFailedOperationLeavesWholeFilesAndOneErrorLine) {
  ::umask(022);
  std::vector<Row> rows;
  bool anyFaultFound = false;
  size_t reportedWithInjectedReason = 0;
  for (const Scenario& scenario : kScenarios) {
    SCOPED_TRACE(scenario.name);
    // The clean run: its operations are the ones to fail, and its tree is
    // what every complete replacement must match.
    const Trial clean = runScenario(scenario, {});
    ASSERT_EQ(clean.run.status, 0) << clean.run.err;
    ASSERT_EQ(clean.run.err, "");
    ASSERT_FALSE(clean.run.events.empty());
    for (const auto& [path, e] : clean.before) {
      if (!e.dir && path != "schema.sql") {
        ASSERT_NE(e.content, clean.after.at(path).content) << path;
      }
    }
    const std::string registryPath = fsys::path(scenario.outDir) / "schema.go";

    auto trial = [&](const FaultPlan& plan, const Event& event, const Event& then) {
      Trial t = runScenario(scenario, plan);
      std::vector<std::string> faults = faultsOf(t.run, plan, t.before, clean.after, t.after, registryPath);
      for (std::string& f : separatedLinks(t.before, t.after)) faults.push_back(std::move(f));
      anyFaultFound |= !faults.empty();
      if (plan.then == 0 && plan.errnum == EIO && t.run.err.find("input/output error") != std::string::npos) {
        ++reportedWithInjectedReason;
      }
      rows.push_back({&scenario, plan, event, t.run, std::move(faults), then});
      return t.run;
    };
    for (size_t n = 1; n <= clean.run.events.size(); ++n) {
      const Event& event = clean.run.events[n - 1];
      for (const FaultPlan& plan : plansFor(n, event)) {
        const ForkedRun run = trial(plan, event, {});
        const bool branched = isBranching(plan, event) && run.status == 0;
        if (!branched && (!rewritesInPlace(clean.run.events, n) || run.status == 0)) continue;
        // The put-back that the failure started, or the other path that the
        // refusal sent the write down: each of its operations fails in
        // turn too.
        // A refused step is followed into the rest of that file's write,
        // which takes fewer operations than this window.
        const size_t last = branched ? std::min(run.events.size(), n + kBranchWindow) : run.events.size();
        for (size_t m = n + 1; m <= last; ++m) {
          if (run.events[m - 1].faulted) continue;
          for (const FaultPlan& second : plansFor(m, run.events[m - 1])) {
            FaultPlan both = plan;
            both.then = m;
            both.thenErrnum = second.errnum;
            both.thenMode = second.mode;
            trial(both, event, run.events[m - 1]);
          }
        }
      }
    }
  }
  EXPECT_FALSE(anyFaultFound) << matrix(rows);
  // Guards against a seam that injects nothing, where every run succeeds.
  // A full disk, which every write meets from then on, is counted apart.
  const size_t notTerminated = std::count_if(rows.begin(), rows.end(), [](const Row& r) {
    return r.run.signal == 0 && r.plan.then == 0 && r.plan.mode != Mode::DiskFull;
  });
  EXPECT_GT(reportedWithInjectedReason, notTerminated / 4) << matrix(rows);
  std::cout << summary(rows) << matrix(rows);
}


// A tree that a SIGKILL left in the middle of rewriting schema.go in place
// (it has a second link): the new text over the start of the longer old
// one, the complete copy of the old one beside it, and the unfinished copy
// of a still earlier kill; and users.go's replacement, killed before its
// rename.
const std::string kEarlierRegistry = "// earlier registry\n// " + std::string(3000, 'x') + "\npackage db\n";

void seedKilledRewrite(const std::string& work) {
  put(work + "/db/schema.go", "// Code generated, cut short\n" + kEarlierRegistry.substr(30));
  put(work + "/db/.schema.go.vask-old", kEarlierRegistry);
  put(work + "/db/.schema.go.vask-new", kEarlierRegistry.substr(0, 100));
  put(work + "/db/user/users.go", "// earlier users\npackage user\n");
  put(work + "/db/user/.users.go.vask-new", "// the new users.go, not yet renamed");
  fsys::create_directories(work + "/keep");
  fsys::create_hard_link(work + "/db/schema.go", work + "/keep/schema.go");
}

// The next run takes the complete copy as the file's earlier content: a run
// that succeeds leaves the new text and no hidden file, without a word; a
// run whose rewrite fails puts the copy's text back and removes the copy;
// a copy that cannot be read stops the run before the file is touched.
TEST(FaultInjection, TheNextRunRecoversWhatAKilledRewriteLeft) {
  ::umask(022);
  e2e::TempDir scratch;
  auto run = [&](const FaultPlan& plan) {
    const std::string work = scratch.join("work");
    fsys::remove_all(work);
    put(work + "/schema.sql", kSchema);
    seedKilledRewrite(work);
    Trial t;
    t.before = snapshot(work);
    t.run = runForked({"-o", "db", "schema.sql"}, work, scratch.path(), plan);
    t.after = snapshot(work);
    return t;
  };
  const Trial clean = run({});
  ASSERT_EQ(clean.run.status, 0);
  EXPECT_EQ(clean.run.err, "");
  for (const auto& [path, e] : clean.after) EXPECT_EQ(path.find(".vask-"), std::string::npos) << path;
  EXPECT_TRUE(clean.after.at("db/schema.go").content.starts_with("// Code generated by "));
  EXPECT_EQ(clean.after.at("db/schema.go").inode, clean.after.at("keep/schema.go").inode);
  auto nth = [&](Op op, const std::string& path) -> size_t {
    for (size_t n = 1; n <= clean.run.events.size(); ++n) {
      if (clean.run.events[n - 1].op == op && clean.run.events[n - 1].path == path) return n;
    }
    ADD_FAILURE() << "no " << fs::faults::opName(op) << " " << path;
    return 0;
  };
  struct Case {
    Op op;
    const char* path;
    const char* error;
    bool copyStays;  // and schema.go as the kill left it; else it holds the earlier text again
  };
  const Case cases[] = {
      {Op::Pwrite, "db/schema.go", "Error: write db/schema.go: input/output error\n", false},
      {Op::Ftruncate, "db/schema.go", "Error: truncate db/schema.go: input/output error\n", false},
      {Op::Openat, "db/.schema.go.vask-old", "Error: open db/.schema.go.vask-old: input/output error\n", true},
      {Op::Read, "db/.schema.go.vask-old", "Error: read db/.schema.go.vask-old: input/output error\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(fs::faults::opName(c.op)) + " " + c.path);
    const Trial t = run({nth(c.op, c.path), EIO});
    EXPECT_EQ(t.run.status, 1);
    EXPECT_EQ(t.run.err, c.error);
    const std::string& schema = t.after.at("db/schema.go").content;
    EXPECT_EQ(schema, c.copyStays ? t.before.at("db/schema.go").content : kEarlierRegistry);
    EXPECT_EQ(t.after.contains("db/.schema.go.vask-old"), c.copyStays);
    EXPECT_EQ(t.after.at("db/schema.go").inode, t.after.at("keep/schema.go").inode);
  }
}

}  // namespace
}  // namespace vask::fault
