// The mnemonic table: the optimizer's words in the optimizer's order, with the
// opcode of each addressing mode taken from the simulator's opcode table.
#include <cstring>
#include <unordered_map>

#include "asmint.h"
#include "optimizer/zarvo.h"
#include "sim.h"

namespace tovasm {

namespace {

MnClass class_of(int number) {
  if (number <= ZN_BRN) return MC_BRANCH;
  if (number <= 43) return MC_MEM;
  if (number <= 54) return MC_RMW;
  if (number <= 60) return MC_MEM16;
  if (number <= 64) return MC_BITOP;
  if (number <= 123) return MC_INHERENT;
  return MC_DIRECTIVE;
}

int opcode(const char *name, tovsim::Mode mode) {
  for (int op = 0; op < 256; op++) {
    const tovsim::OpInfo &info = tovsim::opinfo(static_cast<uint8_t>(op));
    if (info.mnemonic && info.mode == mode && std::strcmp(info.mnemonic, name) == 0) return op;
  }
  return NO_OP;
}

std::vector<OpRow> build() {
  using tovsim::Mode;
  std::vector<OpRow> rows;
  for (int n = 0; n < zarvo::NMNCNUM; n++) {
    const char *name = zarvo::nmtbl[n];
    MnClass c = class_of(n);
    OpRow r{name, n, c, NO_OP, NO_OP, NO_OP, NO_OP, NO_OP, NO_OP};
    if (c != MC_DIRECTIVE) {
      // AIM-type: the mask is the immediate; the address is direct or indexed
      r.inh = opcode(name, Mode::Inherent);
      r.imm = opcode(name, c == MC_MEM16 ? Mode::Immediate16 : Mode::Immediate);
      r.dir = opcode(name, c == MC_BITOP ? Mode::BitDirect : Mode::Direct);
      r.idx = opcode(name, c == MC_BITOP ? Mode::BitIndexed : Mode::Indexed);
      r.ext = opcode(name, Mode::Extended);
      r.rel = opcode(name, Mode::Relative);
    }
    rows.push_back(r);
  }
  // Directives the optimizer passes by; none of them places a byte.
  for (const char *name : {"GLOBAL", "INCLUDE", "END", "PAGE"})
    rows.push_back({name, ZN_UNKNOWN, MC_DIRECTIVE, NO_OP, NO_OP, NO_OP, NO_OP, NO_OP, NO_OP});
  return rows;
}

}  // namespace

const std::vector<OpRow> &op_table() {
  static const std::vector<OpRow> rows = build();
  return rows;
}

const OpRow *find_op(const std::string &mnemonic) {
  static const std::unordered_map<std::string, const OpRow *> index = [] {
    std::unordered_map<std::string, const OpRow *> m;
    for (const OpRow &r : op_table()) m[r.name] = &r;
    return m;
  }();
  auto it = index.find(mnemonic);
  return it == index.end() ? nullptr : it->second;
}

}  // namespace tovasm
