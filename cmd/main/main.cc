// The vask command: reads an SQL schema dump and writes Go packages that
// describe its tables.
#include <string_view>
#include <vector>

#include "cmd/main/run_command.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  return vask::runCommand(args);
}
