// The command-line flag parser. It accepts the flag syntax Go programs use:
// one or two dashes, "name=value", "--" to end the flags, and a help request
// by -h or -help. One table of registered flags drives both parsing and the
// usage listing, so the two cannot disagree.
//
// The parser prints nothing and never exits: it tells its caller what to
// write and with which status to end, and only main acts on that.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vask::flags {

// What the caller does once parsing has stopped.
struct Outcome {
  bool exit = false;      // false: go on with the parsed values
  int status = 0;         // exit status when exit is set: 0 for help, 2 for a bad flag
  std::string errorText;  // what to write to standard error before exiting
};

class FlagSet {
 public:
  // programName is shown in the usage listing exactly as given (argv[0]).
  explicit FlagSet(std::string programName) : programName_(std::move(programName)) {}

  // Registers a text flag, which takes a value, bound to *target.
  void addString(std::string name, std::string usage, std::string* target);
  // Registers a boolean flag, which never takes the next argument, bound to
  // *target.
  void addBool(std::string name, std::string usage, bool* target);

  // Parses args (the arguments after the program name) until the first
  // argument that is not a flag, "--", or the end. Bound variables receive
  // their values as they are parsed; a flag given twice keeps the later one.
  Outcome parse(std::span<const std::string_view> args);

  // "Usage of PROGRAM:" and one entry per flag, in byte order of the names.
  std::string usage() const;

 private:
  struct Flag {
    std::string name;
    std::string usage;
    std::variant<std::string*, bool*> target;
  };

  const Flag* find(std::string_view name) const;
  Outcome fail(std::string message) const;

  std::string programName_;
  std::vector<Flag> flags_;
};

}  // namespace vask::flags
