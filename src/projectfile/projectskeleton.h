#pragma once

// A project file's text read as a tree without its long lists. The document tree of a big project is five
// times the size of its text and would stand whole while the model is built; here the text is walked once,
// the contents of each storepoint's activities, relationships and resources lists are cut out of the text
// the tree is parsed from, and each child of such a list is parsed on its own when a reader reaches it.
//
// The walk follows the tree parser's own rules, so that what it accepts the parser accepts and reads the
// same. It accepts only the forms the writer writes and their plain variations (any whitespace, texts,
// comments and CDATA inside elements, declarations before the root); for anything else (a comment before
// the root, text after it, a closing tag with attributes, nesting deeper than any project has) it declines,
// and the caller parses the whole text as a tree, exactly as before.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "projectfile/elementchildren.h"

class ProjectSkeleton : public ElementChildren {
public:
    // The root the text has: a project file, or the clipboard's bundle of copied activities, whose long lists
    // stand right under the root.
    enum class Root { Project, Bundle };

    // Walks the NUL-terminated text, which must outlive this object. False when the walk declines the text.
    bool read(char const* text, Root root = Root::Project);
    // The text to parse as the tree: the project's text with the long lists' contents cut out.
    std::string const& text() const { return m_skeleton; }
    void releaseText() { std::string().swap(m_skeleton); }
    // Once the tree is parsed only the long lists' contents are read from the text: when they are less than
    // half of it, they are moved to the front of the text it was read from (which must be that text) and the
    // rest is freed.
    void keepListsOnly(std::string& text);
    // Ties the parsed tree's lists to their children in the text. False when the tree does not hold the lists
    // the walk found, which the caller takes as a decline.
    bool attach(tinyxml2::XMLElement const& root);

    void forEach(tinyxml2::XMLElement const& list, char const* name, Visit const& visit) const override;
    bool any(tinyxml2::XMLElement const& list) const override;

private:
    struct Child {
        std::size_t begin;
        std::size_t end;
        std::size_t nameLength;
    };
    struct List {
        std::size_t contentBegin;
        std::size_t contentEnd;
        std::size_t firstChild;
        std::size_t endChild;
    };

    char const* m_text = nullptr;
    Root m_root = Root::Project;
    std::string m_skeleton;
    std::vector<List> m_lists;
    std::vector<Child> m_children;
    std::unordered_map<tinyxml2::XMLElement const*, std::size_t> m_attached;
};
