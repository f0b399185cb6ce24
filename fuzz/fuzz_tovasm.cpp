// tovasm on arbitrary assembly text: assemble, link and write the S-records, in the
// checking mode (the ";@" belief lines read) when the text's first byte is odd.
#include <cstdint>
#include <string>

#include "asm.h"
#include "check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  tovasm::Options opt;  // no include directories: INCLUDE finds only files beside the unit
  opt.beliefs = size > 0 && (data[0] & 1);
  tovasm::Program p = tovasm::build({{"fuzz.src", std::string(reinterpret_cast<const char *>(data), size)}}, opt);
  if (p.ok()) {
    std::string s = p.s19();
    if (s.empty()) __builtin_trap();
    // the belief file written reads back, tied to the image
    tovsim::BeliefFile f;
    std::string err;
    if (opt.beliefs && (!tovsim::parse_beliefs(p.check_file(), f, err) ||
                        f.image != tovsim::image_hash(s) || f.points.size() != p.beliefs.size()))
      __builtin_trap();
  }
  return 0;
}
