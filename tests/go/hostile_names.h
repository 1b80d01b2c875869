// Random names for the places of a generated text that a schema or an output
// directory fills in: mostly plausible, often hostile (keywords, digit-led
// words, punctuation, white space and line feeds, comments, control bytes,
// non-ASCII letters and marks, bytes that are not UTF-8, pieces of Go).
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace vask::gotools {

class HostileNames {
 public:
  explicit HostileNames(std::mt19937& rng) : rng_(rng) {}

  // One to three pieces; a plausible name with probability plainPercent.
  std::string name(int plainPercent);

  // A database type: any text, since the generator quotes it.
  std::string columnType();

  // A field count: small, or up to the largest size_t.
  size_t fieldCount();

  size_t below(size_t n) { return static_cast<size_t>(rng_() % n); }

 private:
  std::string piece();

  std::mt19937& rng_;
};

}  // namespace vask::gotools
