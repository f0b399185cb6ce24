/*
 * Looks for constructs in a C unit that compile but may surprise, and turns them into warnings.
 * Reader flattens the source and its includes into one token list, each token tagged with file and
 * line; Checker copies that list and walks it with index i, so a use is judged by the declarations
 * read before it. check_unit() comes first, then direct_addresses() fills in addresses from the
 * compiled text, and direct_warnings() compares the units; a variable whose address is still -1 is
 * passed over there.
 */
#include "check.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "hints.h"
#include "texts.h"

namespace fs = std::filesystem;

namespace tovcc {

namespace {

constexpr int kNameLength = 15;  // characters of a name the compiler keeps
constexpr int kMaxDepth = 16;    // files open at once, the main file included
constexpr int kMaxNesting = 256; // declarators and blocks read inside each other

// printf of one of the texts above into a string.
template <typename... A>
std::string say(const char *format, A... args) {
  char buf[512];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

std::string hex4(int v) { return say("$%04X", v); }

struct Tok {
  enum Kind { Ident, Number, Text, Punct, End } kind;
  std::string text;
  long long value = 0;  // of a number
  int file = 0, line = 0;
};

const std::set<std::string> kTypeWords = {"int", "char", "unsigned", "short", "long",
                                           "void", "float", "double"};
const std::set<std::string> kStorage = {"extern", "static", "direct", "auto", "typedef",
                                        "register"};
const std::set<std::string> kKeywords = {"if", "else", "while", "for", "do", "switch", "case",
                                         "default", "break", "continue", "return", "goto",
                                         "sizeof", "struct", "union"};

bool ident_start(char c) { return isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool ident_char(char c) { return isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A number as the dialect reads it: decimal, 0x hex, 0b binary, 0 octal.
long long number_value(const std::string &s) {
  // The prefix picks the base and the first digit: 0b101 starts at i = 2 in base 2 and gives 5,
  // 017 starts at i = 1 in base 8 and gives 15.
  int base = 10;
  size_t i = 0;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) base = 16, i = 2;
  else if (s.size() > 2 && s[0] == '0' && (s[1] == 'b' || s[1] == 'B')) base = 2, i = 2;
  else if (s.size() > 1 && s[0] == '0') base = 8, i = 1;
  long long v = 0;
  for (; i < s.size(); i++) {
    int d = isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0'
            : isxdigit(static_cast<unsigned char>(s[i])) ? tolower(s[i]) - 'a' + 10 : 99;
    if (d >= base) break;
    v = v * base + d;
    // Leaving once 32 bits are exceeded keeps a very long number from overflowing long long; the
    // result is still above 0xFFFF, which is what constants() tests.
    if (v > 0xFFFFFFFFLL) return v;
  }
  return v;
}

class Reader {
 public:
  Reader(const std::string &cwd, const std::vector<std::string> &dirs,
         const std::vector<std::string> &shown)
      : cwd(cwd), dirs(dirs), shown(shown) {}
  std::vector<Tok> toks;
  std::vector<std::string> files;  // as the user names them
  std::vector<Tok> defines;        // the numbers of #define lines

  void read(const std::string &path, const std::string &name, int depth) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::ostringstream ss;
    ss << in.rdbuf();
    int f = static_cast<int>(files.size());
    files.push_back(name);
    lex(ss.str(), f, depth);
  }

 private:
  std::string cwd;
  std::vector<std::string> dirs, shown;

  // Where the compiler finds an included file, and the name the user knows it by.
  bool resolve(const std::string &name, bool quoted, std::string &path, std::string &as) {
    std::error_code ec;
    // dirs and shown run in parallel and need the same length: dirs[k] opens the file, shown[k]
    // names it in warnings.
    if (quoted)
      for (size_t k = 0; k < dirs.size(); k++)
        if (fs::is_regular_file(fs::path(dirs[k]) / name, ec)) {
          path = (fs::path(dirs[k]) / name).string();
          as = (fs::path(shown[k]) / name).lexically_normal().string();
          return true;
        }
    fs::path local = cwd == "." ? fs::path(name) : (fs::path(cwd) / name).lexically_normal();
    if (!fs::is_regular_file(local, ec)) return false;
    path = as = local.string();
    return true;
  }

  void directive(const std::string &line, int f, int n, int depth, bool &in_asm) {
    size_t i = line.find_first_not_of(" \t", line.find('#') + 1);
    std::string word;
    while (i < line.size() && ident_char(line[i])) word += line[i++];
    if (in_asm) {
      if (word.rfind("endasm", 0) == 0) in_asm = false;
      return;
    }
    if (word.rfind("asm", 0) == 0) {
      in_asm = true;
    } else if (word.rfind("include", 0) == 0) {
      size_t q = line.find_first_of("\"<", i);
      if (q == std::string::npos) return;
      bool quoted = line[q] == '"';
      size_t e = line.find(quoted ? '"' : '>', q + 1);
      if (e == std::string::npos) return;
      std::string path, as;
      // The main file has depth 0, so the deepest one has depth 15; this also ends a file that
      // includes itself. The recursion puts the included tokens into toks right where the #include
      // stood.
      if (depth + 1 < kMaxDepth && resolve(line.substr(q + 1, e - q - 1), quoted, path, as))
        read(path, as, depth + 1);
    } else if (word.rfind("define", 0) == 0) {
      // a macro's text is not read here, only the constants it holds
      std::string body = line.substr(i);
      // Names are stepped over whole, so the 2 of buf2 is no constant; #define BIG 70000 leaves
      // just 70000 in defines.
      for (size_t k = 0; k < body.size();) {
        if (ident_char(body[k]) && !isdigit(static_cast<unsigned char>(body[k]))) {
          while (k < body.size() && ident_char(body[k])) k++;
        } else if (isdigit(static_cast<unsigned char>(body[k]))) {
          size_t s = k;
          while (k < body.size() && ident_char(body[k])) k++;
          std::string t = body.substr(s, k - s);
          defines.push_back({Tok::Number, t, number_value(t), f, n});
        } else {
          k++;
        }
      }
    }
  }

  void lex(const std::string &s, int f, int depth) {
    int line = 1, comment = 0;
    bool line_start = true, in_asm = false;
    for (size_t i = 0; i < s.size();) {
      char c = s[i];
      if (c == '\n') {
        line++, i++, line_start = true;
        continue;
      }
      if (comment) {  // comments nest
        if (c == '*' && i + 1 < s.size() && s[i + 1] == '/') comment--, i += 2;
        else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') comment++, i += 2;
        else i++;
        continue;
      }
      if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
        comment = 1, i += 2;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f') {
        i++;
        continue;
      }
      // line_start survives blanks and comments, so an indented # is still a directive. Lines of
      // an assembly block come here too and are dropped without making tokens.
      if (line_start && (c == '#' || in_asm)) {
        size_t e = s.find('\n', i);
        std::string text = s.substr(i, e == std::string::npos ? std::string::npos : e - i);
        if (text.find_first_not_of(" \t") != std::string::npos && text[0] == '#')
          directive(text, f, line, depth, in_asm);
        // Stops on the newline, not after it, so that the test at the top of the loop counts the
        // line.
        i = e == std::string::npos ? s.size() : e;
        continue;
      }
      line_start = false;
      size_t b = i;
      if (ident_start(c)) {
        while (i < s.size() && ident_char(s[i])) i++;
        toks.push_back({Tok::Ident, s.substr(b, i - b), 0, f, line});
      } else if (isdigit(static_cast<unsigned char>(c))) {
        while (i < s.size() && ident_char(s[i])) i++;
        std::string t = s.substr(b, i - b);
        toks.push_back({Tok::Number, t, number_value(t), f, line});
      } else if (c == '"' || c == '\'') {
        // A backslash hides the next character, so an escaped quote doesn't end the text. A
        // newline does end it and is left in place, which keeps the line count right after an
        // unclosed quote.
        for (i++; i < s.size() && s[i] != c && s[i] != '\n'; i++)
          if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] != '\n') i++;
        if (i < s.size() && s[i] == c) i++;
        toks.push_back({Tok::Text, s.substr(b, i - b), 0, f, line});
      } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '>') {
        // One token, so that member access is a single comparison; the other operators come out
        // one character at a time, == as two tokens.
        i += 2;
        toks.push_back({Tok::Punct, "->", 0, f, line});
      } else {
        i++;
        toks.push_back({Tok::Punct, std::string(1, c), 0, f, line});
      }
    }
  }
};

// char *a[3][4] has is_char set, ptr 1, dims 2 and count 12, which size_of() makes 24 bytes.
struct Type {
  std::string tag;  // of a structure or union, "" for the others
  bool is_char = false;
  int ptr = 0;     // levels of *
  int dims = 0;    // bracket pairs
  long count = 1;  // elements, the brackets multiplied
};

struct Member {
  std::string name;
  int offset;
};

struct Struct {
  std::string shown;  // "struct pt"
  std::vector<Member> members;
  int size = 0;
};

struct Decl {
  std::string name;
  Type type;
  bool func = false;  // a parameter list follows the name
  int params = 0;
  int file = 0, line = 0;
};

// A tolerant recursive-descent reader: what it doesn't recognise is stepped over, with no error of
// its own. The parsing methods start at t[i] and leave i after what they took.
class Checker {
 public:
  Checker(const Reader &r, UnitCheck &out) : t(r.toks), files(r.files), out(out) {
    // The End token lets the loops stop without testing t.size(). Code that looks one token past a
    // matched one relies on it too, since a token that isn't End has a successor.
    t.push_back({Tok::End, "", 0, 0, t.empty() ? 0 : t.back().line});
    defines = r.defines;
  }

  void run() {
    constants();
    names();
    while (t[i].kind != Tok::End) {
      if (is(";") || is("}") || is(")")) i++;
      else declaration(true);
    }
    // Done after the whole unit is read, since a function may be defined below its calls. A
    // function with no definition in this unit has no known count. Three parameters and two
    // arguments warn; extra arguments don't.
    for (const Call &c : calls) {
      auto it = defined.find(c.name);
      if (it != defined.end() && c.args < it->second)
        warn(c.file, c.line, say(kFewArguments, c.name.c_str(), it->second, c.args));
    }
  }

 private:
  struct Call {
    std::string name;
    int args, file, line;
  };
  // Typedef names live in the same scopes as variables, so a local variable hides a typedef of its
  // name.
  struct Var {
    Type type;
    bool is_typedef = false;
  };

  std::vector<Tok> t;
  std::vector<std::string> files;
  std::vector<Tok> defines;
  UnitCheck &out;
  size_t i = 0;
  int nesting = 0;  // declarators and blocks open now
  std::map<std::string, Var> globals;
  // Innermost scope last; empty at file level, which is how declaration() knows to fill globals.
  std::vector<std::map<std::string, Var>> locals;
  std::map<std::string, Struct> structs;
  std::map<std::string, std::string> owner;  // member name: the structure that declared it last
  std::map<std::string, int> defined;        // function: its parameters
  std::vector<Call> calls;
  int untagged = 0;

  bool is(const char *p) const { return t[i].kind == Tok::Punct && t[i].text == p; }
  bool is_at(size_t k, const char *p) const {
    return k < t.size() && t[k].kind == Tok::Punct && t[k].text == p;
  }
  void warn(int file, int line, const std::string &m) { out.warnings.push_back({files[file], line, m}); }

  const Var *find(const std::string &n) const {
    for (auto s = locals.rbegin(); s != locals.rend(); ++s)
      if (auto it = s->find(n); it != s->end()) return &it->second;
    auto it = globals.find(n);
    return it == globals.end() ? nullptr : &it->second;
  }
  bool is_typedef(const std::string &n) const {
    const Var *v = find(n);
    return v && v->is_typedef;
  }
  bool starts_declaration(const Tok &k) const {
    return k.kind == Tok::Ident && (kTypeWords.count(k.text) || kStorage.count(k.text) ||
                                    k.text == "struct" || k.text == "union" || is_typedef(k.text));
  }

  // Every constant, in the code and in #define lines, that is wider than 16 bits.
  void constants() {
    // 70000 is 0x11170, and its low 16 bits give 4464 in the message; 0x18000 gives -32768.
    auto check = [&](const Tok &k) {
      if (k.kind == Tok::Number && k.value > 0xFFFF)
        warn(k.file, k.line, say(kWideConstant, k.text.c_str(),
                                 static_cast<int>(static_cast<int16_t>(k.value & 0xFFFF))));
    };
    for (const Tok &k : defines) check(k);
    for (const Tok &k : t) check(k);
  }

  // Two spellings of one name once the compiler has cut them.
  void names() {
    std::map<std::string, std::string> first;
    std::set<std::string> told;
    for (const Tok &k : t) {
      if (k.kind != Tok::Ident || k.text.size() <= kNameLength) continue;
      std::string cut = k.text.substr(0, kNameLength);
      // The first long spelling is kept and later ones are compared with it: counter_of_lines and
      // counter_of_line2 both cut to counter_of_line. told limits this to one warning per
      // spelling.
      auto [it, fresh] = first.insert({cut, k.text});
      if (!fresh && it->second != k.text && told.insert(k.text).second)
        warn(k.file, k.line, say(kCutName, it->second.c_str(), k.text.c_str()));
    }
  }

  int size_of(const Type &ty) {
    // The pointer test comes first, so a structure that points to its own type counts 2 bytes for
    // that member without its unfinished size being looked up.
    int elem = ty.ptr ? 2 : !ty.tag.empty() ? structs[ty.tag].size : ty.is_char ? 1 : 2;
    return static_cast<int>(elem * ty.count);
  }

  // The end of a bracketed group that starts at k: the index after its closing token.
  size_t skip_group(size_t k) const {
    // k must stand on an opening bracket. The three kinds share one depth, and an unclosed group
    // ends at the End token, which stops the callers as well.
    int depth = 0;
    for (; t[k].kind != Tok::End; k++) {
      if (t[k].kind != Tok::Punct) continue;
      const std::string &p = t[k].text;
      if (p == "(" || p == "[" || p == "{") depth++;
      else if ((p == ")" || p == "]" || p == "}") && --depth == 0) return k + 1;
    }
    return k;
  }

  // struct-or-union [tag] [{ member declarations }]
  std::string structure() {
    bool uni = t[i].text == "union";
    i++;
    std::string tag;
    if (t[i].kind == Tok::Ident) tag = t[i++].text;
    if (!is("{")) return tag.empty() ? "" : (uni ? "union " : "struct ") + tag;
    std::string key = tag.empty() ? "#" + std::to_string(++untagged) : (uni ? "union " : "struct ") + tag;
    Struct s;
    s.shown = tag.empty() ? std::string("an untagged ") + (uni ? "union" : "structure") : key;
    i++;
    while (t[i].kind != Tok::End && !is("}")) {
      Type base = specifiers(nullptr, nullptr);
      while (t[i].kind != Tok::End && !is(";") && !is("}")) {
        Decl d = declarator(base);
        if (d.name.empty()) {
          i++;
          continue;
        }
        int size = size_of(d.type);
        // Sizes add up without padding: char c; int n; gives offsets 0 and 1 and size 3. In a
        // union the members start at 0 and the largest sets the size.
        s.members.push_back({d.name, uni ? 0 : s.size});
        s.size = uni ? std::max(s.size, size) : s.size + size;
        owner[d.name] = key;
        if (is(",")) i++;
      }
      if (is(";")) i++;
    }
    if (is("}")) i++;
    structs[key] = s;
    return key;
  }

  // Storage and type words, a structure, or a typedef name.
  Type specifiers(bool *direct, bool *is_td) {
    Type base;
    // Once a type has been seen, a typedef name is the name being declared: with WORD a typedef,
    // the WORD of "int WORD" is left for declarator().
    bool typed = false;
    for (;;) {
      const Tok &k = t[i];
      if (k.kind != Tok::Ident) break;
      if (kStorage.count(k.text)) {
        if (k.text == "direct" && direct) *direct = true;
        if (k.text == "typedef" && is_td) *is_td = true;
        i++;
      } else if (kTypeWords.count(k.text)) {
        base.is_char = base.is_char || k.text == "char";
        typed = true;
        i++;
      } else if (k.text == "struct" || k.text == "union") {
        base.tag = structure();
        typed = true;
      } else if (!typed && is_typedef(k.text)) {
        // Takes over pointers and brackets too: after typedef char LINE[80], a variable of type
        // LINE counts 80 bytes.
        base = find(k.text)->type;
        typed = true;
        i++;
      } else {
        break;
      }
    }
    return base;
  }

  // *... (name | ( declarator )) [ [n]... | (params) ]
  Decl declarator(const Type &base) {
    Decl d;
    d.type = base;
    while (is("*")) d.type.ptr++, i++;
    if (is("(") && nesting < kMaxNesting) {
      i++;
      nesting++;
      // The empty base makes inner.type.ptr count just the stars inside the parentheses. int
      // (*p)() gets ptr 1, and func stays false, so declaration() records p as a variable.
      Decl inner = declarator(Type{});
      nesting--;
      d.name = inner.name;
      d.file = inner.file, d.line = inner.line;
      d.type.ptr += inner.type.ptr;
      if (is(")")) i++;
      if (is("(")) i = skip_group(i);  // a pointer to a function
      while (is("[")) {
        d.type.dims++;
        i = skip_group(i);
      }
      return d;
    }
    if (t[i].kind == Tok::Ident && !kKeywords.count(t[i].text)) {
      d.name = t[i].text;
      d.file = t[i].file, d.line = t[i].line;
      i++;
    }
    while (is("[")) {
      d.type.dims++;
      // Just a plain number counts: [3][4] makes count 12, while [N] or [] leaves it unchanged.
      if (t[i + 1].kind == Tok::Number && is_at(i + 2, "]")) d.type.count *= t[i + 1].value;
      i = skip_group(i);
    }
    if (is("(")) {
      d.func = true;
      size_t e = skip_group(i);
      // An empty list ends at i + 2. For (a, b) e is i + 5, and the one comma makes 2 parameters;
      // commas inside inner parentheses are passed over.
      if (e > i + 2) {
        d.params = 1;
        for (size_t k = i + 1, depth = 0; k + 1 < e; k++) {
          if (is_at(k, "(")) depth++;
          else if (is_at(k, ")")) depth--;
          else if (depth == 0 && is_at(k, ",")) d.params++;
        }
      }
      i = e;
    }
    return d;
  }

  // A declaration, or at file level a function definition.
  void declaration(bool file_level) {
    bool direct = false, td = false;
    size_t start = i;
    Type base = specifiers(&direct, &td);
    while (t[i].kind != Tok::End) {
      Decl d = declarator(base);
      if (d.name.empty() && i == start) {  // nothing a declaration can hold: step over it
        i++;
        return;
      }
      // A parameter list followed by something other than ; , or = starts a definition, as in f(a)
      // int a; { }, where int comes next.
      if (file_level && d.func && !is(";") && !is(",") && !is("=")) {
        definition(d);
        return;
      }
      if (!d.name.empty() && !d.func) {
        Var v{d.type, td};
        (locals.empty() ? globals : locals.back())[d.name] = v;
        if (direct && file_level && !td)
          out.direct.push_back({d.name, files[d.file], d.line, size_of(d.type), false});
      }
      if (is("=")) {
        i++;
        // Groups are skipped whole so that a comma inside one doesn't end the initializer: in int
        // a[2] = {1, 2}, b; the loop stops at the comma before b.
        while (t[i].kind != Tok::End && !is(",") && !is(";")) {
          if (is("{") || is("(")) i = skip_group(i);
          else uses(), i++;
        }
      }
      if (is(",")) {
        i++;
        continue;
      }
      if (is(";")) i++;
      return;
    }
  }

  // name(params) parameter declarations { body }
  void definition(const Decl &d) {
    defined[d.name] = d.params;
    locals.push_back({});
    while (t[i].kind != Tok::End && !is("{")) {
      if (starts_declaration(t[i])) declaration(false);
      else i++;
    }
    if (is("{")) block();
    locals.pop_back();
  }

  // { declarations statements }
  void block() {
    if (nesting >= kMaxNesting) {  // the compiler refused it already: step over
      i = skip_group(i);
      return;
    }
    nesting++;
    i++;
    locals.push_back({});
    while (starts_declaration(t[i])) declaration(false);
    while (t[i].kind != Tok::End && !is("}")) {
      if (is("{")) block();
      else statement_token();
    }
    if (is("}")) i++;
    locals.pop_back();
    nesting--;
  }

  // Marks a direct variable as used unless a local of the same name hides it. It runs on
  // initializers and statements, so the declaration itself doesn't count as a use.
  void uses() {
    if (t[i].kind != Tok::Ident) return;
    for (DirectVar &v : out.direct)
      if (v.name == t[i].text && !find_local(v.name)) v.used = true;
  }
  bool find_local(const std::string &n) const {
    for (const auto &s : locals)
      if (s.count(n)) return true;
    return false;
  }

  // Takes exactly one token, though it may look further ahead. The arguments, subscripts and
  // nested calls it peeks at are therefore examined in their own turn, and block() can rely on it
  // to advance.
  void statement_token() {
    const Tok &k = t[i];
    if (k.kind != Tok::Ident) {
      i++;
      return;
    }
    uses();
    if (k.text == "sizeof" && is_at(i + 1, "(") && t[i + 2].kind == Tok::Ident && is_at(i + 3, ")")) {
      if (const Var *v = find(t[i + 2].text)) {
        // Plain variables and pointers to structures give nullptr and no warning; brackets are
        // tested first, so an array of structures is reported as an array.
        const char *what = v->type.dims ? "array" : v->type.tag.empty() || v->type.ptr ? nullptr
                           : v->type.tag.rfind("union", 0) == 0 ? "union" : "structure";
        if (what) warn(k.file, k.line, say(kSizeofWhole, t[i + 2].text.c_str(), what));
      }
      i++;
      return;
    }
    if (kKeywords.count(k.text) || kTypeWords.count(k.text)) {
      i++;
      return;
    }
    bool member = i > 0 && (is_at(i - 1, ".") || is_at(i - 1, "->"));
    if (is_at(i + 1, "(") && !member) {
      size_t e = skip_group(i + 1);
      int args = 0;
      // f() ends at i + 3 and counts 0; f(a, g(b, c)) counts 2, since the inner comma lies at
      // depth 1.
      if (e > i + 3) {
        args = 1;
        for (size_t j = i + 2, depth = 0; j + 1 < e; j++) {
          if (is_at(j, "(") || is_at(j, "[")) depth++;
          else if (is_at(j, ")") || is_at(j, "]")) depth--;
          else if (depth == 0 && is_at(j, ",")) args++;
        }
      }
      calls.push_back({k.text, args, k.file, k.line});
      i++;
      return;
    }
    if (member) {
      i++;
      return;
    }
    size_t j = i + 1;
    int subscripts = 0;
    while (is_at(j, "[")) {
      size_t e = skip_group(j);
      if (++subscripts == 2) warn(t[j].file, t[j].line, say(kTwoSubscripts, k.text.c_str()));
      j = e;
    }
    if ((is_at(j, ".") || is_at(j, "->")) && t[j + 1].kind == Tok::Ident) {
      // j is past the subscripts, so p[2].x is looked up under p. In a.b.c just b is checked,
      // because b, being a member itself, returns early above.
      const Var *v = find(k.text);
      if (v && !v->type.tag.empty() && structs.count(v->type.tag)) member_use(structs[v->type.tag], v->type.tag, t[j + 1]);
    }
    i++;
  }

  // s.m or p->m with s or p of the structure key.
  void member_use(const Struct &s, const std::string &key, const Tok &m) {
    auto it = owner.find(m.text);
    if (it == owner.end()) return;  // no structure has it: the compiler says so
    const Struct &last = structs[it->second];
    // -1 means the structure has no such member. With struct a { int x; int y; } followed by
    // struct b { char y; }, y used through struct a has mine 2 and used 0 and is reported; equal
    // offsets pass.
    int mine = -1, used = -1;
    for (const Member &x : s.members)
      if (x.name == m.text) mine = x.offset;
    for (const Member &x : last.members)
      if (x.name == m.text) used = x.offset;
    if (mine < 0)
      warn(m.file, m.line, say(kOtherMember, m.text.c_str(), s.shown.c_str(), last.shown.c_str()));
    else if (it->second != key && mine != used)
      warn(m.file, m.line, say(kMovedMember, m.text.c_str(), s.shown.c_str(), last.shown.c_str(),
                               used, mine));
  }
};

}  // namespace

UnitCheck check_unit(const std::string &src, const std::string &cwd,
                     const std::vector<std::string> &include_dirs,
                     const std::vector<std::string> &include_shown) {
  UnitCheck out;
  // Reading must finish before Checker is built, as its constructor copies toks, defines and
  // files.
  Reader r(cwd, include_dirs, include_shown);
  r.read(src, src, 0);
  Checker(r, out).run();
  return out;
}

void direct_addresses(const std::string &compiled, std::vector<DirectVar> &vars) {
  std::istringstream in(compiled);
  for (std::string l; std::getline(in, l);) {
    size_t tab = l.find("\tEQU\t");
    if (tab == std::string::npos || tab == 0) continue;
    // The marker is 5 characters long, hence tab + 5. $0012 becomes 0x0012 and gives 18; an empty
    // value gives -1, so the address stays unknown.
    std::string name = l.substr(0, tab), v = l.substr(tab + 5);
    int value = v.empty() ? -1 : v[0] == '$' ? static_cast<int>(number_value("0x" + v.substr(1)))
                                             : static_cast<int>(number_value(v));
    for (DirectVar &d : vars)
      if (d.name == name && d.address < 0) d.address = value;
  }
}

std::vector<Warning> direct_warnings(const std::vector<std::vector<DirectVar>> &units) {
  std::vector<Warning> out;
  for (size_t u = 0; u < units.size(); u++) {
    bool on_registers = false;  // told for this unit: its first variable there stands for all
    for (const DirectVar &v : units[u]) {
      if (!v.used || v.address < 0) continue;
      if (v.address < 0x20 && !on_registers) {
        out.push_back({v.file, v.line, say(kOnRegisters, v.name.c_str(), hex4(v.address).c_str())});
        on_registers = true;
      }
      bool told = false;
      // Looks at earlier units only, so a clash is reported at the later of the two, and at most
      // once for a variable.
      for (size_t w = 0; w < u && !told; w++)
        for (const DirectVar &x : units[w]) {
          // The same name at the same address is taken as one shared variable, not a clash.
          if (!x.used || x.address < 0 || (x.name == v.name && x.address == v.address)) continue;
          // The ranges exclude their ends: 4 bytes at $0010 and 2 bytes at $0013 overlap, as $10 <
          // $15 and $13 < $14; with the second at $0014 they don't. max() gives a variable of size
          // 0 one byte.
          if (v.address < x.address + std::max(x.size, 1) && x.address < v.address + std::max(v.size, 1)) {
            out.push_back({v.file, v.line, say(kSharedDirect, v.name.c_str(), hex4(v.address).c_str(),
                                                x.name.c_str(), x.file.c_str())});
            told = true;
            break;
          }
        }
    }
  }
  return out;
}

// The bare message, without file and line, goes to hint_for() to pick the hint.
std::string warning_text(const Warning &w) {
  return w.file + ":" + std::to_string(w.line) + ": warning: " + w.message + "\n" +
         hint_line(hint_for("tovcc", w.message));
}

}  // namespace tovcc
