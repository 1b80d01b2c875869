#include "cmd/main/command_line.h"

#include "cmd/main/flags.h"

namespace vask::cli {
namespace {

// The program name, -o, the output directory and the schema path.
constexpr size_t kRunArgCount = 4;
constexpr size_t kSchemaPathIndex = 3;

}  // namespace

Command parseCommandLine(std::span<const std::string_view> argv) {
  // An empty vector is not something a shell can produce; it is read as a
  // bare "vask".
  const std::string programName(argv.empty() ? std::string_view("vask") : argv[0]);
  const std::span<const std::string_view> args = argv.empty() ? argv : argv.subspan(1);

  std::string outDir;
  bool showVersion = false;
  flags::FlagSet flagSet(programName);
  flagSet.addString("o", "-o as output directory path", &outDir);
  flagSet.addBool("version", "show version information", &showVersion);

  Command command;
  if (flags::Outcome outcome = flagSet.parse(args); outcome.exit) {
    command.way = Way::FlagExit;
    command.status = outcome.status;
    command.errorText = std::move(outcome.errorText);
  } else if (showVersion) {
    command.way = Way::ShowVersion;
  } else if (argv.size() < kRunArgCount) {
    command.way = Way::ShowUsageHint;
  } else if (outDir.empty()) {
    command.way = Way::MissingOutDir;
  } else {
    command.way = Way::Generate;
    command.schemaPath = std::string(argv[kSchemaPathIndex]);
    command.outDir = std::move(outDir);
  }
  return command;
}

std::string versionBanner(std::string_view versionString, std::string_view homePage) {
  std::string banner = "vask ";
  banner += versionString;
  banner += "\nVask - Schema code generator\n";
  banner += homePage;
  banner += '\n';
  return banner;
}

}  // namespace vask::cli
