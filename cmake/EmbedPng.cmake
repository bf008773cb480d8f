# Turns PNG files into one C++ source of byte arrays, each named after its file with "_png" appended
# ("graphics/quorval_logo_white.png" becomes quorval_logo_white_png), so that no picture is read from
# disk at run time. Run as a script: cmake -DOUTPUT=... -DINPUTS="a.png;b.png" -P EmbedPng.cmake
set(_text "// Generated from the pictures in graphics/; do not edit.\n#include <cstddef>\n\n")
foreach(_input IN LISTS INPUTS)
    get_filename_component(_stem "${_input}" NAME_WE)
    file(READ "${_input}" _hex HEX)
    string(LENGTH "${_hex}" _digits)
    math(EXPR _size "${_digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
    string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)"
           "\\1\n" _bytes "${_bytes}")
    string(APPEND _text "extern unsigned char const ${_stem}_png[${_size}] = {\n${_bytes}};\n")
    string(APPEND _text "extern std::size_t const ${_stem}_png_size = ${_size};\n\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "${_text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
