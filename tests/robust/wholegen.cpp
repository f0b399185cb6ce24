#include "wholegen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace wholegen {

namespace {

using u16 = uint16_t;

int16_t s16(u16 v) { return static_cast<int16_t>(v); }

enum Ty : uint8_t { TINT, TCHAR, TUNS, TPINT, TPCHAR, TPSTRUCT };
bool is_ptr(Ty t) { return t == TPINT || t == TPCHAR || t == TPSTRUCT; }
Ty elem_of(Ty p) { return p == TPINT ? TINT : TCHAR; }
Ty ptr_to(Ty e) { return e == TCHAR ? TPCHAR : TPINT; }

enum Where : uint8_t { GLOB, DIRECT, ROM, LOCAL, PARAM };

struct Obj {
  int id = 0;
  std::string name;
  Ty ty = TINT;  // of the scalar, or of an array's elements
  bool array = false;
  int rows = 1, cols = 0;  // cols 0: one dimension
  Where where = GLOB;
  std::vector<u16> rom;
  int min_len = 0;  // pointer parameters: elements the pointer is good for
  std::vector<Ty> fields;  // a structure's members, one cell each
  int count() const { return !fields.empty() ? static_cast<int>(fields.size()) : array ? (cols ? rows * cols : rows) : 1; }
  bool global() const { return where == GLOB || where == DIRECT || where == ROM; }
};
using ObjP = std::shared_ptr<Obj>;

constexpr int kThrough = 1 << 20;  // key of what pointer parameter n reaches: kThrough + n's id

enum EK : uint8_t { ECONST, ESIZEOF, EVAR, EELEM, EDEREF, EADDR, EUN, EBIN, ETERN, EASSIGN, EOPASS, EINC, ECALL, EMEMBER };
const char *const kMember[] = {"sa", "sb", "sc", "sd"};

struct Expr;
using EP = std::shared_ptr<Expr>;
struct Expr {
  EK k = ECONST;
  Ty ty = TINT;
  u16 val = 0;
  bool negsmall = false;  // written as (-n): a char constant with a high byte
  std::string text;       // sizeof
  ObjP obj;
  std::vector<EP> kids;
  std::string op;
  bool pre = false, used = true;
  int fn = -1;
  int form = 0;  // EDEREF: 0 *p, 1 p[i], 2 *(p + i); EADDR: 0 arr, 1 &arr[i]
};

enum SK : uint8_t { SEXPR, SIF, SFOR, SWHILE, SDO, SSWITCH, SBREAK, SCONT, SRET, SBLOCK, SGOTO, SLABEL };
struct Stmt;
using SP = std::shared_ptr<Stmt>;
struct Case {
  std::vector<int> vals;
  bool dflt = false;
  std::vector<SP> body;
};
struct Stmt {
  SK k = SEXPR;
  std::string label;  // of a goto and of its label
  EP e, e2, e3;
  std::vector<SP> body, els;
  std::vector<Case> cases;
};

struct Func {
  std::string name;
  Ty ret = TINT;
  std::vector<ObjP> params, locals;
  std::vector<SP> body;
  std::set<int> reads, writes;  // globals and kThrough keys of its pointer parameters
};

}  // namespace

struct Program {
  std::vector<ObjP> globals;
  std::vector<Func> funcs;
  std::vector<std::pair<ObjP, u16>> inits;
  struct Aim {
    ObjP ptr, arr;
    int off;
  };
  std::vector<Aim> aims;  // global pointers, set by main
  std::vector<int> ftab;  // the helpers in the ROM table of function pointers ft
  std::vector<int> checks;
  std::vector<u16> expect;
};

namespace {

bool is_const(const Expr &e) { return e.k == ECONST || e.k == ESIZEOF; }
bool all_const(const std::vector<EP> &v) {
  for (auto &k : v)
    if (!is_const(*k)) return false;
  return true;
}
// a plain word variable (kinds 2 and 5): the operand the parser moves to the right
bool word_var(const Expr &e) {
  if (e.k == EVAR) return e.obj->ty != TCHAR;
  if (e.k == EMEMBER) return e.form == 0 && e.ty != TCHAR;  // folded into the name or the frame offset
  if (e.k == EELEM) return e.obj->ty != TCHAR && all_const(e.kids);
  return false;
}
bool char_lvalue(const Expr &e) { return (e.k == EVAR || e.k == EELEM || e.k == EDEREF || e.k == EMEMBER) && e.ty == TCHAR; }
// what the subtraction code may take with SUBB alone (a char in memory, a byte constant)
bool byte_operand(const Expr &e) {
  if (is_const(e)) return e.val <= 255 || e.negsmall;
  return char_lvalue(e);
}
// kinds the ordering comparison takes as the memory operand of SUBD
bool easy(const Expr &e) { return word_var(e) || is_const(e) || e.k == EADDR || ((e.k == EDEREF || e.k == EMEMBER) && e.ty != TCHAR) ||
                                  (e.k == EELEM && e.ty != TCHAR); }
bool commutes(const std::string &op) { return op == "+" || op == "*" || op == "&" || op == "^" || op == "|"; }
bool relational(const std::string &op) { return op == "<" || op == ">" || op == "<=" || op == ">="; }
bool signed_rel(Ty a, Ty b) { return (a == TINT && b == TINT) || (a == TINT && b == TCHAR) || (a == TCHAR && b == TINT); }

// The type of a node from its operands, as the parser gives it.
void type(Expr &e) {
  switch (e.k) {
    case ECONST: e.ty = (e.val <= 255 || e.negsmall) ? TCHAR : TINT; break;
    case ESIZEOF: e.ty = TINT; break;
    case EVAR: case EELEM: e.ty = e.obj->ty; break;
    case EMEMBER: e.ty = e.obj->fields[e.val]; break;
    case EDEREF: e.ty = elem_of(e.kids[0]->ty); break;
    case EADDR: e.ty = e.obj->fields.empty() ? ptr_to(e.obj->ty) : TPSTRUCT; break;
    case EUN: e.ty = e.kids[0]->ty; break;
    case ETERN: {
      Ty t = e.kids[1]->ty, f = e.kids[2]->ty;
      e.ty = (f == TINT || (t != TINT && f == TUNS)) ? t : f;
      break;
    }
    case EASSIGN: case EOPASS: e.ty = e.kids[0]->ty == TCHAR ? TINT : e.kids[0]->ty; break;
    case EINC: e.ty = e.kids[0]->ty == TCHAR ? TUNS : e.kids[0]->ty; break;
    case ECALL: break;  // set by the caller from the function
    case EBIN: {
      const Expr *a = e.kids[0].get(), *b = e.kids[1].get();
      const std::string &op = e.op;
      if (commutes(op) && (is_const(*a) || (!is_const(*b) && word_var(*a)))) std::swap(a, b);
      Ty L = a->ty, R = b->ty;
      if (op == "+") e.ty = is_ptr(L) ? L : is_ptr(R) ? R : (L == TINT && R == TUNS) ? TUNS : L;
      else if (op == "-") e.ty = is_ptr(L) ? (is_ptr(R) ? TINT : L) : (L == TINT && R == TUNS) ? TUNS : L;
      else if (op == "*" || op == "/" || op == "%" || op == "&" || op == "^" || op == "|") e.ty = L == TINT ? R : L;
      else if (op == "<<" || op == ">>") e.ty = (L == TUNS || R == TUNS) ? TUNS : TINT;
      else if (op == ",") e.ty = R;
      else e.ty = TINT;
      break;
    }
  }
}

std::string literal(u16 v) {
  if (v <= 32767) return std::to_string(v);
  char b[16];
  snprintf(b, sizeof b, "0x%X", v);
  return b;
}

// ---------------------------------------------------------------- the host model

struct Hazard {
  std::string why;
};

struct PtrV {
  int frame = -1, obj = -1, idx = 0;
};
struct Val {
  u16 v = 0;
  bool ptr = false;
  PtrV p;
  Val() = default;
  explicit Val(u16 x) : v(x) {}
};
struct Cell {
  Val val;
  bool init = false;
};

// A target the parser folds into a name or a frame offset (kinds 1 and 4), not one
// reached through a pointer: compound division and remainder by a constant then take
// the operator's inline forms, otherwise the run-time routines.
bool direct_target(const Expr &t) {
  if (t.k == EVAR) return true;
  if (t.k == EELEM) return all_const(t.kids);
  if (t.k == EMEMBER) return t.form == 0;
  return false;
}

u16 arith(const std::string &op, u16 x, u16 y, bool uns, const Expr *divisor, bool routine64 = false) {
  if (op == "+") return static_cast<u16>(x + y);
  if (op == "-") return static_cast<u16>(x - y);
  if (op == "*") return static_cast<u16>(static_cast<uint32_t>(x) * y);
  if (op == "&") return x & y;
  if (op == "|") return x | y;
  if (op == "^") return x ^ y;
  if (op == "<<") return y >= 16 ? 0 : static_cast<u16>(x << y);
  if (op == ">>") {
    if (uns) return y >= 16 ? 0 : static_cast<u16>(x >> y);
    return static_cast<u16>(y >= 16 ? (s16(x) < 0 ? -1 : 0) : s16(x) >> y);
  }
  if (op == "/" || op == "%") {
    bool quo = op == "/";
    if (y == 0) throw Hazard{"zero divisor"};
    if (uns) return static_cast<u16>(quo ? x / y : x % y);
    if (x == 0x8000 && y == 0xFFFF) throw Hazard{"-32768 / -1"};
    bool k = divisor && is_const(*divisor);
    // inline forms of a constant power of two: a floor and the low bits
    if (k && quo && (y == 2 || y == 4 || y == 8 || y == 16 || y == 32 || (y == 64 && !routine64))) {
      int q = s16(x) / s16(y);
      if (s16(x) % s16(y) != 0 && s16(x) < 0) q--;
      return static_cast<u16>(q);
    }
    if (k && !quo && !routine64 && (y & (y - 1)) == 0) return x & static_cast<u16>(y - 1);
    return static_cast<u16>(quo ? s16(x) / s16(y) : s16(x) % s16(y));
  }
  return 0;
}

bool compare(const std::string &op, u16 x, u16 y, bool sgn) {
  int a = sgn ? s16(x) : x, b = sgn ? s16(y) : y;
  if (op == "<") return a < b;
  if (op == ">") return a > b;
  if (op == "<=") return a <= b;
  return a >= b;
}
bool compare8(const std::string &op, u16 x, u16 y, bool sgn) {
  int a = sgn ? static_cast<int8_t>(x & 0xFF) : (x & 0xFF), b = sgn ? static_cast<int8_t>(y & 0xFF) : (y & 0xFF);
  if (op == "<") return a < b;
  if (op == ">") return a > b;
  if (op == "<=") return a <= b;
  return a >= b;
}

class Interp {
 public:
  explicit Interp(const Program &p) : P(&p) {
    for (auto &g : p.globals) {
      std::vector<Cell> &c = mem_[{0, g->id}];
      c.resize(g->count());
      for (int i = 0; i < g->count(); i++) {
        c[i].init = true;  // the start-up code clears the data section
        if (g->where == ROM) c[i].val.v = g->rom[i];
      }
    }
  }
  long budget = 60000;  // expression nodes; a program stays well inside the cycle limit

  void store_global(const Obj &o, u16 v) { put(mem_[{0, o.id}][0], o.ty, Val{v}); }
  void aim(const Obj &o, const Obj &arr, int off) {
    Val v;
    v.ptr = true;
    v.p.frame = 0;
    v.p.obj = arr.id;
    v.p.idx = off;
    put(mem_[{0, o.id}][0], o.ty, v);
  }
  Val call(int fi, const std::vector<Val> &args);

 private:
  const Program *P;
  std::map<std::pair<int, int>, std::vector<Cell>> mem_;
  std::vector<int> frames_{0};
  int next_frame_ = 1;

  enum Flow { FNEXT, FBREAK, FCONT, FRET, FGOTO };
  std::string goto_;  // the label a goto on its way out is looking for

  std::vector<Cell> &storage(const Obj &o, int frame) {
    auto it = mem_.find({frame, o.id});
    if (it == mem_.end()) throw Hazard{"no storage for " + o.name};
    return it->second;
  }
  std::vector<Cell> &storage(const Obj &o) { return storage(o, o.global() ? 0 : frames_.back()); }
  static void put(Cell &c, Ty t, const Val &v) {
    c.init = true;
    c.val = v;
    if (t == TCHAR) c.val.v &= 0xFF;
  }
  Cell &cell(std::vector<Cell> &s, int idx) {
    if (idx < 0 || idx >= static_cast<int>(s.size())) throw Hazard{"index out of range"};
    return s[idx];
  }
  Cell &lvalue(const Expr &e);
  Val read(const Expr &e) {
    Cell &c = lvalue(e);
    if (!c.init) throw Hazard{"read before write"};
    return c.val;
  }
  Val eval(const Expr &e);
  Val binary(const Expr &e);
  bool truth(const Expr &e) { return eval(e).v != 0; }
  Flow exec(const std::vector<SP> &body, Val &ret);
  Flow exec(const Stmt &s, Val &ret);
  static void tick(long &b) {
    if (--b < 0) throw Hazard{"too long"};
  }
};

Cell &Interp::lvalue(const Expr &e) {
  if (e.k == EVAR) return storage(*e.obj)[0];
  if (e.k == EMEMBER) {
    if (e.form == 0) return cell(storage(*e.obj), e.val);
    Val p = eval(*e.kids[0]);
    auto it = mem_.find({p.p.frame, p.p.obj});
    if (!p.ptr || it == mem_.end()) throw Hazard{"dangling pointer"};
    return cell(it->second, e.val);
  }
  if (e.k == EELEM) {
    int idx = 0;
    for (auto &k : e.kids) idx += s16(eval(*k).v);
    return cell(storage(*e.obj), idx);
  }
  if (e.k == EDEREF) {
    Val p = eval(*e.kids[0]);
    if (!p.ptr) throw Hazard{"not a pointer"};
    int idx = p.p.idx;
    if (e.kids.size() > 1) idx += s16(eval(*e.kids[1]).v);
    auto it = mem_.find({p.p.frame, p.p.obj});
    if (it == mem_.end()) throw Hazard{"dangling pointer"};
    return cell(it->second, idx);
  }
  throw Hazard{"not an lvalue"};
}

Val Interp::binary(const Expr &e) {
  const std::string &op = e.op;
  const Expr &A = *e.kids[0], &B = *e.kids[1];
  if (op == ",") {
    eval(A);
    return eval(B);
  }
  if (op == "&&") return Val{static_cast<u16>(truth(A) && truth(B))};
  if (op == "||") return Val{static_cast<u16>(truth(A) || truth(B))};
  Val a = eval(A), b = eval(B);
  if (a.ptr || b.ptr) {
    if (!a.ptr || !b.ptr || a.p.frame != b.p.frame || a.p.obj != b.p.obj) throw Hazard{"pointers of two objects"};
    int x = a.p.idx, y = b.p.idx;
    if (op == "<") return Val{static_cast<u16>(x < y)};
    if (op == ">") return Val{static_cast<u16>(x > y)};
    if (op == "<=") return Val{static_cast<u16>(x <= y)};
    if (op == ">=") return Val{static_cast<u16>(x >= y)};
    if (op == "==") return Val{static_cast<u16>(x == y)};
    if (op == "!=") return Val{static_cast<u16>(x != y)};
    throw Hazard{"pointer arithmetic"};
  }
  if (op == "==" || op == "!=") {
    // SUBB alone compares a byte constant with a char: a constant with a high byte
    // (a negated small one) would compare only its low byte
    bool eq = a.v == b.v;
    if ((A.negsmall && b.v <= 255 && b.v == (a.v & 0xFF)) || (B.negsmall && a.v <= 255 && a.v == (b.v & 0xFF)))
      throw Hazard{"byte equality"};
    return Val{static_cast<u16>(op == "==" ? eq : !eq)};
  }
  if (relational(op)) {
    bool sgn = signed_rel(A.ty, B.ty);
    bool r = compare(op, a.v, b.v, sgn);
    // the comparison is a subtraction; with a byte subtrahend and a minuend whose
    // high byte is known 0 only B's flags are set
    bool swap = (!char_lvalue(A) && char_lvalue(B)) || easy(A);
    const Expr &S = swap ? A : B;
    u16 m = swap ? b.v : a.v;
    if (byte_operand(S) && m <= 255 && compare8(op, a.v, b.v, sgn) != r) throw Hazard{"byte comparison"};
    return Val{static_cast<u16>(r)};
  }
  if (op == "-" && byte_operand(B) && a.v <= 255 && static_cast<u16>(a.v - b.v) > 255) throw Hazard{"byte subtraction"};
  return Val{arith(op, a.v, b.v, e.ty == TUNS, &B)};
}

Val Interp::eval(const Expr &e) {
  tick(budget);
  switch (e.k) {
    case ECONST: case ESIZEOF: return Val{e.val};
    case EVAR: case EELEM: case EDEREF: case EMEMBER: return read(e);
    case EADDR: {
      Val v;
      v.ptr = true;
      v.p.frame = e.obj->global() ? 0 : frames_.back();
      v.p.obj = e.obj->id;
      v.p.idx = e.form == 1 ? s16(eval(*e.kids[0]).v) : 0;
      if (v.p.idx < 0 || v.p.idx > e.obj->count()) throw Hazard{"address out of range"};
      return v;
    }
    case EUN: {
      Val a = eval(*e.kids[0]);
      if (a.ptr) throw Hazard{"unary on a pointer"};
      if (e.op == "-") return Val{static_cast<u16>(-a.v)};
      if (e.op == "~") return Val{static_cast<u16>(~a.v)};
      return Val{static_cast<u16>(a.v == 0)};
    }
    case EBIN: return binary(e);
    case ETERN: return truth(*e.kids[0]) ? eval(*e.kids[1]) : eval(*e.kids[2]);
    case EASSIGN: {
      Val v = eval(*e.kids[1]);
      const Expr &t = *e.kids[0];
      Cell &c = lvalue(t);
      put(c, t.ty, v);
      if (t.ty == TCHAR && e.used && v.v > 255) throw Hazard{"value of a char store"};
      return v;
    }
    case EOPASS: {
      const Expr &t = *e.kids[0];
      Val r = eval(*e.kids[1]);
      Cell &c = lvalue(t);
      if (!c.init) throw Hazard{"read before write"};
      Val old = c.val, nv;
      if (old.ptr) {
        nv = old;
        nv.p.idx += (e.op == "+" ? 1 : -1) * s16(r.v);
      } else {
        if (e.op == "-" && byte_operand(*e.kids[1]) && old.v <= 255 && static_cast<u16>(old.v - r.v) > 255)
          throw Hazard{"byte subtraction"};
        // through a pointer, /= 64 and %= call the routines (rounding toward zero)
        nv.v = arith(e.op, old.v, r.v, t.ty == TUNS, e.kids[1].get(), !direct_target(t));
      }
      put(c, t.ty, nv);
      if (t.ty == TCHAR && e.used && nv.v > 255) throw Hazard{"value of a char store"};
      return nv;
    }
    case EINC: {
      const Expr &t = *e.kids[0];
      Cell &c = lvalue(t);
      if (!c.init) throw Hazard{"read before write"};
      Val old = c.val, nv = old;
      int d = e.op == "++" ? 1 : -1;
      if (old.ptr) nv.p.idx += d;
      else nv.v = static_cast<u16>(old.v + d);
      put(c, t.ty, nv);
      return e.pre ? c.val : old;
    }
    case ECALL: {
      std::vector<Val> args;
      for (auto &a : e.kids) args.push_back(eval(*a));
      Val r = call(e.fn, args);
      if (P->funcs[e.fn].ret == TCHAR) r.v &= 0xFF;
      return r;
    }
  }
  return {};
}

Val Interp::call(int fi, const std::vector<Val> &args) {
  const Func &f = P->funcs[fi];
  if (frames_.size() > 12) throw Hazard{"deep recursion"};
  int fr = next_frame_++;
  for (size_t i = 0; i < f.params.size(); i++) {
    std::vector<Cell> &c = mem_[{fr, f.params[i]->id}];
    c.resize(1);
    put(c[0], f.params[i]->ty, args[i]);
  }
  for (auto &l : f.locals) mem_[{fr, l->id}].resize(l->count());
  frames_.push_back(fr);
  Val ret;
  Flow fl = exec(f.body, ret);
  frames_.pop_back();
  for (auto it = mem_.lower_bound({fr, 0}); it != mem_.end() && it->first.first == fr;) it = mem_.erase(it);
  if (fl != FRET) throw Hazard{"no return"};
  return ret;
}

Interp::Flow Interp::exec(const std::vector<SP> &body, Val &ret) {
  for (size_t i = 0; i < body.size(); i++) {
    Flow f = exec(*body[i], ret);
    if (f == FGOTO) {  // a label later in this list, else further out
      size_t j = i + 1;
      while (j < body.size() && !(body[j]->k == SLABEL && body[j]->label == goto_)) j++;
      if (j == body.size()) return f;
      i = j;
      continue;
    }
    if (f != FNEXT) return f;
  }
  return FNEXT;
}

Interp::Flow Interp::exec(const Stmt &s, Val &ret) {
  tick(budget);
  switch (s.k) {
    case SEXPR: eval(*s.e); return FNEXT;
    case SIF: return truth(*s.e) ? exec(s.body, ret) : exec(s.els, ret);
    case SBLOCK: return exec(s.body, ret);
    case SBREAK: return FBREAK;
    case SGOTO: goto_ = s.label; return FGOTO;
    case SLABEL: return FNEXT;
    case SCONT: return FCONT;
    case SRET: ret = eval(*s.e); return FRET;
    case SFOR:
      for (eval(*s.e); truth(*s.e2); eval(*s.e3)) {
        Flow f = exec(s.body, ret);
        if (f == FRET || f == FGOTO) return f;
        if (f == FBREAK) break;
      }
      return FNEXT;
    case SWHILE:
      while (truth(*s.e)) {
        Flow f = exec(s.body, ret);
        if (f == FRET || f == FGOTO) return f;
        if (f == FBREAK) break;
      }
      return FNEXT;
    case SDO:
      do {
        Flow f = exec(s.body, ret);
        if (f == FRET || f == FGOTO) return f;
        if (f == FBREAK) break;
      } while (truth(*s.e));
      return FNEXT;
    case SSWITCH: {
      u16 v = eval(*s.e).v;
      size_t at = s.cases.size();
      for (size_t i = 0; i < s.cases.size() && at == s.cases.size(); i++)
        for (int c : s.cases[i].vals)
          if (static_cast<u16>(c) == v) at = i;
      if (at == s.cases.size())
        for (size_t i = 0; i < s.cases.size(); i++)
          if (s.cases[i].dflt) at = i;
      for (; at < s.cases.size(); at++) {
        Flow f = exec(s.cases[at].body, ret);
        if (f == FBREAK) return FNEXT;
        if (f != FNEXT) return f;  // a continue goes to the loop around
      }
      return FNEXT;
    }
  }
  return FNEXT;
}

// ---------------------------------------------------------------- printing

// The C text of e; `call` writes a call with its arguments.
std::string print_expr(const Expr &e, const std::function<std::string(const Expr &)> &call) {
  auto p = [&](const Expr &k) { return print_expr(k, call); };
  switch (e.k) {
    case ECONST: return e.negsmall ? "(-" + std::to_string(static_cast<u16>(-e.val)) + ")" : literal(e.val);
    case ESIZEOF: return e.text;
    case EVAR: return e.obj->name;
    case EMEMBER:
      return e.form == 0 ? e.obj->name + "." + kMember[e.val]
                         : e.kids[0]->obj->name + (e.form == 1 ? "->" : ".") + kMember[e.val];
    case EELEM: {
      std::string s = e.obj->name;
      for (auto &k : e.kids) s += "[" + p(*k) + "]";
      return s;
    }
    case EDEREF:
      if (e.form == 1) return p(*e.kids[0]) + "[" + p(*e.kids[1]) + "]";
      if (e.form == 2) return "(*(" + p(*e.kids[0]) + " + " + p(*e.kids[1]) + "))";
      if (e.kids[0]->k == EINC && !e.kids[0]->pre) return "(*" + e.kids[0]->kids[0]->obj->name + e.kids[0]->op + ")";
      return "(*" + p(*e.kids[0]) + ")";
    case EADDR: return e.form == 1 ? "&" + e.obj->name + "[" + p(*e.kids[0]) + "]" : (e.form == 2 ? "&" : "") + e.obj->name;
    case EUN: return "(" + e.op + p(*e.kids[0]) + ")";
    case EBIN: return "(" + p(*e.kids[0]) + " " + e.op + " " + p(*e.kids[1]) + ")";
    case ETERN: return "(" + p(*e.kids[0]) + " ? " + p(*e.kids[1]) + " : " + p(*e.kids[2]) + ")";
    case EASSIGN: return "(" + p(*e.kids[0]) + " = " + p(*e.kids[1]) + ")";
    case EOPASS: return "(" + p(*e.kids[0]) + " " + e.op + "= " + p(*e.kids[1]) + ")";
    case EINC: return e.pre ? "(" + e.op + p(*e.kids[0]) + ")" : "(" + p(*e.kids[0]) + e.op + ")";
    case ECALL: return call(e);
  }
  return "";
}

class Printer {
 public:
  explicit Printer(const Program &p) : P(p) {}
  std::string program();

 private:
  const Program &P;
  std::string out_;
  std::set<int> used_fn_;
  std::set<int> used_obj_;
  bool table_ = false;  // a call goes through ft

  std::string ex(const Expr &e) {
    return print_expr(e, [this](const Expr &c) {
      std::string s = c.form == 1 ? "(*ft[" + std::to_string(c.val) + "])(" : P.funcs[c.fn].name + "(";
      for (size_t i = 0; i < c.kids.size(); i++) s += (i ? ", " : "") + ex(*c.kids[i]);
      return s + ")";
    });
  }
  std::string top(const Expr &e) {  // a statement's expression without its outer parentheses
    std::string s = ex(e);
    if (s.size() > 2 && s.front() == '(' && s.back() == ')' && e.k != ECALL) {
      int depth = 0;
      bool whole = true;
      for (size_t i = 0; i < s.size(); i++) {
        depth += s[i] == '(' ? 1 : s[i] == ')' ? -1 : 0;
        if (depth == 0 && i + 1 < s.size()) whole = false;
      }
      if (whole) s = s.substr(1, s.size() - 2);
    }
    return s;
  }
  void line(int ind, const std::string &text) {
    // long lines are broken between tokens: a line holds at most 257 characters
    std::string pad(ind, '\t');
    std::string rest = text;
    while (rest.size() > 150) {
      size_t cut = rest.rfind(' ', 140);
      if (cut == std::string::npos || cut < 20) cut = rest.find(' ', 140);
      if (cut == std::string::npos) break;
      out_ += pad + rest.substr(0, cut) + "\n";
      rest = "    " + rest.substr(cut + 1);
    }
    out_ += pad + rest + "\n";
  }
  void stmts(const std::vector<SP> &b, int ind);
  void stmt(const Stmt &s, int ind);
  void block(const std::vector<SP> &b, int ind) {
    line(ind, "{");
    stmts(b, ind + 1);
    line(ind, "}");
  }
  void mark(const Expr &e) {
    if (e.obj) used_obj_.insert(e.obj->id);
    if (e.k == ECALL && used_fn_.insert(e.fn).second) mark_fn(P.funcs[e.fn]);
    if (e.k == ECALL && e.form == 1 && !table_) {
      table_ = true;
      for (int h : P.ftab)
        if (used_fn_.insert(h).second) mark_fn(P.funcs[h]);
    }
    for (auto &k : e.kids) mark(*k);
  }
  void mark(const std::vector<SP> &b) {
    for (auto &s : b) {
      for (const EP *e : {&s->e, &s->e2, &s->e3})
        if (*e) mark(**e);
      mark(s->body);
      mark(s->els);
      for (auto &c : s->cases) mark(c.body);
    }
  }
  void mark_fn(const Func &f) { mark(f.body); }
  static std::string decl(const Obj &o) {
    if (!o.fields.empty()) return "struct st " + o.name;
    if (o.ty == TPSTRUCT) return "struct st *" + o.name;
    std::string s = o.ty == TCHAR || o.ty == TPCHAR ? "char " : o.ty == TUNS ? "unsigned " : "int ";
    if (is_ptr(o.ty)) s += "*";
    s += o.name;
    if (o.array) s += "[" + std::to_string(o.rows) + "]" + (o.cols ? "[" + std::to_string(o.cols) + "]" : "");
    return s;
  }
  void function(const Func &f);
};

void Printer::stmts(const std::vector<SP> &b, int ind) {
  for (auto &s : b) stmt(*s, ind);
}

void Printer::stmt(const Stmt &s, int ind) {
  switch (s.k) {
    case SEXPR: line(ind, top(*s.e) + ";"); break;
    case SBREAK: line(ind, "break;"); break;
    case SCONT: line(ind, "continue;"); break;
    case SGOTO: line(ind, "goto " + s.label + ";"); break;
    case SLABEL: line(ind, s.label + ": ;"); break;
    case SRET: line(ind, "return " + top(*s.e) + ";"); break;
    case SBLOCK: block(s.body, ind); break;
    case SIF:
      line(ind, "if (" + top(*s.e) + ")");
      block(s.body, ind);
      if (!s.els.empty()) {
        line(ind, "else");
        block(s.els, ind);
      }
      break;
    case SFOR:
      line(ind, "for (" + top(*s.e) + "; " + top(*s.e2) + "; " + top(*s.e3) + ")");
      block(s.body, ind);
      break;
    case SWHILE:
      line(ind, "while (" + top(*s.e) + ")");
      block(s.body, ind);
      break;
    case SDO:
      line(ind, "do");
      block(s.body, ind);
      line(ind, "while (" + top(*s.e) + ");");
      break;
    case SSWITCH:
      line(ind, "switch (" + top(*s.e) + ") {");
      for (auto &c : s.cases) {
        for (int v : c.vals) line(ind, "case " + std::to_string(v) + ":");
        if (c.dflt) line(ind, "default:");
        stmts(c.body, ind + 1);
        if (c.body.empty()) line(ind + 1, ";");  // a label needs a statement
      }
      line(ind, "}");
      break;
  }
}

void Printer::function(const Func &f) {
  std::string head = f.ret == TCHAR ? "char " : f.ret == TUNS ? "unsigned " : "";
  head += f.name + "(";
  for (size_t i = 0; i < f.params.size(); i++) head += (i ? ", " : "") + f.params[i]->name;
  line(0, head + ")");
  for (auto &p : f.params) line(0, decl(*p) + ";");
  line(0, "{");
  for (auto &l : f.locals)
    if (used_obj_.count(l->id)) line(1, decl(*l) + ";");
  stmts(f.body, 1);
  line(0, "}");
  out_ += "\n";
}

std::string Printer::program() {
  for (int c : P.checks) {
    used_fn_.insert(c);
    mark_fn(P.funcs[c]);
  }
  for (auto &in : P.inits) used_obj_.insert(in.first->id);
  for (auto &a : P.aims)
    if (used_obj_.count(a.ptr->id)) used_obj_.insert(a.arr->id);
  bool direct = false;
  for (auto &g : P.globals) direct |= g->where == DIRECT && used_obj_.count(g->id);
  out_ += "/* a generated program: it returns 0 when every check agrees with the host's model */\n";
  if (direct) out_ += "direct char dpad[128];\n";  // past the chip's registers
  for (auto &g : P.globals)
    if (!g->fields.empty()) {
      std::string s = "struct st {";
      for (size_t i = 0; i < g->fields.size(); i++)
        s += std::string(" ") + (g->fields[i] == TCHAR ? "char " : g->fields[i] == TUNS ? "unsigned " : "int ") +
             kMember[i] + ";";
      line(0, s + " };");
    }
  for (auto &g : P.globals) {
    if (!used_obj_.count(g->id)) continue;
    if (g->where == ROM) {
      std::string s = decl(*g) + " = {";
      for (size_t i = 0; i < g->rom.size(); i++) s += (i ? ", " : "") + std::to_string(g->rom[i]);
      line(0, s + "};");
    } else {
      line(0, std::string(g->where == DIRECT ? "direct " : "") + decl(*g) + ";");
    }
  }
  out_ += "\n";
  for (size_t i = 0; i < P.funcs.size(); i++)
  {
    if (used_fn_.count(static_cast<int>(i))) function(P.funcs[i]);
    // the table after the helpers, before the checks that call through it
    if (table_ && !P.ftab.empty() && static_cast<int>(i) == P.ftab.back()) {
      std::string s = "int (*ft[" + std::to_string(P.ftab.size()) + "])() = {";
      for (size_t k = 0; k < P.ftab.size(); k++) s += (k ? ", &" : "&") + P.funcs[P.ftab[k]].name;
      line(0, s + "};");
      out_ += "\n";
    }
  }
  line(0, "main()");
  line(0, "{");
  for (auto &in : P.inits) line(1, in.first->name + " = " + literal(in.second) + ";");
  for (auto &a : P.aims)
    if (used_obj_.count(a.ptr->id)) line(1, a.ptr->name + " = &" + a.arr->name + "[" + std::to_string(a.off) + "];");
  for (size_t i = 0; i < P.checks.size(); i++) {
    line(1, "if (" + P.funcs[P.checks[i]].name + "() != " + literal(P.expect[i]) + ")");
    line(2, "return " + std::to_string(i + 1) + ";");
  }
  line(1, "return 0;");
  line(0, "}");
  return out_;
}

// ---------------------------------------------------------------- generation

struct Acc {
  std::set<int> r, w;
  void add(const Acc &o) {
    r.insert(o.r.begin(), o.r.end());
    w.insert(o.w.begin(), o.w.end());
  }
};

struct Cons {
  std::set<int> no_read, no_write;
  int *se = nullptr;  // side effects still allowed in the full expression
  Cons after(const Acc &a) const {  // for an operand unsequenced with a
    Cons c = *this;
    c.no_read.insert(a.w.begin(), a.w.end());
    c.no_write.insert(a.r.begin(), a.r.end());
    c.no_write.insert(a.w.begin(), a.w.end());
    return c;
  }
  bool can_read(int k) const { return !no_read.count(k); }
  bool can_write(int k) const { return !no_read.count(k) && !no_write.count(k); }
};

struct Target {  // what a pointer variable reaches
  int key = 0;
  Ty elem = TINT;
  int len = 0;  // elements from where it points
  ObjP arr;     // null for what a parameter reaches
  int off = 0;
};

struct Loopvar {
  ObjP v;
  int lo, hi;
};

class Gen {
 public:
  explicit Gen(uint32_t seed) : rng_(seed) {}
  Built build();

 private:
  std::mt19937 rng_;
  Program P;
  int next_id_ = 1;
  // the function being generated
  Func *f_ = nullptr;
  std::vector<ObjP> scal_, arrs_, roms_, structs_;
  std::map<int, ObjP> sptrs_;  // pointers to a structure, by id, with the structure they reach
  std::map<int, Target> ptrs_;  // pointer variables that may be read, by id
  std::map<int, ObjP> ptr_obj_;
  std::set<int> busy_;          // loop counters: read only
  std::vector<Loopvar> loopvars_;
  std::vector<ObjP> spare_;     // locals for loop counters
  int loops_ = 0, switches_ = 0;
  int callable_ = 0;            // helpers 0 .. callable_-1 may be called
  int helpers_ = 0;
  int maxd_ = 3;    // expression depth: small functions build without zarvo too
  int most_ = 2;    // statements in a loop or if body
  int se_most_ = 2; // side effects in one expression
  struct Jump {
    std::string name;
    bool used;
  };
  std::vector<Jump> jumps_;  // labels placed after the statement list being written
  int next_label_ = 0;
  int stmt_budget_ = 0;

  int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  bool chance(int pct) { return pick(100) < pct; }
  template <class T>
  T &one(std::vector<T> &v) { return v[pick(static_cast<int>(v.size()))]; }

  ObjP obj(const std::string &name, Ty t, Where w, int rows = 0, int cols = 0) {
    auto o = std::make_shared<Obj>();
    o->id = next_id_++;
    o->name = name;
    o->ty = t;
    o->where = w;
    if (rows) {
      o->array = true;
      o->rows = rows;
      o->cols = cols;
    }
    return o;
  }
  static EP node(EK k) {
    auto e = std::make_shared<Expr>();
    e->k = k;
    return e;
  }
  EP konst(u16 v, bool negsmall = false) {
    EP e = node(ECONST);
    e->val = v;
    e->negsmall = negsmall;
    type(*e);
    return e;
  }
  EP var(const ObjP &o) {
    EP e = node(EVAR);
    e->obj = o;
    type(*e);
    return e;
  }
  static int key(const Obj &o) { return o.id; }
  void note(const Acc &a) {  // what the function does to objects outside its frame
    for (int k : a.r)
      if (k >= kThrough || global_key(k)) f_->reads.insert(k);
    for (int k : a.w)
      if (k >= kThrough || global_key(k)) f_->writes.insert(k);
  }
  bool global_key(int k) {
    for (auto &g : P.globals)
      if (g->id == k) return true;
    return false;
  }

  u16 some_value();
  EP constant();
  EP index(int len, int depth, Cons &c, Acc &a);
  EP ranged(int m, int depth, Cons &c, Acc &a, int &lo, int &hi);
  EP leaf(int depth, Cons &c, Acc &a, bool plain = false);
  EP lvalue(int depth, Cons &c, Acc &a, bool want_char = false);
  EP member(Cons &c, Acc &a, bool write, bool want_char = false);
  EP expr(int depth, Cons &c, Acc &a);
  EP cond(int depth, Cons &c, Acc &a);
  EP call(int fi, int depth, Cons &c, Acc &a);
  EP side_effect(int depth, Cons &c, Acc &a);
  EP full(int depth, bool se, bool as_cond = false);
  SP stmt(int depth);
  SP scan(const ObjP &k);
  void body(std::vector<SP> &out, int n, int depth);
  SP assign_stmt();
  void helper(int index);
  void check(int index);
  void begin(Func &f);
  void locals(Func &f, int scalars, bool arrays);
  ObjP spare() {
    for (auto &s : spare_)
      if (!busy_.count(s->id)) return s;
    return nullptr;
  }
  int labels(const std::vector<SP> &b);
  int labels(const Expr &e);
};

u16 Gen::some_value() {
  switch (pick(7)) {
    case 0: return static_cast<u16>(pick(8));
    case 1: return static_cast<u16>(-pick(8));
    case 2: return static_cast<u16>(pick(2) ? 0x8000 : 0x7FFF);
    case 3: return static_cast<u16>(pick(256));
    case 4: return static_cast<u16>(250 + pick(12));
    default: return static_cast<u16>(rng_());
  }
}

EP Gen::constant() {
  switch (pick(10)) {
    case 0: case 1: case 2: return konst(static_cast<u16>(pick(10)));
    case 3: return konst(static_cast<u16>(pick(256)));
    case 4: return konst(static_cast<u16>(-(1 + pick(9))), true);
    case 5: {
      EP e = node(ESIZEOF);
      static const char *const w[] = {"sizeof(int)", "sizeof(char)", "sizeof(unsigned)"};
      int i = pick(3);
      e->text = w[i];
      e->val = i == 1 ? 1 : 2;
      type(*e);
      return e;
    }
    case 6: return konst(static_cast<u16>(256 + pick(1000)));
    default: {
      u16 v = static_cast<u16>(rng_());
      if (v <= 255) v += 256;
      return konst(v);
    }
  }
}

// An index in 0 .. len-1 (len a power of two) mostly by construction; the rest is checked
// when the program is run on the host.
// A value in lo .. hi, inside 0 .. m, by construction: sums and differences of masked
// values, comparisons, loop counters, chars shifted right and unsigned remainders.
EP Gen::ranged(int m, int depth, Cons &c, Acc &a, int &lo, int &hi) {
  int r = pick(depth > 0 ? 100 : 60);
  auto k = [&](int v) {
    lo = hi = v;
    return konst(static_cast<u16>(v));
  };
  if (m <= 0) return k(0);
  if (r < 12) return k(pick(m + 1));
  if (r < 30) {
    int mm = 1;
    while (mm * 2 + 1 <= m && chance(70)) mm = mm * 2 + 1;
    Acc x;
    EP e = depth > 0 ? expr(depth - 1, c, x) : leaf(0, c, x, true);
    if (is_const(*e)) return k(e->val & mm);
    a.add(x);
    EP b = node(EBIN);
    b->op = "&";
    b->kids = {e, konst(static_cast<u16>(mm))};
    type(*b);
    lo = 0;
    hi = mm;
    return b;
  }
  if (r < 40) {
    std::vector<Loopvar> ok;
    for (auto &l : loopvars_)
      if (l.lo >= 0 && l.hi <= m && c.can_read(key(*l.v))) ok.push_back(l);
    if (!ok.empty()) {
      Loopvar &l = one(ok);
      a.r.insert(key(*l.v));
      lo = l.lo;
      hi = l.hi;
      return var(l.v);
    }
  }
  if (r < 50) {
    std::vector<ObjP> ok;
    bool uns = chance(50);
    for (auto &o : scal_)
      if (o->ty == (uns ? TUNS : TCHAR) && c.can_read(key(*o))) ok.push_back(o);
    if (!ok.empty()) {
      ObjP o = one(ok);
      a.r.insert(key(*o));
      EP b = node(EBIN);
      if (uns) {  // u % (m + 1)
        b->op = "%";
        b->kids = {var(o), konst(static_cast<u16>(m + 1))};
        if (m + 1 == 1) return k(0);
        lo = 0;
        hi = m;
      } else {  // c >> s
        int sh = 1;
        while ((255 >> sh) > m) sh++;
        b->op = ">>";
        b->kids = {var(o), konst(static_cast<u16>(sh))};
        lo = 0;
        hi = 255 >> sh;
      }
      type(*b);
      return b;
    }
  }
  if (r < 60 && depth > 0) {
    Acc x;
    EP e = cond(0, c, x);
    if (e->k == EBIN && (relational(e->op) || e->op == "==" || e->op == "!=")) {
      a.add(x);
      lo = 0;
      hi = 1;
      return e;
    }
  }
  if (depth <= 0) return k(pick(m + 1));
  Acc x, y;
  int l1, h1, l2, h2;
  EP b = node(EBIN);
  if (r < 80) {  // A + B
    int m1 = pick(m + 1);
    EP A = ranged(m1, depth - 1, c, x, l1, h1);
    Cons cb = c.after(x);
    EP B = ranged(m - h1, depth - 1, cb, y, l2, h2);
    if (is_const(*A) && is_const(*B)) return k(A->val + B->val);
    b->op = "+";
    b->kids = {A, B};
    lo = l1 + l2;
    hi = h1 + h2;
  } else {  // A - B, B never above A's least value
    EP A = ranged(m, depth - 1, c, x, l1, h1);
    Cons cb = c.after(x);
    EP B = ranged(l1, depth - 1, cb, y, l2, h2);
    if (is_const(*A) && is_const(*B)) return k(A->val - B->val);
    b->op = "-";
    b->kids = {A, B};
    lo = l1 - h2;
    hi = h1 - l2;
  }
  a.add(x);
  a.add(y);
  type(*b);
  return b;
}

EP Gen::index(int len, int depth, Cons &c, Acc &a) {
  int r = pick(100);
  if (r < 40) {
    int lo, hi;
    return ranged(len - 1, std::min(depth, 2), c, a, lo, hi);
  }
  if (r < 50) return konst(static_cast<u16>(pick(len)));
  if (r < 35) {
    std::vector<Loopvar> ok;
    for (auto &l : loopvars_)
      if (l.lo >= 0 && l.hi < len && c.can_read(key(*l.v))) ok.push_back(l);
    if (!ok.empty()) {
      Loopvar &l = one(ok);
      a.r.insert(key(*l.v));
      return var(l.v);
    }
  }
  depth = std::min(depth - 1, 1);  // subscripts inside subscripts fill the stack
  if (r < 45 && depth > 0) {  // a small value: a comparison
    Acc x;
    EP e = cond(0, c, x);
    if (e->k == EBIN && (relational(e->op) || e->op == "==" || e->op == "!=")) {
      a.add(x);
      return e;
    }
  }
  Acc x;
  EP e = depth > 0 ? expr(depth, c, x) : leaf(0, c, x, true);
  a.add(x);
  if (len <= 1) return konst(0);
  EP m = node(EBIN);
  m->op = "&";
  m->kids = {e, konst(static_cast<u16>(len - 1))};
  if (is_const(*e)) m->kids[0] = konst(static_cast<u16>(e->val & (len - 1)));
  if (is_const(*m->kids[0])) return m->kids[0];
  type(*m);
  return m;
}

// A member of a structure, by its name or through a pointer (-> or . on the pointer).
EP Gen::member(Cons &c, Acc &a, bool write, bool want_char) {
  std::vector<EP> opts;
  std::vector<int> keys, pkeys;
  for (auto &st : structs_) {
    if (write ? !c.can_write(key(*st)) : !c.can_read(key(*st))) continue;
    EP e = node(EMEMBER);
    e->obj = st;
    opts.push_back(e);
    keys.push_back(key(*st));
    pkeys.push_back(0);
  }
  for (auto &sp : sptrs_) {
    const ObjP &st = sp.second;
    if ((write ? !c.can_write(key(*st)) : !c.can_read(key(*st))) || !c.can_read(sp.first)) continue;
    EP e = node(EMEMBER);
    e->obj = st;
    e->form = 1 + (chance(25) ? 1 : 0);
    for (auto &o : f_->locals)
      if (o->id == sp.first) e->kids = {var(o)};
    opts.push_back(e);
    keys.push_back(key(*st));
    pkeys.push_back(sp.first);
  }
  if (opts.empty()) return nullptr;
  int i = pick(static_cast<int>(opts.size()));
  EP e = opts[i];
  std::vector<int> ok;
  for (size_t f = 0; f < e->obj->fields.size(); f++)
    if (!want_char || e->obj->fields[f] == TCHAR) ok.push_back(static_cast<int>(f));
  if (ok.empty()) return nullptr;
  e->val = static_cast<u16>(one(ok));
  type(*e);
  a.r.insert(keys[i]);
  if (write) a.w.insert(keys[i]);
  if (pkeys[i]) a.r.insert(pkeys[i]);
  return e;
}

EP Gen::lvalue(int depth, Cons &c, Acc &a, bool want_char) {
  for (int tries = 0; tries < 8; tries++) {
    int r = pick(100);
    if (r < 12) {
      EP m = member(c, a, true, want_char);
      if (m) return m;
      continue;
    }
    if (r < 45) {
      std::vector<ObjP> ok;
      for (auto &s : scal_)
        if (!busy_.count(s->id) && c.can_write(key(*s)) && (!want_char || s->ty == TCHAR)) ok.push_back(s);
      if (ok.empty()) continue;
      ObjP o = one(ok);
      a.r.insert(key(*o));
      a.w.insert(key(*o));
      return var(o);
    }
    if (r < 80) {
      std::vector<ObjP> ok;
      for (auto &s : arrs_)
        if (c.can_write(key(*s)) && (!want_char || s->ty == TCHAR)) ok.push_back(s);
      if (ok.empty()) continue;
      ObjP o = one(ok);
      Cons ci = c;
      ci.no_write.insert(key(*o));
      ci.no_read.insert(key(*o));
      Acc x;
      EP e = node(EELEM);
      e->obj = o;
      if (o->cols) {
        e->kids.push_back(index(o->rows, depth, ci, x));
        Cons cj = ci.after(x);
        e->kids.push_back(index(o->cols, depth, cj, x));
      } else {
        e->kids.push_back(index(o->rows, depth, ci, x));
      }
      type(*e);
      a.add(x);
      a.r.insert(key(*o));
      a.w.insert(key(*o));
      return e;
    }
    std::vector<int> ok;
    for (auto &p : ptrs_)
      if (c.can_read(p.first) && c.can_write(p.second.key) && (!want_char || p.second.elem == TCHAR))
        ok.push_back(p.first);
    if (ok.empty()) continue;
    int pid = one(ok);
    Target &t = ptrs_[pid];
    EP e = node(EDEREF);
    e->kids.push_back(var(ptr_obj_[pid]));
    a.r.insert(pid);
    e->form = pick(3);
    if (e->form) {
      Cons ci = c;
      ci.no_write.insert(t.key);
      ci.no_read.insert(t.key);
      Acc x;
      // a negative constant reaches back from where the pointer is aimed
      e->kids.push_back(t.off > 0 && chance(15) ? konst(static_cast<u16>(-(1 + pick(t.off))), true)
                                                : index(t.len, depth, ci, x));
      a.add(x);
    }
    type(*e);
    a.r.insert(t.key);
    a.w.insert(t.key);
    return e;
  }
  return nullptr;
}

EP Gen::leaf(int depth, Cons &c, Acc &a, bool plain) {
  for (int tries = 0; tries < 10; tries++) {
    int r = pick(plain ? 55 : 100);
    if (r < 22) return constant();
    if (r < 30) {
      EP m = member(c, a, false);
      if (m) return m;
    }
    if (r < 55) {
      std::vector<ObjP> ok;
      for (auto &s : scal_)
        if (c.can_read(key(*s))) ok.push_back(s);
      if (ok.empty()) continue;
      ObjP o = one(ok);
      a.r.insert(key(*o));
      return var(o);
    }
    if (r < 80) {  // an element of an array or a ROM table
      bool rom = chance(30) && !roms_.empty();
      std::vector<ObjP> ok;
      for (auto &s : rom ? roms_ : arrs_)
        if (c.can_read(key(*s))) ok.push_back(s);
      if (ok.empty()) continue;
      ObjP o = one(ok);
      Acc x;
      EP e = node(EELEM);
      e->obj = o;
      if (o->cols && chance(70)) {
        e->kids.push_back(index(o->rows, depth, c, x));
        Cons cj = c.after(x);
        e->kids.push_back(index(o->cols, depth, cj, x));
      } else {
        e->kids.push_back(index(o->count(), depth, c, x));
      }
      type(*e);
      a.add(x);
      a.r.insert(key(*o));
      return e;
    }
    if (r < 88) {  // through a pointer
      std::vector<int> ok;
      for (auto &p : ptrs_)
        if (c.can_read(p.first) && c.can_read(p.second.key)) ok.push_back(p.first);
      if (ok.empty()) continue;
      int pid = one(ok);
      Target &t = ptrs_[pid];
      EP e = node(EDEREF);
      e->kids.push_back(var(ptr_obj_[pid]));
      a.r.insert(pid);
      e->form = pick(3);
      if (e->form) {
        Acc x;
        e->kids.push_back(t.off > 0 && chance(15) ? konst(static_cast<u16>(-(1 + pick(t.off))), true)
                                                  : index(t.len, depth, c, x));
        a.add(x);
      }
      type(*e);
      a.r.insert(t.key);
      return e;
    }
    if (depth > 0 && callable_ > 0) {
      EP e = call(pick(callable_), depth, c, a);
      if (e) return e;
    }
  }
  return constant();
}

EP Gen::call(int fi, int depth, Cons &c, Acc &a) {
  Func &f = P.funcs[fi];
  EP e = node(ECALL);
  e->fn = fi;
  Acc args;
  std::map<int, int> through;  // callee's kThrough key -> the target's key here
  std::set<int> taken;
  for (auto &p : f.params) {
    Cons ci = c.after(args);
    if (!is_ptr(p->ty)) {
      Acc x;
      e->kids.push_back(expr(std::min(depth - 1, 2), ci, x));
      args.add(x);
      continue;
    }
    // a pointer: an array of this frame or a global one the callee does not use by name
    int tk = kThrough + p->id;
    bool rd = f.reads.count(tk), wr = f.writes.count(tk);
    std::vector<EP> opts;
    std::vector<int> keys;
    for (auto &arr : arrs_) {
      if (arr->ty != elem_of(p->ty) || arr->count() < p->min_len) continue;
      int k = key(*arr);
      if (taken.count(k) || f.reads.count(k) || f.writes.count(k)) continue;
      if ((rd && !ci.can_read(k)) || (wr && !ci.can_write(k))) continue;
      EP ad = node(EADDR);
      ad->obj = arr;
      int room = arr->count() - p->min_len;
      if (room > 0 && chance(50)) {
        ad->form = 1;
        ad->kids.push_back(konst(static_cast<u16>(pick(room + 1))));
      } else if (chance(30)) {
        ad->form = 1;
        ad->kids.push_back(konst(0));
      }
      type(*ad);
      opts.push_back(ad);
      keys.push_back(k);
    }
    for (auto &pp : ptrs_) {
      const Target &t = pp.second;
      if (t.elem != elem_of(p->ty) || t.len < p->min_len || taken.count(t.key)) continue;
      if (t.key < kThrough && (f.reads.count(t.key) || f.writes.count(t.key))) continue;
      if ((rd && !ci.can_read(t.key)) || (wr && !ci.can_write(t.key)) || !ci.can_read(pp.first)) continue;
      opts.push_back(var(ptr_obj_[pp.first]));
      keys.push_back(t.key);
    }
    if (opts.empty()) return nullptr;
    int i = pick(static_cast<int>(opts.size()));
    e->kids.push_back(opts[i]);
    taken.insert(keys[i]);
    through[tk] = keys[i];
    if (opts[i]->k == EVAR) args.r.insert(opts[i]->obj->id);
  }
  Acc eff;
  for (int k : f.reads) eff.r.insert(k >= kThrough ? through[k] : k);
  for (int k : f.writes) eff.w.insert(k >= kThrough ? through[k] : k);
  for (int k : eff.r)
    if (!c.can_read(k)) return nullptr;
  for (int k : eff.w)
    if (!c.can_write(k)) return nullptr;
  e->ty = f.ret == TCHAR ? TINT : f.ret;
  // from a check, maybe through the table: the call is computed and its type int
  bool computed = callable_ == helpers_ && chance(50);
  for (size_t k = 0; k < P.ftab.size() && computed; k++)
    if (P.ftab[k] == fi) {
      e->form = 1;
      e->val = static_cast<u16>(k);
      e->ty = TINT;
    }
  a.add(args);
  a.add(eff);
  return e;
}

EP Gen::side_effect(int depth, Cons &c, Acc &a) {
  Acc t;
  int r = pick(100);
  EP lv = lvalue(std::min(depth, 1), c, t);
  if (!lv) return nullptr;
  EP e;
  if (r < 35) {
    e = node(EINC);
    e->op = pick(2) ? "++" : "--";
    e->pre = pick(2);
    e->kids = {lv};
  } else {
    Cons cv = c.after(t);
    // the value may read the target (the store comes last) but not write it; when the
    // target's own subscripts store something, the value reads none of it (the order of
    // the two is not the dialect's to fix)
    if (t.w.size() <= 1)
      for (int k : t.w) cv.no_read.erase(k);
    Acc v;
    EP val = expr(depth, cv, v);
    t.add(v);
    e = node(r < 70 ? EASSIGN : EOPASS);
    if (e->k == EOPASS) {
      static const char *const ops[] = {"+", "-", "*", "/", "%", "&", "|", "^", "<<", ">>"};
      e->op = ops[pick(10)];
      if (is_ptr(lv->ty)) e->op = "+";
      if ((e->op == "/" || e->op == "%") && !is_const(*val)) {
        EP g = node(EBIN);
        g->op = "|";
        g->kids = {val, konst(static_cast<u16>(1 + 2 * pick(4)))};
        type(*g);
        val = g;
      }
      if ((e->op == "<<" || e->op == ">>") && !is_const(*val) && chance(60)) {
        EP g = node(EBIN);
        g->op = "&";
        g->kids = {val, konst(15)};
        type(*g);
        val = g;
      }
      if ((e->op == "*" || e->op == "/") && is_const(*val) && val->val == 1) val = konst(3);
    }
    e->kids = {lv, val};
  }
  type(*e);
  a.add(t);
  return e;
}

EP Gen::expr(int depth, Cons &c, Acc &a) {
  if (depth <= 0 || chance(18)) {
    if (c.se && *c.se > 0 && chance(25)) {
      EP e = side_effect(std::max(depth - 1, 0), c, a);
      if (e) {
        --*c.se;
        return e;
      }
    }
    return leaf(depth, c, a);
  }
  int r = pick(100);
  if (r < 8) {
    EP e = node(EUN);
    static const char *const ops[] = {"-", "~", "!"};
    e->op = ops[pick(3)];
    Acc x;
    EP k = expr(depth - 1, c, x);
    if (is_const(*k) && e->op != "!") return k;
    a.add(x);
    e->kids = {k};
    type(*e);
    return e;
  }
  if (r < 14) {
    EP e = node(ETERN);
    Acc x, y, z;
    e->kids.push_back(cond(depth - 1, c, x));
    if (is_const(*e->kids[0])) return e->kids[0];
    e->kids.push_back(expr(depth - 1, c, y));
    e->kids.push_back(expr(depth - 1, c, z));
    a.add(x);
    a.add(y);
    a.add(z);
    type(*e);
    return e;
  }
  if (r < 20) return cond(depth, c, a);
  if (r < 26 && c.se && *c.se > 0) {
    EP e = side_effect(depth - 1, c, a);
    if (e) {
      --*c.se;
      return e;
    }
  }
  if (r < 29 && c.se && *c.se > 0) {  // (side effect, value): the left one comes first
    Acc x;
    EP A = side_effect(depth - 1, c, x);
    if (A) {
      --*c.se;
      Acc y;
      EP e = node(EBIN);
      e->op = ",";
      e->kids = {A, expr(depth - 1, c, y)};
      type(*e);
      if (is_ptr(e->ty)) return A;
      a.add(x);
      a.add(y);
      return e;
    }
  }
  static const char *const ops[] = {"+", "+", "-", "-", "*", "/", "%", "&", "|", "^", "<<", ">>", "+", "-", "&"};
  std::string op = ops[pick(sizeof ops / sizeof *ops)];
  Acc x;
  EP A = expr(depth - 1, c, x);
  Cons cb = c.after(x);
  Acc y;
  EP B;
  if (op == "/" || op == "%") {
    if (chance(45)) {
      static const u16 ds[] = {2, 4, 8, 16, 32, 64, 128, 3, 7, 10, 100, 0xFFFE, 0xFFFD, 300, 256, 0x8000};
      u16 d = ds[pick(sizeof ds / sizeof *ds)];
      B = konst(d, d >= 0xFFF0);
    } else {
      EP g = node(EBIN);
      g->op = "|";
      g->kids = {expr(depth - 1, cb, y), konst(static_cast<u16>(1 + 2 * pick(3)))};
      if (is_const(*g->kids[0])) B = konst(3);
      else {
        type(*g);
        B = g;
      }
    }
  } else if (op == "<<" || op == ">>") {
    if (chance(45)) B = konst(static_cast<u16>(pick(18)));
    else if (chance(70)) {
      EP g = node(EBIN);
      g->op = "&";
      g->kids = {expr(depth - 1, cb, y), konst(15)};
      if (is_const(*g->kids[0])) B = konst(5);
      else {
        type(*g);
        B = g;
      }
    } else B = expr(depth - 1, cb, y);
  } else {
    B = expr(depth - 1, cb, y);
  }
  if (is_const(*A) && is_const(*B)) {  // the parser would fold it
    Acc z;
    A = leaf(0, c, z);
    if (is_const(*A)) return B;
    x = z;
  }
  if ((op == "*" || op == "/") && ((is_const(*A) && A->val == 1) || (is_const(*B) && B->val == 1)))
    op = "+";
  if (op == "-" && byte_operand(*B) && (A->ty == TCHAR || A->k == EBIN) && chance(50)) {
    // a char difference wrapped to its byte is the same in every context
    EP d = node(EBIN);
    d->op = "-";
    d->kids = {A, B};
    type(*d);
    EP m = node(EBIN);
    m->op = "&";
    m->kids = {d, konst(255)};
    type(*m);
    a.add(x);
    a.add(y);
    return m;
  }
  EP e = node(EBIN);
  e->op = op;
  e->kids = {A, B};
  type(*e);
  if (is_ptr(e->ty)) return A;
  a.add(x);
  a.add(y);
  return e;
}

EP Gen::cond(int depth, Cons &c, Acc &a) {
  int r = pick(100);
  if (depth > 0 && r < 20) {
    EP e = node(EBIN);
    e->op = pick(2) ? "&&" : "||";
    Acc x, y;
    e->kids.push_back(cond(depth - 1, c, x));
    e->kids.push_back(cond(depth - 1, c, y));  // sequenced: no constraint between them
    if (is_const(*e->kids[0]) && is_const(*e->kids[1])) return e->kids[0];
    a.add(x);
    a.add(y);
    type(*e);
    return e;
  }
  if (depth > 0 && r < 26) {
    EP e = node(EUN);
    e->op = "!";
    Acc x;
    EP k = cond(depth - 1, c, x);
    if (is_const(*k)) return k;
    a.add(x);
    e->kids = {k};
    type(*e);
    return e;
  }
  if (r < 36) {
    Acc x;
    EP e = expr(depth, c, x);
    if (is_const(*e)) return cond(depth, c, a);
    a.add(x);
    return e;
  }
  static const char *const ops[] = {"<", ">", "<=", ">=", "==", "!="};
  EP e = node(EBIN);
  e->op = ops[pick(6)];
  Acc x, y;
  EP A = expr(std::max(depth - 1, 0), c, x);
  Cons cb = c.after(x);
  EP B = chance(30) ? constant() : expr(std::max(depth - 1, 0), cb, y);
  if (is_const(*A) && is_const(*B)) {
    Acc z;
    A = leaf(0, c, z);
    if (is_const(*A)) return cond(depth, c, a);
    x = z;
    cb = c.after(x);
  }
  a.add(x);
  a.add(y);
  e->kids = {A, B};
  type(*e);
  return e;
}

EP Gen::full(int depth, bool se, bool as_cond) {
  depth = std::min(depth, maxd_);
  int n = se ? 1 + pick(se_most_) : 0;
  Cons c;
  c.se = &n;
  Acc a;
  EP e = as_cond ? cond(depth, c, a) : expr(depth, c, a);
  note(a);
  return e;
}

SP Gen::assign_stmt() {
  int n = chance(40) ? 1 : 0;
  Cons c;
  c.se = &n;
  Acc a;
  SP s = std::make_shared<Stmt>();
  EP e;
  for (int i = 0; i < 4 && !e; i++) e = side_effect(std::min(2 + pick(2), maxd_), c, a);
  if (!e) e = expr(std::min(2, maxd_), c, a);
  e->used = false;
  note(a);
  s->e = e;
  return s;
}

int Gen::labels(const Expr &e) {
  int n = 0;
  if (e.k == EBIN && (relational(e.op) || e.op == "==" || e.op == "!=" || e.op == "&&" || e.op == "||")) n += 2;
  if (e.k == EUN && e.op == "!") n += 2;
  if (e.k == ETERN) n += 2;
  for (auto &k : e.kids) n += labels(*k);
  return n;
}

int Gen::labels(const std::vector<SP> &b) {
  int n = 0;
  for (auto &s : b) {
    for (const EP *e : {&s->e, &s->e2, &s->e3})
      if (*e) n += labels(**e);
    n += labels(s->body) + labels(s->els);
    if (s->k == SIF) n += 2;
    if (s->k == SLABEL) n += 1;
    if (s->k == SFOR || s->k == SWHILE || s->k == SDO) n += 3;
    if (s->k == SSWITCH) n += 2;
    for (auto &c : s->cases) n += 2 + labels(c.body);
  }
  return n;
}

void Gen::body(std::vector<SP> &out, int n, int depth) {
  bool lab = depth <= 1 && chance(35);  // a label at the end that gotos inside may reach
  if (lab) jumps_.push_back({"out" + std::to_string(next_label_++), false});
  for (int i = 0; i < n && stmt_budget_ > 0; i++) {
    SP s = stmt(depth);
    if (s) out.push_back(s);
  }
  if (lab) {
    if (jumps_.back().used) {
      SP l = std::make_shared<Stmt>();
      l->k = SLABEL;
      l->label = jumps_.back().name;
      out.push_back(l);
    }
    jumps_.pop_back();
  }
}

// A walk along an array with a pointer of its own, read or written through *q++:
// { q = &a[o]; k = n; while (k-- > 0) x op= *q++; } or for (...) *q++ = e;
SP Gen::scan(const ObjP &k) {
  ObjP arr = one(arrs_);
  ObjP q;
  for (auto &o : f_->locals)
    if (o->name == (arr->ty == TCHAR ? "q1" : "q0")) q = o;
  if (!q) {
    q = obj(arr->ty == TCHAR ? "q1" : "q0", ptr_to(arr->ty), LOCAL);
    f_->locals.push_back(q);
  }
  int off = pick(arr->count() / 2 + 1), n = 1 + pick(std::min(6, arr->count() - off));
  EP set = node(EASSIGN);
  set->used = false;
  EP ad = node(EADDR);
  ad->obj = arr;
  ad->form = 1;
  ad->kids = {konst(static_cast<u16>(off))};
  type(*ad);
  set->kids = {var(q), ad};
  type(*set);
  EP step = node(EINC);
  step->op = "++";
  step->kids = {var(q)};
  type(*step);
  EP at = node(EDEREF);
  at->kids = {step};
  type(*at);
  // the rest of the statement leaves the array and the pointer alone
  int none = 0;
  Cons c;
  c.se = &none;
  c.no_read = {key(*arr), key(*q), key(*k)};
  c.no_write = c.no_read;
  Acc acc;
  EP e;
  if (chance(50)) {
    std::vector<ObjP> ok;
    for (auto &o : scal_)
      if (!busy_.count(o->id) && c.can_write(key(*o))) ok.push_back(o);
    if (ok.empty()) return nullptr;
    ObjP x = one(ok);
    acc.r.insert(key(*x));
    acc.w.insert(key(*x));
    e = node(EOPASS);
    static const char *const ops[] = {"+", "^", "-", "|"};
    e->op = ops[pick(4)];
    e->kids = {var(x), at};
  } else {
    e = node(EASSIGN);
    e->kids = {at, expr(std::min(2, maxd_), c, acc)};
  }
  e->used = false;
  type(*e);
  acc.r.insert(key(*arr));
  acc.w.insert(key(*arr));
  note(acc);
  SP body = std::make_shared<Stmt>();
  body->e = e;
  SP loop = std::make_shared<Stmt>();
  EP init = node(EASSIGN);
  init->used = false;
  init->kids = {var(k), konst(static_cast<u16>(n))};
  type(*init);
  EP dec = node(EINC);
  dec->op = "--";
  dec->kids = {var(k)};
  type(*dec);
  EP cnd = node(EBIN);
  cnd->op = ">";
  cnd->kids = {dec, konst(0)};
  type(*cnd);
  loop->k = SWHILE;
  loop->e = cnd;
  loop->body = {body};
  SP blk = std::make_shared<Stmt>();
  blk->k = SBLOCK;
  SP s1 = std::make_shared<Stmt>(), s2 = std::make_shared<Stmt>();
  s1->e = set;
  s2->e = init;
  blk->body = {s1, s2, loop};
  return blk;
}

SP Gen::stmt(int depth) {
  stmt_budget_--;
  int r = pick(100);
  SP s = std::make_shared<Stmt>();
  if (depth >= (most_ == 1 ? 1 : 2) || r < 40) return assign_stmt();
  if (r < 48) {
    if (!jumps_.empty() && chance(60)) {  // if (c) goto out;
      s->k = SIF;
      s->e = full(1, true, true);
      SP g = std::make_shared<Stmt>();
      g->k = SGOTO;
      Jump &j = jumps_[pick(static_cast<int>(jumps_.size()))];
      g->label = j.name;
      j.used = true;
      s->body.push_back(g);
      return s;
    }
    if (loops_ + switches_ > 0 && chance(50)) {
      s->k = SIF;
      s->e = full(1, false, true);
      SP b = std::make_shared<Stmt>();
      b->k = (loops_ > 0 && chance(50)) ? SCONT : SBREAK;
      s->body.push_back(b);
      return s;
    }
    s->k = SIF;
    s->e = full(1, true, true);
    SP b = std::make_shared<Stmt>();
    b->k = SRET;
    b->e = full(2, true);
    s->body.push_back(b);
    return s;
  }
  if (r < 65) {
    s->k = SIF;
    s->e = full(2, true, true);
    body(s->body, 1 + pick(most_), depth + 1);
    if (chance(40)) body(s->els, 1 + pick(most_), depth + 1);
    if (s->body.empty()) s->body.push_back(assign_stmt());
    return s;
  }
  ObjP lv = spare();
  if (r < 72 && lv && !arrs_.empty()) {
    SP w = scan(lv);
    if (w) return w;
  }
  if (r < 90 && lv) {  // a loop with a counter the body does not write
    int n = 1 + pick(6), kind = pick(4);
    busy_.insert(lv->id);
    loops_++;
    Loopvar L{lv, 0, n - 1};
    s->k = kind == 0 ? SFOR : kind == 1 ? SWHILE : kind == 2 ? SDO : SFOR;
    EP init = node(EASSIGN), cnd = node(EBIN), step = node(EINC);
    init->used = false;
    step->used = false;
    if (s->k == SFOR && kind == 0) {
      int lo = pick(3);
      init->kids = {var(lv), konst(static_cast<u16>(lo))};
      cnd->op = chance(50) ? "<" : "!=";
      cnd->kids = {var(lv), konst(static_cast<u16>(lo + n))};
      step->op = "++";
      step->kids = {var(lv)};
      L = {lv, lo, lo + n - 1};
    } else if (s->k == SFOR) {  // counting down
      init->kids = {var(lv), konst(static_cast<u16>(n))};
      cnd->op = ">";
      cnd->kids = {var(lv), konst(0)};
      step->op = "--";
      step->pre = true;
      step->kids = {var(lv)};
      L = {lv, 1, n};
    } else {
      // k = n; while (k-- > 0) / do ... while (--k > 0): the counter steps in the condition
      init->kids = {var(lv), konst(static_cast<u16>(n))};
      EP inc = node(EINC);
      inc->op = "--";
      inc->pre = s->k == SDO;
      inc->kids = {var(lv)};
      type(*inc);
      cnd->op = ">";
      cnd->kids = {inc, konst(0)};
      L = {lv, 0, s->k == SDO ? n : n - 1};
    }
    type(*init);
    type(*cnd);
    if (s->k == SFOR) type(*step);
    EP c2 = cnd;
    if (chance(25)) {  // a second condition
      EP both = node(EBIN);
      both->op = "&&";
      both->kids = {cnd, full(1, false, true)};
      type(*both);
      c2 = both;
    }
    loopvars_.push_back(L);
    std::vector<SP> b;
    body(b, 1 + pick(most_), depth + 1);
    loopvars_.pop_back();
    if (b.empty()) b.push_back(assign_stmt());
    s->body = b;
    if (s->k == SFOR) {
      s->e = init;
      s->e2 = c2;
      s->e3 = step;
      loops_--;
      busy_.erase(lv->id);
      return s;
    }
    s->e = c2;
    SP blk = std::make_shared<Stmt>();
    blk->k = SBLOCK;
    SP first = std::make_shared<Stmt>();
    first->e = init;
    blk->body = {first, s};
    loops_--;
    busy_.erase(lv->id);
    return blk;
  }
  // a switch on a few low bits
  s->k = SSWITCH;
  {
    int n = chance(50) ? 1 : 0;
    Cons c;
    c.se = &n;
    Acc a;
    EP v = expr(2, c, a);
    for (int i = 0; i < 3 && is_const(*v) && chance(80); i++) {  // a constant value only now and then
      a = Acc();
      v = expr(2, c, a);
    }
    note(a);
    EP m = node(EBIN);
    m->op = "&";
    m->kids = {v, konst(7)};
    type(*m);
    s->e = is_const(*v) ? v : m;
  }
  switches_++;
  std::vector<int> vals = {0, 1, 2, 3, 4, 5, 6, 7};
  std::shuffle(vals.begin(), vals.end(), rng_);
  int groups = most_ == 1 ? 2 : 2 + pick(3), at = 0;
  for (int g = 0; g < groups; g++) {
    Case cs;
    int nv = 1 + (chance(30) ? 1 : 0);
    for (int i = 0; i < nv; i++) cs.vals.push_back(vals[at++]);
    if (chance(15)) cs.vals.push_back(300 + pick(100));
    body(cs.body, 1 + pick(most_), depth + 1);
    if (chance(75) || cs.body.empty()) {
      SP b = std::make_shared<Stmt>();
      b->k = SBREAK;
      cs.body.push_back(b);
    }
    s->cases.push_back(cs);
  }
  if (chance(60)) {
    Case d;
    d.dflt = true;
    body(d.body, 1, depth + 1);
    if (d.body.empty()) {
      SP b = std::make_shared<Stmt>();
      b->k = SBREAK;
      d.body.push_back(b);
    }
    s->cases.push_back(d);
  }
  switches_--;
  return s;
}

void Gen::begin(Func &f) {
  f_ = &f;
  scal_.clear();
  structs_.clear();
  sptrs_.clear();
  arrs_.clear();
  roms_.clear();
  ptrs_.clear();
  ptr_obj_.clear();
  busy_.clear();
  loopvars_.clear();
  spare_.clear();
  loops_ = switches_ = 0;
  for (auto &g : P.globals) {
    if (g->where == ROM) roms_.push_back(g);
    else if (g->array) arrs_.push_back(g);
    else if (!g->fields.empty()) structs_.push_back(g);
    else if (!is_ptr(g->ty)) scal_.push_back(g);
  }
  for (auto &a : P.aims) {
    Target t;
    t.key = key(*a.arr);
    t.elem = a.arr->ty;
    t.arr = a.arr;
    t.off = a.off;
    t.len = 1;
    while (t.len * 2 <= a.arr->count() - a.off) t.len *= 2;
    ptrs_[a.ptr->id] = t;
    ptr_obj_[a.ptr->id] = a.ptr;
  }
}

// Scalars set to constants first, arrays filled by a loop, pointers aimed at arrays.
void Gen::locals(Func &f, int scalars, bool arrays) {
  static const Ty tys[] = {TINT, TINT, TCHAR, TUNS, TCHAR};
  for (int i = 0; i < scalars; i++) {
    ObjP o = obj("l" + std::to_string(i), tys[pick(5)], LOCAL);
    f.locals.push_back(o);
    SP s = std::make_shared<Stmt>();
    EP e = node(EASSIGN);
    e->used = false;
    e->kids = {var(o), konst(some_value())};
    if (o->ty == TCHAR) e->kids[1] = konst(static_cast<u16>(pick(256)));
    type(*e->kids[1]);
    type(*e);
    s->e = e;
    f.body.push_back(s);
    scal_.push_back(o);
  }
  for (int i = 0; i < 2; i++) {
    ObjP k = obj("k" + std::to_string(i), i == 1 && chance(30) ? TCHAR : TINT, LOCAL);
    f.locals.push_back(k);
    spare_.push_back(k);
    scal_.push_back(k);
    SP s = std::make_shared<Stmt>();
    EP e = node(EASSIGN);
    e->used = false;
    e->kids = {var(k), konst(static_cast<u16>(pick(5)))};
    type(*e);
    s->e = e;
    f.body.push_back(s);
  }
  if (arrays) {
    int na = pick(3);
    bool big = chance(35);  // a frame past 255 bytes with the words pushed: the long forms
    if (big) na = std::max(na, 1);
    for (int i = 0; i < na; i++) {
      Ty t = pick(2) ? TINT : TCHAR;
      int rows = 4 << pick(2), cols = 0;
      if (chance(25)) {
        rows = 2;
        cols = 4;
      }
      if (big && i == 0) {
        rows = t == TINT ? 80 + pick(32) : 160 + pick(64);
        cols = 0;
      }
      ObjP a = obj("a" + std::to_string(i), t, LOCAL, rows, cols);
      f.locals.push_back(a);
      // for (k0 = 0; k0 < n; k0++) a[k0] = k0 * m + b;
      ObjP k = spare_[0];
      SP s = std::make_shared<Stmt>();
      s->k = SFOR;
      s->e = node(EASSIGN);
      s->e->used = false;
      s->e->kids = {var(k), konst(0)};
      type(*s->e);
      s->e2 = node(EBIN);
      s->e2->op = "<";
      s->e2->kids = {var(k), konst(static_cast<u16>(a->count()))};
      type(*s->e2);
      s->e3 = node(EINC);
      s->e3->op = "++";
      s->e3->used = false;
      s->e3->kids = {var(k)};
      type(*s->e3);
      EP el = node(EELEM);
      el->obj = a;
      el->kids = {var(k)};
      type(*el);
      EP mul = node(EBIN);
      mul->op = "*";
      mul->kids = {var(k), konst(static_cast<u16>(3 + pick(200)))};
      type(*mul);
      EP add = node(EBIN);
      add->op = "+";
      add->kids = {mul, konst(some_value() | 0x100)};
      type(*add);
      EP st = node(EASSIGN);
      st->used = false;
      st->kids = {el, add};
      type(*st);
      SP b = std::make_shared<Stmt>();
      b->e = st;
      s->body.push_back(b);
      f.body.push_back(s);
      arrs_.push_back(a);
    }
  }
  if (chance(35)) {  // a structure of the frame, its members set first
    ObjP ls = obj("ls", TINT, LOCAL);
    for (auto &g : P.globals)
      if (!g->fields.empty()) ls->fields = g->fields;
    f.locals.push_back(ls);
    for (size_t i = 0; i < ls->fields.size(); i++) {
      EP m = node(EMEMBER);
      m->obj = ls;
      m->val = static_cast<u16>(i);
      type(*m);
      EP e = node(EASSIGN);
      e->used = false;
      e->kids = {m, konst(ls->fields[i] == TCHAR ? static_cast<u16>(pick(256)) : some_value())};
      type(*e);
      SP s = std::make_shared<Stmt>();
      s->e = e;
      f.body.push_back(s);
    }
    structs_.push_back(ls);
  }
  if (chance(40)) {
    ObjP st = one(structs_);
    ObjP sp = obj("sp", TPSTRUCT, LOCAL);
    f.locals.push_back(sp);
    EP ad = node(EADDR);
    ad->obj = st;
    ad->form = 2;
    type(*ad);
    EP e = node(EASSIGN);
    e->used = false;
    e->kids = {var(sp), ad};
    type(*e);
    SP s = std::make_shared<Stmt>();
    s->e = e;
    f.body.push_back(s);
    sptrs_[sp->id] = st;
  }
  // pointers at arrays of this frame, at global ones, or at what a parameter reaches
  int np = pick(3);
  for (int i = 0; i < np; i++) {
    std::vector<Target> opts;
    for (auto &arr : arrs_) {
      Target t;
      t.key = key(*arr);
      t.elem = arr->ty;
      t.arr = arr;
      t.off = pick(std::max(1, arr->count() / 2));
      t.len = arr->count() - t.off;
      opts.push_back(t);
    }
    for (auto &p : f.params)
      if (is_ptr(p->ty)) {
        Target t;
        t.key = kThrough + p->id;
        t.elem = elem_of(p->ty);
        t.len = p->min_len;
        opts.push_back(t);
      }
    if (opts.empty()) break;
    Target t = one(opts);
    int len = 1;
    while (len * 2 <= t.len) len *= 2;
    t.len = len;
    ObjP p = obj("p" + std::to_string(i), ptr_to(t.elem), LOCAL);
    f.locals.push_back(p);
    EP src;
    if (t.arr) {
      src = node(EADDR);
      src->obj = t.arr;
      if (t.off || chance(50)) {
        src->form = 1;
        src->kids = {konst(static_cast<u16>(t.off))};
      }
      type(*src);
    } else {
      for (auto &q : f.params)
        if (kThrough + q->id == t.key) src = var(q);
    }
    EP e = node(EASSIGN);
    e->used = false;
    e->kids = {var(p), src};
    type(*e);
    SP s = std::make_shared<Stmt>();
    s->e = e;
    f.body.push_back(s);
    ptrs_[p->id] = t;
    ptr_obj_[p->id] = p;
  }
  for (auto &p : f.params)
    if (is_ptr(p->ty)) {
      Target t;
      t.key = kThrough + p->id;
      t.elem = elem_of(p->ty);
      t.len = p->min_len;
      ptrs_[p->id] = t;
      ptr_obj_[p->id] = p;
    }
}

void Gen::helper(int index) {
  for (int attempt = 0;; attempt++) {
    Func f;
    f.name = "h" + std::to_string(index);
    f.ret = chance(20) ? TCHAR : chance(15) ? TUNS : TINT;
    begin(f);
    bool rec = index > 0 && chance(35) && attempt < 3;
    int np = chance(15) ? 5 + pick(3) : 1 + pick(4);
    static const Ty pt[] = {TINT, TINT, TCHAR, TUNS, TPINT, TPCHAR};
    for (int i = 0; i < np; i++) {
      Ty t = (rec && i == 0) ? TINT : pt[pick(6)];
      ObjP p = obj(std::string(1, static_cast<char>('a' + i)), t, PARAM);
      if (is_ptr(t)) p->min_len = 4;
      f.params.push_back(p);
      if (!is_ptr(t)) scal_.push_back(p);
    }
    if (rec) busy_.insert(f.params[0]->id);  // the depth is only counted down
    locals(f, 1 + pick(2), chance(40));
    stmt_budget_ = 3 + pick(4);
    callable_ = index;
    if (rec) {
      // if (a <= 0) return e; ... return e + h(a - 1, ...);
      SP s = std::make_shared<Stmt>();
      s->k = SIF;
      EP c = node(EBIN);
      c->op = "<=";
      c->kids = {var(f.params[0]), konst(0)};
      type(*c);
      s->e = c;
      SP r = std::make_shared<Stmt>();
      r->k = SRET;
      r->e = full(2, false);
      s->body.push_back(r);
      f.body.push_back(s);
    }
    body(f.body, 1 + pick(3), 0);
    SP ret = std::make_shared<Stmt>();
    ret->k = SRET;
    if (rec) {
      // the call passes scalars only, and what is added to it reads only the frame
      EP call = node(ECALL);
      call->fn = index;
      call->ty = f.ret == TCHAR ? TINT : f.ret;
      EP dn = node(EBIN);
      dn->op = "-";
      dn->kids = {var(f.params[0]), konst(static_cast<u16>(1 + pick(2)))};
      type(*dn);
      call->kids.push_back(dn);
      for (size_t i = 1; i < f.params.size(); i++) {
        if (is_ptr(f.params[i]->ty)) call->kids.push_back(var(f.params[i]));
        else {
          std::vector<ObjP> mine;
          for (auto &o : scal_)
            if (!o->global()) mine.push_back(o);
          EP a = node(EBIN);
          a->op = chance(50) ? "+" : "^";
          a->kids = {var(one(mine)), konst(static_cast<u16>(1 + pick(300)))};
          type(*a);
          call->kids.push_back(a);
        }
      }
      std::vector<ObjP> mine;
      for (auto &o : scal_)
        if (!o->global()) mine.push_back(o);
      EP sum = node(EBIN);
      sum->op = pick(2) ? "+" : "^";
      sum->kids = {call, var(one(mine))};
      type(*sum);
      ret->e = sum;
    } else {
      ret->e = full(3, true);
    }
    f.body.push_back(ret);
    if (labels(f.body) > 40 && attempt < 5) continue;
    P.funcs.push_back(f);
    f_ = nullptr;
    return;
  }
}

void Gen::check(int index) {
  Func f;
  f.name = "t" + std::to_string(index);
  begin(f);
  locals(f, 2 + pick(3), chance(60));
  stmt_budget_ = 4 + pick(5);
  callable_ = helpers_;
  size_t first = f.body.size();
  body(f.body, 2 + pick(4), 0);
  SP ret = std::make_shared<Stmt>();
  ret->k = SRET;
  // a checksum of the frame's scalars and what the body left in globals
  EP sum;
  for (auto &o : scal_) {
    if (!chance(o->global() ? 35 : 70)) continue;
    EP v = var(o);
    if (!sum) {
      sum = v;
      continue;
    }
    EP m = node(EBIN);
    m->op = "*";
    m->kids = {sum, konst(static_cast<u16>(3 + 2 * pick(20)))};
    type(*m);
    EP s = node(EBIN);
    s->op = pick(2) ? "+" : "^";
    s->kids = {m, v};
    type(*s);
    sum = s;
  }
  if (!sum) sum = full(3, true);
  ret->e = sum;
  f.body.push_back(ret);
  if (labels(f.body) > 44) {  // past the labels of one function: the frame's set-up alone
    f.body.resize(first);
    f.body.push_back(ret);
  }
  P.funcs.push_back(f);
  f_ = nullptr;
}

Built Gen::build() {
  if (chance(50)) {
    maxd_ = 1 + pick(2);
    most_ = 1;
  } else if (chance(30)) {
    maxd_ = 4;
  }
  if (chance(30)) se_most_ = 4;
  // globals, set by main (the scalars) or cleared by the start-up code
  static const Ty st[] = {TINT, TINT, TUNS, TCHAR, TCHAR};
  for (int i = 0; i < 5; i++) P.globals.push_back(obj("g" + std::to_string(i), st[i], GLOB));
  P.globals.push_back(obj("d0", TINT, DIRECT));
  P.globals.push_back(obj("d1", TCHAR, DIRECT));
  P.globals.push_back(obj("d2", TUNS, DIRECT));
  P.globals.push_back(obj("ga", TINT, GLOB, 4 << pick(2)));
  P.globals.push_back(obj("gb", TCHAR, GLOB, 4 << pick(2)));
  P.globals.push_back(obj("gm", TINT, GLOB, 4, 4));
  P.globals.push_back(obj("gp", TPINT, GLOB));
  {
    ObjP gs = obj("gs", TINT, GLOB);
    static const Ty ft[] = {TINT, TCHAR, TUNS};
    int nf = 3 + pick(2);
    for (int i = 0; i < nf; i++) gs->fields.push_back(ft[pick(3)]);
    P.globals.push_back(gs);
  }
  P.globals.push_back(obj("gq", TPCHAR, GLOB));
  if (chance(50)) P.globals.push_back(obj("gn", TCHAR, GLOB, 2, 8));
  ObjP rt = obj("rt", TINT, ROM, 8), rc = obj("rc", TCHAR, ROM, 8);
  for (int i = 0; i < 8; i++) {
    rt->rom.push_back(some_value());
    rc->rom.push_back(static_cast<u16>(pick(256)));
  }
  P.globals.push_back(rt);
  P.globals.push_back(rc);
  for (auto &g : P.globals)
    if (!g->array && !is_ptr(g->ty) && g->fields.empty()) P.inits.push_back({g, g->ty == TCHAR ? static_cast<u16>(pick(256)) : some_value()});
  for (auto &g : P.globals)
    if (g->name == "gp" || g->name == "gq")
      for (auto &a : P.globals)
        if (a->name == (g->name == "gp" ? "ga" : "gb")) P.aims.push_back({g, a, pick(a->count() / 2)});

  Interp run(P);
  for (auto &in : P.inits) run.store_global(*in.first, in.second);
  for (auto &a : P.aims) run.aim(*a.ptr, *a.arr, a.off);
  int nh = 2 + pick(3);
  for (int i = 0; i < nh; i++) helper(i);
  helpers_ = nh;
  for (int i = 0; i < nh; i++)
    if (P.funcs[i].ret != TCHAR) P.ftab.push_back(i);
  int nc = 3 + pick(3);
  for (int i = 1; i <= nc; i++) {
    bool done = false;
    for (int attempt = 0; attempt < 25 && !done; attempt++) {
      size_t nf = P.funcs.size();
      check(i);
      Interp copy = run;
      try {
        Val v = copy.call(static_cast<int>(nf), {});
        P.checks.push_back(static_cast<int>(nf));
        P.expect.push_back(v.v);
        run = copy;
        done = true;
      } catch (const Hazard &h) {
        if (getenv("WHOLEGEN_DEBUG")) fprintf(stderr, "check %d attempt %d: %s\n", i, attempt, h.why.c_str());
        P.funcs.pop_back();
      }
    }
  }
  Built b;
  b.checks = static_cast<int>(P.checks.size());
  b.source = Printer(P).program();
  b.prog = std::make_shared<Program>(P);
  return b;
}

}  // namespace

// ---------------------------------------------------------------- reduction

namespace {

EP clone(const EP &e) {
  if (!e) return nullptr;
  EP c = std::make_shared<Expr>(*e);
  for (auto &k : c->kids) k = clone(k);
  return c;
}
std::vector<SP> clone(const std::vector<SP> &b);
SP clone(const SP &s) {
  SP c = std::make_shared<Stmt>(*s);
  c->e = clone(s->e);
  c->e2 = clone(s->e2);
  c->e3 = clone(s->e3);
  c->body = clone(s->body);
  c->els = clone(s->els);
  for (auto &cs : c->cases) cs.body = clone(cs.body);
  return c;
}
std::vector<SP> clone(const std::vector<SP> &b) {
  std::vector<SP> r;
  for (auto &s : b) r.push_back(clone(s));
  return r;
}
Program clone(const Program &p) {
  Program c = p;
  for (auto &f : c.funcs) f.body = clone(f.body);
  return c;
}

// Types again from the leaves up, after a part was replaced; false when the tree has
// a form the generator never writes (two constants the parser would fold, and so on).
bool retype(const Program &p, Expr &e) {
  for (auto &k : e.kids)
    if (!retype(p, *k)) return false;
  if (e.k == ECALL) {
    e.ty = e.form == 1 ? TINT : p.funcs[e.fn].ret == TCHAR ? TINT : p.funcs[e.fn].ret;
    return true;
  }
  if (e.k == EBIN && is_const(*e.kids[0]) && is_const(*e.kids[1])) return false;
  if (e.k == EBIN && (e.op == "*" || e.op == "/"))
    for (auto &k : e.kids)
      if (is_const(*k) && k->val == 1) return false;
  if (((e.k == EUN && e.op != "!") || e.k == ETERN) && is_const(*e.kids[0])) return false;
  type(e);
  if (e.k == EBIN && is_ptr(e.ty) && !relational(e.op)) return false;
  return true;
}
bool retype(const Program &p, std::vector<SP> &b) {
  for (auto &s : b) {
    for (EP *e : {&s->e, &s->e2, &s->e3})
      if (*e && !retype(p, **e)) return false;
    if (!retype(p, s->body) || !retype(p, s->els)) return false;
    for (auto &c : s->cases)
      if (!retype(p, c.body)) return false;
  }
  return true;
}

// The expected values from a run of the whole tree; false on a hazard.
bool settle(Program &p) {
  for (auto &f : p.funcs)
    if (!retype(p, f.body)) return false;
  try {
    Interp run(p);
    for (auto &in : p.inits) run.store_global(*in.first, in.second);
    for (auto &a : p.aims) run.aim(*a.ptr, *a.arr, a.off);
    p.expect.clear();
    for (int c : p.checks) p.expect.push_back(run.call(c, {}).v);
  } catch (const Hazard &) {
    return false;
  }
  return true;
}

// Places a change may be made: a statement list with one of its statements, or an
// integer operand.
struct Site {
  std::vector<SP> *list = nullptr;
  size_t at = 0;
  EP *expr = nullptr;
};

void sites(EP &e, bool rvalue, std::vector<Site> &out) {
  if (!e) return;
  if (rvalue && !is_ptr(e->ty) && !is_const(*e)) out.push_back({nullptr, 0, &e});
  for (size_t i = 0; i < e->kids.size(); i++) {
    bool rv = true;
    if ((e->k == EASSIGN || e->k == EOPASS || e->k == EINC) && i == 0) rv = false;
    if (e->k == EDEREF && i == 0) rv = false;
    if (!rv) {  // the subscripts inside a target
      for (auto &k : e->kids[i]->kids) sites(k, e->kids[i]->k != EDEREF || &k != &e->kids[i]->kids[0], out);
      continue;
    }
    sites(e->kids[i], true, out);
  }
}
void sites(std::vector<SP> &b, bool keep_last, std::vector<Site> &out) {
  for (size_t i = 0; i < b.size(); i++) {
    if (!(keep_last && i + 1 == b.size())) out.push_back({&b, i, nullptr});
    Stmt &s = *b[i];
    for (EP *e : {&s.e, &s.e2, &s.e3}) sites(*e, s.k != SFOR || e == &s.e2, out);
    sites(s.body, false, out);
    sites(s.els, false, out);
    for (auto &c : s.cases) sites(c.body, false, out);
  }
}

// The variants of one site: a statement left out or replaced by its body; an operand
// replaced by one of its own operands or by a constant.
std::vector<std::function<void()>> variants(Site st) {
  std::vector<std::function<void()>> v;
  if (st.list) {
    v.push_back([st] { st.list->erase(st.list->begin() + static_cast<long>(st.at)); });
    SP s = (*st.list)[st.at];
    if (!s->body.empty() && (s->k == SIF || s->k == SBLOCK))
      v.push_back([st, s] {
        std::vector<SP> b = s->body;
        st.list->erase(st.list->begin() + static_cast<long>(st.at));
        st.list->insert(st.list->begin() + static_cast<long>(st.at), b.begin(), b.end());
      });
    if (!s->els.empty()) v.push_back([s] { s->els.clear(); });
    return v;
  }
  EP e = *st.expr;
  for (size_t i = 0; i < e->kids.size(); i++) {
    if (e->k == EASSIGN || e->k == EOPASS || e->k == EINC || e->k == EDEREF || e->k == EELEM) {
      if (i == 0 && e->k != EELEM) continue;
    }
    EP k = e->kids[i];
    if (is_ptr(k->ty)) continue;
    v.push_back([st, k] { *st.expr = k; });
  }
  for (u16 c : {0, 1, 2, 300}) {
    v.push_back([st, c] {
      EP k = std::make_shared<Expr>();
      k->k = ECONST;
      k->val = c;
      type(*k);
      *st.expr = k;
    });
  }
  return v;
}

}  // namespace

Built generate(uint32_t seed) { return Gen(seed).build(); }

std::string reduce(const Built &b, const std::function<bool(const std::string &)> &fails, int tries) {
  Program best = clone(*b.prog);
  std::string best_src = b.source;
  // first whole checks, then statements and operands, until a pass changes nothing
  for (bool progress = true; progress && tries > 0;) {
    progress = false;
    for (size_t c = 0; c < best.checks.size() && best.checks.size() > 1 && tries > 0; c++) {
      Program p = clone(best);
      p.checks.erase(p.checks.begin() + static_cast<long>(c));
      if (!settle(p)) continue;
      std::string src = Printer(p).program();
      tries--;
      if (fails(src)) {
        best = p;
        best_src = src;
        progress = true;
        c--;
      }
    }
    for (size_t n = 0;; n++) {
      if (tries <= 0) break;
      Program p = clone(best);
      std::vector<Site> all;
      for (auto &f : p.funcs) sites(f.body, true, all);
      // one variant at a time, counted over all sites
      size_t k = n;
      std::function<void()> change;
      for (auto &st : all) {
        auto vs = variants(st);
        if (k < vs.size()) {
          change = vs[k];
          break;
        }
        k -= vs.size();
      }
      if (!change) break;
      change();
      if (!settle(p)) continue;
      std::string src = Printer(p).program();
      if (src.size() >= best_src.size()) continue;
      tries--;
      if (fails(src)) {
        best = p;
        best_src = src;
        progress = true;
        n--;
      }
    }
  }
  return best_src;
}

}  // namespace wholegen
