// The command line of vask: which of its four ways an argument vector takes,
// and the texts that the command line writes itself.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vask::cli {

enum class Way {
  FlagExit,       // the flag parser asked to stop: a help request or a bad flag
  ShowVersion,    // -version was given
  ShowUsageHint,  // too few arguments for a run
  MissingOutDir,  // a run without -o (or with an empty one)
  Generate,       // a run: generate(schemaPath, outDir)
};

struct Command {
  Way way = Way::ShowUsageHint;
  int status = 0;          // FlagExit: the exit status
  std::string errorText;   // FlagExit: what to write to standard error
  std::string schemaPath;  // Generate
  std::string outDir;      // Generate
};

// Decides what argv (program name first, as invoked) asks for. The schema
// path is argv[3] whatever the flags consumed: "vask -o ./db ./schema.sql"
// reads ./schema.sql, but "vask -version=false -o ./db ./schema.sql" reads
// ./db.
Command parseCommandLine(std::span<const std::string_view> argv);

// The three-line version banner, for the given version string and home page.
std::string versionBanner(std::string_view versionString, std::string_view homePage);

inline constexpr std::string_view kUsageHint =
    "Please provide output directory and input schema.\nExample:\n  vask -o ./db ./schema.sql\n\n";
inline constexpr std::string_view kMissingOutDir = "Error: missing output directory path (-o flag required)\n";

}  // namespace vask::cli
