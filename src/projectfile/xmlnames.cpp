/*
 * Each lookup asks tinyxml2 for the current name and turns to the older one only when that finds
 * nothing, so the name counts before document order. The non-const forms run the const ones and
 * cast the result back.
 */
#include "projectfile/xmlnames.h"

#include <cstring>

#include <tinyxml2.h>

char const* firstAttribute(tinyxml2::XMLElement const* element, char const* name, char const* olderName)
{
    if (element == nullptr)
        return nullptr;
    // An attribute that is present but empty counts as found, and the older name is not tried.
    if (char const* value = element->Attribute(name))
        return value;
    return element->Attribute(olderName);
}

tinyxml2::XMLElement const* firstElement(tinyxml2::XMLElement const* element, char const* name,
                                         char const* olderName)
{
    if (element == nullptr)
        return nullptr;
    if (auto const* child = element->FirstChildElement(name))
        return child;
    return element->FirstChildElement(olderName);
}

tinyxml2::XMLElement* firstElement(tinyxml2::XMLElement* element, char const* name, char const* olderName)
{
    // The cast to const selects the other overload; without it the function would call itself
    // without end.
    return const_cast<tinyxml2::XMLElement*>(
        firstElement(static_cast<tinyxml2::XMLElement const*>(element), name, olderName));
}

tinyxml2::XMLElement const* nextSiblingElement(tinyxml2::XMLElement const* element, char const* name,
                                               char const* olderName)
{
    if (element == nullptr)
        return nullptr;
    // A nearer sibling with the older name is passed over: before siblings old, new, the result is
    // new.
    if (auto const* sibling = element->NextSiblingElement(name))
        return sibling;
    return element->NextSiblingElement(olderName);
}

tinyxml2::XMLElement* nextSiblingElement(tinyxml2::XMLElement* element, char const* name,
                                         char const* olderName)
{
    return const_cast<tinyxml2::XMLElement*>(
        nextSiblingElement(static_cast<tinyxml2::XMLElement const*>(element), name, olderName));
}

bool isOneOf(char const* text, char const* a, char const* b)
{
    // Only the text may be null; strcmp needs both names.
    return text != nullptr && (std::strcmp(text, a) == 0 || std::strcmp(text, b) == 0);
}
