// The rewrite of an existing regular file in place on Windows, through an
// open handle, for files that a replacement by a new file would change in
// more than their content (their attributes, links, security, streams or
// stored name), that another process holds open, or beside which a killed
// rewrite left its copy. The earlier content is read first and written back
// if the rewrite fails; a copy of it goes to ".NAME.vask-old" beside the
// file too, where the directory takes one, complete before the file is
// touched and removed only after the rewrite's last call, so that a kill
// which no handler sees loses nothing either (base/hidden_file_windows.h).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "base/error.h"

namespace vask::fs {

// Rewrites the file at path, open as h for writing (and for reading too
// where readable), with data. A complete copy that a killed rewrite left
// beside the file is its earlier content, whatever the file holds (perhaps
// the new text over the start of the old); one that cannot be read is an
// error, before the file is touched. On success the file holds data and the
// copy is gone; on failure the file holds the earlier content again and the
// copy is gone, unless putting the content back failed too: then the copy
// is kept, whole, and the error names it. A file that may be written but
// not read, with no copy beside it, has no earlier content to keep.
Status rewriteInPlace(const std::string& path, HANDLE h, bool readable, std::string_view data);

}  // namespace vask::fs
