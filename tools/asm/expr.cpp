// Operand expressions: numbers, names, "$", character constants, + and -.
#include <cctype>

#include "asmint.h"

namespace tovasm {

namespace {

bool name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

// Reads a number at text[i]; returns false when none starts there.
bool read_number(const std::string &t, size_t &i, int32_t &v, std::string &err) {
  int base = 10;
  size_t j = i;
  if (t[j] == '$') {
    base = 16;
    j++;
  } else if (t[j] == '%') {
    base = 2;
    j++;
  } else if (!std::isdigit(static_cast<unsigned char>(t[j]))) {
    return false;
  }
  size_t first = j;
  int64_t acc = 0;
  while (j < t.size() && digit_value(t[j]) < base) {
    acc = acc * base + digit_value(t[j]);
    if (acc > 0xFFFFFF) acc = 0xFFFFFF;  // far out of range; reported by the user of the value
    j++;
  }
  if (j == first) {
    err = "bad number " + t.substr(i);
    return false;
  }
  if (j < t.size() && (name_char(t[j]))) {
    err = "bad digit in number " + t.substr(i);
    return false;
  }
  v = static_cast<int32_t>(acc);
  i = j;
  return true;
}

}  // namespace

bool plain_number(const std::string &text, int32_t &value) {
  if (text.empty()) return false;
  size_t i = 0;
  std::string err;
  if (text[0] == '$' && (text.size() < 2 || digit_value(text[1]) >= 16)) return false;
  if (!read_number(text, i, value, err)) return false;
  return i == text.size() && value <= 0xFFFF;
}

bool parse_expr(const std::string &text, int here_seg, int32_t here_off, Expr &out,
                std::string &err) {
  out = Expr{};
  int32_t pv = 0;
  out.plain_number = plain_number(text, pv);
  size_t i = 0;
  const size_t n = text.size();
  if (n == 0) {
    err = "missing operand";
    return false;
  }
  {
    size_t k = text[0] == '!' ? 1 : 0;
    if (k < n && name_start(text[k])) {
      out.starts_with_name = true;
      size_t e = k;
      while (e < n && name_char(text[e])) e++;
      out.first_name = text.substr(k, e - k);
    }
  }
  bool expect_term = true;
  int sign = 1;
  while (i < n) {
    char c = text[i];
    if (expect_term) {
      if (c == '-' || c == '+') {
        if (c == '-') sign = -sign;
        i++;
        continue;
      }
      if (c == '!') {
        out.direct_mark = true;
        i++;
        if (i >= n || !name_start(text[i])) {
          err = "\"!\" must stand before a name";
          return false;
        }
        continue;
      }
      Atom a;
      a.sign = sign;
      if (name_start(c)) {
        size_t e = i;
        while (e < n && name_char(text[e])) e++;
        a.kind = Atom::SYM;
        a.name = text.substr(i, e - i);
        i = e;
      } else if (c == '$' && (i + 1 >= n || digit_value(text[i + 1]) >= 16)) {
        a.kind = Atom::HERE;
        a.seg = here_seg;
        a.value = here_off;
        i++;
      } else if (c == '\'') {
        if (i + 2 < n && text[i + 2] == '\'') {
          a.value = static_cast<unsigned char>(text[i + 1]);
          i += 3;
        } else {
          err = "bad character constant " + text.substr(i);
          return false;
        }
      } else {
        if (!read_number(text, i, a.value, err)) {
          if (err.empty()) err = "bad expression " + text;
          return false;
        }
      }
      out.atoms.push_back(a);
      sign = 1;
      expect_term = false;
    } else {
      if (c == '+' || c == '-') {
        sign = c == '-' ? -1 : 1;
        expect_term = true;
        i++;
      } else {
        err = "bad expression " + text;
        return false;
      }
    }
  }
  if (expect_term) {
    err = "expression ends with an operator: " + text;
    return false;
  }
  return true;
}

}  // namespace tovasm
