// A grouped const or var declaration, printed as its specs are read. gofmt
// lays a group out with three decisions that look past the one entry at hand:
// whether the group has two specs or more (then they align in columns),
// whether a run of specs with values keeps a type column (it does if one of
// its specs has a type), and where an alignment section ends (after a spec
// that spans lines). The last looks back only; for the first two the
// printer reads ahead just as far as it must, and frees the specs it has
// printed whenever none is left over.
#include "goformat/printer.h"

namespace vask::goformat {

void Printer::group(GenDecl& d) {
  const Arena::Mark mark = source_->mark();
  specs_.clear();
  nextSpec_ = 0;
  groupEnded_ = false;
  readSpec(d);
  readSpec(d);
  const bool aligned = specs_.size() > 1;
  printPos(d.lparen);
  printToken(TokenKind::LParen);
  if (!specs_.empty()) {
    printWs(Ws::Indent);
    printWs(Ws::Formfeed);
    int64_t line = 0;
    bool first = true;
    bool inRun = false;  // the last spec had values
    bool keepType = false;
    bool guessed = false;
    while (nextSpec_ < specs_.size()) {
      const ValueSpec& s = *specs_[nextSpec_];
      bool keep = false;
      if (aligned) {
        if (s.values.empty()) {
          inRun = false;
        } else {
          if (!inRun) {
            inRun = true;
            guessed = false;
            keepType = runHasType(d, guessed);
          }
          keep = keepType;
          if (guessed && s.type != nullptr) guessedWrong_ = true;
        }
      }
      if (!first) linebreak(startOf(&s).line, 1, Ws::Ignore, out_.line - line > 0);
      first = false;
      linePtr_ = &line;
      if (aligned) {
        alignedValueSpec(s, keep);
      } else {
        plainValueSpec(s, false);
      }
      if (++nextSpec_ == specs_.size()) {
        specs_.clear();
        nextSpec_ = 0;
        source_->release(mark);
        readSpec(d);
      }
    }
    printWs(Ws::Unindent);
    printWs(Ws::Formfeed);
  }
  printPos(d.rparen);
  printToken(TokenKind::RParen);
}

bool Printer::readSpec(GenDecl& d) {
  if (groupEnded_ || stopped()) return false;
  ValueSpec* s = source_->nextSpec(d);
  if (s == nullptr) {
    groupEnded_ = true;
    return false;
  }
  specs_.push_back(s);
  return true;
}

// Whether the run of specs with values that starts with the next spec to
// print has a spec with a type. When that is not known after lookahead_
// specs, the answer is no, and guessed is set.
bool Printer::runHasType(GenDecl& d, bool& guessed) {
  for (size_t i = nextSpec_;; ++i) {
    if (i == specs_.size()) {
      if (i - nextSpec_ >= lookahead_) {
        guessed = true;
        return false;
      }
      if (!readSpec(d)) return false;
    }
    const ValueSpec* s = specs_[i];
    if (s->values.empty()) return false;
    if (s->type != nullptr) return true;
  }
}

}  // namespace vask::goformat
