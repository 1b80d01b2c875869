/*
 * Assembles the registry source by appending to one string: the constructor opens the var group,
 * addTable adds an entry per call, and finish closes the group. Entries appear in call order.
 */
#include "cmd/generate/registry_file.h"

#include "base/text.h"

namespace vask {
namespace {

constexpr std::string_view kDerivedTable =
    "\n\tfunc DerivedTable(tblName string, fromQry vask.Query) vask.Table {\n"
    "\t\tt := vask.Table{\n"
    "\t\t\tName:         tblName,\n"
    "\t\t\tDerivedTable: fromQry,\n"
    "\t\t}\n"
    "\t\treturn t\n"
    "}";

}  // namespace

RegistryText::RegistryText(std::string_view header, std::string_view packageName, std::string_view importPath) {
  text_.append(header);
  text_.append("package ").append(packageName).append(" \n");
  text_.append("\n\timport \"").append(importPath).append("\"\n\n\tvar (\n");
}

void RegistryText::addTable(std::string_view identifier, std::string_view tableName, size_t fieldCount) {
  text_.append(" ").append(identifier).append(" = vask.Table{Name: ");
  text::appendGoQuoted(text_, tableName);
  text_.append(", FieldCount: ").append(std::to_string(fieldCount)).append("}\n");
}

std::string RegistryText::finish() && {
  text_.append(")");
  text_.append(kDerivedTable);
  // A member is not moved implicitly, so std::move saves a copy; the object is spent afterwards.
  return std::move(text_);
}

}  // namespace vask
