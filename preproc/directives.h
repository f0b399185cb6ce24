// Directive lines, carried out by the line reader.
#pragma once

extern bool dirscan;                       // the lexer reads inside a directive line: no next line

void directive();                          // the directive now in `linebuf`
