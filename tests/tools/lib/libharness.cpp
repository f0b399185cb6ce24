#include "libharness.h"

#include <cstdlib>

// The set under test: TOVLIB_DIR names another folder with a 630X.LIB (lib/small).
std::string lib_dir() {
  const char *d = std::getenv("TOVLIB_DIR");
  return d && *d ? d : TOV_LIBDIR;
}

LibProgram::LibProgram(const std::string &text) {
  tovasm::Options opt;
  opt.include_dirs = {lib_dir()};
  prog = tovasm::build({{"test.src", text}}, opt);
  for (const tovasm::Diag &d : prog.diags) problems += d.text() + "\n";
  std::string err;
  if (prog.ok() && !tovsim::load_s19(cpu, prog.s19(), err)) problems += "load: " + err + "\n";
}

uint16_t LibProgram::addr(const std::string &global) const {
  auto it = prog.globals.find(global);
  return it == prog.globals.end() ? 0 : it->second;
}

bool LibProgram::call(const std::string &label, uint16_t d, uint16_t x, uint16_t sp,
                      uint64_t max_cycles) {
  cpu.set_d(d);
  cpu.x = x;
  cpu.sp = sp;
  cpu.pc = addr(label);
  cpu.cc = tovsim::CC_ONES | tovsim::CC_I;
  cpu.exit_value.reset();
  cpu.cycles = 0;
  last = tovsim::run(cpu, max_cycles);
  return last.stop == tovsim::Stop::Exit;
}

std::string stubs(const char *const *routines, int n) {
  std::string t = "\tINCLUDE\t630X.LIB\n\tCSEG\n";
  for (int i = 0; i < n; i++) {
    std::string r = routines[i];
    t += "\tGLOBAL\tc" + r + "\nc" + r + ":\n\tJSR\t" + r + "\n\tSTD\t$FFD2\n";
  }
  return t + "\tEND\n";
}
