# Turns a data file into a C++ source holding its bytes, so the game needs no files beside it.
file(READ ${INPUT} HEX HEX)
string(LENGTH "${HEX}" LEN)
math(EXPR SIZE "${LEN} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," BYTES "${HEX}")
file(WRITE ${OUTPUT} "#include <cstddef>\n#include <string_view>\nnamespace vantorel_data {\nstatic const unsigned char kBytes[] = {${BYTES} 0};\nstd::string_view EmbeddedGameData() { return {reinterpret_cast<const char*>(kBytes), ${SIZE}}; }\n}\n")
