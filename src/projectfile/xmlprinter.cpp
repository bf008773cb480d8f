/*
 * Filters what the tinyxml2 printer emits, copying runs of ordinary bytes whole and breaking them
 * at control characters.
 */
#include "projectfile/xmlprinter.h"

#include <cstring>

XmlPrinter::XmlPrinter() : tinyxml2::XMLPrinter(nullptr, true) {}

void XmlPrinter::Write(char const* data, std::size_t size)
{
    char const* run = data;
    char const* const end = data + size;
    for (char const* p = data; p != end; ++p) {
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and be
        // taken for control characters.
        if (static_cast<unsigned char>(*p) >= 0x20)
            continue;
        if (p != run)
            tinyxml2::XMLPrinter::Write(run, static_cast<std::size_t>(p - run));
        // The next run starts after the control character: "a\tb" goes out as "a", "&#9;", "b".
        run = p + 1;
        switch (*p) {
        case '\t':
            tinyxml2::XMLPrinter::Write("&#9;", 4);
            break;
        case '\n':
            tinyxml2::XMLPrinter::Write("&#10;", 5);
            break;
        case '\r':
            tinyxml2::XMLPrinter::Write("&#13;", 5);
            break;
        default:
            ++m_dropped;
            break;
        }
    }
    if (run != end)
        tinyxml2::XMLPrinter::Write(run, static_cast<std::size_t>(end - run));
}

void XmlPrinter::Putc(char ch)
{
    Write(&ch, 1);
}
