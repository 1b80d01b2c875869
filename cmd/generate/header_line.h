// The first line of every generated file, in the form by which Go tools
// recognise generated code ("// Code generated ... DO NOT EDIT.").
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace vask {

// "YYYY-MM-DD HH:MM:SS" of t in the local time zone as Go's time package
// finds it on the system: TZ honoured on Unix (local_timestamp_posix.cc), the
// Windows zone settings on Windows (local_timestamp_windows.cc).
std::string localTimestamp(std::time_t t);

// The header line with its two line feeds, for a file started at time t.
std::string headerLine(std::string_view generatorPackagePath, std::string_view version, std::time_t t);

// The header line for a file started now, with this build's package path and
// version string.
std::string headerLineNow();

}  // namespace vask
