// The checking mode: what the compiler believes at points of its code, recorded by
// tovasm in a belief file and verified by the simulator every time a point is reached.
//
//   tovsim::BeliefFile f;
//   std::string err;
//   tovsim::parse_beliefs(text, f, err);       // "line N: reason" on failure
//   tovsim::Checker check(f);
//   cpu.checker = &check;                      // run() stops with Stop::FalseBelief
//   // check.message(): "false belief at $8123 (prog.c:12): X=S+3, but X=$7F02 and SP=$7EF0"
//
// A belief file: the line "tovasm beliefs 1 $HHHHHHHH" (the hash of the S19 text it was
// written with), then one line per point:
//   $AAAA $PPPP item item...<TAB>where     a via point: checked when the instruction executed
//                                          just before the one at $AAAA is the one at $PPPP
//   $AAAA * item item...<TAB>where         an arrival point: checked every time
// where is the file and line the message names (any text up to the end of the line).
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace tovsim {

struct Cpu;
struct StepInfo;

// One item of a belief line.
struct Belief {
  enum Kind : uint8_t { Base, A, B, XS, P, NZD, NZB, ZD, L, CC } kind = Base;
  int32_t value = 0;  // A, B: 0..255; XS: k of X=S+k (negative for X=S-k); P, L: n
  std::string text;   // as written
};

// Parses one blank-separated list of items ("A=5 X=S-2 cc"). On failure returns false and
// sets err to a reason naming the item.
bool parse_belief_items(const std::string& text, std::vector<Belief>& out, std::string& err);

struct BeliefPoint {
  uint16_t at = 0;
  int32_t via = -1;  // the address of the instruction before, or -1: on every arrival
  std::vector<Belief> items;
  std::string where;
};

struct BeliefFile {
  uint32_t image = 0;  // image_hash of the S19 text the points belong to
  std::vector<BeliefPoint> points;
};

// A 32-bit FNV-1a hash of an image's S19 text.
uint32_t image_hash(const std::string& s19);

// The text of a belief file, and back. parse_beliefs fails with "line N: reason".
std::string write_beliefs(const BeliefFile& f);
bool parse_beliefs(const std::string& text, BeliefFile& out, std::string& err);

// Flags of the condition codes (CC_N, CC_Z, CC_V, CC_C) an opcode writes, whatever values
// it writes; 0 for an illegal opcode.
uint8_t flags_written(uint8_t opcode);
// Flags a conditional branch reads; 0 for any other opcode (BRA and BRN included).
uint8_t flags_read(uint8_t opcode);

class Checker {
 public:
  explicit Checker(const BeliefFile& f);

  // Before the instruction at `at` runs: false when a belief that applies there is false;
  // message() then tells which and what the registers hold.
  bool before(const Cpu& c, uint16_t at);
  // After every step: the flags' last writers, the instruction executed last (for an RTS
  // back to the instruction after a call: the call, which control falls through), and the
  // activations and calls that have returned.
  void after(const Cpu& c, const StepInfo& info);

  const std::string& message() const { return message_; }
  size_t checked() const { return checked_; }  // beliefs verified so far
  size_t told() const { return told_.size(); }  // false ones told with TOV_CHECK_ALL=1

 private:
  struct Writer {
    uint64_t seq = 0;  // 0: never written
    uint16_t at = 0;
  };
  std::vector<BeliefPoint> points_;   // sorted by address
  std::vector<int32_t> first_;        // per address: index of its first point, or -1
  std::vector<uint16_t> bases_;       // activations, newest last
  std::array<Writer, 4> writers_{};   // N, Z, V, C
  uint64_t seq_ = 0;
  uint64_t value_seq_ = 0;            // the last writer of Z that is no store
  int32_t last_ = -1;                 // the instruction executed last; -1 after an interrupt
  struct Call {
    uint16_t sp;   // after the return address was pushed
    uint16_t at;   // the JSR or BSR
    uint16_t ret;  // the address after it
  };
  std::vector<Call> calls_;           // calls not yet returned from, newest last
  size_t checked_ = 0;
  std::string message_;
  std::set<std::string> told_;        // with TOV_CHECK_ALL: the false beliefs told so far

  bool holds(const Cpu& c, uint16_t at, const Belief& b, std::string& why);
};

}  // namespace tovsim
