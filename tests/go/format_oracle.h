// go/format as a service: one long-running format_oracle process that formats
// text after text over a pipe.
#pragma once

#include <string>
#include <string_view>

#include "tests/go/spawn.h"

namespace vask::gotools {

struct OracleAnswer {
  bool formatted = false;  // text is the formatted source, else go/format's error message
  std::string text;
};

class FormatOracle {
 public:
  // Starts program (format_oracle/main.go, built) with an empty
  // environment, which it needs nothing from, after asking it for its Go
  // release. Throws std::runtime_error when it cannot.
  explicit FormatOracle(const std::string& program);
  ~FormatOracle();
  FormatOracle(const FormatOracle&) = delete;
  FormatOracle& operator=(const FormatOracle&) = delete;

  // What go/format makes of src as a whole file. Throws std::runtime_error
  // when the process fails.
  OracleAnswer format(std::string_view src);

  // The Go release whose go/format answers, as runtime.Version gives it
  // ("go1.19.8").
  const std::string& goVersion() const { return goVersion_; }

 private:
  std::string goVersion_;
  Child child_;
};

}  // namespace vask::gotools
