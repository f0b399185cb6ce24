// The peephole pass. The text is read into lines; the instructions of the code section
// form a flow graph (fall-through, branches to labels of the file; calls, RTI, indexed
// jumps, #asm text and data count as reading everything). A backward scan gives the
// registers and flags live after each instruction; a rewrite is made only where what it
// changes is dead. Belief lines (";@ ...") pass through; an item about a register or
// flag whose value a rewrite changed is dropped wherever the changed value can reach.
#include "peep.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

namespace tovpeep {

namespace {

// registers and flags
enum : unsigned { RA = 1, RB = 2, RX = 4, FN = 8, FZ = 16, FV = 32, FC = 64, FH = 128 };
constexpr unsigned RD = RA | RB, FNZV = FN | FZ | FV, FNZVC = FNZV | FC, FALL = FNZVC | FH;
constexpr unsigned ALL = RD | RX | FALL;

enum Flow { F_NEXT, F_COND, F_JUMP, F_JUMPX, F_CALL, F_RTS, F_STOP };

struct Sem {
  unsigned use = 0, def = 0;
  Flow flow = F_NEXT;
  bool pure = false;      // no effect but on the registers and flags in def
  bool reads_mem = false; // its operand is read from memory, nothing written
};

bool is_idx(const std::string &o) {
  return o.size() >= 2 && o[o.size() - 2] == ',' && (o.back() == 'X' || o.back() == 'x');
}

unsigned branch_flags(const std::string &m) {
  if (m == "BEQ" || m == "BNE") return FZ;
  if (m == "BMI" || m == "BPL") return FN;
  if (m == "BVS" || m == "BVC") return FV;
  if (m == "BCS" || m == "BCC") return FC;
  if (m == "BHI" || m == "BLS") return FC | FZ;
  if (m == "BGE" || m == "BLT") return FN | FV;
  if (m == "BGT" || m == "BLE") return FN | FV | FZ;
  return 0;
}

bool is_cond(const std::string &m) { return branch_flags(m) != 0; }

std::string inverse(const std::string &m) {
  static const char *pairs[][2] = {{"BEQ", "BNE"}, {"BMI", "BPL"}, {"BVS", "BVC"},
                                   {"BCS", "BCC"}, {"BHI", "BLS"}, {"BGE", "BLT"},
                                   {"BGT", "BLE"}};
  for (auto &p : pairs) {
    if (m == p[0]) return p[1];
    if (m == p[1]) return p[0];
  }
  return "";
}

// The branch that tests b - a as the given one tests a - b.
std::string swapped(const std::string &m) {
  static const char *pairs[][2] = {{"BGT", "BLT"}, {"BGE", "BLE"}, {"BHI", "BCS"},
                                   {"BCC", "BLS"}, {"BEQ", "BEQ"}, {"BNE", "BNE"}};
  for (auto &p : pairs) {
    if (m == p[0]) return p[1];
    if (m == p[1]) return p[0];
  }
  return "";
}

Sem sem_of(const std::string &m, const std::string &o) {
  Sem s;
  const bool imm = !o.empty() && o[0] == '#';
  const unsigned xu = is_idx(o) ? unsigned{RX} : 0u;
  const unsigned acc = !m.empty() && m.back() == 'B' ? RB : RA;
  auto in = [&](std::initializer_list<const char *> l) {
    for (const char *n : l)
      if (m == n) return true;
    return false;
  };
  if (in({"LDAA", "LDAB"})) {
    s = {xu, acc | FNZV, F_NEXT, imm, !imm};
  } else if (in({"STAA", "STAB"})) {
    s = {acc | xu, FNZV};
  } else if (in({"ADDA", "ADDB"})) {
    s = {acc | xu, acc | FALL, F_NEXT, imm, !imm};
  } else if (in({"ADCA", "ADCB"})) {
    s = {acc | FC | xu, acc | FALL, F_NEXT, imm, !imm};
  } else if (in({"SUBA", "SUBB"})) {
    s = {acc | xu, acc | FNZVC, F_NEXT, imm, !imm};
  } else if (in({"SBCA", "SBCB"})) {
    s = {acc | FC | xu, acc | FNZVC, F_NEXT, imm, !imm};
  } else if (in({"ANDA", "ANDB", "ORAA", "ORAB", "EORA", "EORB"})) {
    s = {acc | xu, acc | FNZV, F_NEXT, imm, !imm};
  } else if (in({"BITA", "BITB"})) {
    s = {acc | xu, FNZV, F_NEXT, imm, !imm};
  } else if (in({"CMPA", "CMPB"})) {
    s = {acc | xu, FNZVC, F_NEXT, imm, !imm};
  } else if (m == "LDD") {
    s = {xu, RD | FNZV, F_NEXT, imm, !imm};
  } else if (m == "STD") {
    s = {RD | xu, FNZV};
  } else if (m == "ADDD" || m == "SUBD") {
    s = {RD | xu, RD | FNZVC, F_NEXT, imm, !imm};
  } else if (m == "LDX") {
    s = {xu, RX | FNZV};
  } else if (m == "STX") {
    s = {RX | xu, FNZV};
  } else if (m == "CPX") {
    s = {RX | xu, FNZV};
  } else if (m == "LDS" || m == "STS") {
    s = {xu, FNZV};
  } else if (in({"CLR", "COM", "NEG", "ASL", "ASR", "LSR", "TST"})) {
    s = {xu, FNZVC};
  } else if (in({"ROL", "ROR"})) {
    s = {xu | FC, FNZVC};
  } else if (in({"INC", "DEC"})) {
    s = {xu, FNZV};
  } else if (in({"AIM", "OIM", "EIM", "TIM"})) {
    s = {xu, FNZV};
  } else if (m == "ABA") {
    s = {RD, RA | FALL, F_NEXT, true};
  } else if (m == "CBA") {
    s = {RD, FNZVC, F_NEXT, true};
  } else if (m == "SBA") {
    s = {RD, RA | FNZVC, F_NEXT, true};
  } else if (in({"CLRA", "CLRB"})) {
    s = {0, acc | FNZVC, F_NEXT, true};
  } else if (in({"COMA", "COMB", "NEGA", "NEGB", "ASLA", "ASLB", "ASRA", "ASRB", "LSRA",
                 "LSRB"})) {
    s = {acc, acc | FNZVC, F_NEXT, true};
  } else if (in({"ROLA", "ROLB", "RORA", "RORB"})) {
    s = {acc | FC, acc | FNZVC, F_NEXT, true};
  } else if (in({"DECA", "DECB", "INCA", "INCB"})) {
    s = {acc, acc | FNZV, F_NEXT, true};
  } else if (in({"TSTA", "TSTB"})) {
    s = {acc, FNZVC, F_NEXT, true};
  } else if (m == "ASLD" || m == "LSRD") {
    s = {RD, RD | FNZVC, F_NEXT, true};
  } else if (m == "MUL") {
    s = {RD, RD | FC, F_NEXT, true};
  } else if (m == "TAB") {
    s = {RA, RB | FNZV, F_NEXT, true};
  } else if (m == "TBA") {
    s = {RB, RA | FNZV, F_NEXT, true};
  } else if (m == "CLC" || m == "SEC") {
    s = {0, FC, F_NEXT, true};
  } else if (m == "CLV" || m == "SEV") {
    s = {0, FV, F_NEXT, true};
  } else if (m == "TPA") {
    s = {FALL, RA, F_NEXT, true};
  } else if (m == "TAP") {
    s = {RA, FALL};
  } else if (m == "PSHA" || m == "PSHB") {
    s = {acc, 0};
  } else if (m == "PULA" || m == "PULB") {
    s = {0, acc};
  } else if (m == "PSHX") {
    s = {RX, 0};
  } else if (m == "PULX") {
    s = {0, RX};
  } else if (m == "INX" || m == "DEX") {
    s = {RX, RX | FZ};
  } else if (m == "TSX") {
    s = {0, RX};
  } else if (m == "TXS") {
    s = {RX, 0};
  } else if (m == "ABX") {
    s = {RB | RX, RX};
  } else if (m == "XGDX") {
    s = {RD | RX, RD | RX};
  } else if (in({"INS", "DES", "NOP", "CLI", "SEI", "BRN"})) {
    s = {0, 0};
  } else if (m == "RTS") {
    s = {RD | RX | FN | FZ, 0, F_RTS};
  } else if (m == "RTI") {
    s = {ALL, 0, F_STOP};
  } else if (m == "BRA") {
    s = {0, 0, F_JUMP};
  } else if (m == "JMP") {
    s = xu ? Sem{ALL, 0, F_JUMPX} : Sem{0, 0, F_JUMP};
  } else if (m == "JSR" || m == "BSR") {
    s = {ALL, 0, F_CALL};
  } else if (is_cond(m)) {
    s = {branch_flags(m), 0, F_COND};
  } else {  // SWI, WAI, SLP, DAA, data and what is not known: everything is read
    s = {ALL, 0, F_NEXT};
  }
  return s;
}

bool label_start(char c) { return c == '_' || (c >= 'A' && c <= 'z'); }
bool blank(char c) { return c == ' ' || c == '\t'; }
bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

struct Line {
  std::string text;
  enum Kind { OTHER, LABEL, INSN, BELIEF, DIRECTIVE } kind = OTHER;
  std::string label, mn, opd;
  int seg = 0;  // 0 CSEG, 1 DSEG, 2 ASEG
  bool in_asm = false;
  bool removed = false, changed = false;
  int node = -1;
  unsigned seed = 0;               // registers and flags a rewrite changed after this line
  std::vector<std::string> after;  // lines a rewrite puts after this one
};

const std::set<std::string> kDirectives = {"ASEG", "CSEG", "DSEG", "ORG",    "EQU",
                                           "DB",   "DC",   ".DBYTE", "DS",  "EXTERN",
                                           "GLOBAL", "INCLUDE", "END", "PAGE"};
const std::set<std::string> kData = {"DB", "DC", ".DBYTE", "DS"};

// An echo of a source line (";*** <tab> number <tab> text") whose text begins with the
// directive.
bool echo_of(const std::string &t, const std::string &directive) {
  if (t.rfind(";*** \t", 0) != 0) return false;
  size_t k = 6;
  while (k < t.size() && blank(t[k])) k++;
  while (k < t.size() && std::isdigit(static_cast<unsigned char>(t[k]))) k++;
  if (k >= t.size() || t[k] != '\t') return false;
  k++;
  while (k < t.size() && blank(t[k])) k++;
  return t.compare(k, directive.size(), directive) == 0 &&
         (k + directive.size() == t.size() || !name_char(t[k + directive.size()]));
}

// What a node of the flow graph does: nothing once removed; data, an instruction after
// a label on its line and #asm text read everything.
Sem node_sem(const Line &l) {
  if (l.removed) return Sem{0, 0, F_NEXT, false};
  if (kData.count(l.mn) || l.kind == Line::LABEL || l.in_asm) return Sem{ALL, 0, F_NEXT};
  return sem_of(l.mn, l.opd);
}

class Pass {
 public:
  Pass(const std::string &text, const Options &opt) : opt(opt) { read(text); }
  Result go();

 private:
  const Options &opt;
  std::vector<Line> lines;
  bool final_newline = true;
  // the flow graph
  std::vector<int> node_line;
  std::vector<Sem> sems;
  std::vector<std::vector<int>> succ, pred;
  std::vector<bool> unknown_succ, open_entry;
  std::vector<unsigned> live_out;
  std::vector<bool> frame_x;   // X is a copy of the stack pointer before the node
  std::map<std::string, int> label_node;  // code label -> first node after it (-1: none)
  std::set<std::string> code_labels, data_labels, open_labels, all_labels;
  std::vector<bool> touched;
  int made_labels = 0;
  Result res;

  void read(const std::string &text);
  void insert();
  void build();
  void liveness();
  void frames();
  bool sweep();
  void beliefs();
  std::string write() const;

  int next_node(int i) const;  // the next node not removed
  bool plain_between(int a, int b) const;
  bool quiet_between(int a, int b) const;
  bool usable(int i) const {
    const Line &l = lines[node_line[i]];
    return !touched[i] && !l.removed && !l.in_asm && l.kind == Line::INSN && l.label.empty() &&
           !kData.count(l.mn);
  }
  const std::string &mn(int i) const { return lines[node_line[i]].mn; }
  const std::string &opd(int i) const { return lines[node_line[i]].opd; }
  void remove(int i) {
    lines[node_line[i]].removed = true;
    touched[i] = true;
  }
  void change(int i, const std::string &m, const std::string &o) {
    Line &l = lines[node_line[i]];
    l.mn = m;
    l.opd = o;
    l.changed = true;
    touched[i] = true;
  }
  unsigned live_after_branch(int b) const { return live_out[b]; }
  bool safe_mem(int i) const;  // the operand is a frame slot or a data label of the file
  void count(const char *what) { res.applied[what]++; }
};

Line parse(const std::string &text, int &seg, bool &in_asm) {
  Line l;
  l.text = text;
  const std::string &t = l.text;
  if (echo_of(t, "#asm")) in_asm = true;
  if (echo_of(t, "#endasm")) in_asm = false;
  l.in_asm = in_asm;
  if (t.rfind(";@", 0) == 0) {
    l.kind = Line::BELIEF;
  } else if (t.empty() || !(label_start(t[0]) || blank(t[0]))) {
    l.kind = Line::OTHER;
  } else {
    size_t i = 0;
    if (label_start(t[0])) {
      while (i < t.size() && !blank(t[i])) i++;
      l.label = t.substr(0, i);
      if (!l.label.empty() && l.label.back() == ':') l.label.pop_back();
    }
    while (i < t.size() && blank(t[i])) i++;
    size_t m0 = i;
    while (i < t.size() && !blank(t[i])) i++;
    l.mn = t.substr(m0, i - m0);
    while (i < t.size() && blank(t[i])) i++;
    size_t o0 = i;
    while (i < t.size() && !blank(t[i])) i++;
    l.opd = t.substr(o0, i - o0);
    if (!l.mn.empty() && l.mn[0] == ';') l.mn.clear(), l.opd.clear();
    if (kDirectives.count(l.mn)) {
      if (l.mn == "CSEG") seg = 0;
      if (l.mn == "DSEG") seg = 1;
      if (l.mn == "ASEG") seg = 2;
      // data in the code section is a node that reads everything
      l.kind = kData.count(l.mn) && seg == 0 ? Line::INSN : Line::DIRECTIVE;
    } else if (l.label.empty() && l.mn.empty()) {
      l.kind = Line::OTHER;
    } else {
      l.kind = l.label.empty() ? Line::INSN : Line::LABEL;
    }
  }
  l.seg = seg;
  return l;
}

void Pass::read(const std::string &text) {
  size_t pos = 0;
  int seg = 0;
  bool in_asm = false;
  while (pos < text.size()) {
    size_t e = text.find('\n', pos);
    if (e == std::string::npos) final_newline = false;
    std::string t = text.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
    pos = e == std::string::npos ? text.size() : e + 1;
    lines.push_back(parse(t, seg, in_asm));
  }
}

// The lines rewrites put after others become lines of the text.
void Pass::insert() {
  bool any = false;
  for (const Line &l : lines) any |= !l.after.empty();
  if (!any) return;
  std::vector<Line> out;
  for (Line &l : lines) {
    std::vector<std::string> more = std::move(l.after);
    l.after.clear();
    int seg = l.seg;
    bool in_asm = l.in_asm;
    out.push_back(std::move(l));
    for (const std::string &t : more) {
      Line n = parse(t, seg, in_asm);
      n.changed = false;
      out.push_back(std::move(n));
    }
  }
  lines = std::move(out);
}

void Pass::build() {
  node_line.clear();
  sems.clear();
  label_node.clear();
  code_labels.clear();
  data_labels.clear();
  open_labels.clear();
  all_labels.clear();
  for (const Line &l : lines)
    if (!l.label.empty()) all_labels.insert(l.label);
  std::vector<std::string> pending;  // code labels waiting for their node
  bool pending_open = true;          // the first node of the file is entered from outside
  open_entry.clear();
  for (size_t k = 0; k < lines.size(); k++) {
    Line &l = lines[k];
    if (!l.label.empty() && l.mn != "EQU") {
      if (l.seg == 0) code_labels.insert(l.label), pending.push_back(l.label);
      else if (l.seg == 1) data_labels.insert(l.label);
    }
    const bool is_node = l.seg == 0 && ((l.kind == Line::INSN && !l.mn.empty()) ||
                                        (l.kind == Line::LABEL && !l.mn.empty()));
    if (l.kind == Line::DIRECTIVE && l.mn == "END") break;
    if (!is_node) continue;
    l.node = static_cast<int>(node_line.size());
    for (const std::string &p : pending) label_node[p] = l.node;
    node_line.push_back(static_cast<int>(k));
    sems.push_back(node_sem(l));
    open_entry.push_back(pending_open);
    pending.clear();
    pending_open = false;
  }
  for (const std::string &p : pending) label_node[p] = -1;
  // Labels reached otherwise than by a branch of this file: GLOBAL names, names in
  // operands that are not a branch's target, names used outside the code section.
  for (const Line &l : lines) {
    if (l.kind != Line::INSN && l.kind != Line::DIRECTIVE && l.kind != Line::LABEL) continue;
    const bool branch = l.seg == 0 && (l.mn == "BRA" || l.mn == "JMP" || is_cond(l.mn)) &&
                        !is_idx(l.opd);
    if (branch && code_labels.count(l.opd)) continue;
    const std::string &o = l.opd;
    for (size_t i = 0; i < o.size();) {
      if (!name_char(o[i])) {
        i++;
        continue;
      }
      size_t j = i;
      while (j < o.size() && name_char(o[j])) j++;
      open_labels.insert(o.substr(i, j - i));
      i = j;
    }
  }
  const size_t n = node_line.size();
  for (size_t k = 0; k < lines.size(); k++) {
    const Line &l = lines[k];
    if (l.seg == 0 && !l.label.empty() && open_labels.count(l.label)) {
      auto it = label_node.find(l.label);
      if (it != label_node.end() && it->second >= 0) open_entry[it->second] = true;
    }
  }
  succ.assign(n, {});
  pred.assign(n, {});
  unknown_succ.assign(n, false);
  for (size_t i = 0; i < n; i++) {
    const Sem &s = sems[i];
    const Line &l = lines[node_line[i]];
    auto next = [&] {
      if (i + 1 < n) succ[i].push_back(static_cast<int>(i + 1));
      else unknown_succ[i] = true;
    };
    auto target = [&] {
      auto it = label_node.find(l.opd);
      if (it == label_node.end() || it->second < 0) unknown_succ[i] = true;
      else succ[i].push_back(it->second);
    };
    switch (s.flow) {
      case F_NEXT: case F_CALL: next(); break;
      case F_COND: next(); target(); break;
      case F_JUMP: target(); break;
      case F_JUMPX: case F_STOP: unknown_succ[i] = true; break;
      case F_RTS: break;
    }
    for (int t : succ[i]) pred[t].push_back(static_cast<int>(i));
  }
}

void Pass::liveness() {
  const size_t n = node_line.size();
  std::vector<unsigned> in(n, 0);
  live_out.assign(n, 0);
  for (bool again = true; again;) {
    again = false;
    for (size_t k = n; k-- > 0;) {
      unsigned out = unknown_succ[k] ? ALL : 0;
      for (int t : succ[k]) out |= in[t];
      unsigned i = sems[k].use | (out & ~sems[k].def);
      if (out != live_out[k] || i != in[k]) {
        live_out[k] = out;
        in[k] = i;
        again = true;
      }
    }
  }
}

void Pass::frames() {
  const size_t n = node_line.size();
  std::vector<bool> out(n, true);
  frame_x.assign(n, false);
  for (bool again = true; again;) {
    again = false;
    for (size_t k = 0; k < n; k++) {
      bool in = !open_entry[k] && !pred[k].empty();
      for (int p : pred[k]) in = in && out[p];
      const Line &l = lines[node_line[k]];
      const Sem &s = sems[k];
      bool o = in;
      if (!l.removed) {
        if (l.mn == "TSX" && !l.in_asm && l.kind == Line::INSN) o = true;
        else if ((s.def & RX) || s.flow == F_CALL || s.use == ALL) o = false;
      }
      if (in != frame_x[k] || o != out[k]) {
        frame_x[k] = in;
        out[k] = o;
        again = true;
      }
    }
  }
}

int Pass::next_node(int i) const {
  for (int k = i + 1; k < static_cast<int>(node_line.size()); k++)
    if (!lines[node_line[k]].removed) return k;
  return -1;
}

// Only comments and belief lines lie between the two nodes' lines.
bool Pass::plain_between(int a, int b) const {
  for (int k = node_line[a] + 1; k < node_line[b]; k++) {
    const Line &l = lines[k];
    if (l.removed || l.kind == Line::BELIEF) continue;
    if (l.kind == Line::OTHER && !l.in_asm) continue;
    if (l.kind == Line::DIRECTIVE && l.mn == "EXTERN" && l.label.empty()) continue;
    return false;
  }
  return true;
}

// Only comments, belief lines, labels of their own and EXTERN lines lie between the two
// nodes' lines.
bool Pass::quiet_between(int a, int b) const {
  for (int k = node_line[a] + 1; k < node_line[b]; k++) {
    const Line &l = lines[k];
    if (l.removed || l.kind == Line::BELIEF || l.kind == Line::OTHER) continue;
    if (l.kind == Line::LABEL && l.mn.empty()) continue;
    if (l.kind == Line::DIRECTIVE && l.mn == "EXTERN" && l.label.empty()) continue;
    return false;
  }
  return true;
}

bool Pass::safe_mem(int i) const {
  const std::string &o = opd(i);
  if (is_idx(o)) return frame_x[i];
  return data_labels.count(o) > 0;
}

bool Pass::sweep() {
  const int n = static_cast<int>(node_line.size());
  bool any = false;
  // up to k usable nodes in a row from i, with only comments and beliefs between
  auto row = [&](int i, int k, std::vector<int> &out) {
    out.clear();
    for (int j = i; j >= 0 && static_cast<int>(out.size()) < k; j = next_node(j)) {
      if (!usable(j)) return false;
      if (!out.empty() && !plain_between(out.back(), j)) return false;
      out.push_back(j);
    }
    return static_cast<int>(out.size()) == k;
  };
  std::vector<int> r;
  for (int i = 0; i < n; i++) {
    if (!usable(i)) continue;
    const std::string &m = mn(i);
    // STD m / LDD m: the load gives what the store left, and sets the flags alike.
    if (row(i, 2, r)) {
      static const char *pairs[][2] = {
          {"STD", "LDD"}, {"STAA", "LDAA"}, {"STAB", "LDAB"}, {"STX", "LDX"}};
      bool done = false;
      for (auto &p : pairs)
        if (m == p[0] && mn(r[1]) == p[1] && opd(r[1]) == opd(i) && safe_mem(i)) {
          remove(r[1]);
          count("store-load");
          any = done = true;
        }
      if (done) continue;
    }
    // STD m / LDD n / SUBD m / Bcc: D still holds m, so D - n is tested the other way
    if (m == "STD" && row(i, 4, r) && mn(r[1]) == "LDD" && mn(r[2]) == "SUBD" &&
        opd(r[2]) == opd(i) && opd(r[1])[0] != '#' && is_cond(mn(r[3])) &&
        !swapped(mn(r[3])).empty() && safe_mem(i) && !(live_out[r[3]] & (RD | FALL))) {
      for (int k = node_line[r[1]] + 1; k < node_line[r[2]]; k++)
        if (lines[k].kind == Line::BELIEF) lines[k].removed = true;
      const std::string n1 = opd(r[1]);
      remove(r[1]);
      change(r[2], "SUBD", n1);
      change(r[3], swapped(mn(r[3])), opd(r[3]));
      lines[node_line[r[2]]].seed |= RD | FALL;
      count("stored-compare");
      any = true;
      continue;
    }
    // ANDA #k / CLRB / STD __SET__: ANDA sets N, Z and V from A as the store did from D.
    if (m == "ANDA" && row(i, 3, r) && mn(r[1]) == "CLRB" && mn(r[2]) == "STD" &&
        opd(r[2]) == "__SET__" && !(live_out[r[2]] & (RB | FC)) && opd(i)[0] == '#') {
      remove(r[1]);
      remove(r[2]);
      lines[node_line[r[2]]].seed |= RB | FC;
      count("and-set");
      any = true;
      continue;
    }
    // Bcc L1 / JMP L2 / L1:
    if (is_cond(m) && row(i, 2, r) && (mn(r[1]) == "JMP" || mn(r[1]) == "BRA") &&
        code_labels.count(opd(r[1])) && label_node.count(opd(i))) {
      int after = next_node(r[1]);
      auto t = label_node.find(opd(i));
      bool label_next = after >= 0 && t->second == after;
      // the label must lie between the jump and the next node, nothing else but comments
      label_next = label_next && quiet_between(r[1], after);
      if (label_next) {
        for (int k = node_line[i] + 1; k < node_line[r[1]]; k++)
          if (lines[k].kind == Line::BELIEF) lines[k].removed = true;
        change(i, inverse(m), opd(r[1]));
        remove(r[1]);
        count("branch-over-jump");
        any = true;
        continue;
      }
    }
    // CLRA / CLRB / SUBD m / Bcc: 0 - m tested as m itself
    if (m == "CLRA" && row(i, 4, r) && mn(r[1]) == "CLRB" && mn(r[2]) == "SUBD") {
      static const char *map[][2] = {{"BGT", "BMI"}, {"BGE", "BLE"}, {"BLT", "BGT"},
                                     {"BLE", "BGE"}, {"BEQ", "BEQ"}, {"BNE", "BNE"}};
      std::string to;
      for (auto &p : map)
        if (mn(r[3]) == p[0]) to = p[1];
      if (!to.empty() && !(live_out[r[3]] & (RD | FALL))) {
        for (int k = node_line[i] + 1; k < node_line[r[2]]; k++)
          if (lines[k].kind == Line::BELIEF) lines[k].removed = true;
        remove(i);
        remove(r[1]);
        change(r[2], "LDD", opd(r[2]));
        change(r[3], to, opd(r[3]));
        lines[node_line[r[2]]].seed |= RD | FALL;
        count("negated-compare");
        any = true;
        continue;
      }
    }
    // PSHB / PSHA / TSX / LDD n,X / OP 0,X [OP 1,X] / INS / INS / TSX -> TSX / OP n-2,X
    if (m == "PSHB" && row(i, 8, r) && mn(r[1]) == "PSHA" && mn(r[2]) == "TSX" &&
        mn(r[3]) == "LDD" && is_idx(opd(r[3]))) {
      int off = 0;
      {
        std::string o = opd(r[3]).substr(0, opd(r[3]).size() - 2);
        bool digits = !o.empty() && std::all_of(o.begin(), o.end(), ::isdigit);
        off = digits && o.size() < 4 ? std::stoi(o) : -1;
      }
      const std::string op1 = mn(r[4]);
      const bool pair = op1 == "ANDA" || op1 == "ORAA" || op1 == "EORA";
      const int k = pair ? 1 : 0;  // the byte pair takes one node more
      bool shape = off >= 2 && off + k - 2 <= 255 && opd(r[4]) == "0,X";
      if (shape && pair)
        shape = (mn(r[5]) == std::string(op1.substr(0, 3)) + "B") && opd(r[5]) == "1,X";
      if (shape) shape = row(i, 8 + k, r) && mn(r[5 + k]) == "INS" && mn(r[6 + k]) == "INS" &&
                         mn(r[7 + k]) == "TSX";
      std::string branch_to;
      int br = -1;
      if (shape && op1 == "SUBD") {
        br = next_node(r[7 + k]);
        shape = br >= 0 && usable(br) && plain_between(r[7 + k], br) && is_cond(mn(br)) &&
                !swapped(mn(br)).empty() && !(live_out[br] & (RD | FALL));
        if (shape) branch_to = swapped(mn(br));
      } else if (shape) {
        shape = op1 == "ADDD" || pair;
      }
      if (shape) {
        for (int q = node_line[i] + 1; q < node_line[r[7 + k]]; q++)
          if (lines[q].kind == Line::BELIEF) lines[q].removed = true;
        remove(i);
        remove(r[1]);
        remove(r[3]);
        change(r[4], op1, std::to_string(off - 2) + ",X");
        if (pair) change(r[5], mn(r[5]), std::to_string(off - 1) + ",X");
        remove(r[5 + k]);
        remove(r[6 + k]);
        remove(r[7 + k]);
        if (br >= 0) {
          change(br, branch_to, opd(br));
          lines[node_line[r[4]]].seed |= RD | FALL;
        }
        count(op1 == "SUBD" ? "swapped-compare" : "pushed-operand");
        any = true;
        continue;
      }
    }
    // an instruction whose results are all dead
    {
      const Sem &s = sems[i];
      const bool removable = s.pure || (s.reads_mem && safe_mem(i));
      if (removable && s.def && !(s.def & RX) && !(s.def & live_out[i])) {
        remove(i);
        lines[node_line[i]].seed |= s.def;
        count("dead");
        any = true;
        continue;
      }
    }
    // for speed: the jump back to a loop's test becomes a copy of the test whose branch
    // goes back into the body; the jump is gone from every turn of the loop
    if (!opt.size && (m == "JMP" || m == "BRA") && code_labels.count(opd(i)) &&
        made_labels < 200) {
      auto h = label_node.find(opd(i));
      const int head = h == label_node.end() ? -1 : h->second;
      std::vector<int> test;
      bool ok = head >= 0 && head < i;
      for (int j = head; ok && j >= 0 && test.size() < 8; j = next_node(j)) {
        if (j == i || !usable(j) || (!test.empty() && !plain_between(test.back(), j))) {
          ok = false;
          break;
        }
        test.push_back(j);
        if (is_cond(mn(j))) break;
        if (sems[j].flow != F_NEXT || sems[j].use == ALL) ok = false;
      }
      ok = ok && !test.empty() && is_cond(mn(test.back()));
      const int c = ok ? test.back() : -1;
      const int after = next_node(i);
      if (ok) {  // the loop's exit is the label right after the jump; the body is not empty
        auto x = label_node.find(opd(c));
        ok = after >= 0 && x != label_node.end() && x->second == after && next_node(c) != i;
      }
      ok = ok && quiet_between(i, after);
      if (ok) {
        std::string name;
        do name = "Lpeep" + std::to_string(++made_labels);
        while (all_labels.count(name) || open_labels.count(name));
        all_labels.insert(name);
        lines[node_line[c]].after.push_back(name + ":");
        Line &jl = lines[node_line[i]];
        for (int j : test) {
          const Line &t = lines[node_line[j]];
          if (j == c) jl.after.push_back("\t" + inverse(t.mn) + "\t" + name);
          else if (!t.changed) jl.after.push_back(t.text);
          else jl.after.push_back("\t" + t.mn + (t.opd.empty() ? "" : "\t" + t.opd));
          touched[j] = true;
        }
        remove(i);
        count("loop-test-at-bottom");
        any = true;
        continue;
      }
    }
    // for speed: a branch to a jump goes to the jump's target
    if (!opt.size && (is_cond(m) || m == "BRA" || m == "JMP") && !is_idx(opd(i))) {
      std::string to = opd(i);
      std::set<std::string> seen{to};
      for (int hop = 0; hop < 8; hop++) {
        auto t = label_node.find(to);
        if (t == label_node.end() || t->second < 0) break;
        int j = t->second;
        const Line &l = lines[node_line[j]];
        if (l.removed || l.in_asm || l.kind != Line::INSN ||
            !(l.mn == "JMP" || l.mn == "BRA") || !code_labels.count(l.opd) ||
            !seen.insert(l.opd).second)
          break;
        to = l.opd;
      }
      if (to != opd(i)) {
        change(i, m, to);
        count("jump-to-jump");
        any = true;
        continue;
      }
    }
  }
  return any;
}

// Belief items about what a rewrite changed are dropped where the changed values reach.
void Pass::beliefs() {
  const size_t n = node_line.size();
  std::vector<unsigned> in(n, 0), out(n, 0);
  for (bool again = true; again;) {
    again = false;
    for (size_t k = 0; k < n; k++) {
      unsigned t = 0;
      for (int p : pred[k]) t |= out[p];
      const Line &l = lines[node_line[k]];
      const Sem s = node_sem(l);  // as the line reads now
      unsigned o = (t & ~s.def) | ((s.use & t) ? s.def : 0) | l.seed;
      if (s.flow == F_CALL) o = t | l.seed;
      if (t != in[k] || o != out[k]) {
        in[k] = t;
        out[k] = o;
        again = true;
      }
    }
  }
  for (size_t k = 0; k < lines.size(); k++) {
    Line &b = lines[k];
    if (b.kind != Line::BELIEF || b.removed) continue;
    // the next instruction as written, and the next that stays
    int orig = -1, kept = -1;
    for (size_t j = k + 1; j < lines.size(); j++) {
      if (lines[j].node < 0) continue;
      if (orig < 0) orig = lines[j].node;
      if (!lines[j].removed) {
        kept = lines[j].node;
        break;
      }
    }
    if (orig < 0) continue;
    unsigned taint = 0;
    for (int j = orig; j >= 0 && j <= (kept < 0 ? orig : kept); j++) taint |= in[j];
    if (kept >= 0) taint |= in[kept];
    const bool next_changed = lines[node_line[orig]].removed || lines[node_line[orig]].changed;
    const bool next_branch = kept >= 0 && is_cond(lines[node_line[kept]].mn);
    std::string items, item;
    const std::string &t = b.text;
    bool dropped = false;
    for (size_t i = 2; i <= t.size(); i++) {
      if (i < t.size() && !blank(t[i])) {
        item += t[i];
        continue;
      }
      if (item.empty()) continue;
      unsigned about = ALL;  // an item not known here goes with any change
      bool keep;
      if (item == "base" || item.rfind("P=", 0) == 0) {
        keep = true;
      } else if (item == "cc") {
        keep = next_branch;
      } else {
        if (item.rfind("A=", 0) == 0) about = RA;
        else if (item.rfind("B=", 0) == 0) about = RB;
        else if (item.rfind("X=", 0) == 0) about = RX;
        else if (item == "NZ=D") about = FN | FZ | RD;
        else if (item == "NZ=B") about = FN | FZ | RB;
        else if (item == "Z=D") about = FZ | RD;
        else if (item.rfind("L=", 0) == 0) about = RX;
        keep = !(taint & about);
        if (item.rfind("L=", 0) == 0 && next_changed) keep = false;
        if (about == ALL && next_changed) keep = false;
      }
      if (keep) items += " " + item;
      else dropped = true;
      item.clear();
    }
    if (!dropped) continue;
    if (items.empty()) b.removed = true;
    else b.text = ";@" + items;
  }
}

std::string Pass::write() const {
  std::string out;
  for (size_t k = 0; k < lines.size(); k++) {
    const Line &l = lines[k];
    if (l.removed) continue;
    if (l.changed) out += "\t" + l.mn + "\t" + l.opd;
    else out += l.text;
    if (k + 1 < lines.size() || final_newline) out += "\n";
  }
  return out;
}

Result Pass::go() {
  // Each round's changed values are followed through the flow graph the round's
  // rewrites were proved on (a branch a rewrite turns around leads the same values the
  // same way), and the belief items they reach are dropped before the next round.
  for (int round = 0; round < 8; round++) {
    insert();
    build();
    liveness();
    frames();
    touched.assign(node_line.size(), false);
    const bool any = sweep();
    beliefs();
    for (Line &l : lines) l.seed = 0;
    if (!any) break;
  }
  insert();
  res.text = write();
  return res;
}

}  // namespace

Result run(const std::string &text, const Options &opt) {
  Pass p(text, opt);
  return p.go();
}

}  // namespace tovpeep
