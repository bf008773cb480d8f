#pragma once

// Lookups for readers of names that changed between file versions: the current name is tried first, then
// the older one. A null element finds nothing.

namespace tinyxml2 {
class XMLElement;
}

// The attribute's value under the current name, else under the older name, else null.
char const* firstAttribute(tinyxml2::XMLElement const* element, char const* name, char const* olderName);

// The first child element with the current name, else the first with the older name, else null.
tinyxml2::XMLElement const* firstElement(tinyxml2::XMLElement const* element, char const* name,
                                         char const* olderName);
tinyxml2::XMLElement* firstElement(tinyxml2::XMLElement* element, char const* name, char const* olderName);

// The next sibling element with the current name, else the next with the older name, else null.
tinyxml2::XMLElement const* nextSiblingElement(tinyxml2::XMLElement const* element, char const* name,
                                               char const* olderName);
tinyxml2::XMLElement* nextSiblingElement(tinyxml2::XMLElement* element, char const* name,
                                         char const* olderName);

// Whether the text equals a or b exactly; a null text equals neither.
bool isOneOf(char const* text, char const* a, char const* b);
