#include "goformat/format.h"

#include <limits>

#include "goformat/arena.h"
#include "goformat/checker.h"
#include "goformat/comment_queue.h"
#include "goformat/error_list.h"
#include "goformat/line_structure.h"
#include "goformat/parser.h"
#include "goformat/printer.h"
#include "goformat/tabwriter.h"

namespace vask::goformat {
namespace {

// How many specs of a group the printer reads ahead, at most, to learn
// whether a run of them keeps a type column, when it may guess.
constexpr size_t kLookahead = 64;

// Parses, prints and aligns src into out piece by piece, so that of the
// syntax tree and the printed text only the part being worked on is held.
// When guessing, the printer and the aligner go on where knowing would take
// reading far ahead; false means that a guess turned out wrong, and out is
// then not the right layout.
Result<bool> formatPass(std::string_view src, bool guess, std::string& out) {
  Arena nodes;
  Arena texts;
  ErrorList errors;
  CommentQueue comments;
  Parser parser(src, nodes, texts, errors, comments);
  PackageClause clause;
  if (!parser.parsePackageClause(clause)) return fail(errors.first());
  ColumnAligner aligner(out, guess);
  Printer printer(parser, comments, aligner, guess ? kLookahead : std::numeric_limits<size_t>::max());
  printer.printFile(clause);
  // Printing stops at the first error found; reading goes on to the end,
  // since an error found later can stand earlier in the text.
  parser.skipRest();
  if (!errors.empty()) return fail(errors.first());
  // A printer that guessed wrong stopped early, and may have missed an
  // error of its own.
  if (printer.guessedWrong() || aligner.guessedWrong()) return false;
  if (printer.error()) return fail(*printer.error());
  aligner.finish();
  return !aligner.guessedWrong();
}

// Offsets are 32-bit; a larger text is no source file anyway.
constexpr size_t kMaxSize = size_t{1} << 30;

Result<std::string> formatOnce(std::string_view src) {
  if (src.size() >= kMaxSize) return fail("1:1: source text too large");

  // The output is about as long as the source; more only where alignment
  // pads, when growing once is cheap.
  std::string out;
  out.reserve(src.size() + src.size() / 64 + 64);
  Result<bool> done = formatPass(src, true, out);
  if (done && !*done) {
    out.clear();
    done = formatPass(src, false, out);  // it cannot guess wrong
  }
  if (!done) return fail(std::move(done.error()));
  return out;
}

Result<std::string> formatStable(std::string_view src) {
  Result<std::string> out = formatOnce(src);
  if (!out) return out;
  // Where lines were joined, split or rewritten, the result must format to
  // itself too; gofmt's is not always stable, and such layouts are refused.
  if (const std::optional<Pos> changed = firstChangedLine(src, *out)) {
    const Result<std::string> again = formatOnce(*out);
    if (!again || *again != *out) {
      return fail(std::to_string(changed->line) + ":" + std::to_string(changed->column) +
                  ": layouts that gofmt would format differently a second time are not supported");
    }
  }
  return out;
}

}  // namespace

Result<std::string> format(std::string_view src) {
  Result<std::string> out = formatStable(src);
  if (out || src.size() >= kMaxSize) return out;
  // The formatter stops at its first error, and refuses some valid Go. What
  // gofmt says about the text decides: all of its errors if it has any,
  // else the refusal.
  if (std::optional<std::string> message = gofmtError(src)) return fail(std::move(*message));
  return out;
}

}  // namespace vask::goformat
