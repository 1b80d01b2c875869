// vask's own Unicode character tables, generated from the Unicode Character
// Database of one fixed version (base/unicode_tables.cc, written by
// scripts/generate-unicode-tables), so that vask's answers and output are
// the same wherever it is built and run.
#pragma once

#include <cstdint>

namespace vask::unicode {

// The Unicode version that the tables follow.
inline constexpr int kVersionMajor = 15;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionUpdate = 0;

// Code points are 0 to U+10FFFF; a larger value is an unassigned character
// without case mappings.
inline constexpr char32_t kCodePoints = 0x110000;

// The general categories, in the order of the Unicode Standard's table.
// clang-format off
enum class Category : uint8_t {
  Lu, Ll, Lt, Lm, Lo,
  Mn, Mc, Me,
  Nd, Nl, No,
  Pc, Pd, Ps, Pe, Pi, Pf, Po,
  Sm, Sc, Sk, So,
  Zs, Zl, Zp,
  Cc, Cf, Cs, Co, Cn,
};
// clang-format on

Category category(char32_t c);

// Letters (L): Lu, Ll, Lt, Lm and Lo.
inline bool isLetter(Category k) { return k <= Category::Lo; }
// Letters, marks, numbers, punctuation and symbols (L, M, N, P, S).
inline bool isGraphicClass(Category k) { return k <= Category::So; }

// The White_Space property.
bool isWhiteSpace(char32_t c);

// The simple (one-to-one) case mappings as differences from the code point.
struct CaseDeltas {
  int32_t upper, lower, title;
};
const CaseDeltas& caseDeltas(char32_t c);

inline char32_t simpleUpper(char32_t c) { return c + static_cast<char32_t>(caseDeltas(c).upper); }
inline char32_t simpleLower(char32_t c) { return c + static_cast<char32_t>(caseDeltas(c).lower); }
inline char32_t simpleTitle(char32_t c) { return c + static_cast<char32_t>(caseDeltas(c).title); }

}  // namespace vask::unicode
