// The properties the fuzz targets hold vask to. Each property is a function
// that returns what is wrong with one input, or the empty text when nothing
// is, so that the replay test can report a file by name; the check* forms
// print the violation and abort, which is how libFuzzer learns of a finding.
#pragma once

#include <string>
#include <string_view>

namespace vask::fuzz {

// The schema reader never crashes, fails only with its one message, and
// every record holds the names and types it promises.
std::string readerViolation(std::string_view schema);

// Whatever the formatter accepts, it accepts again and leaves unchanged.
std::string formatterViolation(std::string_view source);

// The quoting routine writes one line holding a valid Go interpreted string
// literal that decodes back to its input.
std::string quoteViolation(std::string_view text);

// A whole generation run from the schema text never crashes, and every file
// it writes on success is already in the formatter's layout.
std::string runViolation(std::string_view schema);

void checkReader(std::string_view schema);
void checkFormatter(std::string_view source);
void checkQuote(std::string_view text);
void checkRun(std::string_view schema);

}  // namespace vask::fuzz
