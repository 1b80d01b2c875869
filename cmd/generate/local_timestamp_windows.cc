// Go on Windows takes the local zone from the system's zone settings
// (GetTimeZoneInformation and the registry), not from the C runtime, whose
// localtime reads TZ in its own way; the Win32 zone functions give the same
// local time as Go.
#include <windows.h>

#include <cstdio>

#include "cmd/generate/header_line.h"

namespace vask {

std::string localTimestamp(std::time_t t) {
  // FILETIME counts 100 ns steps from 1601-01-01, 11644473600 s before 1970.
  const auto ticks = static_cast<unsigned long long>((static_cast<long long>(t) + 11644473600LL) * 10000000LL);
  FILETIME utcFile{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  // The zone in force (null): its bias and daylight-saving dates, which Go
  // reads with GetTimeZoneInformation too.
  if (!FileTimeToSystemTime(&utcFile, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    local = utc;  // Go falls back to UTC when the zone cannot be read
  }
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", local.wYear, local.wMonth, local.wDay,
                              local.wHour, local.wMinute, local.wSecond);
  return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

}  // namespace vask
