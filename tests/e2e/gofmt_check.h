// gofmt as the judge of every tree a successful run writes: each Go file the
// run wrote must be one that gofmt -l leaves alone.
#pragma once

#include <map>
#include <string>

#include "tests/e2e/run_vask.h"

namespace vask::e2e {

class GofmtCheck {
 public:
  // Notes the Go files already in the output directory that inv names
  // (after -o), so that only the files the run writes are checked.
  explicit GofmtCheck(const Invocation& inv);

  // After a run that succeeded: runs gofmt -l over the Go files written,
  // and fails the test for each file it lists or any error. Does nothing
  // without an output directory or without the Go toolchain.
  void verify() const;

 private:
  std::string outDir_;                         // absolute; empty: nothing to check
  std::map<std::string, std::string> before_;  // path -> content of the Go files already there
};

// Fails the test unless gofmt -l is silent over the Go files below dir, the
// files in unchanged (path -> content) aside while their content is the same.
void expectGofmtClean(const std::string& dir, const std::map<std::string, std::string>& unchanged = {});

}  // namespace vask::e2e
