// The Go toolchain as the tests run it: go, gofmt and the format oracle
// (format_oracle/main.go), each with an environment of its own below the
// build directory, offline.
#pragma once

#include <string>
#include <vector>

namespace vask::gotools {

// Whether the build found the Go toolchain; without it the other functions
// must not be called.
bool available();

// Absolute paths of the programs.
const char* goProgram();
const char* gofmtProgram();
const char* formatOracleProgram();

// The variables the Go tools run with: caches, GOPATH and HOME below the
// build directory, no proxy, no checksum database, modules on.
std::vector<std::string> environment();

struct ToolResult {
  int status = -1;  // the exit status, or -1 when the program did not exit
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs argv (argv[0] an absolute path) in workDir, standard input from
// /dev/null, with environment() and PATH. A program that runs for more than
// five minutes is killed.
ToolResult run(const std::vector<std::string>& argv, const std::string& workDir);

}  // namespace vask::gotools
