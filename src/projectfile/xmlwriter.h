#pragma once

// Writes the project file's XML straight from the values, without building a document tree first: a tree
// of a hundred thousand activities cost seconds to build, print and free, one small allocation at a time.
// The bytes are those the file has always had, tinyxml2's compact print through XmlPrinter: no white space
// between elements, an element without children closed as <name .../>, the five characters & < > " ' as
// entities in attribute values (& < > in element text), and tab, line feed and carriage return as
// character references; the other control characters cannot stand in XML 1.0 and are left out.

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

namespace tinyxml2 {
class XMLElement;
class XMLNode;
}

class XmlWriter {
public:
    // Takes the text piece by piece; false stops the writing.
    using Sink = std::function<bool(char const* data, std::size_t size)>;

    // Hands the text to the sink in pieces of at most `piece` bytes (a longer tree goes in one piece).
    explicit XmlWriter(Sink sink, std::size_t piece = std::size_t(1) << 20);
    // Appends the text to `out`, all of it once flushed or destroyed.
    explicit XmlWriter(std::string& out);
    ~XmlWriter();
    XmlWriter(XmlWriter const&) = delete;
    XmlWriter& operator=(XmlWriter const&) = delete;

    // <?xml version="1.0" encoding="UTF-8"?>
    void declaration();
    // Names are kept by pointer until the element is closed: literals, or texts that outlive it.
    void open(char const* name);
    void attribute(char const* name, char const* value);
    void attribute(char const* name, std::string const& value) { attribute(name, value.c_str()); }
    // In UTF-8.
    void attribute(char const* name, wxString const& value);
    void close();
    // Text inside the open element.
    void text(char const* text);
    // A small tree built elsewhere (a layout, the filters), printed as the file prints it and added as a
    // child of the open element.
    void tree(tinyxml2::XMLNode const& node);
    // Whole elements another writer wrote (its flushed text), added as children of the open element; an
    // empty text adds nothing and leaves an element without children closed as <name .../>.
    void written(std::string const& text, std::size_t droppedControlCharacters = 0);

    // Passes on what is still buffered; false when the sink refused a piece (then or before).
    bool flush();
    bool failed() const { return m_failed; }
    std::size_t droppedControlCharacters() const { return m_dropped; }

private:
    void seal();
    void put(char c)
    {
        if (m_cursor == m_end)
            drain();
        *m_cursor++ = c;
    }
    void put(char const* data, std::size_t size)
    {
        if (size > static_cast<std::size_t>(m_end - m_cursor))
            putLong(data, size);
        else {
            std::memcpy(m_cursor, data, size);
            m_cursor += size;
        }
    }
    void putLong(char const* data, std::size_t size);
    // Hands what the buffer holds on to the sink or the caller's string.
    void drain();
    // A value with the entities and references it needs; `restricted` escapes only & < > (element text).
    void escaped(char const* text, bool restricted);
    void utf8(wxString const& value);

    Sink m_sink;
    // Without a sink, the text goes on to this string.
    std::string* m_out = nullptr;
    // Small writes land in the buffer without a check of their own beyond its end; it is passed on whole.
    std::vector<char> m_buffer;
    char* m_cursor = nullptr;
    char* m_end = nullptr;
    std::vector<char const*> m_open;
    bool m_justOpened = false;
    bool m_failed = false;
    std::size_t m_dropped = 0;
};

// Appends to the parent the elements that `write` writes, through the text they print to: the writers of
// the project file's elements serve callers that hold a document tree (the clipboard's bundle, tests) with
// the same code that writes the file.
void appendWritten(tinyxml2::XMLElement* parent, std::function<void(XmlWriter&)> const& write);
