// How Go's runtime on Windows turns the system's UTF-16 into its UTF-8
// strings and back, for the command line and the console. Plain functions of
// text, so that they are built and tested on every system; only
// console_windows.cc and arguments_windows.cc call them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vask::windows_text {

// UTF-16 as UTF-8, as Go's utf16.Decode and string conversion give it: a
// surrogate without its partner becomes U+FFFD.
std::string fromUtf16(std::u16string_view text);

// The arguments in a command line, split as Go's os package splits
// GetCommandLineW's text (program name included, by the same rules): blanks
// and tabs separate outside quotes; 2n backslashes before a quote are n
// backslashes and the quote toggles quoting, 2n+1 are n and a literal quote;
// "" inside quotes is a literal quote that ends the quoting.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// What Go hands WriteConsoleW for bytes written to a console: each UTF-8
// character as UTF-16, every invalid byte as U+FFFD. An incomplete character
// at the end waits in pending for the next write, as Go keeps it.
std::u16string toConsoleUtf16(std::string& pending, std::string_view bytes);

}  // namespace vask::windows_text
