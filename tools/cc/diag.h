// tovik's messages in the form editors and IDEs read.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tovcc {

struct CompilerReport {
  std::string text;   // the messages to show
  int errors = 0;     // errors found in them, those tovik does not count included
  int missing = 0;    // of which include files that could not be opened
  bool ended_inside = false;  // the source ended inside a function or declaration, no error before
};

// What tovik wrote for the source src (the path as the user gave it), each error once:
// as "src:LINE: error: message" and its hint line, each include file tovik could not
// open as an error at the #include line that names it; its other lines as they are, the
// empty ones left out. cwd is the folder tovik ran in, include_dirs the -I folders in
// order (include_shown as the user wrote them; with none, $INCLUDE).
CompilerReport compiler_report(const std::string &messages, const std::string &src,
                               const std::string &cwd, const std::vector<std::string> &include_dirs,
                               const std::vector<std::string> &include_shown);

// Where each line of a unit given to tovasm comes from, so that its messages name the
// user's file and line.
struct LineMap {
  std::string file;       // the user's file
  std::vector<int> line;  // the user's line of each unit line, the first at index 0
};

// The lines of the unit tovasm reads (the file given) against the text before zarvo
// (written: the user's .src, or what tovik wrote for a .c file, whose lines come from the
// C line echoed last before them). A long branch zarvo writes on two lines maps both to
// the line it came from.
LineMap unit_lines(const std::string &file, const std::string &written, const std::string &given,
                   bool compiled);

// tovasm's messages "unit:N: ..." of the mapped units as "file:LINE: ...".
std::string map_messages(const std::string &text, const std::map<std::string, LineMap> &maps);

}  // namespace tovcc
