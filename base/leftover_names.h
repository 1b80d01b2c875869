// The names of the hidden files that a write keeps beside its target for a
// moment, the same on every system (what each holds, and what a later run
// does with it: base/leftovers_posix.h, base/write_file_windows.cc):
// ".NAME.vask-new" for what is not complete yet, ".NAME.vask-old" for the
// complete copy of NAME's earlier content during a rewrite in place.
#pragma once

#include <string>
#include <string_view>

namespace vask::fs::leftovers {

// How a name's length is measured against the limit of 255 on one name.
enum class NameRule {
  // Its bytes, as NAME_MAX counts them; a long name is cut at any byte.
  Bytes,
  // The bytes of the name as Windows stores it, each byte that is not valid
  // UTF-8 having become U+FFFD (three bytes): never fewer than the UTF-16
  // units that NTFS, exFAT and FAT's long names count, and what a Unix file
  // system that Wine writes to counts. A long name is cut between whole
  // characters, so the name keeps no broken one.
  StoredUtf16,
};

// The platform's rule: StoredUtf16 on Windows, Bytes elsewhere.
#ifdef _WIN32
inline constexpr NameRule kPlatformRule = NameRule::StoredUtf16;
#else
inline constexpr NameRule kPlatformRule = NameRule::Bytes;
#endif

// "." + target + suffix (ASCII) where that fits 255 by rule; for a target too long
// for it, a prefix of at most 200 of the target followed by a hash of the
// whole target, so that two long names never share one.
std::string hiddenName(std::string_view target, std::string_view suffix, NameRule rule);

// The names for the target name (a directory entry, not a path), by the
// platform's rule.
std::string newName(const std::string& target);
std::string copyName(const std::string& target);

}  // namespace vask::fs::leftovers
