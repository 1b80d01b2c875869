// The two names that a write gives the files it keeps beside its target for
// a moment, and what a later run does with such a file when a kill that no
// handler sees (SIGKILL) left it behind.
//
// Each name is fixed for its target, so that the next write of the same
// target meets a leftover in a call it makes anyway (the exclusive create
// or link of the same name fails with EEXIST) or in one probe on the rare
// way of the rewrite in place; no directory is ever listed:
//  - ".NAME.vask-new" holds what is not complete yet: a new file not yet
//    renamed over NAME, or a copy of NAME's earlier content being written.
//    Whatever has that name when a write of NAME starts is a leftover, and
//    goes.
//  - ".NAME.vask-old" is a copy of NAME's content from before a rewrite in
//    place. It gets that name by a rename once it is whole, so a file of
//    that name is complete by construction; the next rewrite of NAME in
//    place takes it as NAME's earlier content.
// No fsync: a killed process leaves the system's view of its files as its
// last calls made it; a machine that goes down is not what this is for.
#pragma once

#include <sys/types.h>

#include <string>

#include "base/leftover_names.h"

namespace vask::fs::leftovers {

// Creates dirFd/name exclusively with the bits mode; a file that an earlier
// run left under it is removed first. The descriptor, or -1 with errno
// (EEXIST when the name is taken by what cannot be removed).
int createNew(int dirFd, const std::string& name, mode_t mode);

// Removes what holds name in dirFd after a create or link of it failed with
// EEXIST; true when the name is free to be tried again.
bool clear(int dirFd, const std::string& name);

// Reads the complete copy dirFd/name into content, if there is one: 0 with
// found set or not, or the errno of the open or read that failed (with
// failedOp "open" or "read").
int readCopy(int dirFd, const std::string& name, std::string& content, bool& found, const char*& failedOp);

}  // namespace vask::fs::leftovers
