// The vask command: reads an SQL schema dump and writes Go packages that
// describe its tables.
#include <string>
#include <string_view>
#include <vector>

#include "cmd/main/arguments.h"
#include "cmd/main/run_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = vask::programArguments(argc, argv);
  const std::vector<std::string_view> args(arguments.begin(), arguments.end());
  return vask::runCommand(args);
}
