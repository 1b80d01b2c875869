// Expressions.
#include <algorithm>
#include <string>

#include "goformat/printer.h"

namespace vask::goformat {
namespace {

struct BinaryWalk {
  bool has4 = false;   // an operator of precedence 4 (+ - | ^)
  bool has5 = false;   // an operator of precedence 5 (* / % << >> & &^)
  int maxProblem = 0;  // the precedence below which blanks are needed to keep tokens apart
};

// What the printer needs to know about the operators of e's tree, down to
// parenthesized parts; cached in the node so that long chains stay linear.
BinaryWalk walkBinary(const BinaryExpr* e) {
  if ((e->walk & 0x80) != 0) return BinaryWalk{(e->walk & 1) != 0, (e->walk & 2) != 0, (e->walk >> 2) & 7};
  BinaryWalk w;
  const int prec = precedence(e->op);
  w.has4 = prec == 4;
  w.has5 = prec == 5;
  auto merge = [&w](const BinaryWalk& sub) {
    w.has4 = w.has4 || sub.has4;
    w.has5 = w.has5 || sub.has5;
    w.maxProblem = std::max(w.maxProblem, sub.maxProblem);
  };
  if (e->x->kind == ExprKind::Binary) {
    auto* l = static_cast<const BinaryExpr*>(e->x);
    if (precedence(l->op) >= prec) merge(walkBinary(l));  // else it gets parentheses
  }
  switch (e->y->kind) {
    case ExprKind::Binary: {
      auto* r = static_cast<const BinaryExpr*>(e->y);
      if (precedence(r->op) > prec) merge(walkBinary(r));
      break;
    }
    case ExprKind::Star:
      if (e->op == TokenKind::Quo) w.maxProblem = 5;  // a / *b, not a/*b
      break;
    case ExprKind::Unary: {
      const std::string pair =
          std::string(tokenString(e->op)) + std::string(tokenString(static_cast<const UnaryExpr*>(e->y)->op));
      if (pair == "/*" || pair == "&&" || pair == "&^") {
        w.maxProblem = 5;
      } else if (pair == "++" || pair == "--") {
        w.maxProblem = std::max(w.maxProblem, 4);
      }
      break;
    }
    default:
      break;
  }
  e->walk = static_cast<uint8_t>(0x80 | (w.has4 ? 1 : 0) | (w.has5 ? 2 : 0) | (w.maxProblem << 2));
  return w;
}

// Operators below this precedence get blanks around them.
int cutoff(const BinaryExpr* e, int depth) {
  const BinaryWalk w = walkBinary(e);
  if (w.maxProblem > 0) return w.maxProblem + 1;
  if (w.has4 && w.has5) return depth == 1 ? 5 : 4;
  return depth == 1 ? 6 : 4;
}

int diffPrec(const Expr* x, int prec) {
  if (x->kind != ExprKind::Binary || prec != precedence(static_cast<const BinaryExpr*>(x)->op)) return 1;
  return 0;
}

int reduceDepth(int depth) { return std::max(depth - 1, 1); }

// Number literals with lower-case base prefixes and exponents, and integer
// imaginary literals without leading zeros; digits stay as they are.
std::string normalizedNumber(std::string_view x) {
  std::string s(x);
  if (s.size() < 2) return s;
  const std::string_view prefix = x.substr(0, 2);
  if (prefix == "0X" || prefix == "0x") {
    s[1] = 'x';
    if (const size_t i = s.rfind('P'); i != std::string::npos) s[i] = 'p';
  } else if (prefix == "0O" || prefix == "0B") {
    s[1] = static_cast<char>(s[1] | 0x20);
  } else if (prefix != "0o" && prefix != "0b") {
    if (const size_t i = s.rfind('E'); i != std::string::npos) {
      s[i] = 'e';
    } else if (s.back() == 'i' && s.find_first_of(".e") == std::string::npos) {
      const size_t start = s.find_first_not_of("0_");
      s = s.substr(start == std::string::npos ? s.size() : start);
      if (s == "i") s = "0i";
    }
  }
  return s;
}

}  // namespace

void Printer::expr1(const Expr* x, int prec1, int depth) {
  if (brokeLine_) return;  // measuring, and the answer is known
  printPos(startOf(x));
  switch (x->kind) {
    case ExprKind::Ident:
      printIdent(*static_cast<const Ident*>(x));
      break;
    case ExprKind::BasicLit: {
      auto* lit = static_cast<const BasicLit*>(x);
      const bool number =
          lit->litKind == TokenKind::Int || lit->litKind == TokenKind::Float || lit->litKind == TokenKind::Imag;
      if (number && !measuring_) {
        printLiteral(normalizedNumber(lit->value), lit->litKind);
      } else {
        printLiteral(lit->value, lit->litKind);
      }
      break;
    }
    case ExprKind::Binary: {
      auto* b = static_cast<const BinaryExpr*>(x);
      depth = std::max(depth, 1);
      binaryExpr(b, prec1, cutoff(b, depth), depth);
      break;
    }
    case ExprKind::KeyValue: {
      auto* kv = static_cast<const KeyValueExpr*>(x);
      expr(kv->key);
      printPos(kv->colon);
      printToken(TokenKind::Colon);
      printWs(Ws::Blank);
      expr(kv->value);
      break;
    }
    case ExprKind::Star: {
      auto* s = static_cast<const StarExpr*>(x);
      if (kUnaryPrec < prec1) {
        printToken(TokenKind::LParen);
        printToken(TokenKind::Mul);
        expr(s->x);
        printToken(TokenKind::RParen);
      } else {
        printToken(TokenKind::Mul);
        expr(s->x);
      }
      break;
    }
    case ExprKind::Unary: {
      auto* u = static_cast<const UnaryExpr*>(x);
      if (kUnaryPrec < prec1) {
        printToken(TokenKind::LParen);
        expr(u);
        printToken(TokenKind::RParen);
      } else {
        printToken(u->op);
        expr1(u->x, kUnaryPrec, depth);
      }
      break;
    }
    case ExprKind::Paren: {
      auto* p = static_cast<const ParenExpr*>(x);
      if (p->x->kind == ExprKind::Paren) {
        expr0(p->x, depth);  // one pair of parentheses is enough
      } else {
        printToken(TokenKind::LParen);
        expr0(p->x, reduceDepth(depth));
        printPos(p->rparen);
        printToken(TokenKind::RParen);
      }
      break;
    }
    case ExprKind::Selector:
      selectorExpr(static_cast<const SelectorExpr*>(x), depth, false);
      break;
    case ExprKind::Call: {
      auto* c = static_cast<const CallExpr*>(x);
      if (c->args.size() > 1) ++depth;
      const bool wasIndented = possibleSelectorExpr(c->fun, kHighestPrec, depth);
      printPos(c->lparen);
      printToken(TokenKind::LParen);
      if (c->ellipsis.valid()) {
        exprList(c->lparen, c->args, depth, 0, c->ellipsis);
        printPos(c->ellipsis);
        printToken(TokenKind::Ellipsis);
        if (c->rparen.valid() && c->ellipsis.line < c->rparen.line) {
          printToken(TokenKind::Comma);
          printWs(Ws::Formfeed);
        }
      } else {
        exprList(c->lparen, c->args, depth, kCommaTerm, c->rparen);
      }
      printPos(c->rparen);
      printToken(TokenKind::RParen);
      if (wasIndented) printWs(Ws::Unindent);
      break;
    }
    case ExprKind::Composite: {
      auto* c = static_cast<const CompositeLit*>(x);
      if (c->type != nullptr) expr1(c->type, kHighestPrec, depth);
      ++level_;
      printPos(c->lbrace);
      printToken(TokenKind::LBrace);
      exprList(c->lbrace, c->elts, 1, kCommaTerm, c->rbrace);
      // No line break after a /*-comment before the '}' (it could need a
      // comma), and no blank unless the literal is empty.
      const uint8_t mode = kNoExtraLinebreak | (c->elts.empty() ? 0 : kNoExtraBlank);
      // The indent lets a comment alone before the '}' be indented.
      printWs(Ws::Indent);
      printWs(Ws::Unindent);
      printMode(mode);
      printPos(c->rbrace);
      printToken(TokenKind::RBrace);
      printMode(mode);
      --level_;
      break;
    }
  }
}

void Printer::binaryExpr(const BinaryExpr* x, int prec1, int cut, int depth) {
  const int prec = precedence(x->op);
  if (prec < prec1) {
    // Only a tree made by other means than parsing needs these.
    printToken(TokenKind::LParen);
    expr0(x, reduceDepth(depth));
    printToken(TokenKind::RParen);
    return;
  }
  bool printBlank = prec < cut;
  Ws ws = Ws::Indent;
  expr1(x->x, prec, depth + diffPrec(x->x, prec));
  if (printBlank) printWs(Ws::Blank);
  const int64_t xline = pos_.line;  // before the operator, which may be on the next line
  const int64_t yline = startOf(x->y).line;
  printPos(x->opPos);
  printToken(x->op);
  if (xline != yline && xline > 0 && yline > 0) {
    // At least one line break, and an empty line if the source has one.
    if (linebreak(yline, 1, ws, true) > 0) {
      ws = Ws::Ignore;
      printBlank = false;
    }
  }
  if (printBlank) printWs(Ws::Blank);
  expr1(x->y, prec + 1, depth + 1);
  if (ws == Ws::Ignore) printWs(Ws::Unindent);
}

bool Printer::selectorExpr(const SelectorExpr* x, int depth, bool isMethod) {
  expr1(x->x, kHighestPrec, depth);
  printToken(TokenKind::Period);
  if (const int64_t line = x->sel->pos.line; pos_.valid() && pos_.line < line) {
    // The selector stays on its own line, indented; for a method call the
    // arguments share that indentation.
    printWs(Ws::Indent);
    printWs(Ws::Newline);
    printPos(x->sel->pos);
    printIdent(*x->sel);
    if (!isMethod) printWs(Ws::Unindent);
    return true;
  }
  printPos(x->sel->pos);
  printIdent(*x->sel);
  return false;
}

bool Printer::possibleSelectorExpr(const Expr* x, int prec1, int depth) {
  if (x->kind == ExprKind::Selector) return selectorExpr(static_cast<const SelectorExpr*>(x), depth, true);
  expr1(x, prec1, depth);
  return false;
}

}  // namespace vask::goformat
