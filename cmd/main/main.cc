// The vask command: reads an SQL schema dump and writes Go packages that
// describe its tables. Only this file writes to the console and chooses the
// exit status.
#include <string>
#include <string_view>
#include <vector>

#include "cmd/generate/generate.h"
#include "cmd/main/command_line.h"
#include "cmd/main/console.h"
#include "cmd/version/build_settings.h"
#include "cmd/version/version.h"

int main(int argc, char** argv) {
  vask::console::prepare();
  const std::vector<std::string_view> args(argv, argv + argc);
  const vask::cli::Command command = vask::cli::parseCommandLine(args);

  switch (command.way) {
    case vask::cli::Way::FlagExit:
      vask::console::writeErr(command.errorText);
      return command.status;
    case vask::cli::Way::ShowVersion:
      vask::console::writeOut(vask::cli::versionBanner(vask::GetVersionString(), vask::kHomePage));
      return 0;
    case vask::cli::Way::ShowUsageHint:
      vask::console::writeOut(vask::cli::kUsageHint);
      return 0;
    case vask::cli::Way::MissingOutDir:
      vask::console::writeErr(vask::cli::kMissingOutDir);
      return 1;
    case vask::cli::Way::Generate:
      if (const vask::Status status = vask::generate(command.schemaPath, command.outDir); !status) {
        vask::console::writeErr("Error: " + status.error().message() + "\n");
        return 1;
      }
      return 0;
  }
  return 1;  // not reached: the switch covers every way
}
