// Starting a program on Windows, shared by the runners of the tests: the
// command line that Go's os/exec gives it, its environment block, and its
// standard handles, the only handles it inherits.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace vask::gotools {

// argv as one command line, each argument quoted as Go's syscall.EscapeArg
// does, so that a program splitting it as Go does gets argv back.
std::wstring commandLine(const std::vector<std::string>& argv);

// The environment block of CreateProcessW for env ("NAME=value" entries).
std::wstring environmentBlock(const std::vector<std::string>& env);

// This process's environment with the entries of extra added, each one
// replacing a variable of its name.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra);

// A pipe whose two ends no child inherits until startProcess hands one over.
void makePipe(HANDLE& readEnd, HANDLE& writeEnd);

// The NUL device for reading, as standard input.
HANDLE nulInput();

// A C runtime descriptor in binary mode that owns handle.
int descriptorOf(HANDLE handle);

// Starts program (its path in UTF-8, absolute or relative to the current
// directory) with argv in workDir (empty: this process's), with the
// environment env, and in, out and err (each may be null: a closed stream)
// as its standard handles; returns its process handle. Throws
// std::runtime_error when it cannot.
HANDLE startProcess(const std::string& program, const std::vector<std::string>& argv, const std::string& workDir,
                    const std::vector<std::string>& env, HANDLE in, HANDLE out, HANDLE err);

// The exit status of a process that has ended, or -1 for one that an
// exception ended (an NTSTATUS error code as its exit code).
int exitStatusOf(HANDLE process);

}  // namespace vask::gotools
