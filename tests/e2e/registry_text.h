// Text that every registry file ends with, whatever the schema, so that the
// end-to-end tests which build an expected registry spell it once.
#pragma once

#include <string_view>

namespace vask::e2e {

inline constexpr std::string_view kDerivedTableFunc =
    "func DerivedTable(tblName string, fromQry vask.Query) vask.Table {\n"
    "\tt := vask.Table{\n"
    "\t\tName:         tblName,\n"
    "\t\tDerivedTable: fromQry,\n"
    "\t}\n"
    "\treturn t\n"
    "}\n";

}  // namespace vask::e2e
