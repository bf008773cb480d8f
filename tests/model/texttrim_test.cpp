#include "model/texttrim.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct TrimCase {
    std::string text;
    std::string ascii;
    std::string xml;
};

TEST(TextTrim, TrimsOnlyTheBlanksOfItsSetAtEitherEnd)
{
    using namespace std::string_literals;
    TrimCase const cases[] = {
        {"", "", ""},
        {" \t\r\n", "", ""},
        {"  a b  ", "a b", "a b"},
        {"\ta\n", "a", "a"},
        // Vertical tab and form feed are the C locale's blanks, not XML's.
        {"\v\fa\f", "a", "\v\fa\f"},
        {" \va\v ", "a", "\va\v"},
        // A NUL is kept as a character; a no-break space (UTF-8) is no blank in any locale.
        {" \0a "s, "\0a"s, "\0a"s},
        {u8"\u00A0a\u00A0", u8"\u00A0a\u00A0", u8"\u00A0a\u00A0"},
        {"x", "x", "x"},
    };
    for (TrimCase const& c : cases) {
        EXPECT_EQ(trimmed(c.text), c.ascii) << c.text;
        EXPECT_EQ(trimmed(c.text, kAsciiSpace), c.ascii) << c.text;
        EXPECT_EQ(trimmed(c.text, kXmlSpace), c.xml) << c.text;
    }
    for (int byte = 0; byte < 256; ++byte) {
        char const c = static_cast<char>(byte);
        bool const ascii = c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
        EXPECT_EQ(isAsciiSpace(c), ascii) << byte;
        EXPECT_EQ(isXmlSpace(c), ascii && c != '\v' && c != '\f') << byte;
    }
}

} // namespace
