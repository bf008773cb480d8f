#include "projectfile/xmlwriter.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <tinyxml2.h>

#include "model/storabletext.h"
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

// The reference of a control character XML can hold; null for the others, which are dropped.
char const* reference(char c)
{
    if (!isStorableCode(static_cast<unsigned char>(c)))
        return nullptr;
    switch (c) {
    case '\t':
        return "&#9;";
    case '\n':
        return "&#10;";
    default:
        return "&#13;";
    }
}

// Code points that encode as UTF-8 on their own: the control characters (referenced or dropped by
// encodeWide) and every character XML can hold. Anything else (a lone surrogate half, a value past the last
// code point) is left to the toolkit's conversion, so that such a text gives the bytes it always gave.
bool encodable(wchar_t c)
{
    auto const code = static_cast<unsigned long>(c);
    return code < 0x20 || isStorableCode(code);
}

// The most bytes a character of a wide text takes in an attribute value: an entity (&quot;).
constexpr std::size_t kWidestCharacter = 6;

// The characters' UTF-8 from `out` on, with the entities and references an attribute value needs; the
// room for kWidestCharacter bytes a character must be there. Null at a character that does not encode on
// its own (a NUL, a lone surrogate half, a value past the last code point): the caller takes another way.
char* encodeWide(wchar_t const* wide, std::size_t length, char* out, std::size_t& dropped)
{
    for (std::size_t i = 0; i < length; ++i) {
        auto const code = static_cast<unsigned long>(wide[i]);
        if (code < 0x80) {
            unsigned char const kind = kKinds.kind[code];
            if (kind == 0) {
                *out++ = static_cast<char>(code);
                continue;
            }
            if (code == 0)
                return nullptr;
            char const* const text =
                kind == 3 ? reference(static_cast<char>(code)) : entity(static_cast<char>(code));
            if (text == nullptr) {
                ++dropped;
                continue;
            }
            std::size_t const size = std::strlen(text);
            std::memcpy(out, text, size);
            out += size;
            continue;
        }
        if (!encodable(wide[i]))
            return nullptr;
        if (code < 0x800) {
            *out++ = static_cast<char>(0xC0 | (code >> 6));
        } else if (code < 0x10000) {
            *out++ = static_cast<char>(0xE0 | (code >> 12));
            *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | (code >> 18));
            *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        }
        *out++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

} // namespace

XmlWriter::XmlWriter(Sink sink, std::size_t piece)
    : m_sink(std::move(sink)), m_buffer(piece == 0 ? 1 : piece), m_cursor(m_buffer.data()),
      m_end(m_buffer.data() + m_buffer.size())
{
}

XmlWriter::XmlWriter(std::string& out)
    : m_out(&out), m_buffer(std::size_t(1) << 16), m_cursor(m_buffer.data()),
      m_end(m_buffer.data() + m_buffer.size())
{
}

XmlWriter::~XmlWriter()
{
    if (m_out != nullptr)
        drain();
}

void XmlWriter::drain()
{
    std::size_t const size = static_cast<std::size_t>(m_cursor - m_buffer.data());
    m_cursor = m_buffer.data();
    if (size == 0)
        return;
    if (m_out != nullptr)
        m_out->append(m_buffer.data(), size);
    else if (!m_failed && !m_sink(m_buffer.data(), size))
        m_failed = true;
}

void XmlWriter::putLong(char const* data, std::size_t size)
{
    drain();
    if (size <= m_buffer.size()) {
        std::memcpy(m_cursor, data, size);
        m_cursor += size;
    } else if (m_out != nullptr) {
        m_out->append(data, size);
    } else if (!m_failed && !m_sink(data, size)) {
        m_failed = true;
    }
}

bool XmlWriter::flush()
{
    drain();
    return !m_failed;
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
}

void XmlWriter::utf8(wxString const& value)
{
    wchar_t const* const wide = value.wc_str();
    std::size_t const length = value.length();
    // A text short enough is encoded straight into the buffer, with room made for its longest form first
    // instead of a check per byte; a longer one goes through a text of its own.
    std::size_t const room = length * kWidestCharacter;
    if (room <= m_buffer.size()) {
        if (room > static_cast<std::size_t>(m_end - m_cursor))
            drain();
        std::size_t dropped = 0;
        if (char* const end = encodeWide(wide, length, m_cursor, dropped)) {
            m_cursor = end;
            m_dropped += dropped;
            return;
        }
    } else if (std::all_of(wide, wide + length, [](wchar_t c) { return c != 0 && encodable(c); })) {
        std::string text(room, '\0');
        char const* const end = encodeWide(wide, length, &text[0], m_dropped);
        put(text.data(), static_cast<std::size_t>(end - text.data()));
        return;
    }
    // A NUL ends the text for the printer; other odd characters go the toolkit's way.
    std::string const converted = value.utf8_string();
    escaped(converted.c_str(), false);
}

void XmlWriter::attribute(char const* name, wxString const& value)
{
    put(' ');
    put(name, std::strlen(name));
    put("=\"", 2);
    utf8(value);
    put('"');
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
}

void XmlWriter::text(char const* text)
{
    seal();
    escaped(text, true);
}

void XmlWriter::tree(tinyxml2::XMLNode const& node)
{
    seal();
    XmlPrinter printer;
    node.Accept(&printer);
    // The printer's size counts its terminating NUL.
    put(printer.CStr(), static_cast<std::size_t>(printer.CStrSize()) - 1);
    m_dropped += printer.droppedControlCharacters();
}

void XmlWriter::written(std::string const& text, std::size_t droppedControlCharacters)
{
    m_dropped += droppedControlCharacters;
    if (text.empty())
        return;
    seal();
    put(text.data(), text.size());
}

void appendWritten(tinyxml2::XMLElement* parent, std::function<void(XmlWriter&)> const& write)
{
    std::string text;
    XmlWriter writer(text);
    write(writer);
    writer.flush();
    tinyxml2::XMLDocument written(true, tinyxml2::PRESERVE_WHITESPACE);
    if (text.empty() || written.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
        return;
    tinyxml2::XMLDocument* const document = parent->GetDocument();
    for (tinyxml2::XMLNode const* node = written.FirstChild(); node != nullptr; node = node->NextSibling())
        parent->InsertEndChild(node->DeepClone(document));
}
