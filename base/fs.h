// File-system operations whose errors read as Go programs print them on the
// system at hand: "open db/schema.go: permission denied" on Linux, "open
// db\schema.go: Access denied." on Windows: the operation, the path as the
// caller gave it, and the system's own reason. One interface; the
// implementations are fs_posix.cc with write_file_posix.cc, and
// fs_windows.cc with write_file_windows.cc, chosen by base/CMakeLists.txt.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "base/error.h"

namespace vask::fs {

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

// Writes data to the file at path as opening it with truncation and writing
// would, with everything such a rewrite keeps, and never half done. On
// POSIX (write_file_posix.cc; Windows' counterpart, write_file_windows.cc,
// says how it does the same there): a new file is written into an unnamed
// file in its directory and linked to its name once complete (a hidden
// temporary file where the file system has no unnamed ones, removed again
// by a SIGINT, SIGTERM or SIGHUP), so that it appears whole or not at all;
// it gets the bits 0644 less the umask. An
// existing regular file is replaced by a complete new file renamed over it
// where the new file can take its single link, owner, group, bits and
// extended attributes (ACLs with them) in a directory that lets the rename
// happen; otherwise, or when the replacement meets an error that only it
// meets (EACCES, EPERM, EROFS, ENOSPC, EDQUOT, EBUSY, EXDEV, EMLINK, and
// ENOSYS or EOPNOTSUPP from a call the file system lacks), it is rewritten
// in place, its earlier content kept (in memory, and in a hidden copy beside
// it where the directory allows) and written back when the rewrite fails.
// Symbolic links are followed by the system, not here: the path is opened
// and the open file asked what it is and where it lies, and what is not a
// regular file (a device, a FIFO, a standard stream) is written through,
// with the system's own errors. Errors name path, never a temporary file,
// and nothing of the write's own is left behind; the one exception is a
// file of its own that cannot be removed again (a copy of earlier content
// that could not be put back, or a new file): it is kept, and the error
// names it. What a kill that no handler sees can leave beside the target
// (its hidden files, base/leftover_names.h) the next write of the same
// target clears. The target and the files beside it are named relative to
// a descriptor of their directory, so that a path the system takes is never
// made too long on the way; a path that opening it whole would refuse
// (PATH_MAX bytes or more) is refused as that open refuses it.
Status writeFile(const std::string& path, std::string_view data);

}  // namespace vask::fs
