// gofmt rewrites a doc comment (a comment group in column 1 directly above
// the token it documents) into the canonical form of Go doc comments:
// headings, lists, code blocks, link definitions, spacing. This formatter does
// not implement that rewriting; it only recognises comments that are already
// in a form the rewriting leaves alone, and refuses the others.
#pragma once

#include <span>

#include "goformat/ast.h"

namespace vask::goformat {

// True when gofmt's doc-comment rewriting would give back exactly list. A
// false answer may be too cautious: it only means the comment is not plain.
bool isCanonicalDocComment(std::span<const Comment> list);

}  // namespace vask::goformat
