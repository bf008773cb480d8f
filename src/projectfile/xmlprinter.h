#pragma once

// Prints a document as well-formed XML 1.0 whose texts read back byte for byte. Tab, line feed and carriage
// return go out as character references: a reader folds a raw carriage return into a line feed, and all
// three into blanks inside attribute values. The other control characters cannot stand in XML 1.0 at all,
// in any form, and are left out.

#include <cstddef>

#include <tinyxml2.h>

class XmlPrinter : public tinyxml2::XMLPrinter {
public:
    // Compact: the printer adds no line breaks or indentation of its own, so every control character it is
    // handed belongs to a text.
    XmlPrinter();

    // How many control characters were left out.
    std::size_t droppedControlCharacters() const { return m_dropped; }

protected:
    void Write(char const* data, std::size_t size) override;
    void Putc(char ch) override;

private:
    std::size_t m_dropped = 0;
};
