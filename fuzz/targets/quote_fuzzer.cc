/*
 * Hands each libFuzzer input, byte for byte, to the quote check.
 */
#include "fuzz/checks/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  vask::fuzz::checkQuote(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
