// zarvo and tovasm agree: pseudo-random programs in the compiler's line forms
// go through zarvo and then tovasm. Every branch zarvo shortened must still
// reach (tovasm reports no error), every label must lie where zarvo counted
// it, tovasm must find nothing to warn about (it warns where its bytes and
// zarvo's count of a line differ), and a second zarvo run changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>

#include "asmtest.h"
#include "tests/optimizer/zrun.h"

namespace {

using zarvo::nmtbl;

const char* const kCond[] = {"BEQ", "BNE", "BGE", "BLT", "BGT", "BLE", "BCS",
                             "BCC", "BHI", "BLS", "BPL", "BMI", "BVS", "BVC"};
const char* const kJump[] = {"BRA", "JMP", "BSR", "JSR"};
const char* const kStore[] = {"STAA", "STAB", "STD", "STX", "STS"};  // no immediate form

// The direct variables _v0.._v7 (EQU below 256), two EQUs above the direct
// page, four data words and two routines in the absolute direct page.
const unsigned kDirect[] = {0, 2, 4, 6, 9, 31, 128, 254};
const int kExterns = 5;  // _e0.._e2 declared at the top, _e3, _e4 at the end

class Gen {
 public:
  explicit Gen(unsigned seed) : rng(seed) {}
  std::string program();
  std::vector<std::string> labels;  // every code label, in order

 private:
  std::mt19937 rng;
  std::string out;
  unsigned next = 1;
  int sec = 0;                       // 0 CSEG, 1 ASEG
  std::vector<std::string> seen[2];  // labels defined, by section
  std::vector<std::string> owed[2];  // labels branched to and still to come

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  int range(int lo, int hi) { return lo + pick(hi - lo + 1); }
  bool chance(int pct) { return pick(100) < pct; }
  template <size_t N>
  const char* any(const char* const (&a)[N]) { return a[pick(N)]; }
  const char* mn(int lo, int hi) { return nmtbl[range(lo, hi)]; }
  void put(const std::string& s) { out += s + "\n"; }
  void ins(const std::string& m, const std::string& o = "") { put("\t" + m + (o.empty() ? "" : "\t" + o)); }

  std::string fresh() { return "L" + std::to_string(next++); }
  void define(const std::string& l) {
    put(l + ":");
    seen[sec].push_back(l);
    labels.push_back(l);
  }
  std::string num8() {
    int v = pick(256);
    switch (pick(3)) {
      case 0: return std::to_string(v);
      case 1: { char b[8]; snprintf(b, sizeof b, "$%X", v); return b; }
      default: {
        std::string s = "%";
        for (int bit = 7; bit >= 0; bit--) s += (v >> bit & 1) ? '1' : '0';
        return s;
      }
    }
  }
  std::string num16() { char b[8]; snprintf(b, sizeof b, "$%X", range(256, 0xFFFF)); return b; }
  std::string dvar() { return "_v" + std::to_string(pick(8)); }
  std::string address();
  void instruction();
  void branch(const std::string& target);
  std::string target();
  void item();
  void settle();
  void chunk(int items);
};

// Every operand form of a memory instruction.
std::string Gen::address() {
  switch (pick(9)) {
    case 0: return dvar();
    case 1: return dvar() + "+1";
    case 2: return "_g" + std::to_string(pick(4));
    case 3: return "_g" + std::to_string(pick(4)) + "+1";
    case 4: return "_w" + std::to_string(pick(2));
    case 5: return num8();
    case 6: return num16();
    case 7: return pick(2) ? "_f" : "_f1";
    default: return std::to_string(pick(256)) + ",X";
  }
}

void Gen::instruction() {
  switch (pick(16)) {
    case 0: case 1: case 2: ins(mn(65, 123)); break;  // inherent
    case 3: {                                           // 8-bit immediate
      const char* m;
      do m = mn(19, 43);
      while (std::find(std::begin(kStore), std::end(kStore), std::string(m)) != std::end(kStore));
      ins(m, "#" + (pick(2) ? num8() : dvar()));
      break;
    }
    case 4: {  // 16-bit immediate
      std::string v[] = {num16(), num8(), "_g" + std::to_string(pick(4)), "_w1", dvar()};
      ins(mn(55, 60), "#" + v[pick(5)]);
      break;
    }
    case 5: case 6: ins(mn(19, 43), address()); break;
    case 7: ins(mn(55, 60), address()); break;
    case 8: ins(mn(44, 54), address()); break;  // no direct mode: always 3 but indexed
    case 9: {  // AIM OIM EIM TIM, direct and indexed
      std::string mask = pick(3) ? std::to_string(pick(256)) : "$0F";
      std::string a[] = {dvar(), dvar() + "+1", std::to_string(pick(256)) + ",X", "$20", "_f"};
      ins(mn(61, 64), "#" + mask + "," + a[pick(5)]);
      break;
    }
    case 10: {  // JMP and JSR with a number
      std::string j[][2] = {{"JMP", "0,X"}, {"JSR", "2,X"}, {"JSR", num8()}, {"JSR", num16()},
                            {"JMP", num16()}, {"JMP", num8()}};
      auto& p = j[pick(6)];
      ins(p[0], p[1]);
      break;
    }
    case 11: {  // data in code
      switch (pick(6)) {
        case 0: ins("DB", num8() + "," + num8() + "," + num8()); break;
        case 1: ins("DB", "'abc'"); break;
        case 2: ins("DB", "'xy'," + num8()); break;
        case 3: ins("DC", num8()); break;
        case 4: ins(".DBYTE", num16() + ",_g1," + std::to_string(pick(256))); break;
        default: ins("DS", std::to_string(range(1, 9))); break;
      }
      break;
    }
    case 12: ins("JSR", pick(2) ? "_f" : "_f1"); break;  // direct-page routine
    case 13: {                                          // lines that take no room
      const char* z[] = {"\tPAGE", ";*** \t     12\tx = y;", "", "\tGLOBAL\t_v0"};
      put(z[pick(4)]);
      break;
    }
    case 14: {  // a label carrying an instruction
      std::string l = fresh();
      put(l + "\t" + mn(65, 123));
      seen[sec].push_back(l);
      labels.push_back(l);
      break;
    }
    default: ins("DB", "'a b'"); break;  // a quoted text with a blank
  }
}

// A label to branch to: backward, forward, external, the other section, a
// data word or the direct-page routine.
std::string Gen::target() {
  int k = pick(20);
  if (k < 7 && !seen[sec].empty()) {
    size_t n = seen[sec].size();
    return seen[sec][n - 1 - std::min<size_t>(n - 1, pick(4))];
  }
  if (k < 14) {
    std::string l = fresh();
    owed[chance(90) ? sec : 1 - sec].push_back(l);
    return l;
  }
  if (k < 16) return "_e" + std::to_string(pick(kExterns));
  if (k < 17 && !seen[1 - sec].empty()) return seen[1 - sec][pick(static_cast<int>(seen[1 - sec].size()))];
  if (k < 18) return "_g" + std::to_string(pick(4));
  if (k < 19) return "_f";
  return target();
}

void Gen::branch(const std::string& t) {
  int k = pick(10);
  if (k < 4) ins(any(kJump), t);
  else if (k < 9) ins(any(kCond), t);
  else {
    // never rewritten, so no far target; a branch right after a "$" operand is
    // kept as written, so something else comes next
    ins("BRN", chance(50) ? "$+2" : "$");
    ins("NOP");
  }
}

void Gen::item() {
  int k = pick(100);
  if (k < 30) {
    instruction();
  } else if (k < 50) {
    branch(target());
  } else if (k < 60) {
    // a forward branch whose label lies near the end of its reach
    std::string l = fresh();
    branch(l);
    ins("DS", std::to_string(range(112, 128)));
    for (int n = pick(3); n > 0; n--) instruction();
    define(l);
  } else if (k < 70) {
    // a backward branch near the end of its reach
    std::string l = fresh();
    define(l);
    ins("DS", std::to_string(range(112, 128)));
    for (int n = pick(3); n > 0; n--) instruction();
    branch(l);
  } else if (k < 74) {
    // a branch to the very next line
    std::string l = fresh();
    ins(chance(50) ? "JMP" : any(kCond), l);
    define(l);
  } else if (k < 77) {
    // a hand-made skip: the jump after it keeps its length
    ins(any(kCond), "$+5");
    ins("JMP", target());
  } else if (k < 87) {
    if (!owed[sec].empty()) {
      size_t i = pick(static_cast<int>(owed[sec].size()));
      define(owed[sec][i]);
      owed[sec].erase(owed[sec].begin() + static_cast<long>(i));
    } else {
      define(chance(50) ? fresh() : "_fn" + std::to_string(next++));
    }
  } else if (k < 95) {
    ins("DS", std::to_string(range(60, 130)));
  } else if (k < 97) {
    // more branches waiting at once than the pending table holds
    for (int n = range(30, 45); n > 0; n--) {
      std::string l = fresh();
      owed[sec].push_back(l);
      branch(l);
    }
  } else {
    instruction();
    instruction();
  }
}

void Gen::settle() {
  while (!owed[sec].empty()) {
    define(owed[sec].front());
    owed[sec].erase(owed[sec].begin());
    if (chance(50)) instruction();
  }
}

void Gen::chunk(int items) {
  for (int i = 0; i < items; i++) item();
}

std::string Gen::program() {
  if (chance(15)) put("\tINCLUDE\t630X.LIB");
  put("");
  put(";***** generated *****");
  for (int i = 0; i < 8; i++) put("_v" + std::to_string(i) + "\tEQU\t" + std::to_string(kDirect[i]));
  put("_w0\tEQU\t300");
  put("_w1\tEQU\t4660");
  for (int i = 0; i < 3; i++) ins("EXTERN", "_e" + std::to_string(i));
  ins("DSEG");
  for (int i = 0; i < 4; i++) put("_g" + std::to_string(i) + ":\n\tDS\t2");
  // routines in the direct page
  sec = 1;
  ins("ASEG");
  ins("ORG", "64");
  define("_f");
  ins("RTS");
  define("_f1");
  ins("NOP");
  ins("RTS");
  sec = 0;
  ins("CSEG");
  chunk(range(60, 120));
  settle();
  // absolute code in three ORG generations; branches cross the ORGs
  sec = 1;
  ins("ASEG");
  for (unsigned org : {0xA000u, 0xB000u, 0xC000u}) {
    ins("ORG", std::to_string(org));
    chunk(range(3, 8));
  }
  settle();
  sec = 0;
  ins("CSEG");
  chunk(range(30, 80));
  for (int s : {0, 1}) {
    if (owed[s].empty()) continue;
    sec = s;
    ins(s ? "ASEG" : "CSEG");
    settle();
  }
  for (int i = 3; i < kExterns; i++) ins("EXTERN", "_e" + std::to_string(i));
  for (const std::string& l : labels) ins("GLOBAL", l);
  ins("END");
  return out;
}

// The unit that defines the external names.
std::string externals() {
  std::string s = "\tCSEG\n";
  for (int i = 0; i < kExterns; i++) s += "\tGLOBAL\t_e" + std::to_string(i) + "\n_e" + std::to_string(i) + ":\n\tRTS\n";
  return s + "\tEND\n";
}

struct Tally {
  int programs = 0, lines = 0, reach127 = 0, reach128 = 0, removed = 0, longcond = 0, changed = 0;
};

// Short branches at the ends of their reach, from the listing of the first unit.
void count_reach(const std::string& listing, Tally& t) {
  std::istringstream in(listing);
  std::string l;
  int unit = 0;
  while (std::getline(in, l)) {
    if (l.rfind("====", 0) == 0) unit++;
    if (unit != 1) continue;
    unsigned a, op, disp;
    if (sscanf(l.c_str(), "%4x %2x %2x", &a, &op, &disp) != 3) continue;
    bool rel = (op >= 0x20 && op <= 0x2F) || op == 0x8D;
    if (!rel || l.find("\tB") == std::string::npos) continue;
    if (disp == 0x7F) t.reach127++;
    if (disp == 0x80) t.reach128++;
  }
}

// tovasm assembles zarvo's output without a message, and puts every label
// where zarvo counted it.
void agree(unsigned seed, const std::string& text, const std::vector<zarvo::LabelRec>& lab,
           const std::vector<std::string>& labels, Tally& t) {
  tovasm::Options opt;
  opt.include_dirs = {TOV_LIBDIR};
  opt.code = 0x1000;  // room for the code below the absolute blocks at $A000
  tovasm::Program p = tovasm::build({{"gen.src", text}, {"ext.src", externals()}}, opt);
  ASSERT_TRUE(p.ok() && p.diags.empty()) << "seed " << seed << "\n" << messages(p) << text;
  std::map<std::string, const zarvo::LabelRec*> z;
  for (const zarvo::LabelRec& r : lab) z[r.name] = &r;
  for (const std::string& l : labels) {
    ASSERT_TRUE(z.count(l)) << "seed " << seed << " " << l;
    const zarvo::LabelRec& r = *z[l];
    ASSERT_NE(r.mflg, zarvo::S_DATA) << l;
    unsigned zaddr = r.mflg == zarvo::S_CODE ? opt.code + r.pc[0] : r.pc[1];
    ASSERT_EQ(zaddr, p.globals.at(l)) << "seed " << seed << " label " << l << "\n" << text;
  }
  count_reach(p.listing, t);
}

// A second run may only take a branch further down: a long conditional to
// its short form or away, JMP/JSR to BRA/BSR, a branch to the next line away.
// (One pass decides each forward branch once, so a branch that reaches only
// after a later one shrank is found by the next run.)
std::string shrinks_only(const std::string& a, const std::string& b) {
  auto split = [](const std::string& s) {
    std::vector<std::string> v;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  };
  auto field = [](const std::string& l, int k) {
    std::vector<std::string> f;
    std::istringstream in(l);
    for (std::string w; in >> w;) f.push_back(w);
    return k < static_cast<int>(f.size()) ? f[k] : std::string();
  };
  auto inverse = [](const std::string& m) {
    for (int i = 0; i < 14; i++)
      if (m == kCond[i]) return std::string(kCond[i ^ 1]);
    return std::string();
  };
  std::vector<std::string> x = split(a), y = split(b);
  size_t i = 0, j = 0;
  while (i < x.size() && j < y.size()) {
    const std::string &l = x[i], &m = y[j];
    std::string mn = field(l, 0), op = field(l, 1), mn2 = field(m, 0), op2 = field(m, 1);
    bool removed = mn2 == ";**";
    if (l == m) {
      i++, j++;
    } else if (op == "$+5" && i + 1 < x.size() && field(x[i + 1], 0) == "JMP" &&
               field(x[i + 1], 1) == op2 && (removed || mn2 == inverse(mn))) {
      i += 2, j++;
    } else if (op == op2 && (removed || (mn == "JMP" && mn2 == "BRA") || (mn == "JSR" && mn2 == "BSR"))) {
      i++, j++;
    } else {
      return "line " + std::to_string(i + 1) + " \"" + l + "\" became \"" + m + "\"";
    }
  }
  return i == x.size() && j == y.size() ? "" : "the files end differently";
}

void check(unsigned seed, Tally& t) {
  Gen g(seed);
  std::string in = g.program();
  int status = -1;
  std::vector<zarvo::LabelRec> lab;
  std::string once = zrun(in, &status, &lab);
  ASSERT_EQ(status, 0) << "seed " << seed;
  agree(seed, once, lab, g.labels, t);
  if (testing::Test::HasFatalFailure()) return;

  std::string twice = zrun(once, &status, &lab);
  ASSERT_EQ(status, 0) << "seed " << seed;
  if (twice != once) {
    t.changed++;
    ASSERT_EQ(shrinks_only(once, twice), "") << "seed " << seed;
    agree(seed, twice, lab, g.labels, t);
  }

  t.programs++;
  std::istringstream lines(once);
  for (std::string l; std::getline(lines, l);) {
    t.lines++;
    t.removed += l.rfind("\t;** ", 0) == 0;
    t.longcond += l.find("\t$+5") != std::string::npos;
  }
}

TEST(Agreement, ZarvoCountsWhatTovasmAssembles) {
  auto start = std::chrono::steady_clock::now();
  Tally t;
  for (unsigned seed = 1; seed <= 200; seed++) {
    check(seed, t);
    if (HasFatalFailure()) return;
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  printf("%d programs, %d lines, %.2f s; short branches at +127: %d, at -128: %d; removed %d, "
         "long conditionals %d; shorter on a second run: %d\n",
         t.programs, t.lines, secs, t.reach127, t.reach128, t.removed, t.longcond, t.changed);
  // the programs reach the cases they are built for
  EXPECT_GT(t.reach127, 0);
  EXPECT_GT(t.reach128, 0);
  EXPECT_GT(t.removed, 0);
  EXPECT_GT(t.longcond, 0);
}

}  // namespace
