// Views of a generated tree that end-to-end tests compare as plain text.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vask::e2e {

// Every entry below root, one line each in path order: "d 0755 user" for a
// directory, "f 0644 user/users.go" for a file (mode bits in octal).
std::string listTree(const std::string& root);

// A listing of listTree with the bits of every directory set to dirMode and
// those of every regular file to fileMode: the same entries as they look
// when written with these bits.
std::string withModes(const std::string& listing, mode_t dirMode, mode_t fileMode);

// text with the time of every header line replaced by "<time>", so that runs
// at different moments compare equal. Fails the test when a file does not
// start with a well-formed header line.
std::string withoutTimestamps(const std::string& text);

// text with the version string and the time of its header line replaced by
// "<version>" and "<time>", for files written by another build of vask.
std::string withoutVersionAndTime(const std::string& text);

// The lines of text; a final line feed ends the last line instead of
// starting an empty one.
std::vector<std::string> linesOf(const std::string& text);

}  // namespace vask::e2e
