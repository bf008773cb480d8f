/*
 * Fetches attribute text through tinyxml2 and words the logged errors; the converting templates in
 * the header build on these functions.
 */
#include "projectfile/xmlattribute.h"

#include <stdexcept>

#include <glog/logging.h>
#include <tinyxml2.h>

// The pointer returned belongs to the element's attribute, so it must not be used after the
// document is gone or the attribute changes.
char const* requiredAttribute(tinyxml2::XMLElement const* element, char const* name)
{
    if (char const* text = element->Attribute(name))
        return text;
    std::string const reason = std::string("Missing attribute \"") + name + "\" in <" + element->Name() + ">";
    LOG(ERROR) << reason;
    throw std::runtime_error(reason);
}

void logUnreadableAttribute(tinyxml2::XMLElement const* element, char const* name, char const* text)
{
    LOG(ERROR) << "Unreadable attribute " << name << "=\"" << text << "\" in <" << element->Name() << ">";
}

char const* attributeText(tinyxml2::XMLElement const* element, char const* name)
{
    return element->Attribute(name);
}
