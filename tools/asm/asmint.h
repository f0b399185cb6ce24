// Internals of tovasm shared by its units: the mnemonic table, expressions,
// the assembled unit and the optimizer's size model.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "asm.h"

namespace tovasm {

// ---- optab.cpp: one row per mnemonic, numbered as the optimizer numbers them

constexpr int NO_OP = -1;  // no opcode for this addressing mode

enum MnClass : uint8_t {
  MC_BRANCH,   // 0-18: branches, JMP, JSR
  MC_MEM,      // 19-43: memory operand with an 8-bit immediate and a direct mode
  MC_RMW,      // 44-54: memory operations without a direct mode
  MC_MEM16,    // 55-60: memory operand with a 16-bit immediate
  MC_BITOP,    // 61-64: AIM OIM EIM TIM
  MC_INHERENT, // 65-123
  MC_DIRECTIVE // 124-133 and the directives the optimizer does not know
};

struct OpRow {
  const char *name;
  int number;  // the optimizer's mnemonic number; 150 when it does not know the word
  MnClass cls;
  int inh, imm, dir, idx, ext, rel;  // opcodes, NO_OP where the mode does not exist
};

const OpRow *find_op(const std::string &mnemonic);  // exact, upper case
const std::vector<OpRow> &op_table();

constexpr int ZN_BRN = 18, ZN_JMP = 1, ZN_JSR = 9;
constexpr int ZN_ASEG = 124, ZN_CSEG = 125, ZN_DSEG = 126, ZN_ORG = 127, ZN_EQU = 128,
              ZN_DB = 129, ZN_DC = 130, ZN_DBYTE = 131, ZN_DS = 132, ZN_EXTERN = 133;
constexpr int ZN_UNKNOWN = 150;

// ---- expr.cpp: sums of signed terms, evaluated when the link has placed every section

enum Seg : int { SEG_CODE = 0, SEG_ABS = 1, SEG_DATA = 2 };

struct Atom {
  enum Kind { NUM, SYM, HERE } kind = NUM;
  int sign = 1;
  int32_t value = 0;  // NUM: the number; HERE: the offset within seg
  int seg = SEG_CODE; // HERE only
  std::string name;   // SYM only
};

struct Expr {
  std::vector<Atom> atoms;
  bool direct_mark = false;  // a "!" stood before a name
  bool plain_number = false; // the whole text is one number ($hex, %bin, decimal)
  bool starts_with_name = false;
  std::string first_name;    // the name the text begins with
};

// Parses text as an expression; here_seg/here_off give "$". On failure returns false
// and sets err.
bool parse_expr(const std::string &text, int here_seg, int32_t here_off, Expr &out,
                std::string &err);

// A number as the optimizer reads one: "$" hex, "%" binary, else decimal; digits only.
bool plain_number(const std::string &text, int32_t &value);

// ---- unit.cpp: one assembled unit

struct Symbol {
  enum Kind { EQU, LABEL } kind = LABEL;
  int seg = SEG_CODE;
  int32_t offset = 0;    // LABEL: offset in its section (address for SEG_ABS)
  Expr expr;             // EQU
  bool exported = false;
  bool direct = false;   // known below 256 where later lines of the unit can use it
  int file = 0, line = 0;
  int resolving = 0;     // guards EQU cycles during evaluation
};

enum FixKind : uint8_t {
  FIX_IMM8,   // immediate byte or DB value: truncated with a warning
  FIX_DIR8,   // direct address: 0..255
  FIX_IDX8,   // index offset: 0..255
  FIX_WORD,   // 16-bit value
  FIX_REL8,   // branch displacement from the address after the instruction
};

struct Fixup {
  int seg;
  uint32_t offset;   // where the byte(s) go in the section
  FixKind kind;
  Expr expr;
  uint32_t next;     // FIX_REL8: offset after the instruction
  int file, line;
};

struct ListLine {
  ListLine(int file, int line, int seg, uint32_t offset, uint32_t size, std::string text)
      : file(file), line(line), seg(seg), offset(offset), size(size), text(std::move(text)) {}
  int file, line;
  int seg;           // -1: no address (comment, directive without bytes)
  uint32_t offset;
  uint32_t size;
  std::string text;
  enum Kind : uint8_t { OTHER, INSN, PAGE } kind = OTHER;  // INSN: an instruction
  std::string label;  // the label the line defines (none for an EQU)
  int32_t equ = -1;   // an EQU of a plain number: its value
};

// A function of a unit: from a code label that is exported or begins with "_", and whose
// first line with bytes is an instruction, to its PAGE line, the next function, a switch
// to another code section or the end of the unit. Its data and direct-page bytes are
// counted from the echo line that names it, where the compiler writes its local statics.
struct Function {
  std::string name;
  int seg = SEG_CODE;
  uint32_t offset = 0;   // of the label in seg
  size_t first = 0;      // index of the label line in Unit::list
  size_t end = 0;        // index after its last line
  uint32_t code = 0;     // bytes in its own section
  uint32_t data = 0;     // DSEG bytes placed while it is open (local statics)
  uint32_t direct = 0;   // direct-page bytes of the EQUs written while it is open
  uint32_t cycles = 0;   // every instruction once
};

// A belief point before the instruction at (seg, offset); via_seg < 0 for one that holds
// on every arrival.
struct UnitBelief {
  int seg = SEG_CODE;
  uint32_t offset = 0;
  int via_seg = -1;
  uint32_t via_offset = 0;
  std::string items;
  int file = 0, line = 0;  // of the instruction
};

struct Unit {
  std::string name;                     // as given (file name for messages)
  std::vector<std::string> files;       // index 0: the unit's own file; then INCLUDEs
  std::map<std::string, Symbol> syms;
  std::set<std::string> externs;        // declared EXTERN
  std::set<std::string> exports;        // declared GLOBAL
  std::map<std::string, std::pair<int, int>> export_where;  // GLOBAL line (file, line)
  std::vector<std::string> libraries;   // canonical paths of .LIB files included
  std::vector<int16_t> code, data;      // bytes; -1 reserved by DS
  std::vector<int16_t> abs;             // 65536 entries once ASEG is used; -2 unused
  std::vector<Fixup> fixups;
  std::vector<ListLine> list;
  std::vector<Function> functions;      // set by find_functions
  std::vector<UnitBelief> beliefs;      // with Options::beliefs
  uint32_t direct = 0;                  // from the compiler's "Direct page size" summary line
  bool has_entry = false;
  Expr entry;
  int entry_file = 0, entry_line = 0;
  bool is_library = false;
  std::vector<std::string> unlinked;    // a library's exported names left out by the link
  uint32_t full_code = 0;               // a library's code bytes before the link left some out
  uint16_t base[3] = {0, 0, 0};         // set by the link: section start addresses
};

// Reports collected by one build.
struct Reporter {
  std::vector<Diag> *diags;
  int *errors;
  void error(const std::string &file, int line, const std::string &msg);
  void warning(const std::string &file, int line, const std::string &msg);
};


// Assembles one unit. libraries receives the canonical paths of .LIB files it INCLUDEs.
std::unique_ptr<Unit> assemble_unit(const Source &src, const Options &opt, Reporter &rep,
                                    bool is_library);

// ---- need.cpp: library blocks that no other unit reaches are left out of the link

void link_by_need(std::vector<std::unique_ptr<Unit>> &us);

// ---- funcs.cpp: the functions of an assembled unit and their sizes and cycles

void find_functions(Unit &u);
uint32_t code_bytes(const Unit &u);  // CSEG and absolute bytes
uint32_t line_cycles(const Unit &u, const ListLine &l);  // an instruction's, else 0

// For each echo line of the C source, the code up to the next echo line or the end of
// its function; zero for the other lines.
struct Cost {
  uint32_t bytes = 0, cycles = 0;
};
std::vector<Cost> echo_costs(const Unit &u);

// ---- the optimizer's size model (zarvo.cpp)

// Bytes the optimizer counts for an instruction or directive line of a code section, as it
// splits the line: mnemonic, operand up to the first blank or tab, the rest. direct_name
// tells whether a name is one the optimizer has recorded as lying in the direct page.
struct ZarvoLine {
  std::string mnemonic;
  std::string operand;
  std::string rest;
};
long zarvo_count(const ZarvoLine &l, bool (*direct_name)(const std::string &, const void *),
                 const void *ctx);

}  // namespace tovasm
