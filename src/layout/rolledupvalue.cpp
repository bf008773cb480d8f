/*
 * Keeps a tree of bands, marks the ones that are rolled up and answers whether a given path ends
 * at a marked one. The public walks turn away an empty path and start at index 0; their recursive
 * halves move that index along the shared path, one band per level. Rolling up adds the nodes that
 * are missing, unrolling prunes nodes left without children, and asking changes nothing. In XML
 * the elements nest just as the nodes do.
 */
#include "layout/rolledupvalue.h"

#include <glog/logging.h>
#include <tinyxml2.h>

#include "model/utils.h"

namespace {

wxString rolledFromUtf8(char const* text)
{
    return text == nullptr ? wxString() : wxString::FromUTF8(text);
}

bool isTrueRolledText(char const* text)
{
    return text != nullptr && asciiLowered(text) == "true";
}

} // namespace

RolledUpValue::RolledUpValue(wxString const& code, wxString const& value, bool rolledUp)
    : m_code(code), m_value(value), m_rolledUp(rolledUp)
{
}

// Needs from to be a valid index: the walks start on a non-empty path and step on only when
// another band follows.
bool RolledUpValue::matches(BandPath const& path, std::size_t from) const
{
    if (path[from].first != m_code) {
        LOG(ERROR) << "First code of rolled up code value chain does not match";
        return false;
    }
    if (path[from].second != m_value) {
        LOG(ERROR) << "First value of rolled up code value chain does not match";
        return false;
    }
    return true;
}

RolledUpValue* RolledUpValue::findChild(BandPath const& path, std::size_t from)
{
    for (RolledUpValue& child : m_children) {
        if (child.m_code == path[from].first && child.m_value == path[from].second)
            return &child;
    }
    return nullptr;
}

RolledUpValue const* RolledUpValue::findChild(BandPath const& path, std::size_t from) const
{
    return const_cast<RolledUpValue*>(this)->findChild(path, from);
}

bool RolledUpValue::rollUp(BandPath const& path, bool root)
{
    return !path.empty() && rollUpFrom(path, 0, root);
}

// From the root, the path A, B creates A unmarked and marks B below it. A counts as rolled up only
// once a path ends at A itself.
bool RolledUpValue::rollUpFrom(BandPath const& path, std::size_t from, bool root)
{
    if (!root) {
        if (!matches(path, from))
            return false;
        if (from + 1 == path.size()) {
            m_rolledUp = true;
            return true;
        }
        ++from;
    }
    RolledUpValue* child = findChild(path, from);
    if (child == nullptr) {
        m_children.emplace_back(path[from].first, path[from].second);
        // This pointer into the vector stays valid during the recursion, which adds to the child's
        // own children and not to m_children.
        child = &m_children.back();
    }
    return child->rollUpFrom(path, from, false);
}

bool RolledUpValue::rolledUp(BandPath const& path, bool root) const
{
    return !path.empty() && rolledUpFrom(path, 0, root);
}

bool RolledUpValue::rolledUpFrom(BandPath const& path, std::size_t from, bool root) const
{
    if (!root) {
        if (!matches(path, from))
            return false;
        if (from + 1 == path.size())
            return m_rolledUp;
        ++from;
    }
    RolledUpValue const* child = findChild(path, from);
    return child != nullptr && child->rolledUpFrom(path, from, false);
}

bool RolledUpValue::unroll(BandPath const& path, bool root)
{
    return !path.empty() && unrollFrom(path, 0, root);
}

// The last band's node only reports whether it was marked; its parent clears the mark and erases
// the node if it has no children. Further up, the result tells whether any children remain, so
// with A and B stored, unrolling A from the root works and still returns false.
bool RolledUpValue::unrollFrom(BandPath const& path, std::size_t from, bool root)
{
    if (!root) {
        if (!matches(path, from))
            return false;
        if (from + 1 == path.size())
            return m_rolledUp;
        ++from;
    }
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->m_code != path[from].first || it->m_value != path[from].second)
            continue;
        if (!it->unrollFrom(path, from, false))
            continue;
        it->m_rolledUp = false;
        // Erasing invalidates the iterator, so the loop must not go on after this.
        if (it->m_children.empty())
            m_children.erase(it);
        return m_children.empty();
    }
    return false;
}

void RolledUpValue::serialize(tinyxml2::XMLElement* parent) const
{
    tinyxml2::XMLElement* element = parent->GetDocument()->NewElement("rolledup");
    element->SetAttribute("code", m_code.utf8_str().data());
    element->SetAttribute("value", m_value.utf8_str().data());
    element->SetAttribute("rolledup", m_rolledUp ? "true" : "false");
    for (RolledUpValue const& child : m_children)
        child.serialize(element);
    parent->InsertEndChild(element);
}

void RolledUpValue::deserialize(tinyxml2::XMLElement const* element)
{
    // The attributes of the element passed in are not read here; the loop one level up reads them
    // for its child.
    for (auto const* child = element->FirstChildElement("rolledup"); child != nullptr;
         child = child->NextSiblingElement("rolledup")) {
        RolledUpValue node(rolledFromUtf8(child->Attribute("code")), rolledFromUtf8(child->Attribute("value")),
                           isTrueRolledText(child->Attribute("rolledup")));
        node.deserialize(child);
        m_children.push_back(std::move(node));
    }
}
