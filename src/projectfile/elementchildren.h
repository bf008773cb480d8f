#pragma once

// How a reader walks the child elements of a list element. Most lists stand whole in the document tree; the
// long lists of a big project file (its activities, relationships, resources) may be read one child at a
// time from the file's text instead (see ProjectSkeleton), so that the whole file never stands in memory as
// a tree. A child element given to a visit lives only during that visit.

#include <functional>

namespace tinyxml2 {
class XMLElement;
}

class ElementChildren {
public:
    using Visit = std::function<void(tinyxml2::XMLElement const&)>;

    virtual ~ElementChildren() = default;

    // The children that FirstChildElement(name) and NextSiblingElement(name) would give, in file order; every
    // child element when the name is null.
    virtual void forEach(tinyxml2::XMLElement const& list, char const* name, Visit const& visit) const;
    // Whether the list has any child element.
    virtual bool any(tinyxml2::XMLElement const& list) const;

    // The children as the tree holds them.
    static ElementChildren const& tree();
};
