// Turns S-record files into seeds of fuzz_sim: options 0, page $80, then the bytes
// the file writes from $8000 up to its last byte below $FF00. With a belief file
// (tovasm --check) the seed is one of the checking mode: options 16, page $80, the
// belief file, a 0 byte, the bytes.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "sim.h"

int main(int argc, char **argv) {
  if (argc != 3 && argc != 4) {
    fprintf(stderr, "usage: seed_sim prog.s19 seed.bin [prog.chk]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // loaded over zeros and over ones: a byte the file writes reads the same in both
  tovsim::Cpu zeros, ones;
  ones.mem.fill(0xFF);
  std::string err;
  if (!tovsim::load_s19(zeros, text.str(), err) || !tovsim::load_s19(ones, text.str(), err)) {
    fprintf(stderr, "%s: %s\n", argv[1], err.c_str());
    return 1;
  }
  int last = -1;
  for (int a = 0x8000; a < 0xFF00; a++)
    if (zeros.mem[a] == ones.mem[a]) last = a;
  std::string seed = {'\0', '\x80'};
  if (argc == 4) {
    std::ifstream chk(argv[3], std::ios::binary);
    std::stringstream beliefs;
    beliefs << chk.rdbuf();
    seed = std::string{'\x10', '\x80'} + beliefs.str() + std::string(1, '\0');
  }
  for (int a = 0x8000; a <= last; a++) seed += static_cast<char>(zeros.mem[a]);
  std::ofstream(argv[2], std::ios::binary) << seed;
  return last < 0;
}
