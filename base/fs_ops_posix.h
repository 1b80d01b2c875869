// The calls into the system that vask::fs makes on files and directories.
// Each one goes through here so that a test can make a chosen call fail
// (base/fs_faults_posix.h); until a test does, each is the plain system call
// behind one branch that is always predicted right.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "base/fs_platform_posix.h"

#if VASK_HAVE_XATTR
#include <sys/xattr.h>
#endif

namespace vask::fs::ops {
namespace watched {

// Set while a test records or injects; the functions below then take the
// slow path, which counts, logs and possibly fails the call.
extern bool gOn;

// These are defined in base/fs_faults_posix.cc, one for each inline function below and with the
// same parameters. A new call needs both, an Op for its event and a name in opName().
int open(const char* path, int flags, mode_t mode);
ssize_t read(int fd, void* buf, size_t count);
ssize_t write(int fd, const void* buf, size_t count);
int close(int fd);
int stat(const char* path, struct stat* st);
int lstat(const char* path, struct stat* st);
int fstat(int fd, struct stat* st);
int fstatat(int dirFd, const char* name, struct stat* st, int flags);
ssize_t readlinkat(int dirFd, const char* name, char* buf, size_t size);
int mkdir(const char* path, mode_t mode);
int openat(int dirFd, const char* name, int flags, mode_t mode);
ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset);
int ftruncate(int fd, off_t length);
int renameat(int fromDirFd, const char* from, int toDirFd, const char* to);
int unlinkat(int dirFd, const char* name, int flags);
int fchmod(int fd, mode_t mode);
int fchown(int fd, uid_t uid, gid_t gid);
int linkat(int fromDirFd, const char* from, int toDirFd, const char* to, int flags);
int faccessat(int dirFd, const char* name, int mode, int flags);
#if VASK_HAVE_RENAMEAT2
// The conditional declarations use the same switches as their definitions and inline callers; the
// three places have to agree, or the build breaks on systems without the call.
int renameat2(int fromDirFd, const char* from, int toDirFd, const char* to, unsigned flags);
#endif
#if VASK_HAVE_STATX
int statx(int dirFd, const char* name, int flags, unsigned mask, struct ::statx* stx);
#endif
#if VASK_HAVE_XATTR
ssize_t llistxattr(const char* path, char* list, size_t size);
ssize_t flistxattr(int fd, char* list, size_t size);
ssize_t fgetxattr(int fd, const char* name, void* value, size_t size);
int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags);
int fremovexattr(int fd, const char* name);
#endif

}  // namespace watched

// The pattern of all the functions below. The leading :: on the system call is essential: without
// it the name would find this function again and recurse. mode matters only when the flags can
// create a file, so such a caller has to pass it.
inline int open(const char* path, int flags, mode_t mode = 0) {
  if (watched::gOn) [[unlikely]]
    return watched::open(path, flags, mode);
  return ::open(path, flags, mode);
}
// May return fewer bytes than asked before the end of the file; only 0 means the end, which is why
// readAll() loops.
inline ssize_t read(int fd, void* buf, size_t count) {
  if (watched::gOn) [[unlikely]]
    return watched::read(fd, buf, count);
  return ::read(fd, buf, count);
}
// A count below the one asked is no error, and a planned ShortWrite produces one on purpose;
// callers have to carry on with the rest, as writeAllOrErrno() does.
inline ssize_t write(int fd, const void* buf, size_t count) {
  if (watched::gOn) [[unlikely]]
    return watched::write(fd, buf, count);
  return ::write(fd, buf, count);
}
// Not to be retried on EINTR: on Linux the descriptor is already released, and its number may by
// then belong to another file.
inline int close(int fd) {
  if (watched::gOn) [[unlikely]]
    return watched::close(fd);
  return ::close(fd);
}
// Follows symbolic links, so a link to a directory counts as a directory when mkdirAll() looks for
// the first existing element.
inline int stat(const char* path, struct stat* st) {
  if (watched::gOn) [[unlikely]]
    return watched::stat(path, st);
  return ::stat(path, st);
}
// Describes a link itself, not what it points to; mkdirAll() uses it to see whether a failed mkdir
// left a real directory in place.
inline int lstat(const char* path, struct stat* st) {
  if (watched::gOn) [[unlikely]]
    return watched::lstat(path, st);
  return ::lstat(path, st);
}
// Asks the open file, so the answer holds even if the path has since been given to another file.
inline int fstat(int fd, struct stat* st) {
  if (watched::gOn) [[unlikely]]
    return watched::fstat(fd, st);
  return ::fstat(fd, st);
}
// Follows a final symbolic link unless flags holds AT_SYMLINK_NOFOLLOW.
inline int fstatat(int dirFd, const char* name, struct stat* st, int flags) {
  if (watched::gOn) [[unlikely]]
    return watched::fstatat(dirFd, name, st, flags);
  return ::fstatat(dirFd, name, st, flags);
}
// Adds no terminating null, and cuts a long target without an error: a result equal to size may be
// incomplete.
inline ssize_t readlinkat(int dirFd, const char* name, char* buf, size_t size) {
  if (watched::gOn) [[unlikely]]
    return watched::readlinkat(dirFd, name, buf, size);
  return ::readlinkat(dirFd, name, buf, size);
}
// The umask is taken off mode, so the directory can end up with fewer bits than asked.
inline int mkdir(const char* path, mode_t mode) {
  if (watched::gOn) [[unlikely]]
    return watched::mkdir(path, mode);
  return ::mkdir(path, mode);
}
// A directory opened with kDirLookupFlags is enough for dirFd. As with open(), mode has to be
// given when the flags can create a file.
inline int openat(int dirFd, const char* name, int flags, mode_t mode = 0) {
  if (watched::gOn) [[unlikely]]
    return watched::openat(dirFd, name, flags, mode);
  return ::openat(dirFd, name, flags, mode);
}
// Leaves the descriptor's offset alone, which lets writeAllAtStart() work wherever the offset
// stands.
inline ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
  if (watched::gOn) [[unlikely]]
    return watched::pwrite(fd, buf, count, offset);
  return ::pwrite(fd, buf, count, offset);
}
// Does not move the offset: after cutting a file to 0, a plain write still lands at the old
// position and leaves a gap of zeros before it.
inline int ftruncate(int fd, off_t length) {
  if (watched::gOn) [[unlikely]]
    return watched::ftruncate(fd, length);
  return ::ftruncate(fd, length);
}
// Replaces an existing target in one step; where that must not happen, renameat2() or linkat() is
// the call to use.
inline int renameat(int fromDirFd, const char* from, int toDirFd, const char* to) {
  if (watched::gOn) [[unlikely]]
    return watched::renameat(fromDirFd, from, toDirFd, to);
  return ::renameat(fromDirFd, from, toDirFd, to);
}
inline int unlinkat(int dirFd, const char* name, int flags) {
  if (watched::gOn) [[unlikely]]
    return watched::unlinkat(dirFd, name, flags);
  return ::unlinkat(dirFd, name, flags);
}
// Sets the bits exactly, without the umask that applies to the mode of open() and mkdir().
inline int fchmod(int fd, mode_t mode) {
  if (watched::gOn) [[unlikely]]
    return watched::fchmod(fd, mode);
  return ::fchmod(fd, mode);
}
// Can clear the set-user-ID and set-group-ID bits, so bits that must survive are set with fchmod()
// afterwards.
inline int fchown(int fd, uid_t uid, gid_t gid) {
  if (watched::gOn) [[unlikely]]
    return watched::fchown(fd, uid, gid);
  return ::fchown(fd, uid, gid);
}
// Fails with EEXIST when the new name is taken, and so never replaces a file.
inline int linkat(int fromDirFd, const char* from, int toDirFd, const char* to, int flags) {
  if (watched::gOn) [[unlikely]]
    return watched::linkat(fromDirFd, from, toDirFd, to, flags);
  return ::linkat(fromDirFd, from, toDirFd, to, flags);
}
// Checks with the real user and group IDs unless flags holds AT_EACCESS.
inline int faccessat(int dirFd, const char* name, int mode, int flags) {
  if (watched::gOn) [[unlikely]]
    return watched::faccessat(dirFd, name, mode, flags);
  return ::faccessat(dirFd, name, mode, flags);
}
#if VASK_HAVE_RENAMEAT2
// Exists only under its switch, so callers need the same #if and another way for systems without
// it. The slow path logs it as Op::Renameat.
inline int renameat2(int fromDirFd, const char* from, int toDirFd, const char* to, unsigned flags) {
  if (watched::gOn) [[unlikely]]
    return watched::renameat2(fromDirFd, from, toDirFd, to, flags);
  return ::renameat2(fromDirFd, from, toDirFd, to, flags);
}
#endif
#if VASK_HAVE_STATX
// The file system may fill in less than mask asks for; the result's own mask says which fields
// count.
inline int statx(int dirFd, const char* name, int flags, unsigned mask, struct ::statx* stx) {
  if (watched::gOn) [[unlikely]]
    return watched::statx(dirFd, name, flags, mask, stx);
  return ::statx(dirFd, name, flags, mask, stx);
}
#endif
#if VASK_HAVE_XATTR
// With size 0 this returns the length needed and writes nothing, as the other list and get calls
// do.
inline ssize_t llistxattr(const char* path, char* list, size_t size) {
  if (watched::gOn) [[unlikely]]
    return watched::llistxattr(path, list, size);
  return ::llistxattr(path, list, size);
}
inline ssize_t flistxattr(int fd, char* list, size_t size) {
  if (watched::gOn) [[unlikely]]
    return watched::flistxattr(fd, list, size);
  return ::flistxattr(fd, list, size);
}
// The value can grow between asking for its length and reading it; the read then fails with
// ERANGE.
inline ssize_t fgetxattr(int fd, const char* name, void* value, size_t size) {
  if (watched::gOn) [[unlikely]]
    return watched::fgetxattr(fd, name, value, size);
  return ::fgetxattr(fd, name, value, size);
}
// With flags 0 it creates the attribute or replaces its value.
inline int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
  if (watched::gOn) [[unlikely]]
    return watched::fsetxattr(fd, name, value, size, flags);
  return ::fsetxattr(fd, name, value, size, flags);
}
inline int fremovexattr(int fd, const char* name) {
  if (watched::gOn) [[unlikely]]
    return watched::fremovexattr(fd, name);
  return ::fremovexattr(fd, name);
}
#endif

}  // namespace vask::fs::ops
