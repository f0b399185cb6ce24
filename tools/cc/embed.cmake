# Writes OUT, a C++ unit holding the text of IN as tovcc::kCatalogue.
file(READ ${IN} text)
file(WRITE ${OUT} "// Made from docs/messages.md at build time.\n"
                  "namespace tovcc {\nextern const char *const kCatalogue;\n"
                  "const char *const kCatalogue = R\"tovcat(${text})tovcat\";\n}\n")
