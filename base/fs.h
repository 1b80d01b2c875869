// File-system operations whose errors read as Go programs print them:
// "open db/schema.go: permission denied", the operation, the path as the
// caller gave it, and the system's reason with a lower-case first letter.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "base/error.h"

namespace vask::fs {

Error pathError(std::string_view op, std::string_view path, int errnum);

// The whole content of the file at path.
Result<std::string> readFile(const std::string& path);

// True when a status query of path says that it does not exist; false when
// it exists or the query failed for any other reason.
bool isMissing(const std::string& path);

// Creates the directory path and every missing parent, element by element as
// the path is written (so a/../b creates a too), each with the bits perm.
// An existing directory is no error.
Status mkdirAll(const std::string& path, mode_t perm);

// Creates the one directory path.
Status makeDir(const std::string& path, mode_t perm);

// Replaces the file at path with data, whole or not at all: for an existing
// file the bytes go to a new temporary file in the target's directory, which
// is renamed over the target only once everything is written; an existing
// file with several hard links is rewritten in place instead, so that every
// link sees the new content, after a copy of its earlier content beside it,
// which is written back when the rewrite fails. A file that does not exist
// yet is created exclusively and written in place, and removed again when
// that fails or a terminating signal (SIGINT, SIGTERM, SIGHUP) arrives; only
// a kill that cannot be caught can leave it partial, and then no earlier
// content is lost. The target, the files beside it and the targets of
// symbolic links are named relative to a descriptor of their directory, so
// a path that the system takes is never made too long on the way.
// A new file gets the bits 0644 (less the umask), an existing one keeps its
// own bits (or, when they cannot be set, the file itself: "chmod PATH:
// ..."), a symbolic link is written through, and a file that may not be
// opened for writing is refused as opening it would be. Errors name path,
// never the temporary file, and no temporary file is left behind; the one
// exception is a copy that still holds earlier content when it cannot be
// put back or removed: it is kept, and the error names it.
Status writeFile(const std::string& path, std::string_view data);

}  // namespace vask::fs
