/*
 * Converts between UTF-16 and UTF-8 and splits a command line, without any system call. The
 * command line goes through fromUtf16 first and splitCommandLine second, which can work on bytes
 * because blanks, quotes and backslashes are ASCII. Console output goes the other way through
 * toConsoleUtf16, whose only state is the caller's pending string, one for each stream.
 */
#include "cmd/main/windows_text.h"

#include "base/utf8.h"

namespace vask::windows_text {
namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D give D83D, its lower ten 0x200 give DE00.
void appendUtf16(std::u16string& out, char32_t r) {
  if (r < 0x10000) {
    out += static_cast<char16_t>(r);
    return;
  }
  r -= 0x10000;
  out += static_cast<char16_t>(0xD800 + (r >> 10));
  out += static_cast<char16_t>(0xDC00 + (r & 0x3FF));
}

// Whether s starts with a whole character, or with bytes that cannot start
// one, as Go's utf8.FullRune decides: only a valid but incomplete prefix of a
// multi-byte form is not full.
bool fullRune(std::string_view s) {
  if (s.empty()) return false;
  if (s.size() >= 4) return true;
  const auto b0 = static_cast<unsigned char>(s[0]);
  // Stays 1 for ASCII and for bytes that can start nothing, so both are full at once.
  size_t need = 1;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 3;
    // The narrowed ranges shut out overlong forms (E0, F0), surrogates (ED) and values above
    // U+10FFFF (F4).
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  }
  if (s.size() >= need) return true;
  const auto b1 = s.size() > 1 ? static_cast<unsigned char>(s[1]) : 0;
  const auto b2 = s.size() > 2 ? static_cast<unsigned char>(s[2]) : 0;
  // A wrong second byte can't be mended by later input, so waiting for more would only hold the
  // text back.
  if (s.size() > 1 && (b1 < lo || b1 > hi)) return true;
  if (s.size() > 2 && (b2 < 0x80 || b2 > 0xBF)) return true;
  return false;
}

}  // namespace

std::string fromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    char32_t r = c;
    if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      r = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
      ++i;
    } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
      r = utf8::kReplacement;
    }
    utf8::append(out, r);
  }
  return out;
}

std::vector<std::string> splitCommandLine(std::string_view commandLine) {
  std::vector<std::string> args;
  size_t i = 0;
  while (i < commandLine.size()) {
    if (commandLine[i] == ' ' || commandLine[i] == '\t') {
      ++i;
      continue;
    }
    std::string arg;
    bool quoted = false;
    // Backslashes are counted, not copied, until the next character shows whether they stand
    // before a quote.
    size_t slashes = 0;
    for (; i < commandLine.size(); ++i) {
      const char c = commandLine[i];
      if ((c == ' ' || c == '\t') && !quoted) {
        // The break skips the loop's own increment, so the separator is stepped over here.
        ++i;
        break;
      }
      if (c == '"') {
        // Three backslashes and a quote give one backslash here and, the count being odd, a
        // literal quote below.
        arg.append(slashes / 2, '\\');
        if (slashes % 2 == 0) {
          // The rule of the runtimes before 2008: "" inside quotes is one
          // quote, and the quoting ends.
          if (quoted && i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
            arg += c;
            ++i;
          }
          quoted = !quoted;
        } else {
          arg += c;
        }
        slashes = 0;
        continue;
      }
      if (c == '\\') {
        ++slashes;
        continue;
      }
      arg.append(slashes, '\\');
      slashes = 0;
      arg += c;
    }
    arg.append(slashes, '\\');
    // Pushed even when empty, so a bare "" still makes an argument.
    args.push_back(std::move(arg));
  }
  return args;
}

std::u16string toConsoleUtf16(std::string& pending, std::string_view bytes) {
  std::string joined;
  if (!pending.empty()) {
    // joined has to live as long as the function, because bytes becomes a view of it.
    joined = std::move(pending) + std::string(bytes);
    pending.clear();
    bytes = joined;
  }
  std::u16string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (bytes.size() - i >= 4 || fullRune(bytes.substr(i))) {
    const utf8::Decoded d = utf8::decode(bytes, i);
    appendUtf16(out, d.rune);
    i += d.size;
  }
  // At most three bytes are left, as the loop goes on while there are four.
  pending.assign(bytes.substr(i));
  return out;
}

}  // namespace vask::windows_text
