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

// Builds and formats the text of <tblName>.go in the table directory
// outDir, whose last element names the package. Takes the columns to free
// them before formatting.
Result<std::string> colFile(const std::string& tblName, std::vector<Column> cols, const std::string& outDir,
                            TitleCaser& caser);

}  // namespace vask
