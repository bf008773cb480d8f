#pragma once

#include <cstddef>
#include <string>

namespace xer {

// The character sets XER files come in: Primavera writes the Windows code page of the machine that
// exported the file and names it nowhere, newer versions may write UTF-8.
// A file of UTF-8 may carry a few bytes that are not (a name pasted from elsewhere): those alone are read as
// the Western code page, and the rest stays UTF-8.
enum class TextEncoding { Utf8, Windows1252, Windows1251, Utf8WithStrayBytes };

// UTF-8 when every byte sequence is valid UTF-8, and UTF-8 with stray bytes when at least as many characters
// are valid UTF-8 sequences beyond ASCII as bytes are not; otherwise Cyrillic (1251) when most letters above
// ASCII stand in runs, as Russian words do, and Western (1252) when they stand alone, as accents do.
TextEncoding detectEncoding(char const* data, std::size_t size);

// Whether the bytes of a text, read in the encoding, make text that its writing hardly ever holds, so that
// they were most likely written in another code page (the double bytes of Korean or Chinese read as Western
// or Cyrillic letters and symbols): for Western text the rule of the MPX reader, for Cyrillic text a byte the
// code page leaves unassigned or a letter beside a symbol of 0xA1 to 0xBF (guillemets aside). Never for a
// file of UTF-8.
bool unlikelyText(char const* data, std::size_t size, TextEncoding encoding);

// The code page texts of the encoding are read in, as the user is told it: "Cyrillic (Windows-1251)".
std::string codePageName(TextEncoding encoding);

// Appends the bytes as UTF-8; answers how many bytes of a file of UTF-8 with stray bytes were no UTF-8 and
// were read as the Western code page (0 for the other encodings).
std::size_t appendUtf8(std::string& out, char const* data, std::size_t size, TextEncoding encoding);

} // namespace xer
