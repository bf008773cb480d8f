#pragma once

// Attribute access for element readers that must say why they gave up: a missing required attribute and a
// value that does not convert are both logged with the element and attribute names before the reader
// leaves with an exception.

#include <string>

namespace tinyxml2 {
class XMLElement;
}

// The attribute's text; when it is missing, logs the error "Missing attribute "<name>" in <element>" and
// throws std::runtime_error with the same text.
char const* requiredAttribute(tinyxml2::XMLElement const* element, char const* name);

// Logs the error "Unreadable attribute <name>="<text>" in <element>".
void logUnreadableAttribute(tinyxml2::XMLElement const* element, char const* name, char const* text);

// The converted text; a conversion that throws is logged as above and its exception passed on.
template <typename Convert>
auto convertAttribute(tinyxml2::XMLElement const* element, char const* name, char const* text,
                      Convert convert) -> decltype(convert(std::string()))
{
    try {
        return convert(std::string(text));
    } catch (...) {
        logUnreadableAttribute(element, name, text);
        throw;
    }
}

// The required attribute, converted.
template <typename Convert>
auto requiredAttribute(tinyxml2::XMLElement const* element, char const* name, Convert convert)
    -> decltype(convert(std::string()))
{
    return convertAttribute(element, name, requiredAttribute(element, name), convert);
}

// The attribute's text, or null when it is missing.
char const* attributeText(tinyxml2::XMLElement const* element, char const* name);

// The attribute converted when present, else the fallback.
template <typename Value, typename Convert>
Value optionalAttribute(tinyxml2::XMLElement const* element, char const* name, Value fallback,
                        Convert convert)
{
    char const* text = attributeText(element, name);
    return text == nullptr ? fallback : Value(convertAttribute(element, name, text, convert));
}
