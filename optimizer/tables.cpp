// The mnemonic table, the chained hash tables of mnemonics, labels and
// external names, the label and pending-branch records, and the small text
// routines that pull names and numbers out of operands.
#include "optimizer/zarvo.h"

namespace zarvo {

const char* const nmtbl[NMNCNUM] = {
    // 0..18 branches, jumps and calls
    "BRA", "JMP", "BEQ", "BNE", "BGE", "BLT", "BGT", "BLE", "BSR", "JSR",
    "BCS", "BCC", "BHI", "BLS", "BPL", "BMI", "BVS", "BVC", "BRN",
    // 19..43 memory operand, 8-bit immediate
    "ADDA", "ADDB", "ADCA", "ADCB", "ANDA", "ANDB", "BITA", "BITB", "CMPA",
    "CMPB", "EORA", "EORB", "LDAA", "LDAB", "ORAA", "ORAB", "STAA", "STAB",
    "STD", "SUBA", "SUBB", "SBCA", "SBCB", "STX", "STS",
    // 44..54 memory operand, no direct mode
    "CLR", "COM", "NEG", "DEC", "INC", "ROL", "ROR", "ASL", "ASR", "LSR", "TST",
    // 55..60 16-bit immediate
    "ADDD", "LDD", "SUBD", "CPX", "LDX", "LDS",
    // 61..64 bit operations on memory
    "AIM", "OIM", "EIM", "TIM",
    // 65..123 inherent
    "ABA", "CLRA", "CLRB", "CBA", "COMA", "COMB", "NEGA", "NEGB", "DAA",
    "DECA", "DECB", "INCA", "INCB", "MUL", "PSHA", "PSHB", "PULA", "PULB",
    "ROLA", "ROLB", "RORA", "RORB", "ASLA", "ASLB", "ASLD", "ASRA", "ASRB",
    "LSRA", "LSRB", "LSRD", "SBA", "TAB", "TBA", "TSTA", "TSTB", "DEX", "DES",
    "INX", "INS", "TXS", "TSX", "ABX", "PSHX", "PULX", "XGDX", "NOP", "RTI",
    "RTS", "SWI", "WAI", "SLP", "CLC", "CLI", "CLV", "SEC", "SEI", "SEV",
    "TAP", "TPA",
    // 124..133 directives
    "ASEG", "CSEG", "DSEG", "ORG", "EQU", "DB", "DC", ".DBYTE", "DS", "EXTERN",
};

HashTable nmnctbl;
HashTable lbtbl;
HashTable extlbtbl;
std::vector<LabelRec> label;
int lbc;
int overlb;
std::vector<std::string> extlb;
int extlbc;
int overextlb;
UndefRec undef[UNDEFMAX];
int undefc;

static bool inaz(int c) { return c >= 'A' && c <= 'z'; }
static bool isdig(int c) { return c >= '0' && c <= '9'; }

bool isname(const std::string& s) { return !s.empty() && inaz(static_cast<unsigned char>(s[0])); }

void HashTable::reset(int buckets, int nodes) {
  bucket.assign(buckets, -1);
  list.assign(nodes, HashNode{"", 0, -1});
}

uint16_t hash(const std::string& s, int n) {
  uint16_t h = 0;
  for (unsigned char c : s) h = static_cast<uint16_t>(h * 7 + (c - 48));
  return static_cast<uint16_t>(h % n);
}

void hashrcd(HashTable& t, const std::string& name, int num) {
  t.list[num] = HashNode{name, num, -1};
  int* link = &t.bucket[hash(name, static_cast<int>(t.bucket.size()))];
  while (*link >= 0) link = &t.list[*link].next;
  *link = num;
}

int hashsrch(const HashTable& t, const std::string& name) {
  for (int k = t.bucket[hash(name, static_cast<int>(t.bucket.size()))]; k >= 0; k = t.list[k].next)
    if (t.list[k].name == name) return t.list[k].num;
  return -1;
}

int nmrcg(const std::string& s) {
  if (s.empty()) return M_UNKNOWN;
  int n = hashsrch(nmnctbl, s);
  return n < 0 ? M_UNKNOWN : n;
}

std::string getname(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && !inaz(static_cast<unsigned char>(s[i]))) i++;
  size_t j = i;
  while (j < s.size() && (inaz(static_cast<unsigned char>(s[j])) || isdig(s[j]))) j++;
  return s.substr(i, j - i);
}

int findlb(const std::string& ope, std::string& name) {
  name = getname(ope);
  if (hashsrch(extlbtbl, name) >= 0) return -2;
  return hashsrch(lbtbl, name);
}

int rcddf() {
  const LineRec& r = rec(lc - 1);
  if (nmrcg(r.nmnc) == M_EQU) return atb(r.ope) < 256;
  return mflg == S_ABS && pc[S_ABS] < 256;
}

void rcdlb() {
  if (lbc >= LBMAX) {
    overlb = 0;
    return;
  }
  LabelRec& l = label[lbc];
  l.name = getname(rec(lc - 1).label);
  l.mflg = mflg;
  l.pc[0] = pc[0];
  l.pc[1] = pc[1];
  l.dflg = rcddf();
  l.orgflg[0] = orgflg[0];
  l.orgflg[1] = orgflg[1];
  hashrcd(lbtbl, l.name, lbc);
  if (++lbc >= LBMAX) overlb = 0;
}

void rcdextlb(const std::string& ope) {
  if (extlbc >= EXTMAX) {
    overextlb = 0;
    return;
  }
  extlb[extlbc] = ope;
  hashrcd(extlbtbl, ope, extlbc);
  if (++extlbc >= EXTMAX) overextlb = 0;
}

void rcdundef(const std::string& name) {
  if (undefc >= UNDEFMAX) {
    // the oldest gives up: it stays in its long form
    int oldest = 0;
    outrcd(1, &oldest);
  }
  UndefRec& u = undef[undefc++];
  u.name = name;
  u.ln = lc - 1;
  u.mflg = mflg;
  u.pc[0] = pc[0];
  u.pc[1] = pc[1];
  u.orgflg[0] = orgflg[0];
  u.orgflg[1] = orgflg[1];
}

void outrcd(int count, const int* idx) {
  for (int k = count - 1; k >= 0; k--) {
    for (int i = idx[k]; i + 1 < undefc; i++) undef[i] = std::move(undef[i + 1]);
    undefc--;
  }
}

static int digit(int c) {
  if (isdig(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

uint16_t atb(const std::string& s) {
  int c = s.empty() ? 0 : static_cast<unsigned char>(s[0]);
  size_t i = 1;
  uint16_t base = 10;
  if (c == '$') {
    base = 16;
  } else if (c == '%') {
    base = 2;
  } else if (isdig(c)) {
    i = 0;
  } else {
    if (c) fputc(c, stderr);
    fputs(" not number string\n", stderr);
    return 65535;
  }
  uint16_t v = 0;
  for (; i < s.size(); i++) {
    int d = digit(static_cast<unsigned char>(s[i]));
    if (d < 0) {
      fputs("not number char\n", stderr);
      return 65535;
    }
    v = static_cast<uint16_t>(v * base + d);
  }
  return v;
}

int ixrcg(const std::string& s) {
  size_t n = s.size();
  return n >= 2 && s[n - 2] == ',' && (s[n - 1] == 'X' || s[n - 1] == 'x');
}

void tblinit() {
  nmnctbl.reset(NMBUCKETS, NMNCNUM);
  lbtbl.reset(LBBUCKETS, LBMAX);
  extlbtbl.reset(EXTBUCKETS, EXTMAX);
  label.assign(LBMAX, LabelRec{});
  extlb.assign(EXTMAX, std::string());
  for (UndefRec& u : undef) u = UndefRec{};
  lbc = extlbc = undefc = 0;
  overlb = overextlb = 1;
  for (int i = 0; i < NMNCNUM; i++) hashrcd(nmnctbl, nmtbl[i], i);
}

void tblfree() {
  nmnctbl = HashTable{};
  lbtbl = HashTable{};
  extlbtbl = HashTable{};
  label = std::vector<LabelRec>{};
  extlb = std::vector<std::string>{};
  for (UndefRec& u : undef) u = UndefRec{};
}

}  // namespace zarvo
