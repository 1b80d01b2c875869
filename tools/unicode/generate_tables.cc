// Writes vask's Unicode tables from the Unicode Character Database: the
// general category, White_Space and the simple case mappings of every code
// point as two-stage tables (base/unicode_tables.cc), and the code points
// assigned after Unicode 13.0, the version of Go 1.19's tables, for the
// tests that compare with Go (tests/go/unicode_age_table.cc).
// scripts/generate-unicode-tables builds and runs it; it refuses files of
// any version but the one the tables are meant to follow.
//
// Usage: generate_tables UCD_DIR BASE_TABLES_OUT AGE_TABLE_OUT
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char32_t kCodePoints = 0x110000;
constexpr const char* kVersion = "15.0.0";
constexpr int kGoUnicodeMajor = 13;

// The order of vask::unicode::Category in base/unicode_tables.h.
constexpr std::array<const char*, 30> kCategoryNames = {"Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd", "Nl",
                                                        "No", "Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm", "Sc",
                                                        "Sk", "So", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co", "Cn"};
constexpr uint8_t kUnassigned = 29;
constexpr uint8_t kWhiteSpaceBit = 0x20;

template <typename... Parts>
[[noreturn]] void fail(const Parts&... message) {
  std::cerr << "generate_tables: ";
  (std::cerr << ... << message) << "\n";
  std::exit(1);
}

std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail("cannot read " + path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The derived files name themselves and their version on the first line,
// "# PropList-15.0.0.txt"; UnicodeData.txt does not, so ReadMe.txt of the
// same directory vouches for it.
void checkVersion(const std::string& dir, const std::string& file) {
  const std::vector<std::string> lines = readLines(dir + "/" + file + ".txt");
  const std::string want = "# " + file + "-" + kVersion + ".txt";
  if (lines.empty() || lines[0] != want) {
    fail(dir + "/" + file + ".txt is not of Unicode " + kVersion + " (its first line is not \"" + want + "\")");
  }
}
void checkReadMe(const std::string& dir) {
  const std::string want = std::string("for Version ") + kVersion + " of the Unicode Standard";
  for (const std::string& line : readLines(dir + "/ReadMe.txt")) {
    if (line.find(want) != std::string::npos) return;
  }
  fail(dir + "/ReadMe.txt does not say \"" + want + "\"");
}

std::vector<std::string> split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, separator)) fields.push_back(field);
  if (!line.empty() && line.back() == separator) fields.emplace_back();
  return fields;
}

std::string trim(const std::string& s) {
  const size_t begin = s.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  return s.substr(begin, s.find_last_not_of(" \t") - begin + 1);
}

char32_t hex(const std::string& s) {
  const std::string t = trim(s);
  size_t used = 0;
  const unsigned long v = std::stoul(t, &used, 16);
  if (used != t.size() || v >= kCodePoints) fail("bad code point \"" + s + "\"");
  return static_cast<char32_t>(v);
}

struct CodePoint {
  uint8_t category = kUnassigned;
  bool whiteSpace = false;
  char32_t upper = 0, lower = 0, title = 0;
};

uint8_t categoryIndex(const std::string& name) {
  for (size_t i = 0; i < kCategoryNames.size(); ++i) {
    if (name == kCategoryNames[i]) return static_cast<uint8_t>(i);
  }
  fail("unknown general category \"" + name + "\"");
}

// UnicodeData.txt: one line per character, or a pair of lines "<Name, First>"
// and "<Name, Last>" for a range whose characters share the first one's
// fields. An empty simple mapping maps a character to itself, except that an
// empty titlecase mapping is the uppercase one.
void readUnicodeData(const std::string& path, std::vector<CodePoint>& table) {
  constexpr char32_t kNone = kCodePoints;
  char32_t first = kNone;  // the start of a range whose end is to come
  for (const std::string& line : readLines(path)) {
    if (line.empty()) continue;
    const std::vector<std::string> f = split(line, ';');
    if (f.size() != 15) fail("UnicodeData.txt line without 15 fields: " + line);
    const char32_t c = hex(f[0]);
    const std::string& name = f[1];
    CodePoint p;
    p.category = categoryIndex(f[2]);
    p.upper = f[12].empty() ? c : hex(f[12]);
    p.lower = f[13].empty() ? c : hex(f[13]);
    p.title = f[14].empty() ? p.upper : hex(f[14]);
    if (name.ends_with(", First>")) {
      first = c;
      table[c] = p;
      continue;
    }
    if (name.ends_with(", Last>")) {
      if (first == kNone) fail("range end without its start: " + line);
      if (p.upper != c || p.lower != c) fail("a range with case mappings: " + line);
      for (char32_t r = first; r <= c; ++r) table[r] = CodePoint{p.category, false, r, r, r};
      first = kNone;
      continue;
    }
    if (first != kNone) fail("range start without its end before: " + line);
    table[c] = p;
  }
}

// The lines of a property file, "0009..000D    ; White_Space # ...", as
// ranges and the property's value.
template <typename F>
void forEachRange(const std::string& path, F&& f) {
  for (const std::string& line : readLines(path)) {
    const std::string data = trim(line.substr(0, line.find('#')));
    if (data.empty()) continue;
    const std::vector<std::string> fields = split(data, ';');
    if (fields.size() < 2) fail(path, ": line without a value: ", line);
    const std::string range = trim(fields[0]);
    const size_t dots = range.find("..");
    const char32_t first = hex(range.substr(0, dots));
    const char32_t last = dots == std::string::npos ? first : hex(range.substr(dots + 2));
    f(first, last, trim(fields[1]));
  }
}

// A two-stage table of VALUES: values[c] == blocks[(index[c >> shift] << shift) | (c & mask)].
// Equal blocks are stored once.
struct TwoStage {
  int shift = 0;
  std::vector<uint32_t> index;
  std::vector<uint32_t> blocks;
  size_t bytes(size_t valueBytes) const {
    const size_t indexBytes = index.size() * (blocks.size() >> shift <= 256 ? 1 : 2);
    return indexBytes + blocks.size() * valueBytes;
  }
};

TwoStage buildTwoStage(const std::vector<uint32_t>& values, int shift) {
  TwoStage t;
  t.shift = shift;
  const size_t size = size_t{1} << shift;
  std::map<std::vector<uint32_t>, uint32_t> seen;
  for (size_t start = 0; start < values.size(); start += size) {
    std::vector<uint32_t> block(values.begin() + static_cast<long>(start),
                                values.begin() + static_cast<long>(start + size));
    auto [it, added] = seen.emplace(block, static_cast<uint32_t>(seen.size()));
    if (added) t.blocks.insert(t.blocks.end(), block.begin(), block.end());
    t.index.push_back(it->second);
  }
  return t;
}

// The shift that gives the fewest bytes.
TwoStage smallestTwoStage(const std::vector<uint32_t>& values, size_t valueBytes) {
  TwoStage best = buildTwoStage(values, 4);
  for (int shift = 5; shift <= 10; ++shift) {
    TwoStage t = buildTwoStage(values, shift);
    if (t.bytes(valueBytes) < best.bytes(valueBytes)) best = std::move(t);
  }
  return best;
}

const char* unsignedType(uint32_t max) {
  if (max <= 0xFF) return "uint8_t";
  if (max <= 0xFFFF) return "uint16_t";
  return "uint32_t";
}

uint32_t maxOf(const std::vector<uint32_t>& v) {
  uint32_t m = 0;
  for (const uint32_t x : v) m = std::max(m, x);
  return m;
}

void writeArray(std::ostream& out, const std::string& declaration, const std::vector<std::string>& items) {
  out << declaration << " = {\n";
  std::string line = "   ";
  for (const std::string& item : items) {
    if (line.size() + item.size() + 2 > 118) {
      out << line << "\n";
      line = "   ";
    }
    line += " " + item + ",";
  }
  out << line << "\n};\n";
}

std::vector<std::string> numbers(const std::vector<uint32_t>& v) {
  std::vector<std::string> items;
  items.reserve(v.size());
  for (const uint32_t x : v) items.push_back(std::to_string(x));
  return items;
}

constexpr const char* kNotice =
    "// Generated by tools/unicode/generate_tables.cc from the Unicode Character\n"
    "// Database 15.0.0 (Debian's unicode-data package): scripts/generate-unicode-tables\n"
    "// writes it again. Do not edit.\n"
    "//\n"
    "// Data derived from the Unicode Character Database, Copyright (C) 1991-2022\n"
    "// Unicode, Inc., under the Unicode licence for data files (tools/unicode/UNICODE-LICENSE).\n";

void writeBaseTables(const std::string& path, const std::vector<CodePoint>& table) {
  // Category and White_Space share one byte per code point.
  std::vector<uint32_t> properties(kCodePoints);
  // The case mappings are differences from the code point, which runs of
  // letters share; each distinct triple is stored once and numbered, 0 for
  // a character that maps to itself in every case.
  std::vector<std::array<int32_t, 3>> deltas = {{0, 0, 0}};
  std::map<std::array<int32_t, 3>, uint32_t> deltaNumbers = {{{0, 0, 0}, 0}};
  std::vector<uint32_t> caseNumbers(kCodePoints);
  for (char32_t c = 0; c < kCodePoints; ++c) {
    const CodePoint& p = table[c];
    properties[c] = p.category | (p.whiteSpace ? kWhiteSpaceBit : 0);
    const std::array<int32_t, 3> d = {static_cast<int32_t>(p.upper) - static_cast<int32_t>(c),
                                      static_cast<int32_t>(p.lower) - static_cast<int32_t>(c),
                                      static_cast<int32_t>(p.title) - static_cast<int32_t>(c)};
    auto [it, added] = deltaNumbers.emplace(d, static_cast<uint32_t>(deltas.size()));
    if (added) deltas.push_back(d);
    caseNumbers[c] = it->second;
  }
  const TwoStage props = smallestTwoStage(properties, 1);
  const TwoStage cases = smallestTwoStage(caseNumbers, deltas.size() <= 256 ? 1 : 2);

  std::ofstream out(path);
  if (!out) fail("cannot write " + path);
  out << kNotice
      << "#include \"base/unicode_tables.h\"\n\n#include <cstdint>\n\nnamespace vask::unicode {\nnamespace {\n\n";
  out << "// clang-format off\n\n";
  out << "// Two-stage tables: the value of code point c is\n"
         "// kX[(kXIndex[c >> kXShift] << kXShift) | (c & ((1 << kXShift) - 1))].\n\n";
  out << "// Per code point: the general category (bits 0-4, in the order of\n"
         "// Category) and White_Space (bit 5).\n";
  out << "constexpr int kPropertyShift = " << props.shift << ";\n";
  writeArray(out,
             std::string("constexpr ") + unsignedType(maxOf(props.index)) + " kPropertyIndex[" +
                 std::to_string(props.index.size()) + "]",
             numbers(props.index));
  writeArray(out, "constexpr uint8_t kProperty[" + std::to_string(props.blocks.size()) + "]", numbers(props.blocks));
  out << "\n// Per code point: the number of its case mapping differences in kCaseDeltas.\n";
  out << "constexpr int kCaseShift = " << cases.shift << ";\n";
  writeArray(out,
             std::string("constexpr ") + unsignedType(maxOf(cases.index)) + " kCaseIndex[" +
                 std::to_string(cases.index.size()) + "]",
             numbers(cases.index));
  writeArray(out,
             std::string("constexpr ") + unsignedType(maxOf(cases.blocks)) + " kCase[" +
                 std::to_string(cases.blocks.size()) + "]",
             numbers(cases.blocks));
  out << "\n// Simple uppercase, lowercase and titlecase mapping, less the code point.\n";
  std::vector<std::string> triples;
  triples.reserve(deltas.size());
  for (const auto& d : deltas) {
    triples.push_back("{" + std::to_string(d[0]) + ", " + std::to_string(d[1]) + ", " + std::to_string(d[2]) + "}");
  }
  writeArray(out, "constexpr CaseDeltas kCaseDeltas[" + std::to_string(deltas.size()) + "]", triples);
  out << "\n// clang-format on\n\n";
  out << "template <typename Index, typename Value>\n"
         "Value lookUp(const Index* index, const Value* blocks, int shift, char32_t c) {\n"
         "  return blocks[(static_cast<uint32_t>(index[c >> shift]) << shift) | (c & ((1U << shift) - 1))];\n"
         "}\n\n";
  out << "uint8_t property(char32_t c) {\n"
         "  return c < kCodePoints ? lookUp(kPropertyIndex, kProperty, kPropertyShift, c) : "
         "static_cast<uint8_t>(Category::Cn);\n"
         "}\n\n"
         "}  // namespace\n\n";
  out << "Category category(char32_t c) { return static_cast<Category>(property(c) & 0x1F); }\n\n"
         "bool isWhiteSpace(char32_t c) { return (property(c) & 0x20) != 0; }\n\n"
         "const CaseDeltas& caseDeltas(char32_t c) {\n"
         "  return kCaseDeltas[c < kCodePoints ? lookUp(kCaseIndex, kCase, kCaseShift, c) : 0];\n"
         "}\n\n"
         "}  // namespace vask::unicode\n";
  std::cerr << "generate_tables: " << path << ": properties " << props.bytes(1) << " bytes (shift " << props.shift
            << "), case mappings " << cases.bytes(deltas.size() <= 256 ? 1 : 2) + deltas.size() * 12
            << " bytes (shift " << cases.shift << ", " << deltas.size() << " distinct)\n";
}

// DerivedAge.txt: "0870..0887    ; 14.0 #". The ranges of characters of
// versions after Go's, merged where they touch.
void writeAgeTable(const std::string& dir, const std::string& path) {
  std::vector<std::pair<char32_t, char32_t>> ranges;
  forEachRange(dir + "/DerivedAge.txt", [&](char32_t first, char32_t last, const std::string& age) {
    if (std::stoi(age) > kGoUnicodeMajor) ranges.emplace_back(first, last);
  });
  std::sort(ranges.begin(), ranges.end());
  std::vector<std::pair<char32_t, char32_t>> merged;
  for (const auto& r : ranges) {
    if (!merged.empty() && merged.back().second + 1 >= r.first) {
      merged.back().second = std::max(merged.back().second, r.second);
    } else {
      merged.push_back(r);
    }
  }
  std::ofstream out(path);
  if (!out) fail("cannot write " + path);
  out << kNotice << "#include \"tests/go/unicode_age_table.h\"\n\nnamespace vask::gotools {\n\n";
  out << "// clang-format off\n";
  std::vector<std::string> items;
  for (const auto& [first, last] : merged) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "{0x%04X, 0x%04X}", static_cast<unsigned>(first),
                  static_cast<unsigned>(last));
    items.emplace_back(buffer);
  }
  writeArray(out, "const CodePointRange kNewerThanGo[" + std::to_string(merged.size()) + "]", items);
  out << "// clang-format on\n\nconst size_t kNewerThanGoCount = " << merged.size()
      << ";\n\n}  // namespace vask::gotools\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) fail("usage: generate_tables UCD_DIR BASE_TABLES_OUT AGE_TABLE_OUT");
  const std::string dir = argv[1];
  checkReadMe(dir);
  checkVersion(dir, "PropList");
  checkVersion(dir, "DerivedAge");

  std::vector<CodePoint> table(kCodePoints);
  for (char32_t c = 0; c < kCodePoints; ++c) table[c].upper = table[c].lower = table[c].title = c;
  readUnicodeData(dir + "/UnicodeData.txt", table);
  forEachRange(dir + "/PropList.txt", [&](char32_t first, char32_t last, const std::string& property) {
    if (property != "White_Space") return;
    for (char32_t c = first; c <= last; ++c) table[c].whiteSpace = true;
  });
  writeBaseTables(argv[2], table);
  writeAgeTable(dir, argv[3]);
}
