// Boundaries of tovasm, tovik and tovsim, one row each: the last value that passes and
// the first that does not, where the code could be off by one with every other test green.
#include <gtest/gtest.h>

#include <functional>

#include "asm.h"
#include "driver/tovik.h"
#include "robust.h"
#include "sim.h"

namespace {

struct Boundary {
  const char *what;
  std::function<std::string()> fault;  // empty when the boundary holds, else what is wrong
};

tovasm::Program assemble(const std::string &text) {
  return tovasm::build({{"b.src", text}}, tovasm::Options{});
}

bool has_diag(const tovasm::Program &p, bool warning, const std::string &part) {
  for (const auto &d : p.diags)
    if (d.warning == warning && d.message.find(part) != std::string::npos) return true;
  return false;
}

std::string diags(const tovasm::Program &p) {
  std::string s;
  for (const auto &d : p.diags) s += d.text() + "\n";
  return s;
}

std::string branch_over(int pad, bool fits) {
  tovasm::Program p = assemble("\tCSEG\n\tBRA\tL\n\tDS\t" + std::to_string(pad) + "\nL:\n\tRTS\n\tEND\n");
  if (fits && !p.ok()) return "BRA over DS " + std::to_string(pad) + ": " + diags(p);
  if (!fits && (p.ok() || !has_diag(p, false, "branch out of range")))
    return "BRA over DS " + std::to_string(pad) + " is no \"branch out of range\": " + diags(p);
  return "";
}

// A chain of n INCLUDE files below the unit, assembled from the folder.
std::string asm_includes(int n, bool fits) {
  Scratch s;
  for (int i = 1; i < n; i++) s.write("a" + std::to_string(i) + ".src", "\tINCLUDE\ta" + std::to_string(i + 1) + ".src\n");
  s.write("a" + std::to_string(n) + ".src", "\tNOP\n");
  s.write("m.src", "\tCSEG\n\tINCLUDE\ta1.src\n\tRTS\n\tEND\n");
  tovasm::Program p = tovasm::build_files({s.dir() + "/m.src"}, tovasm::Options{});
  if (fits != p.ok()) return std::to_string(n) + " nested INCLUDE files: " + (p.ok() ? "assembled" : diags(p));
  if (!fits && !has_diag(p, false, "INCLUDE nested more than 15 levels")) return diags(p);
  return "";
}

// One in-process compilation of a file; its status.
int compile_file(const std::string &path, const std::string &out) {
  return compile_stream(fopen(path.c_str(), "r"), path.c_str(), CompileOptions{}, fopen(out.c_str(), "w"),
                        fopen("/dev/null", "w"));
}

// tovik's output for a source, or its error text when a status is not the one wanted.
std::string tovik_src(const std::string &text, int want_status, std::string *out = nullptr) {
  Scratch s;
  s.write("m.c", text);
  RunResult r = s.tovik({"m"});
  if (out) *out = r.out;
  if (r.status != want_status) return "status " + std::to_string(r.status) + "\n" + r.out;
  return s.read("m.src");
}

std::string contains(const std::string &text, const std::string &part, bool want = true) {
  if ((text.find(part) != std::string::npos) == want) return "";
  return (want ? "no \"" : "an unwanted \"") + part + "\" in:\n" + text.substr(0, 2000);
}

// H after LDAA #a / ADDA #b.
bool half_carry(uint8_t a, uint8_t b) {
  tovsim::Cpu c;
  const uint8_t prog[] = {0x86, a, 0x8B, b};
  for (size_t i = 0; i < sizeof prog; i++) c.mem[0x1000 + i] = prog[i];
  c.pc = 0x1000;
  tovsim::step(c);
  tovsim::step(c);
  return c.cc & tovsim::CC_H;
}

const Boundary kBoundaries[] = {
    // tovasm
    {"tovasm: BRA over DS 127 assembles", [] { return branch_over(127, true); }},
    {"tovasm: BRA over DS 128 is out of range", [] { return branch_over(128, false); }},
    {"tovasm: LDAA #256 warns and keeps the low byte",
     [] {
       tovasm::Program p = assemble("\tCSEG\n\tLDAA\t#256\n\tLDAA\t#255\n\tRTS\n\tEND\n");
       if (!p.ok() || !has_diag(p, true, "truncated")) return "no truncation warning: " + diags(p);
       if (p.image[0x8000] != 0x86 || p.image[0x8001] != 0x00 || p.image[0x8003] != 0xFF)
         return std::string("LDAA #256 is not 86 00");
       return std::string();
     }},
    {"tovasm: ORG going back warns",
     [] {
       tovasm::Program p = assemble("\tASEG\n\tORG\t$200\n\tNOP\n\tORG\t$100\n\tNOP\n\tEND\n");
       if (!has_diag(p, true, "ORG goes back")) return "no warning: " + diags(p);
       return std::string();
     }},
    {"tovasm: 15 nested INCLUDE files assemble", [] { return asm_includes(15, true); }},
    {"tovasm: 16 nested INCLUDE files are an error", [] { return asm_includes(16, false); }},
    {"tovasm: the reset vector gives the entry when END has no operand",
     [] {
       tovasm::Program p = assemble("\tASEG\n\tORG\t$FFFE\n\t.DBYTE\t$1234\n\tEND\n");
       if (!p.entry || *p.entry != 0x1234) return "entry not $1234: " + diags(p);
       std::string s19 = p.s19();
       if (s19.find("S9031234B6") == std::string::npos) return "no S9 record for $1234:\n" + s19;
       if (p.map.find("1234") == std::string::npos) return "the map has no $1234:\n" + p.map;
       return std::string();
     }},
    // tovik
    {"tovik: a #define in the dead #else of a dead #ifdef is not carried out",
     [] {
       std::string src = tovik_src("#ifdef NONE\n#ifdef NONE2\n#else\n#define X 1\n#endif\n#endif\n"
                                   "#ifdef X\nint wrong;\n#endif\nint right;\n", 0);
       std::string e = contains(src, "right:\n");
       return e.empty() ? contains(src, "wrong:\n", false) : e;
     }},
    {"tovik: #pragma origin 0X100 is ORG 256",
     [] { return contains(tovik_src("#pragma acode\n#pragma origin 0X100\nchar c;\n", 0), "\tORG\t256\n"); }},
    {"tovik: char a[08]; is an octal number error",
     [] {
       std::string out;
       tovik_src("char a[08];\nint b;\n", 1, &out);
       return contains(out, error_block(" Octal number error ", 1));
     }},
    {"tovik: dimensions 17/5 and 17%5 are 3 and 2",
     [] {
       std::string src = tovik_src("char a[17/5];\nchar b[17%5];\n", 0);
       std::string e = contains(src, "a:\n\tDS\t3\n");
       return e.empty() ? contains(src, "b:\n\tDS\t2\n") : e;
     }},
    {"tovik: an include with four error lines gives status 4, twice in one process",
     [] {
       Scratch s;
       s.write("inc.h", "$\n@\n`\n$\n");
       s.write("m.c", "#include \"" + s.dir() + "/inc.h\"\nint x;\n");
       for (int round = 1; round <= 2; round++) {
         int st = compile_file(s.dir() + "/m.c", s.dir() + "/m.src");
         if (st != 4) return "round " + std::to_string(round) + ": status " + std::to_string(st);
       }
       reset_all();
       return std::string();
     }},
    // tovsim
    {"tovsim: LDAA #$08 / ADDA #$07 leaves H clear, #$08 / #$08 sets it",
     [] { return half_carry(0x08, 0x07) || !half_carry(0x08, 0x08) ? std::string("H wrong") : std::string(); }},
    {"tovsim: waking from WAI costs the 3 cycles of the vector fetch",
     [] {
       tovsim::Cpu c;
       const uint8_t prog[] = {0x0E, 0x3E, 0x01};  // CLI; WAI; NOP
       for (size_t i = 0; i < sizeof prog; i++) c.mem[0x1000 + i] = prog[i];
       c.mem[0x2000] = 0x3B;  // RTI
       c.mem[tovsim::VEC_IRQ1] = 0x20;
       c.mem[tovsim::VEC_IRQ1 + 1] = 0x00;
       c.pc = 0x1000;
       c.sp = 0x7F00;
       c.irq_every = 50;
       tovsim::step(c);
       tovsim::step(c);
       tovsim::step(c);  // idles to the request
       uint64_t at = c.cycles;
       tovsim::step(c);  // takes it
       if (c.pc != 0x2000) return std::string("the interrupt was not taken");
       if (c.cycles - at != 3) return "waking cost " + std::to_string(c.cycles - at) + " cycles";
       return std::string();
     }},
};

TEST(Boundaries, EachHolds) {
  for (const Boundary &b : kBoundaries) EXPECT_EQ(b.fault(), "") << b.what;
}

}  // namespace
