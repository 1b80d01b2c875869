// The replacement of a regular file that has more than one hard link. A
// rename would give the path a new file and leave the other links with the
// old content, so the file is rewritten in place instead, with its earlier
// content first copied to a hidden file beside it and written back if the
// rewrite fails.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "base/target_dir.h"

namespace vask::fs {

// Rewrites the regular file dir.name() in dir with data, path naming it in
// errors. On
// success every link holds data and the copy is gone; on failure every link
// holds the earlier content again and the copy is gone, unless putting the
// content back failed too (or the copy could not be removed): then the copy
// is kept, whole, and the error names it.
Status rewriteLinked(const TargetDir& dir, const std::string& path, std::string_view data);

}  // namespace vask::fs
