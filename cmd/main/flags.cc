/*
 * Parses arguments in one pass against the table of registered flags, writing each value through
 * the pointer given at registration. Errors go through fail, which puts the usage listing after
 * the message, while a help request returns the listing alone with status 0. Variables set before
 * an error keep their new values, so a caller has to look at Outcome::exit first.
 */
#include "cmd/main/flags.h"

#include <algorithm>
#include <optional>

#include "base/text.h"

namespace vask::flags {
namespace {

constexpr int kBadFlagStatus = 2;

// Boolean values are exactly those of Go's strconv.ParseBool.
std::optional<bool> parseBool(std::string_view value) {
  for (std::string_view t : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (value == t) return true;
  }
  for (std::string_view f : {"0", "f", "F", "FALSE", "false", "False"}) {
    if (value == f) return false;
  }
  // Kept apart from false, so that "-version=yes" or "-version=" is reported instead of read as
  // false.
  return std::nullopt;
}

}  // namespace

// Only the pointer is stored, so *target must still exist when parse runs.
void FlagSet::addString(std::string name, std::string usage, std::string* target) {
  flags_.push_back(Flag{std::move(name), std::move(usage), target});
}

// NOLINTNEXTLINE(readability-non-const-parameter): kept, and parse() sets *target
void FlagSet::addBool(std::string name, std::string usage, bool* target) {
  flags_.push_back(Flag{std::move(name), std::move(usage), target});
}

// The result points into flags_ and is valid only until another flag is added.
const FlagSet::Flag* FlagSet::find(std::string_view name) const {
  for (const Flag& flag : flags_) {
    if (flag.name == name) return &flag;
  }
  return nullptr;
}

Outcome FlagSet::fail(std::string message) const {
  message += '\n';
  message += usage();
  return Outcome{true, kBadFlagStatus, std::move(message)};
}

Outcome FlagSet::parse(std::span<const std::string_view> args) {
  size_t next = 0;
  while (next < args.size()) {
    const std::string_view arg = args[next];
    // A lone "-" is too short to be a flag, so it ends them too.
    if (arg.size() < 2 || arg[0] != '-') break;  // the first non-flag ends the flags
    ++next;
    if (arg == "--") break;

    // One or two dashes are dropped: "--o" gives "o", while "---o" leaves "-o" and is refused
    // below.
    std::string_view name = arg.substr(arg[1] == '-' ? 2 : 1);
    if (name.starts_with('-') || name.starts_with('=')) return fail("bad flag syntax: " + std::string(arg));

    std::string_view value;
    bool hasValue = false;
    // Only the first equals sign splits, so "-o=a=b" sets "a=b". hasValue tells "-o=", an empty
    // value, from "-o", which takes the next argument.
    if (const size_t eq = name.find('='); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasValue = true;
    }

    const Flag* flag = find(name);
    if (!flag) {
      // Reached only when no flag of that name is registered, so a registered "h" or "help" would
      // take precedence.
      if (name == "help" || name == "h") return Outcome{true, 0, usage()};
      return fail("flag provided but not defined: -" + std::string(name));
    }

    if (bool* const* target = std::get_if<bool*>(&flag->target)) {
      if (!hasValue) {
        **target = true;
        continue;
      }
      const std::optional<bool> parsed = parseBool(value);
      if (!parsed) {
        return fail("invalid boolean value " + text::goQuote(value) + " for -" + std::string(name) + ": parse error");
      }
      **target = *parsed;
      continue;
    }

    // A text flag takes the next argument whatever it looks like, so
    // "-o -version" sets the output directory to "-version".
    if (!hasValue) {
      if (next == args.size()) return fail("flag needs an argument: -" + std::string(name));
      value = args[next++];
    }
    *std::get<std::string*>(flag->target) = std::string(value);
  }
  return Outcome{};
}

std::string FlagSet::usage() const {
  std::vector<const Flag*> sorted;
  sorted.reserve(flags_.size());
  for (const Flag& flag : flags_) sorted.push_back(&flag);
  // Sorts pointers, which leaves flags_ itself in order of registration.
  std::sort(sorted.begin(), sorted.end(), [](const Flag* a, const Flag* b) { return a->name < b->name; });

  std::string out = "Usage of " + programName_ + ":\n";
  for (const Flag* flag : sorted) {
    out += "  -";
    out += flag->name;
    if (std::holds_alternative<std::string*>(flag->target)) out += " string";
    // No default is noted: every flag defaults to the empty value of its kind.
    out += "\n    \t";
    out += flag->usage;
    out += '\n';
  }
  return out;
}

}  // namespace vask::flags
