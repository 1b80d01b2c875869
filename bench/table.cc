/*
 * Lays out rows as a Markdown table in two passes, one that finds each column's width and one that
 * writes the padded lines, and turns numbers into text.
 */
#include "bench/table.h"

#include <algorithm>
#include <cstdio>

#include "base/utf8.h"

namespace vask::bench {

std::string Table::render() const {
  // Widths in characters, so that "≤" and "×" do not throw the columns off.
  std::vector<size_t> widths(header_.size(), 3);
  auto measure = [&](const std::vector<std::string>& row) {
    for (size_t i = 0; i < row.size() && i < widths.size(); ++i) {
      widths[i] = std::max(widths[i], utf8::runeCount(row[i]));
    }
  };
  measure(header_);
  for (const auto& row : rows_) measure(row);

  std::string out;
  auto line = [&](const std::vector<std::string>& row) {
    out += '|';
    for (size_t i = 0; i < widths.size(); ++i) {
      // Short rows are filled with empty cells; cells beyond the header's columns are not printed.
      const std::string cell = i < row.size() ? row[i] : "";
      out += ' ';
      out += cell;
      // Cannot wrap below zero, since measure has seen each row printed here.
      out.append(widths[i] - utf8::runeCount(cell), ' ');
      out += " |";
    }
    out += '\n';
  };
  line(header_);
  out += '|';
  for (size_t w : widths) out += std::string(w + 2, '-') + '|';
  out += '\n';
  for (const auto& row : rows_) line(row);
  return out;
}

std::string fixed(double value, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, value);
  return buf;
}

std::string grouped(size_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // For 10000 the comma comes at i = 2, with three digits left.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace vask::bench
