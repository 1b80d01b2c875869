// Markdown tables with padded columns: readable in a terminal and ready to
// paste into CONTRIBUTING.md.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vask::bench {

class Table {
 public:
  explicit Table(std::vector<std::string> header) : header_(std::move(header)) {}
  void addRow(std::vector<std::string> row) { rows_.push_back(std::move(row)); }
  std::string render() const;

 private:
  std::vector<std::string> header_;
  std::vector<std::vector<std::string>> rows_;
};

// value with the given digits after the point.
std::string fixed(double value, int digits);

// n with commas between groups of three digits: 10,000.
std::string grouped(size_t n);

}  // namespace vask::bench
