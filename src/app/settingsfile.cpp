#include "app/settingsfile.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <expat.h>

#include "model/texttrim.h"
#include "projectfile/xmlwriter.h"

namespace pt = boost::property_tree;

namespace {

// A settings file names a few levels of groups; a file nested deeper is none, and the tree's own
// recursion must never meet a depth that a file could push without bound.
constexpr std::size_t kMostLevels = 32;

struct Reading {
    XML_Parser parser = nullptr;
    // The open elements: the tree that receives the wrapping element first, then that element, then the
    // groups and their settings.
    std::vector<pt::ptree*> open;
    std::string problem;
    unsigned long problemLine = 0;

    void refuse(std::string const& why)
    {
        if (problem.empty()) {
            problem = why;
            problemLine = XML_GetCurrentLineNumber(parser);
        }
        XML_StopParser(parser, XML_FALSE);
    }
};

void XMLCALL startElement(void* data, XML_Char const* name, XML_Char const**)
{
    auto& reading = *static_cast<Reading*>(data);
    if (reading.open.size() > kMostLevels + 1) {
        reading.refuse("the elements are nested more than " + std::to_string(kMostLevels) + " levels deep");
        return;
    }
    pt::ptree& parent = *reading.open.back();
    auto const added = parent.push_back(pt::ptree::value_type(name, pt::ptree()));
    reading.open.push_back(&added->second);
}

void XMLCALL endElement(void* data, XML_Char const*)
{
    auto& reading = *static_cast<Reading*>(data);
    pt::ptree& closed = *reading.open.back();
    closed.data() = trimmed(closed.data(), kXmlSpace);
    reading.open.pop_back();
}

void XMLCALL characters(void* data, XML_Char const* text, int length)
{
    auto& reading = *static_cast<Reading*>(data);
    if (reading.open.size() == 2) {
        // Between the groups only white space may stand.
        for (int i = 0; i < length; ++i) {
            if (!isXmlSpace(text[i])) {
                reading.refuse("text outside the settings' elements");
                return;
            }
        }
        return;
    }
    reading.open.back()->data().append(text, static_cast<std::size_t>(length));
}

// The optional byte-order mark and XML declaration at the head of the text: they must stay first, before
// the element that wraps the groups for the parser.
std::size_t headLength(std::string const& text)
{
    std::size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (text.compare(at, 5, "<?xml") != 0 || text.size() <= at + 5 || !isXmlSpace(text[at + 5]))
        return at;
    std::size_t const end = text.find("?>", at);
    return end == std::string::npos ? at : end + 2;
}

bool isNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool isName(std::string const& name)
{
    if (name.empty() || !isNameStart(static_cast<unsigned char>(name[0])))
        return false;
    for (unsigned char c : name) {
        if (!isNameStart(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.')
            return false;
    }
    return true;
}

void writeElement(XmlWriter& out, std::string const& name, pt::ptree const& node, std::size_t level)
{
    if (!isName(name) || level > kMostLevels)
        return;
    out.open(name.c_str());
    std::string const value = trimmed(node.data(), kXmlSpace);
    if (!value.empty())
        out.text(value.c_str());
    for (auto const& child : node)
        writeElement(out, child.first, child.second, level + 1);
    out.close();
}

} // namespace

pt::ptree readSettingsText(std::string const& text)
{
    pt::ptree settings;
    Reading reading;
    // The groups stand side by side at the top of the file; XML has one element there, so the parser
    // reads them inside one of its own.
    pt::ptree wrapper;
    reading.open.push_back(&wrapper);
    reading.parser = XML_ParserCreate(nullptr);
    if (reading.parser == nullptr)
        throw std::runtime_error("no memory to read the settings");
    XML_SetUserData(reading.parser, &reading);
    XML_SetElementHandler(reading.parser, startElement, endElement);
    XML_SetCharacterDataHandler(reading.parser, characters);

    std::size_t const head = headLength(text);
    static char const open[] = "<quorval-settings>";
    static char const close[] = "</quorval-settings>";
    bool ok = XML_Parse(reading.parser, text.data(), static_cast<int>(head), XML_FALSE) != XML_STATUS_ERROR &&
              XML_Parse(reading.parser, open, sizeof open - 1, XML_FALSE) != XML_STATUS_ERROR;
    // Fed in pieces, since a parse call takes an int's worth of bytes.
    std::size_t const piece = 1u << 20;
    for (std::size_t at = head; ok && at < text.size(); at += piece) {
        std::size_t const size = std::min(piece, text.size() - at);
        ok = XML_Parse(reading.parser, text.data() + at, static_cast<int>(size), XML_FALSE) !=
             XML_STATUS_ERROR;
    }
    ok = ok && XML_Parse(reading.parser, close, sizeof close - 1, XML_TRUE) != XML_STATUS_ERROR;
    std::string problem;
    if (!ok) {
        if (!reading.problem.empty()) {
            problem = "line " + std::to_string(reading.problemLine) + ": " + reading.problem;
        } else {
            problem = "line " + std::to_string(XML_GetCurrentLineNumber(reading.parser)) + ": " +
                      XML_ErrorString(XML_GetErrorCode(reading.parser));
        }
    }
    XML_ParserFree(reading.parser);
    if (!problem.empty())
        throw std::runtime_error(problem);
    if (!wrapper.empty())
        settings = wrapper.front().second;
    return settings;
}

std::string writeSettingsText(pt::ptree const& settings)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    for (auto const& group : settings) {
        std::string line;
        {
            XmlWriter writer(line);
            writeElement(writer, group.first, group.second, 1);
        }
        if (!line.empty())
            out += line + '\n';
    }
    return out;
}
