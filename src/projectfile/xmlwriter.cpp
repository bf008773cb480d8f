#include "projectfile/xmlwriter.h"

#include <cstring>
#include <utility>

#include <tinyxml2.h>

#include "projectfile/xmlprinter.h"

namespace {

// What a byte of a value needs: 0 nothing, 1 an entity in attribute values only, 2 an entity everywhere,
// 3 a control character.
struct ByteKinds {
    unsigned char kind[256] = {};
    ByteKinds()
    {
        for (int c = 0; c < 0x20; ++c)
            kind[c] = 3;
        kind[static_cast<unsigned char>('"')] = 1;
        kind[static_cast<unsigned char>('\'')] = 1;
        kind[static_cast<unsigned char>('&')] = 2;
        kind[static_cast<unsigned char>('<')] = 2;
        kind[static_cast<unsigned char>('>')] = 2;
    }
};

ByteKinds const kKinds;

char const* entity(char c)
{
    switch (c) {
    case '"':
        return "&quot;";
    case '\'':
        return "&apos;";
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    default:
        return "&gt;";
    }
}

char const* reference(char c)
{
    switch (c) {
    case '\t':
        return "&#9;";
    case '\n':
        return "&#10;";
    case '\r':
        return "&#13;";
    default:
        return nullptr;
    }
}

// Code points that encode as UTF-8 on their own; anything else (a lone surrogate half, a value past the
// last code point) is left to the toolkit's conversion, so that such a text gives the bytes it always gave.
bool encodable(wchar_t c)
{
    auto const code = static_cast<unsigned long>(c);
    return code < 0xD800 || (code >= 0xE000 && code < 0x110000);
}

} // namespace

XmlWriter::XmlWriter(Sink sink, std::size_t piece)
    : m_sink(std::move(sink)), m_out(&m_buffer), m_piece(piece == 0 ? 1 : piece)
{
    m_buffer.reserve(m_piece + 4096);
}

XmlWriter::XmlWriter(std::string& out) : m_out(&out) {}

void XmlWriter::spill()
{
    if (m_sink && m_buffer.size() >= m_piece)
        flush();
}

bool XmlWriter::flush()
{
    if (!m_sink)
        return !m_failed;
    if (!m_buffer.empty() && !m_failed && !m_sink(m_buffer.data(), m_buffer.size()))
        m_failed = true;
    m_buffer.clear();
    return !m_failed;
}

void XmlWriter::put(char c)
{
    m_out->push_back(c);
}

void XmlWriter::put(char const* data, std::size_t size)
{
    m_out->append(data, size);
}

void XmlWriter::seal()
{
    if (m_justOpened) {
        put('>');
        m_justOpened = false;
    }
}

void XmlWriter::declaration()
{
    seal();
    static char const text[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    put(text, sizeof text - 1);
}

void XmlWriter::open(char const* name)
{
    seal();
    put('<');
    put(name, std::strlen(name));
    m_open.push_back(name);
    m_justOpened = true;
}

void XmlWriter::escaped(char const* text, bool restricted)
{
    unsigned char const entityKind = restricted ? 2 : 1;
    char const* run = text;
    char const* p = text;
    for (;; ++p) {
        unsigned char const kind = kKinds.kind[static_cast<unsigned char>(*p)];
        if (kind == 0)
            continue;
        if (*p == '\0')
            break;
        if (kind == 3) {
            put(run, static_cast<std::size_t>(p - run));
            run = p + 1;
            if (char const* const ref = reference(*p))
                put(ref, std::strlen(ref));
            else
                ++m_dropped;
        } else if (kind >= entityKind) {
            put(run, static_cast<std::size_t>(p - run));
            run = p + 1;
            char const* const name = entity(*p);
            put(name, std::strlen(name));
        }
    }
    put(run, static_cast<std::size_t>(p - run));
}

void XmlWriter::attribute(char const* name, char const* value)
{
    put(' ');
    put(name, std::strlen(name));
    put("=\"", 2);
    escaped(value, false);
    put('"');
    spill();
}

void XmlWriter::utf8(wxString const& value)
{
    wchar_t const* const wide = value.wc_str();
    std::size_t const length = value.length();
    for (std::size_t i = 0; i < length; ++i) {
        if (!encodable(wide[i]) || wide[i] == 0) {
            // A NUL ends the text for the printer; other odd characters go the toolkit's way.
            std::string const converted = value.utf8_string();
            escaped(converted.c_str(), false);
            return;
        }
    }
    // Plain ASCII runs go through the escaping scan in pieces; the rest is encoded here.
    char piece[256];
    std::size_t used = 0;
    auto const emit = [&] {
        piece[used] = '\0';
        escaped(piece, false);
        used = 0;
    };
    for (std::size_t i = 0; i < length; ++i) {
        if (used + 5 >= sizeof piece)
            emit();
        auto const code = static_cast<unsigned long>(wide[i]);
        if (code < 0x80) {
            piece[used++] = static_cast<char>(code);
        } else if (code < 0x800) {
            piece[used++] = static_cast<char>(0xC0 | (code >> 6));
            piece[used++] = static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            piece[used++] = static_cast<char>(0xE0 | (code >> 12));
            piece[used++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            piece[used++] = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            piece[used++] = static_cast<char>(0xF0 | (code >> 18));
            piece[used++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            piece[used++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            piece[used++] = static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    emit();
}

void XmlWriter::attribute(char const* name, wxString const& value)
{
    put(' ');
    put(name, std::strlen(name));
    put("=\"", 2);
    utf8(value);
    put('"');
    spill();
}

void XmlWriter::close()
{
    if (m_open.empty())
        return;
    char const* const name = m_open.back();
    m_open.pop_back();
    if (m_justOpened) {
        put("/>", 2);
        m_justOpened = false;
    } else {
        put("</", 2);
        put(name, std::strlen(name));
        put('>');
    }
    spill();
}

void XmlWriter::text(char const* text)
{
    seal();
    escaped(text, true);
    spill();
}

void XmlWriter::tree(tinyxml2::XMLNode const& node)
{
    seal();
    XmlPrinter printer;
    node.Accept(&printer);
    // The printer's size counts its terminating NUL.
    put(printer.CStr(), static_cast<std::size_t>(printer.CStrSize()) - 1);
    m_dropped += printer.droppedControlCharacters();
    spill();
}

void appendWritten(tinyxml2::XMLElement* parent, std::function<void(XmlWriter&)> const& write)
{
    std::string text;
    XmlWriter writer(text);
    write(writer);
    tinyxml2::XMLDocument written(true, tinyxml2::PRESERVE_WHITESPACE);
    if (text.empty() || written.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
        return;
    tinyxml2::XMLDocument* const document = parent->GetDocument();
    for (tinyxml2::XMLNode const* node = written.FirstChild(); node != nullptr; node = node->NextSibling())
        parent->InsertEndChild(node->DeepClone(document));
}
