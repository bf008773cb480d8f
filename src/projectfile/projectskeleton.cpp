#include "projectfile/projectskeleton.h"

#include <cstring>
#include <stdexcept>

#include <tinyxml2.h>

#include "model/texttrim.h"

namespace {

// Far below the parser's own limit, so that a child parsed on its own never meets that limit either.
std::size_t const kDeepest = 64;

// The parser's character classes: its whitespace is ASCII's (isAsciiSpace), and every byte from 128 up may be
// part of a name.
bool isNameStart(char c)
{
    unsigned char const u = static_cast<unsigned char>(c);
    return u >= 128 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == ':' || u == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

char const* skipSpace(char const* p)
{
    while (isAsciiSpace(*p))
        ++p;
    return p;
}

bool startsWith(char const* p, char const* word)
{
    return std::strncmp(p, word, std::strlen(word)) == 0;
}

struct Name {
    char const* text;
    std::size_t length;
    bool is(char const* word) const
    {
        return std::strlen(word) == length && std::memcmp(text, word, length) == 0;
    }
};

char const* skipName(char const* p)
{
    if (!isNameStart(*p))
        return nullptr;
    ++p;
    while (isNameChar(*p))
        ++p;
    return p;
}

// What an element is to the readers: the lists of storepoints, a storepoint (of the list, or the one an
// update started from), one of its long lists, or a child of such a list.
enum class Role { Other, StorepointList, Storepoint, List, Child };

bool isLongList(Name const& name)
{
    return name.is("activities") || name.is("relationships") || name.is("resources");
}

Role roleOf(Name const& name, std::size_t depth, Role parent, ProjectSkeleton::Root root)
{
    if (root == ProjectSkeleton::Root::Bundle) {
        if (depth == 2)
            return isLongList(name) ? Role::List : Role::Other;
        return parent == Role::List ? Role::Child : Role::Other;
    }
    if (depth == 2) {
        if (name.is("storepoints") || name.is("datasets"))
            return Role::StorepointList;
        if (name.is("update_storepoint") || name.is("updatestorepoint") || name.is("tempdataset"))
            return Role::Storepoint;
        return Role::Other;
    }
    // The storepoints reader takes every element after the first storepoint as one.
    if (parent == Role::StorepointList)
        return Role::Storepoint;
    if (parent == Role::Storepoint && isLongList(name))
        return Role::List;
    if (parent == Role::List)
        return Role::Child;
    return Role::Other;
}

// A start tag from its '<': the name, then attributes each named once with a quoted value, up to '>' or "/>".
// Null for anything the parser would refuse or read another way.
char const* startTag(char const* p, Name& name, bool& closed, std::vector<Name>& attributes)
{
    char const* q = skipName(p + 1);
    if (q == nullptr)
        return nullptr;
    name = Name{p + 1, static_cast<std::size_t>(q - p - 1)};
    attributes.clear();
    for (;;) {
        q = skipSpace(q);
        if (*q == '>') {
            closed = false;
            return q + 1;
        }
        if (q[0] == '/' && q[1] == '>') {
            closed = true;
            return q + 2;
        }
        char const* const attributeName = q;
        q = skipName(q);
        if (q == nullptr)
            return nullptr;
        Name const attribute{attributeName, static_cast<std::size_t>(q - attributeName)};
        for (Name const& other : attributes) {
            if (other.length == attribute.length &&
                std::memcmp(other.text, attribute.text, attribute.length) == 0)
                return nullptr;
        }
        attributes.push_back(attribute);
        q = skipSpace(q);
        if (*q != '=')
            return nullptr;
        q = skipSpace(q + 1);
        if (*q != '"' && *q != '\'')
            return nullptr;
        char const* const end = std::strchr(q + 1, *q);
        if (end == nullptr)
            return nullptr;
        q = end + 1;
    }
}

} // namespace

bool ProjectSkeleton::read(char const* text, Root root)
{
    m_text = text;
    m_root = root;
    m_skeleton.clear();
    m_lists.clear();
    m_children.clear();
    m_attached.clear();

    struct Open {
        Name name;
        Role role;
        std::size_t begin;
    };
    std::vector<Open> open;
    std::vector<Name> attributes;
    auto const at = [text](char const* p) { return static_cast<std::size_t>(p - text); };

    // The parser skips whitespace and a byte-order mark, then takes declarations before anything else.
    char const* p = skipSpace(text);
    if (startsWith(p, "\xEF\xBB\xBF"))
        p += 3;
    for (p = skipSpace(p); startsWith(p, "<?"); p = skipSpace(p)) {
        char const* const end = std::strstr(p + 2, "?>");
        if (end == nullptr)
            return false;
        p = end + 2;
    }

    // An element ends: a long list keeps where its contents end, a child of one where it ends.
    auto const ended = [&](Open const& element, char const* tagBegin, char const* tagEnd) {
        if (element.role == Role::List) {
            m_lists.back().contentEnd = at(tagBegin);
            m_lists.back().endChild = m_children.size();
        } else if (element.role == Role::Child) {
            m_children.push_back(Child{element.begin, at(tagEnd), element.name.length});
        }
    };

    bool rooted = false;
    while (!rooted || !open.empty()) {
        if (*p != '<') {
            // Text runs to the next tag; none may stand beside the root.
            if (open.empty())
                return false;
            p = std::strchr(p, '<');
            if (p == nullptr)
                return false;
            continue;
        }
        if (p[1] == '/') {
            if (open.empty())
                return false;
            char const* const nameEnd = skipName(p + 2);
            if (nameEnd == nullptr)
                return false;
            char const* const close = skipSpace(nameEnd);
            Name const& expected = open.back().name;
            if (*close != '>' || static_cast<std::size_t>(nameEnd - p - 2) != expected.length ||
                std::memcmp(p + 2, expected.text, expected.length) != 0)
                return false;
            ended(open.back(), p, close + 1);
            open.pop_back();
            p = skipSpace(close + 1);
            continue;
        }
        if (p[1] == '!' && !open.empty()) {
            // Each is searched for after its own opening, as the parser does: "<!-->" opens a comment.
            bool const comment = startsWith(p, "<!--");
            bool const data = !comment && startsWith(p, "<![CDATA[");
            char const* const terminator = comment ? "-->" : data ? "]]>" : ">";
            char const* const end = std::strstr(p + (comment ? 4 : data ? 9 : 2), terminator);
            if (end == nullptr)
                return false;
            p = skipSpace(end + std::strlen(terminator));
            continue;
        }
        // An element; the root must be the one asked for, and only one.
        if (open.size() >= kDeepest || (open.empty() && rooted))
            return false;
        Name name{};
        bool closed = false;
        char const* const end = startTag(p, name, closed, attributes);
        if (end == nullptr)
            return false;
        std::size_t const depth = open.size() + 1;
        if (depth == 1 && !name.is(m_root == Root::Bundle ? "bundle" : "project"))
            return false;
        rooted = true;
        Role const role = depth == 1 ? Role::Other : roleOf(name, depth, open.back().role, m_root);
        Open const element{name, role, at(p)};
        if (role == Role::List)
            m_lists.push_back(List{at(end), at(end), m_children.size(), m_children.size()});
        if (closed)
            ended(element, end, end);
        else
            open.push_back(element);
        p = skipSpace(end);
    }
    if (*p != '\0')
        return false;

    // Sized once: growing by doubling would hold two copies of a long text on the way.
    std::size_t cut = 0;
    for (List const& list : m_lists)
        cut += list.contentEnd - list.contentBegin;
    m_skeleton.reserve(at(p) - cut);
    std::size_t from = 0;
    for (List const& list : m_lists) {
        m_skeleton.append(text + from, list.contentBegin - from);
        from = list.contentEnd;
    }
    m_skeleton.append(text + from, at(p) - from);
    return true;
}

namespace {

tinyxml2::XMLElement const* firstChild(tinyxml2::XMLElement const& element)
{
    return element.FirstChildElement();
}

} // namespace

bool ProjectSkeleton::attach(tinyxml2::XMLElement const& root)
{
    m_attached.clear();
    // The same rule as the walk, on the tree: each long list of each storepoint, in file order.
    auto const storepoint = [this](tinyxml2::XMLElement const& element) {
        for (auto const* child = firstChild(element); child != nullptr; child = child->NextSiblingElement()) {
            char const* const name = child->Name();
            if (!isLongList(Name{name, std::strlen(name)}))
                continue;
            std::size_t const index = m_attached.size();
            if (index >= m_lists.size())
                return false;
            m_attached.emplace(child, index);
        }
        return true;
    };
    if (m_root == Root::Bundle) {
        if (!storepoint(root))
            return false;
        return m_attached.size() == m_lists.size();
    }
    for (auto const* child = firstChild(root); child != nullptr; child = child->NextSiblingElement()) {
        char const* const name = child->Name();
        Role const role = roleOf(Name{name, std::strlen(name)}, 2, Role::Other, m_root);
        if (role == Role::StorepointList) {
            for (auto const* element = firstChild(*child); element != nullptr;
                 element = element->NextSiblingElement()) {
                if (!storepoint(*element))
                    return false;
            }
        } else if (role == Role::Storepoint && !storepoint(*child)) {
            return false;
        }
    }
    return m_attached.size() == m_lists.size();
}

void ProjectSkeleton::forEach(tinyxml2::XMLElement const& list, char const* name, Visit const& visit) const
{
    auto const found = m_attached.find(&list);
    if (found == m_attached.end()) {
        ElementChildren::forEach(list, name, visit);
        return;
    }
    List const& cut = m_lists[found->second];
    std::size_t const nameLength = name ? std::strlen(name) : 0;
    for (std::size_t index = cut.firstChild; index < cut.endChild; ++index) {
        Child const& child = m_children[index];
        if (name != nullptr &&
            (child.nameLength != nameLength || std::memcmp(m_text + child.begin + 1, name, nameLength) != 0))
            continue;
        tinyxml2::XMLDocument piece(true, tinyxml2::PRESERVE_WHITESPACE);
        if (piece.Parse(m_text + child.begin, child.end - child.begin) != tinyxml2::XML_SUCCESS ||
            piece.RootElement() == nullptr)
            throw std::runtime_error("An element of <" + std::string(list.Name()) + "> does not parse");
        visit(*piece.RootElement());
    }
}

void ProjectSkeleton::keepListsOnly(std::string& text)
{
    std::size_t kept = 0;
    for (List const& list : m_lists)
        kept += list.contentEnd - list.contentBegin;
    if (text.c_str() != m_text || kept * 2 >= text.size())
        return;
    std::size_t to = 0;
    for (List& list : m_lists) {
        std::size_t const length = list.contentEnd - list.contentBegin;
        std::size_t const shift = list.contentBegin - to;
        if (shift != 0) {
            std::memmove(&text[to], &text[list.contentBegin], length);
            for (std::size_t index = list.firstChild; index < list.endChild; ++index) {
                m_children[index].begin -= shift;
                m_children[index].end -= shift;
            }
        }
        list.contentBegin = to;
        list.contentEnd = to + length;
        to += length;
    }
    text.resize(to);
    text.shrink_to_fit();
    m_text = text.c_str();
}

bool ProjectSkeleton::any(tinyxml2::XMLElement const& list) const
{
    auto const found = m_attached.find(&list);
    if (found == m_attached.end())
        return ElementChildren::any(list);
    return m_lists[found->second].firstChild != m_lists[found->second].endChild;
}
