// How many bytes the branch optimizer counts for a line. The assembler compares its own
// size with this count and warns where they differ, because a branch shortened over such
// a line may no longer reach its label.
#include "asmint.h"
#include "optimizer/zarvo.h"

namespace tovasm {

namespace {

bool az(char c) { return c >= 'A' && c <= 'z'; }

// The optimizer's number reader: 65535 for anything that is not all digits.
long atb(const std::string &t) {
  if (t.empty()) return 65535;
  size_t i = 0;
  unsigned base = 10;
  if (t[0] == '$') {
    base = 16;
    i = 1;
  } else if (t[0] == '%') {
    base = 2;
    i = 1;
  } else if (t[0] < '0' || t[0] > '9') {
    return 65535;
  }
  unsigned v = 0;
  for (; i < t.size(); i++) {
    char c = t[i];
    unsigned d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else return 65535;
    v = (v * base + d) & 0xFFFF;
  }
  return v;
}

bool is_number(const std::string &op) {
  return !op.empty() && (op[0] == '$' || op[0] == '%' || (op[0] >= '0' && op[0] <= '9'));
}

bool is_name(const std::string &op) { return !op.empty() && (op[0] == '_' || az(op[0])); }

bool indexed(const std::string &op) {
  return op.size() >= 2 && op[op.size() - 2] == ',' && (op.back() == 'X' || op.back() == 'x');
}

std::string getname(const std::string &op) {
  size_t i = 0;
  while (i < op.size() && !az(op[i])) i++;
  size_t j = i;
  while (j < op.size() && (az(op[j]) || (op[j] >= '0' && op[j] <= '9'))) j++;
  return op.substr(i, j - i);
}

// Items of DB, DC and .DBYTE, counted by the optimizer's own routine.
long nfactor(const std::string &op, const std::string &rest) {
  zarvo::LineRec r;
  r.ope = op;
  r.comnt = rest;
  return zarvo::nfactor(r);
}

}  // namespace

long zarvo_count(const ZarvoLine &l, bool (*direct_name)(const std::string &, const void *),
                 const void *ctx) {
  const OpRow *r = find_op(l.mnemonic);
  if (!r || r->number == ZN_UNKNOWN) return 0;
  const std::string &op = l.operand;
  const int num = r->number;
  const bool marked = op.size() > 1 && op[0] == '!' && is_name(op.substr(1));  // direct
  auto dflg = [&] { return direct_name(getname(op), ctx); };
  switch (r->cls) {
    case MC_BRANCH:
      if (num == ZN_BRN) return 2;
      if (num != ZN_JMP && num != ZN_JSR) return 2;
      if (indexed(op)) return 2;
      if (is_number(op)) {
        return (num == ZN_JSR && atb(op) < 256) ? 2 : 3;
      }
      if (num == ZN_JSR && (marked || (is_name(op) && dflg()))) return 2;
      return 3;
    case MC_MEM:
    case MC_RMW:
    case MC_MEM16: {
      const bool rmw = r->cls == MC_RMW;
      if (!op.empty() && op[0] == '#') return r->cls == MC_MEM16 ? 3 : 2;
      if (indexed(op)) return 2;  // whatever the offset is written as
      if (marked && !rmw) return 2;
      if (is_number(op)) {
        if (!rmw && atb(op) < 256) return 2;
        return 3;
      }
      if (is_name(op) && !rmw && dflg()) return 2;
      return 3;
    }
    case MC_BITOP:
      return 3;
    case MC_INHERENT:
      return 1;
    case MC_DIRECTIVE:
      if (num == ZN_DB || num == ZN_DC) return nfactor(op, l.rest);
      if (num == ZN_DBYTE) return 2 * nfactor(op, l.rest);
      if (num == ZN_DS) return atb(op);
      return 0;
  }
  return 0;
}

}  // namespace tovasm
