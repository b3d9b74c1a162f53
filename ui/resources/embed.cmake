# Turns a file into a C++ source holding its bytes, for resources embedded in
# libvelum.so. Run as: cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DSYMBOL=<name> -P embed.cmake
# A missing input gives an empty resource, which the toolkit treats as absent.
if(EXISTS "${INPUT}")
  file(READ "${INPUT}" hex HEX)
else()
  message(WARNING "embed: ${INPUT} is missing; resource ${SYMBOL} will be empty")
  set(hex "")
endif()
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# A line break every 32 bytes keeps the generated file readable by tools.
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; do not edit.\n"
  "#include <cstddef>\n"
  "namespace Velum::Resources {\n"
  "extern const unsigned char ${SYMBOL}[];\n"
  "extern const std::size_t ${SYMBOL}_size;\n"
  "const unsigned char ${SYMBOL}[] = {\n${bytes}0};\n"
  "const std::size_t ${SYMBOL}_size = ${size};\n"
  "}  // namespace Velum::Resources\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
