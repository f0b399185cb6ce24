// tovasm: assembler and linker for the HD6301/HD6303 text that tovik and zarvo write.
//
// In-process use:
//   tovasm::Options opt;  opt.include_dirs = {"lib"};
//   tovasm::Program p = tovasm::build({{"prog.src", text}}, opt);
//   if (p.ok()) write(p.s19());
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tovasm {

// One message; text() gives "file:line: message" or "file:line: warning: message".
struct Diag {
  std::string file;
  int line = 0;
  bool warning = false;
  std::string message;
  std::string text() const;
};

// One unit to assemble: its name (for messages and for finding INCLUDE files next to it)
// and its text.
struct Source {
  std::string name;
  std::string text;
};

struct Options {
  std::vector<std::string> include_dirs;  // searched after the including file's directory
  uint16_t code = 0x8000;                 // where CSEG starts
  uint16_t data = 0x0100;                 // where DSEG starts
  bool beliefs = false;                   // read the ";@" belief lines into Program::beliefs
};

// A point of the checking mode: the belief items of the ";@" lines before the instruction
// at `at`, and where that instruction's line is.
struct BeliefRecord {
  uint16_t at = 0;
  int32_t via = -1;   // the instruction before, or -1: they hold on every arrival
  std::string items;  // blank-separated, as written
  std::string file;
  int line = 0;
};

// The linked program.
struct Program {
  std::vector<int16_t> image = std::vector<int16_t>(65536, -1);  // byte or -1 (not written)
  std::optional<uint16_t> entry;                 // END operand, else the reset vector's word
  std::map<std::string, uint16_t> globals;       // every exported symbol and its value
  std::vector<Diag> diags;                       // errors and warnings, in order
  int errors = 0;
  std::string map;                               // the map file text
  std::string listing;                           // the listing file text
  std::vector<BeliefRecord> beliefs;             // with Options::beliefs, in unit order

  bool ok() const { return errors == 0; }
  std::string s19() const;
  // The belief file tovsim --check reads: the beliefs, tied to s19()'s text.
  std::string check_file() const;
};

// Assembles every unit, pulls in the libraries they INCLUDE (once each) and links.
Program build(const std::vector<Source>& units, const Options& opt);

// Reads the files and builds them; a file that cannot be read is an error.
Program build_files(const std::vector<std::string>& paths, const Options& opt);

// S1 records of 16 bytes for every written byte, then S9 with the entry address.
std::string to_s19(const std::vector<int16_t>& image, uint16_t entry);

}  // namespace tovasm
