/*
 * Forks the calling process, runs the command in the child under the fault plan, and rebuilds the
 * outcome in the parent. The two sides communicate only through the wait status and three files in
 * scratchDir. The child writes its event log after the command returns, so a command killed midway
 * yields captured output but no events.
 */
#include "tests/fault/forked_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

#include "cmd/main/run_command.h"

namespace vask::fault {
namespace {

// A file that is missing or cannot be opened reads as an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The child's side: no test framework calls, and _exit so that nothing of
// the parent (buffers, atexit handlers) runs twice.
[[noreturn]] void child(const std::vector<std::string>& args, const std::string& workDir,
                        const std::string& scratchDir, const FaultPlan& plan) {
  const int out = ::open((scratchDir + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open((scratchDir + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Both streams are opened before chdir but the event log after it, so scratchDir must be an
  // absolute path. A setup failure reaches the parent as exit status 125.
  if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(workDir.c_str()) != 0) {
    ::_exit(125);
  }
  ::close(out);
  ::close(err);

  std::vector<std::string_view> argv{"vask"};
  argv.insert(argv.end(), args.begin(), args.end());
  fs::faults::failAt(plan.n, plan.errnum, plan.mode);
  if (plan.then != 0) fs::faults::alsoFailAt(plan.then, plan.thenErrnum, plan.thenMode);
  const int status = vask::runCommand(argv);
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): a copy, as reset() clears what events() refers to
  const std::vector<fs::faults::Event> events = fs::faults::events();
  fs::faults::reset();

  std::ofstream log(scratchDir + "/events", std::ios::binary | std::ios::trunc);
  for (const fs::faults::Event& e : events) {
    log << static_cast<int>(e.op) << ' ' << e.faulted << ' ' << e.path << '\n';
  }
  // Closing first flushes the log, so a failed write shows in the stream state; _exit runs no
  // destructors and would drop buffered text.
  log.close();
  ::_exit(log ? status : 125);
}

std::vector<fs::faults::Event> readEvents(const std::string& path) {
  std::vector<fs::faults::Event> events;
  std::istringstream in(slurp(path));
  int op = 0;
  bool faulted = false;
  std::string rest;
  // The line "3 1 a b" gives op 3, faulted true and rest " a b"; substr(1) drops the separator and
  // keeps spaces within the path.
  while (in >> op >> faulted && std::getline(in, rest)) {
    events.push_back({static_cast<fs::faults::Op>(op), rest.substr(1), faulted});
  }
  return events;
}

}  // namespace

ForkedRun runForked(const std::vector<std::string>& args, const std::string& workDir, const std::string& scratchDir,
                    const FaultPlan& plan) {
  std::remove((scratchDir + "/events").c_str());  // a child that dies must not leave an old log to read
  std::fflush(nullptr);                           // nothing buffered by the test may be written twice
  const pid_t pid = ::fork();
  if (pid == 0) child(args, workDir, scratchDir, plan);
  ForkedRun run;
  // A failed fork returns the defaults, status -1 and signal 0, as does a failed wait.
  if (pid < 0) return run;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return run;
  }
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.out = slurp(scratchDir + "/stdout");
  run.err = slurp(scratchDir + "/stderr");
  run.events = readEvents(scratchDir + "/events");
  return run;
}

}  // namespace vask::fault
