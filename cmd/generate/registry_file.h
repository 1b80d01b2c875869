// The registry file schema.go: one vask.Table descriptor per table and the
// function DerivedTable.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vask {

// Builds the registry file's text, unformatted: the formatter gives it its
// layout (alignment of the descriptors included).
class RegistryText {
 public:
  // Starts the text: header line, package clause with packageName, import of
  // importPath and the opening of the var group.
  RegistryText(std::string_view header, std::string_view packageName, std::string_view importPath);

  void addTable(std::string_view identifier, std::string_view tableName, size_t fieldCount);

  // Closes the var group and appends DerivedTable; returns the whole text.
  std::string finish() &&;

 private:
  std::string text_;
};

}  // namespace vask
