// The hidden files that a write on Windows keeps beside its target for a
// moment, under the names of base/leftover_names.h, and what a later run
// does with one that a kill which no handler sees (TerminateProcess,
// taskkill /F) left behind. Each name is fixed for its target, so the next
// write of the target meets a leftover in a call it makes anyway; no
// directory is ever listed.
//  - ".NAME.vask-new" holds what is not complete yet: a new file, a
//    replacement, or the copy of NAME's earlier content being written. It
//    is created hidden and at once marked for deletion (FileDispositionInfo),
//    Windows' nearest thing to an unnamed file: however the process ends,
//    the system removes it. A kill leaves it only in the moment between its
//    creation and the mark (empty) or between taking the mark off and the
//    rename that names it (complete). Whatever has the name when a write of
//    NAME creates one goes first.
//  - ".NAME.vask-old" is the copy of NAME's content from before a rewrite in
//    place. It gets that name by a rename once it is whole, so a file of
//    that name is complete by construction, and goes after the rewrite's
//    last call; the next write of NAME takes it as NAME's earlier content.
#pragma once

#include <windows.h>

#include <string>

namespace vask::fs {

// Where the last element of path starts: after its last separator, or after
// a drive letter's colon.
size_t nameStart(const std::string& path);

// The paths of the two hidden files beside the file at path.
std::string newPathOf(const std::string& path);
std::string copyPathOf(const std::string& path);

// The ".NAME.vask-new" of a target, open. Closing it removes it, unless it
// was placed.
class PendingFile {
 public:
  explicit PendingFile(const std::string& target);
  ~PendingFile() { close(); }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Creates the file, hidden and marked for deletion, in one step that a
  // console event waits for; what an earlier run left under the name is
  // removed first. 0 or the error code.
  DWORD create();

  HANDLE handle() const { return h_; }

  // Takes the deletion mark off, gives the file the attributes and creation
  // time in basic and renames it to the Win32 path to, replacing what is
  // there only if replace; 0 or the error code, having marked it for
  // deletion again. The caller holds the cleanup::Step that this is part of.
  DWORD place(const std::wstring& to, FILE_BASIC_INFO basic, bool replace);

  // Closes the handle: a file not placed is gone then. 0 or the error code.
  DWORD close();

 private:
  std::string path_;
  HANDLE h_ = INVALID_HANDLE_VALUE;
};

// Reads the file at path whole into content, if there is one: 0 with found
// set or not, or the error code of the open or read that failed (failedOp
// "open" or "read").
DWORD readIfThere(const std::string& path, std::string& content, bool& found, const char*& failedOp);

// Whether anything has the name path.
bool isThere(const std::string& path);

// Removes the file at path; 0 when it is gone, also when it was not there,
// else the error code.
DWORD removeIfThere(const std::string& path);

}  // namespace vask::fs
