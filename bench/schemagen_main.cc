// vask_schemagen: writes one of the benchmark's schema dumps to standard
// output, for profiling and trying vask by hand.
//
//   vask_schemagen [--style=mysql|pg] [--tables=N] [--columns=M] [--seed=S]
//                  [--min-bytes=B] [--long-line=B]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bench/schema_gen.h"

namespace {

// On another flag, out keeps its value, so main can offer one argument to several calls in turn.
// The digits are copied into a std::string because strtoull needs a terminating null, which a
// string_view does not promise.
bool takeNumber(std::string_view arg, std::string_view flag, size_t& out) {
  if (!arg.starts_with(flag)) return false;
  out = std::strtoull(std::string(arg.substr(flag.size())).c_str(), nullptr, 10);
  return true;
}

int usage() {
  std::fputs(
      "usage: vask_schemagen [--style=mysql|pg] [--tables=N] [--columns=M] [--seed=S] [--min-bytes=B] "
      "[--long-line=B]\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  vask::bench::SchemaShape shape;
  size_t longLine = 0;
  // takeNumber needs a size_t to bind to, and uint64_t can be a different type. Starting from the
  // default keeps the seed when no flag gives one.
  size_t seed = shape.seed;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--style=mysql") {
      shape.style = vask::bench::DumpStyle::kMysql;
    } else if (arg == "--style=pg") {
      shape.style = vask::bench::DumpStyle::kPostgres;
    } else if (!takeNumber(arg, "--tables=", shape.tables) && !takeNumber(arg, "--columns=", shape.columns) &&
               !takeNumber(arg, "--seed=", seed) && !takeNumber(arg, "--min-bytes=", shape.minBytes) &&
               !takeNumber(arg, "--long-line=", longLine)) {
      // Reached when no call took the argument; the && chain stops at the first that does.
      return usage();
    }
  }
  shape.seed = seed;
  // A nonzero long-line size wins over style, tables, columns and minimum size, which are then
  // ignored.
  const std::string schema =
      longLine > 0 ? vask::bench::generateLongLineSchema(longLine, shape.seed) : vask::bench::generateSchema(shape);
  // fwrite may only fill the buffer, so the flush is what brings out a late write error.
  return std::fwrite(schema.data(), 1, schema.size(), stdout) == schema.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
