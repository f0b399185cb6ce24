// The one-line hints of the message catalogue (docs/messages.md, built into tovcc).
#pragma once

#include <string>

namespace tovcc {

// The "Hint:" line of the catalogue entry whose heading text matches message under the
// section `## program` (tovik, tovasm, tovcc); "" when no entry matches or it has none.
// A heading's %s matches any text, %d and %u a number, %c one character; blanks at the
// ends and runs of blanks do not count.
std::string hint_for(const std::string &program, const std::string &message);

// "  hint: text\n", or "" when hint is empty.
std::string hint_line(const std::string &hint);

}  // namespace tovcc
