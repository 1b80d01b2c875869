/*
 * Builds random registry and column texts by handing random names to the generator's own builders.
 * Both functions advance the caller's HostileNames, so successive calls give different texts. The
 * header's time is a constant, which keeps the clock out of the result.
 */
#include "tests/go/generated_shapes.h"

#include <ctime>
#include <vector>

#include "cmd/generate/column_file.h"
#include "cmd/generate/header_line.h"
#include "cmd/generate/naming.h"
#include "cmd/generate/registry_file.h"
#include "cmd/version/build_settings.h"

namespace vask::gotools {
namespace {

constexpr std::time_t kSomeTime = 1798192800;  // 2026-12-25 10:00:00 UTC

std::string header() { return headerLine(kGeneratorPackagePath, "vdev", kSomeTime); }

// Mostly a handful of entries, now and then enough for long runs of
// alignment and of errors.
size_t entryCount(HostileNames& names) { return names.below(8) == 0 ? names.below(15) : names.below(5); }

}  // namespace

std::string randomRegistryText(HostileNames& names) {
  RegistryText text(header(), names.name(50), kImportPath);
  // Zero entries is a possible draw: one time in eight the count is 0 to 14, otherwise 0 to 4.
  for (size_t n = entryCount(names); n > 0; --n) {
    text.addTable(names.name(75), names.name(60), names.fieldCount());
  }
  return std::move(text).finish();
}

std::string randomColumnFileText(HostileNames& names) {
  std::vector<Column> cols;
  for (size_t n = entryCount(names); n > 0; --n) cols.push_back({names.name(75), names.columnType()});
  TitleCaser caser;
  return columnFileText(header(), names.name(50), kImportPath, names.name(70), cols, caser);
}

}  // namespace vask::gotools
