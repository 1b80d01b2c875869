// The checker's types and parameter lists.
#include <string>
#include <vector>

#include "goformat/checker.h"

namespace vask::goformat {

using K = TokenKind;

// Recursive-descent parsing of types, parameter lists, struct fields and interface elements,
// steered by the current token in tok_. parseType is the demanding entry point and tryIdentOrType
// the optional one; the latter dispatches on the token to a parser for one form of type, which
// calls back into parseType for its element types. Nodes carry a start and an end one byte past
// the last token, and some kinds, such as arrays, pointers and channels, also link their children.
// Other parts, such as struct fields and map keys, are read for their syntax and not linked.
// Identifiers before a bracket or in a parameter list are ambiguous, so several methods take a
// name or type that the caller has already read.
Checker::Node* Checker::parseIdent() {
  const Pos pos = tok_.pos;
  if (tok_.kind == K::Ident) {
    Node* id = make(NodeKind::Ident, pos, tokEnd());
    next();
    return id;
  }
  expect(K::Ident);
  return make(NodeKind::Ident, pos, after(pos, 1));  // stands for "_"
}

// Returns the end of the last name.
Pos Checker::parseIdentList() {
  Pos end = parseIdent()->end;
  while (tok_.kind == K::Comma) {
    next();
    end = parseIdent()->end;
  }
  return end;
}

// Unlike tryIdentOrType, this gives a node even when no type is there: a bad node from the failing
// token to where advance stopped. Callers rely on that and read elt->end or base->end without a
// null test.
Checker::Node* Checker::parseType() {
  if (Node* type = tryIdentOrType()) return type;
  const Pos pos = tok_.pos;
  errorExpected(pos, "type");
  advance(isExprEnd);
  return bad(pos, tok_.pos);
}

// Continues a type whose first identifier the caller has already read, for example the T of an
// embedded T.U[int].
Checker::Node* Checker::parseQualifiedIdent(Node* ident) {
  Node* type = parseTypeName(ident);
  if (tok_.kind == K::LBrack) type = parseTypeInstance(type);
  return type;
}

// A null ident means that the name is still to be read. Without a period the identifier itself
// comes back, so parseMethodSpec can tell a plain name from a qualified one by the node's kind.
Checker::Node* Checker::parseTypeName(Node* ident) {
  if (ident == nullptr) ident = parseIdent();
  if (tok_.kind != K::Period) return ident;
  next();
  const Node* sel = parseIdent();
  return make(NodeKind::Selector, ident->pos, sel->end);
}

// The caller has already consumed the "[" and passes its position. A null len means the length is
// still unread; if it is null after the brackets too, as for []int, the node's x stays null.
Checker::Node* Checker::parseArrayType(Pos lbrack, Node* len) {
  if (len == nullptr) {
    ++exprLev_;
    if (tok_.kind == K::Ellipsis) {
      len = make(NodeKind::Ellipsis, tok_.pos, after(tok_.pos, 3));
      next();
    } else if (tok_.kind != K::RBrack) {
      len = parseRhs();
    }
    // Lowered before the element type, which stands outside the brackets.
    --exprLev_;
  }
  // Skipping one comma lets the closing bracket and the element type still be read after the
  // error.
  if (tok_.kind == K::Comma) {
    error(tok_.pos, "unexpected comma; expecting ]");
    next();
  }
  expect(K::RBrack);
  Node* elt = parseType();
  Node* array = make(NodeKind::ArrayType, lbrack, elt->end);
  array->x = len;
  array->y = elt;
  return array;
}

// After an identifier, "[" starts an array type or type arguments.
Checker::NameType Checker::parseArrayFieldOrTypeInstance(Node* x) {
  const Pos lbrack = expect(K::LBrack);
  int args = 0;
  Node* first = nullptr;
  if (tok_.kind != K::RBrack) {
    ++exprLev_;
    first = parseRhsOrType();
    ++args;
    while (tok_.kind == K::Comma) {
      next();
      parseRhsOrType();
      ++args;
    }
    --exprLev_;
  }
  const Pos rbrack = expect(K::RBrack);
  if (args == 0) {
    Node* elt = parseType();
    return NameType{x, make(NodeKind::ArrayType, lbrack, elt->end)};
  }
  // Only a single bracketed operand can be an array length, so with two or more no element type is
  // tried.
  if (args == 1) {
    if (Node* elt = tryIdentOrType()) {
      Node* array = make(NodeKind::ArrayType, lbrack, elt->end);
      array->x = first;
      array->y = elt;
      return NameType{x, array};
    }
  }
  return NameType{nullptr, make(args == 1 ? NodeKind::Index : NodeKind::IndexList, x->pos, after(rbrack, 1))};
}

void Checker::parseFieldDecl() {
  if (tok_.kind == K::Ident) {
    Node* name = parseIdent();
    // These tokens cannot begin a field's type, so the name just read must be the type itself: T,
    // T with a tag, or pkg.T.
    if (tok_.kind == K::Period || tok_.kind == K::String || tok_.kind == K::Semicolon || tok_.kind == K::RBrace) {
      // An embedded type.
      if (tok_.kind == K::Period) parseQualifiedIdent(name);
    } else {
      int names = 1;
      while (tok_.kind == K::Comma) {
        next();
        parseIdent();
        ++names;
      }
      // "T[int]" may be an embedded type or the start of an array field, but after "a, b" the
      // bracket can only open a type, so parseType takes it.
      if (names == 1 && tok_.kind == K::LBrack) {
        parseArrayFieldOrTypeInstance(name);
      } else {
        parseType();
      }
    }
  } else {
    parseType();
  }
  if (tok_.kind == K::String) next();  // the tag
  expectSemi();
}

Checker::Node* Checker::parseStructType() {
  const Pos pos = expect(K::Struct);
  expect(K::LBrace);
  while (tok_.kind == K::Ident || tok_.kind == K::Mul || tok_.kind == K::LParen) parseFieldDecl();
  const Pos rbrace = expect(K::RBrace);
  return make(NodeKind::StructType, pos, after(rbrace, 1));
}

Checker::Node* Checker::parsePointerType() {
  const Pos star = expect(K::Mul);
  Node* base = parseType();
  Node* n = make(NodeKind::Star, star, base->end);
  n->x = base;
  return n;
}

Checker::Node* Checker::parseDotsType() {
  const Pos pos = expect(K::Ellipsis);
  const Node* elt = parseType();
  return make(NodeKind::Ellipsis, pos, elt->end);
}

// Reads one entry, which may come back with only a name, only a type, both, or neither after an
// error. A lone identifier is returned as a name, since whether it is really a type depends on the
// rest of the list; parseParameterList decides that.
Checker::Param Checker::parseParamDecl(Node* name, bool typeSetsOk) {
  const TokenKind ptok = tok_.kind;
  if (name != nullptr) {
    // Only the kind is overwritten, to steer the switch into the Ident case; no token is consumed.
    // That case puts ptok back before the inner switch looks at the token after the name.
    tok_.kind = K::Ident;  // as Go does: the name was read already
  } else if (typeSetsOk && tok_.kind == K::Tilde) {
    return Param{nullptr, embeddedElem(nullptr)};
  }
  Param f;
  switch (tok_.kind) {
    case K::Ident:
      if (name != nullptr) {
        f.name = name;
        tok_.kind = ptok;
      } else {
        f.name = parseIdent();
      }
      switch (tok_.kind) {
        case K::Ident:
        case K::Mul:
        case K::Arrow:
        case K::Func:
        case K::Chan:
        case K::Map:
        case K::Struct:
        case K::Interface:
        case K::LParen:
          f.type = parseType();
          break;
        case K::LBrack: {
          const NameType nt = parseArrayFieldOrTypeInstance(f.name);
          f.name = nt.name;
          f.type = nt.type;
          break;
        }
        case K::Ellipsis:
          f.type = parseDotsType();
          return f;
        case K::Period:
          f.type = parseQualifiedIdent(f.name);
          // In pkg.T the identifier was the package part of the type, not a parameter name.
          f.name = nullptr;
          break;
        case K::Tilde:
          if (typeSetsOk) {
            f.type = embeddedElem(nullptr);
            return f;
          }
          break;
        // In a list such as [P | Q] the identifier was the first term of a union, so it moves from
        // the name into the type.
        case K::Or:
          if (typeSetsOk) {
            f.type = embeddedElem(f.name);
            f.name = nullptr;
            return f;
          }
          break;
        default:
          break;
      }
      break;
    case K::Mul:
    case K::Arrow:
    case K::Func:
    case K::LBrack:
    case K::Chan:
    case K::Map:
    case K::Struct:
    case K::Interface:
    case K::LParen:
      f.type = parseType();
      break;
    case K::Ellipsis:
      f.type = parseDotsType();
      return f;
    default:
      errorExpected(tok_.pos, "')'");
      advance(isExprEnd);
      break;
  }
  // Picks up the rest of a union after its first term: for "P int | string", parseType has read
  // int and embeddedElem takes "| string". A bare name has no type yet and is left alone.
  if (typeSetsOk && tok_.kind == K::Or && f.type != nullptr) f.type = embeddedElem(f.type);
  return f;
}

// Returns the number of parameters read; type parameters when closing is ']'.
int Checker::parseParameterList(Node* name0, Node* type0, TokenKind closing) {
  const bool typeParams = closing == K::RBrack;
  const Pos pos = name0 != nullptr ? name0->pos : tok_.pos;
  std::vector<Param> list;
  size_t named = 0;  // with both a name and a type
  while (name0 != nullptr || (tok_.kind != closing && tok_.kind != K::Eof)) {
    Param par;
    if (type0 != nullptr) {
      if (typeParams) type0 = embeddedElem(type0);
      par = Param{name0, type0};
    } else {
      par = parseParamDecl(name0, typeParams);
    }
    name0 = nullptr;
    type0 = nullptr;
    // An entry that failed to parse has neither part and is not counted, so a list of nothing else
    // returns 0.
    if (par.name != nullptr || par.type != nullptr) {
      list.push_back(par);
      named += par.name != nullptr && par.type != nullptr;
    }
    if (!atComma("parameter list", closing)) break;
    next();
  }
  if (list.empty()) return 0;

  if (named == 0) {
    // Every parameter is a type.
    if (typeParams) error(pos, "all type parameters must be named");
  } else if (named != list.size()) {
    // Each name takes the type after it; a type without a name, or a name
    // without a type after it, is an error.
    bool ok = true;
    Node* type = nullptr;
    Pos missingName = pos;
    // Walking backwards carries each type to the names before it. For "a, b int, c string", two of
    // three entries are named; c sets string, b sets int, and a takes int. For "a int, b", b has
    // no type after it, which is an error. missingName is overwritten on the way and ends at the
    // leftmost offender.
    for (size_t i = list.size(); i-- > 0;) {
      Param& par = list[i];
      if (par.type != nullptr) {
        type = par.type;
        if (par.name == nullptr) {
          ok = false;
          missingName = par.type->pos;
        }
      } else if (type != nullptr) {
        par.type = type;
      } else {
        ok = false;
        missingName = par.name->pos;
      }
    }
    if (!ok) {
      if (typeParams) {
        error(missingName, "all type parameters must be named");
      } else {
        error(pos, "mixed named and unnamed parameters");
      }
    }
  }
  return static_cast<int>(list.size());
}

// Type parameters (when accepted) into typeParams, then the parameters.
void Checker::parseParameters(bool acceptTypeParams, FieldList* typeParams, FieldList* params) {
  // typeParams is touched only inside this branch, so callers that pass false may pass null for
  // it.
  if (acceptTypeParams && tok_.kind == K::LBrack) {
    const Pos opening = tok_.pos;
    next();
    const int n = parseParameterList(nullptr, nullptr, K::RBrack);
    const Pos rbrack = expect(K::RBrack);
    // An empty list is reported here and not recorded, so parseFuncType does not add its own error
    // for the same brackets.
    if (n == 0) {
      error(rbrack, "empty type parameter list");
    } else {
      *typeParams = FieldList{true, opening, rbrack, after(rbrack, 1)};
    }
  }
  const Pos opening = expect(K::LParen);
  if (tok_.kind != K::RParen) parseParameterList(nullptr, nullptr, K::RParen);
  const Pos rparen = expect(K::RParen);
  *params = FieldList{true, opening, rparen, after(rparen, 1)};
}

// "(" always starts a parameter list here, never a parenthesized type. With no result, present
// stays false and parseFuncType ends the node at the parameters.
Checker::FieldList Checker::parseResult() {
  FieldList results;
  if (tok_.kind == K::LParen) {
    parseParameters(false, nullptr, &results);
  } else if (const Node* type = tryIdentOrType()) {
    results = FieldList{true, {}, {}, type->end};
  }
  return results;
}

Checker::Node* Checker::parseFuncType() {
  const Pos pos = expect(K::Func);
  FieldList typeParams;
  FieldList params;
  parseParameters(true, &typeParams, &params);
  // The type parameters are parsed before they are rejected, so the parameters and result after
  // them are still read.
  if (typeParams.present) error(typeParams.opening, "function type must have no type parameters");
  const FieldList results = parseResult();
  return make(NodeKind::FuncType, pos, results.present ? results.end : params.end);
}

// An interface element that starts with a name: a method (true) or an
// embedded type, which goes to type.
bool Checker::parseMethodSpec(Node** type) {
  Node* x = parseTypeName(nullptr);
  *type = x;
  if (x->kind != NodeKind::Ident) {
    if (tok_.kind == K::LBrack) *type = parseTypeInstance(x);
    return false;
  }
  if (tok_.kind == K::LBrack) {
    // A method with type parameters, or type arguments of an embedded type.
    const Pos lbrack = tok_.pos;
    next();
    ++exprLev_;
    Node* name0 = parseExpr();
    --exprLev_;
    // In m[P any]() the name P is followed by any, so it is a type parameter; in T[P] or T[P, Q] a
    // bracket or comma follows, so P is a type argument. P is already consumed, hence it is handed
    // on as name0.
    if (name0->kind == NodeKind::Ident && tok_.kind != K::Comma && tok_.kind != K::RBrack) {
      parseParameterList(name0, nullptr, K::RBrack);
      expect(K::RBrack);
      error(lbrack, "interface method must have no type parameters");
      FieldList params;
      parseParameters(false, nullptr, &params);
      parseResult();
      return true;
    }
    if (atComma("type argument list", K::RBrack)) {
      ++exprLev_;
      next();
      // The first argument was read as an expression above; this loop takes the others and also
      // accepts a trailing comma, as in T[A, B,].
      while (tok_.kind != K::RBrack && tok_.kind != K::Eof) {
        parseType();
        if (!atComma("type argument list", K::RBrack)) break;
        next();
      }
      --exprLev_;
    }
    const Pos rbrack = expectClosing(K::RBrack, "type argument list");
    *type = make(NodeKind::Index, x->pos, after(rbrack, 1));
    return false;
  }
  if (tok_.kind == K::LParen) {
    FieldList params;
    parseParameters(false, nullptr, &params);
    parseResult();
    return true;
  }
  return false;
}

// Builds unions to the left: a | b | c becomes (a | b) | c. Without a "|" the given x comes back
// unchanged, so callers may pass an element they have read without first checking for a union.
Checker::Node* Checker::embeddedElem(Node* x) {
  if (x == nullptr) x = embeddedTerm();
  while (tok_.kind == K::Or) {
    const Pos opPos = tok_.pos;
    next();
    Node* y = embeddedTerm();
    Node* bin = make(NodeKind::Binary, x->pos, y->end);
    bin->op = K::Or;
    bin->at = opPos;
    bin->x = x;
    bin->y = y;
    x = bin;
  }
  return x;
}

Checker::Node* Checker::embeddedTerm() {
  if (tok_.kind == K::Tilde) {
    const Pos pos = tok_.pos;
    next();
    Node* type = parseType();
    Node* n = make(NodeKind::Unary, pos, type->end);
    n->op = K::Tilde;
    n->x = type;
    return n;
  }
  if (Node* type = tryIdentOrType()) return type;
  const Pos pos = tok_.pos;
  errorExpected(pos, "~ term or type");
  advance(isExprEnd);
  return bad(pos, tok_.pos);
}

Checker::Node* Checker::parseInterfaceType() {
  const Pos pos = expect(K::Interface);
  expect(K::LBrace);
  for (;;) {
    // Identifiers are handled before tryIdentOrType because a name may begin a method, which that
    // function would take for a type. Other types, such as *T or []int, reach the last branch.
    if (tok_.kind == K::Ident) {
      Node* type = nullptr;
      if (!parseMethodSpec(&type)) embeddedElem(type);
      expectSemi();
    } else if (tok_.kind == K::Tilde) {
      embeddedElem(nullptr);
      expectSemi();
    } else if (Node* type = tryIdentOrType()) {
      embeddedElem(type);
      expectSemi();
    } else {
      break;
    }
  }
  const Pos rbrace = expect(K::RBrace);
  return make(NodeKind::InterfaceType, pos, after(rbrace, 1));
}

Checker::Node* Checker::parseMapType() {
  const Pos pos = expect(K::Map);
  expect(K::LBrack);
  parseType();
  expect(K::RBrack);
  // Only the value type is kept, because it ends the node.
  const Node* value = parseType();
  return make(NodeKind::MapType, pos, value->end);
}

Checker::Node* Checker::parseChanType() {
  const Pos pos = tok_.pos;
  int dir = kSend | kRecv;
  Pos arrow;
  if (tok_.kind == K::Chan) {
    next();
    // An arrow right after chan belongs to that chan, so "chan <-chan int" reads as a send-only
    // channel of chan int.
    if (tok_.kind == K::Arrow) {
      arrow = tok_.pos;
      next();
      dir = kSend;
    }
  } else {
    arrow = expect(K::Arrow);
    expect(K::Chan);
    dir = kRecv;
  }
  Node* value = parseType();
  Node* n = make(NodeKind::ChanType, pos, value->end);
  n->at = arrow;
  n->dir = dir;
  n->x = value;
  return n;
}

// Accepts a trailing comma. An empty list is an error but still yields an Index node, so the
// caller can go on.
Checker::Node* Checker::parseTypeInstance(Node* type) {
  expect(K::LBrack);
  ++exprLev_;
  int n = 0;
  while (tok_.kind != K::RBrack && tok_.kind != K::Eof) {
    parseType();
    ++n;
    if (!atComma("type argument list", K::RBrack)) break;
    next();
  }
  --exprLev_;
  const Pos closing = expectClosing(K::RBrack, "type argument list");
  if (n == 0) errorExpected(closing, "type argument list");
  return make(n > 1 ? NodeKind::IndexList : NodeKind::Index, type->pos, after(closing, 1));
}

// Returns null, with nothing consumed, when the token cannot start a type. The switch lives in a
// separate function so that each of its returns passes through leave, keeping it paired with enter
// at every level of nesting.
Checker::Node* Checker::tryIdentOrType() {
  enter();
  Node* type = tryIdentOrTypeNested();
  leave();
  return type;
}

Checker::Node* Checker::tryIdentOrTypeNested() {
  switch (tok_.kind) {
    case K::Ident: {
      Node* type = parseTypeName(nullptr);
      if (tok_.kind == K::LBrack) type = parseTypeInstance(type);
      return type;
    }
    case K::LBrack:
      // The bracket is consumed here because parseArrayType expects to start after it.
      return parseArrayType(expect(K::LBrack), nullptr);
    case K::Struct:
      return parseStructType();
    case K::Mul:
      return parsePointerType();
    case K::Func:
      return parseFuncType();
    case K::Interface:
      return parseInterfaceType();
    case K::Map:
      return parseMapType();
    case K::Chan:
    case K::Arrow:
      return parseChanType();
    case K::LParen: {
      const Pos lparen = tok_.pos;
      next();
      Node* inner = parseType();
      const Pos rparen = expect(K::RParen);
      Node* paren = make(NodeKind::Paren, lparen, after(rparen, 1));
      paren->x = inner;
      return paren;
    }
    default:
      return nullptr;
  }
}

}  // namespace vask::goformat
