// The calls of the file seam that only some systems have, each named by one
// switch here so that the code around them keeps a POSIX path for the rest:
//   VASK_HAVE_TMPFILE     open(O_TMPFILE): an unnamed file, linked into place later
//   VASK_HAVE_PROC_FD     /proc/self/fd/N names an open file (linkat, readlink)
//   VASK_HAVE_EMPTY_PATH  linkat(fd, "", ..., AT_EMPTY_PATH)
//   VASK_HAVE_STATX       statx() with the append-only and immutable attributes
//   VASK_HAVE_XATTR       the f*xattr calls of <sys/xattr.h>
//   VASK_HAVE_RENAMEAT2   renameat2(RENAME_NOREPLACE): a rename that never replaces
// Building with -DVASK_POSIX_ONLY turns every one of them off, to try the
// POSIX paths on Linux. O_PATH, where it exists, opens a directory for lookups alone (see
// kDirLookupFlags).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#if !defined(VASK_POSIX_ONLY) && defined(__linux__) && defined(O_TMPFILE)
#define VASK_HAVE_TMPFILE 1
#else
#define VASK_HAVE_TMPFILE 0
#endif

#if !defined(VASK_POSIX_ONLY) && defined(__linux__)
#define VASK_HAVE_PROC_FD 1
#else
#define VASK_HAVE_PROC_FD 0
#endif

#if !defined(VASK_POSIX_ONLY) && defined(__linux__) && defined(AT_EMPTY_PATH)
#define VASK_HAVE_EMPTY_PATH 1
#else
#define VASK_HAVE_EMPTY_PATH 0
#endif

#if !defined(VASK_POSIX_ONLY) && defined(__linux__) && defined(STATX_ATTR_IMMUTABLE) && \
    defined(STATX_ATTR_APPEND) && defined(AT_EMPTY_PATH)
#define VASK_HAVE_STATX 1
#else
#define VASK_HAVE_STATX 0
#endif

#if !defined(VASK_POSIX_ONLY) && defined(__linux__) && __has_include(<sys/xattr.h>)
#define VASK_HAVE_XATTR 1
#else
#define VASK_HAVE_XATTR 0
#endif

#include <stdio.h>
#if !defined(VASK_POSIX_ONLY) && defined(__linux__) && defined(RENAME_NOREPLACE)
#define VASK_HAVE_RENAMEAT2 1
#else
#define VASK_HAVE_RENAMEAT2 0
#endif

namespace vask::fs {

// How a directory is opened only to name files relative to it: O_PATH needs
// no read permission, as a lookup through the directory needs none; O_SEARCH
// is POSIX's name for the same; elsewhere the directory must be readable.
#if defined(O_PATH)
inline constexpr int kDirLookupFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#elif defined(O_SEARCH)
inline constexpr int kDirLookupFlags = O_SEARCH | O_DIRECTORY | O_CLOEXEC;
#else
inline constexpr int kDirLookupFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

}  // namespace vask::fs
