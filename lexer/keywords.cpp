// Keywords and predefined macros: the entries every compilation starts with.
#include "lexer/lexer.h"

char trans[10];

namespace {
struct Word { const char *text; i16 code; };
// Entered in this order: it fixes which slot each takes when two words collide.
const Word keywords[] = {
    {"int", T_INT}, {"void", T_INT}, {"short", T_INT}, {"long", T_INT},
    {"extern", T_EXTERN}, {"enable", T_ENABLE}, {"disable", T_DISABLE}, {"stack", T_STACK},
    {"_trace", T_TRACE}, {"_untrace", T_UNTRACE}, {"direct", T_DIRECT}, {"auto", T_AUTO},
    {"asm", T_ASM}, {"wait", T_WAIT}, {"char", T_CHAR}, {"struct", T_STRUCT},
    {"union", T_UNION}, {"unsigned", T_UNSIGNED}, {"static", T_STATIC},
    {"register", T_REGISTER}, {"goto", T_GOTO}, {"return", T_RETURN}, {"break", T_BREAK},
    {"continue", T_CONTINUE}, {"if", T_IF}, {"else", T_ELSE}, {"for", T_FOR}, {"do", T_DO},
    {"while", T_WHILE}, {"switch", T_SWITCH}, {"case", T_CASE}, {"default", T_DEFAULT},
    {"typedef", T_TYPEDEF}, {"sizeof", T_SIZEOF}, {"interrupt", T_INTERRUPT},
    {"softint", T_SOFTINT},
};
const Word predefined[] = {
    {"__FILE__", M_FILE}, {"__LINE__", M_LINE}, {"__DATE__", M_DATE}, {"__TIME__", M_TIME},
};
}  // namespace

void enter_keywords() {
  for (int i = 0; i < 10; i++) trans[i] = static_cast<char>('0' + i);
  for (const Word &w : keywords) reserve(w.text, w.code);
  for (const Word &w : predefined) premac(w.text, w.code);
  reserve("#", T_HASH);
}
