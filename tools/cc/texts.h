// tovcc's own messages: each text is a heading of the tovcc section of the message
// catalogue (docs/messages.md), where its hint is.
#pragma once

namespace tovcc {

// The error of a source that ends inside a function or a declaration.
constexpr const char *kEndsInside = "the source ends inside a function or a declaration";

// The warnings of the dialect's silent traps.
constexpr const char *kWideConstant = "constant %s does not fit in 16 bits: it is %d";
constexpr const char *kFewArguments = "%s takes %d argument(s); this call passes %d";
constexpr const char *kOtherMember = "%s is not a member of %s (it is one of %s)";
constexpr const char *kMovedMember = "member %s of %s is taken at its offset in %s (%d, not %d)";
constexpr const char *kTwoSubscripts = "%s[...][...] is element i + j: the subscripts are added";
constexpr const char *kSizeofWhole = "sizeof(%s) is 2, not the size of the %s";
constexpr const char *kOnRegisters = "direct variable %s is at %s, on the chip's registers ($00-$1F)";
constexpr const char *kSharedDirect = "direct variable %s at %s shares its address with %s of %s";
constexpr const char *kCutName = "%s and %s are one name: only the first 15 characters count";

}  // namespace tovcc
