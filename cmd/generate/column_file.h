// A table's column constants file: one vask.Field constant per column and
// All for the whole table, in the table's own package.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "cmd/generate/naming.h"
#include "cmd/parse/parse.h"

namespace vask {

// The file's text before formatting.
std::string columnFileText(std::string_view header, std::string_view packageName, std::string_view importPath,
                           std::string_view tblName, const std::vector<Column>& cols, TitleCaser& caser);

// Builds, formats and writes outDir/<tblName>.go, outDir being the table
// directory, whose last element names the package. Writes nothing when the
// text does not format. Takes the columns to free them before formatting.
Status writeColFile(const std::string& tblName, std::vector<Column> cols, const std::string& outDir,
                    TitleCaser& caser);

}  // namespace vask
