// The traps of the dialect that compile without a word: a light reading of each C unit
// (its own small scanner, not the compiler) that finds them and says where.
#pragma once

#include <string>
#include <vector>

namespace tovcc {

struct Warning {
  std::string file;  // as the user names it
  int line;
  std::string message;  // one of the texts of check.cpp, each an entry of the catalogue
};

struct DirectVar {
  std::string name, file;
  int line;
  int size;   // bytes, as the declaration gives them
  bool used;  // named anywhere after its declaration
  int address = -1;  // from what tovik wrote, -1 when not found there
};

struct UnitCheck {
  std::vector<Warning> warnings;
  std::vector<DirectVar> direct;  // in the order declared
};

// Reads the C unit src (and the files its #include lines open: "name" in each of
// include_dirs, then beside the source folder cwd; <name> beside cwd), shown as the
// paths the user gave; include_shown holds include_dirs as the user spelt them.
UnitCheck check_unit(const std::string &src, const std::string &cwd,
                     const std::vector<std::string> &include_dirs,
                     const std::vector<std::string> &include_shown);

// The addresses tovik gave the direct variables ("name\tEQU\tN" lines of its output).
void direct_addresses(const std::string &compiled, std::vector<DirectVar> &vars);

// Direct variables on the chip's registers ($00-$1F) and those of two units that share
// addresses (every unit's direct page starts at $0000); units in link order.
std::vector<Warning> direct_warnings(const std::vector<std::vector<DirectVar>> &units);

// "file:LINE: warning: message" and its hint line.
std::string warning_text(const Warning &w);

}  // namespace tovcc
