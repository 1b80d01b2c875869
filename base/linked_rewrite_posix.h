// The rewrite of an existing regular file in place, for files that a
// replacement by a new file would change in more than their content: a file
// with more than one hard link (a rename would leave the other links with
// the old content), and a file whose owner, group, attributes or directory a
// new file cannot take over. Its earlier content is read first and written
// back if the rewrite fails; a copy of it goes to a hidden file beside it
// too, where the directory takes one, complete before the file is touched
// and removed only after the rewrite's last call, so that a kill that no
// handler can catch loses nothing either: the next rewrite of the file takes
// that copy as its earlier content (base/leftovers_posix.h).
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "base/target_dir_posix.h"

namespace vask::fs {

// Rewrites the regular file dir.name() in dir (following symbolic links as
// opening it does) with data, path naming it in errors; a file that may not
// be opened for writing is refused with the error of that open. On success
// the file holds data and the copy is gone; on failure the file holds the
// earlier content again and the copy is gone, unless putting the content
// back failed too (or the copy could not be removed): then the copy is
// kept, whole, and the error names it. A file that may be written but not
// read has no earlier content to keep, and is rewritten as opening it with
// truncation would. A complete copy that a killed rewrite left beside the
// file is its earlier content, whatever the file holds; one that cannot be
// read is an error, before the file is touched. copyBeside false keeps the copy in memory alone: for a
// directory that would not let it be removed again (an append-only one).
Status rewriteInPlace(const TargetDir& dir, const std::string& path, std::string_view data, bool copyBeside);

}  // namespace vask::fs
