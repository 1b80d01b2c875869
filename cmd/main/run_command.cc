// Only this file writes to the console and chooses the exit status.
#include "cmd/main/run_command.h"

#include <new>
#include <string>

#include "cmd/generate/generate.h"
#include "cmd/main/command_line.h"
#include "cmd/main/console.h"
#include "cmd/version/build_settings.h"
#include "cmd/version/version.h"

namespace vask {

namespace {

int run(std::span<const std::string_view> argv) {
  const cli::Command command = cli::parseCommandLine(argv);

  switch (command.way) {
    case cli::Way::FlagExit:
      console::writeErr(command.errorText);
      return command.status;
    case cli::Way::ShowVersion:
      console::writeOut(cli::versionBanner(GetVersionString(), kHomePage));
      return 0;
    case cli::Way::ShowUsageHint:
      console::writeOut(cli::kUsageHint);
      return 0;
    case cli::Way::MissingOutDir:
      console::writeErr(cli::kMissingOutDir);
      return 1;
    case cli::Way::Generate:
      if (const Status status = generate(command.schemaPath, command.outDir); !status) {
        console::writeErr("Error: " + status.error().message() + "\n");
        return 1;
      }
      return 0;
  }
  return 1;  // not reached: the switch covers every way
}

}  // namespace

// Memory that runs out ends the run like any other failure, with one line
// that needs no memory of its own; every file write has put back or removed
// what it had started by the time the exception arrives here.
int runCommand(std::span<const std::string_view> argv) {
  console::prepare();
  try {
    return run(argv);
  } catch (const std::bad_alloc&) {
    console::writeErr("Error: out of memory\n");
    return 1;
  }
}

}  // namespace vask
