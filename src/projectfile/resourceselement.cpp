#include "projectfile/resourceselement.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>

#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <glog/logging.h>
#include <tinyxml2.h>

#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "projectfile/quorvalversion.h"
#include "projectfile/xmlattribute.h"
#include "projectfile/xmltext.h"
#include "projectfile/xmlwriter.h"

namespace {

std::string resourceUtf8(wxString const& text)
{
    return text.utf8_string();
}

wxString textAttribute(tinyxml2::XMLElement const* element, char const* name)
{
    char const* text = element->Attribute(name);
    return text ? wxString::FromUTF8(text) : wxString();
}

template <typename Value> std::string resourceWordOf(Value value)
{
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os << value;
    return os.str();
}

// The model's stream input reads one word and throws for an unknown one; whatever follows that word would
// be dropped without a trace, so a text with more in it is refused here.
template <typename Value> Value wordToValue(std::string const& text)
{
    std::istringstream is(text);
    is.imbue(std::locale::classic());
    Value value{};
    is >> value;
    if (!is || is.peek() != std::istringstream::traits_type::eof())
        throw boost::bad_lexical_cast(typeid(std::string), typeid(Value));
    return value;
}

bool activityIdLess(ResourceAssignment const& a, ResourceAssignment const& b)
{
    // The natural order of the parts each activity keeps (no splitting per comparison); it holds "A01" and
    // "A1" equal, and the plain text keeps even those apart.
    Activity const* activityA = a.activity();
    Activity const* activityB = b.activity();
    if (activityA->getIdComponents() < activityB->getIdComponents())
        return true;
    if (activityB->getIdComponents() < activityA->getIdComponents())
        return false;
    return activityA->getId() < activityB->getId();
}

void writeAssignment(XmlWriter& out, ResourceAssignment const& assignment)
{
    out.open("assignment");
    out.attribute("activity", assignment.activity()->getId());
    // The words directly: a string stream per assignment cost more than the rest of the element. A value
    // without a word goes to the stream output, which refuses it.
    char const* const fixed = fixedTypeWord(assignment.fixedType());
    out.attribute("fixedfield", fixed ? fixed : resourceWordOf(assignment.fixedType()));
    out.attribute("allocation", realToText(assignment.allocation()));
    char const* const accrual = accrualWord(assignment.accrual());
    out.attribute("accrueat", accrual ? accrual : resourceWordOf(assignment.accrual()));
    out.close();
}

// The resource's assignments that are written, in the natural order of their activity IDs.
ResourceLibrary::Assignments writtenAssignments(ResourceLibrary const& library,
                                                std::shared_ptr<Resource> const& resource,
                                                std::function<bool(Activity const*)> const& takes)
{
    // The library keeps assignments in the order they were made; the file must not depend on that.
    ResourceLibrary::Assignments assignments = library.assignments(resource);
    assignments.erase(std::remove_if(assignments.begin(), assignments.end(),
                                     [&takes](ResourceAssignment const& a) {
                                         return a.activity() == nullptr || (takes && !takes(a.activity()));
                                     }),
                      assignments.end());
    // Most libraries already hold them in activity order: checked in one pass before a sort is paid for.
    if (!std::is_sorted(assignments.begin(), assignments.end(), activityIdLess))
        std::stable_sort(assignments.begin(), assignments.end(), activityIdLess);
    return assignments;
}

void writeResource(XmlWriter& out, std::shared_ptr<Resource> const& resource,
                   ResourceLibrary::Assignments const& assignments)
{
    out.open("resource");
    out.attribute("name", resource->getName());
    out.attribute("uuid", uuidToText(resource->getUuid()));
    out.attribute("type", resourceWordOf(resource->getType()));
    out.attribute("unitslabel", resource->getUnitsLabel());
    out.attribute("maximum", realToText(resource->getMaximum()));
    out.attribute("monetarybase", baseUnitToText(resource->getMonetaryBase()));
    out.attribute("unitsperbase", std::to_string(resource->wholeUnitsPerBase()));
    out.attribute("monetaryrate", moneyToText(resource->getRate()));
    out.attribute("monetarycostperuse", moneyToText(resource->getCostPerUse()));
    for (ResourceAssignment const& assignment : assignments)
        writeAssignment(out, assignment);
    out.close();
}

void writeResource(XmlWriter& out, ResourceLibrary const& library, std::shared_ptr<Resource> const& resource)
{
    writeResource(out, resource, writtenAssignments(library, resource, {}));
}

void loadAssignments(tinyxml2::XMLElement const* resourceElement, ResourceLibrary& library,
                     std::shared_ptr<Resource> const& resource, ActivityExtractor const& extractor)
{
    for (auto const* element = resourceElement->FirstChildElement("assignment"); element != nullptr;
         element = element->NextSiblingElement()) {
        wxString const id = textAttribute(element, "activity");
        Activity const* activity = extractor.find(id);
        if (activity == nullptr) {
            LOG(WARNING) << "Assignment of resource \"" << resourceUtf8(resource->getName())
                         << "\" to unknown activity \"" << resourceUtf8(id) << "\" not loaded";
            continue;
        }
        auto const fixed =
            requiredAttribute(element, "fixedfield", wordToValue<ResourceAssignment::FixedType>);
        double const allocation = requiredAttribute(element, "allocation", textToReal);
        auto const accrual =
            requiredAttribute(element, "accrueat", wordToValue<ResourceAssignment::AccrueAt>);
        // A second assignment of the same pair is refused there.
        library.addAssignment(ResourceAssignment(activity, resource, fixed, allocation, accrual));
    }
}

void loadResource(tinyxml2::XMLElement const* element, ResourceLibrary& library,
                  ActivityExtractor const& extractor, LegacyResourceUuids& legacyUuids)
{
    wxString const name = textAttribute(element, "name");
    wxString const unitsLabel = textAttribute(element, "unitslabel");
    auto const type = requiredAttribute(element, "type", wordToValue<Resource::Type>);
    double const maximum = requiredAttribute(element, "maximum", textToReal);
    double const unitsPerBase = requiredAttribute(element, "unitsperbase", textToReal);
    schedule::BaseUnit const base =
        optionalAttribute(element, "monetarybase", schedule::Hours, textToBaseUnit);
    // Read to the exact thousandth: a product with 1000 truncated toward zero turned 0.256 into 0.255.
    currency_t const rate = requiredAttribute(element, "monetaryrate", textToMoney);
    currency_t const costPerUse = requiredAttribute(element, "monetarycostperuse", textToMoney);

    auto resource =
        std::make_shared<Resource>(name, type, unitsLabel, maximum, base, unitsPerBase, rate, costPerUse);
    if (char const* uuid = attributeText(element, "uuid")) {
        resource->setUuid(convertAttribute(element, "uuid", uuid, textToUuid));
    } else {
        auto const known = legacyUuids.find(name);
        if (known != legacyUuids.end())
            resource->setUuid(known->second);
        else
            legacyUuids.emplace(name, resource->getUuid());
    }

    if (!library.addResource(resource)) {
        // Their resource is not in the library; assignments to it would point at nothing the user can see.
        LOG(ERROR) << "Assignments of refused resource \"" << resourceUtf8(name) << "\" not loaded";
        return;
    }
    loadAssignments(element, library, resource, extractor);
}

} // namespace

Activity const* ActivityManagerExtractor::find(wxString const& id) const
{
    boost::optional<Activity const*> const found = m_manager.getActivityPtr(id);
    return found ? *found : nullptr;
}

void writeResources(XmlWriter& out, ResourceLibrary const& library)
{
    out.open("resources");
    for (std::shared_ptr<Resource> const& resource : library.resources())
        writeResource(out, library, resource);
    out.close();
}

void writeResources(XmlWriter& out, ResourceLibrary const& library,
                    std::function<bool(Activity const*)> const& takes)
{
    out.open("resources");
    for (std::shared_ptr<Resource> const& resource : library.resources()) {
        ResourceLibrary::Assignments const assignments = writtenAssignments(library, resource, takes);
        if (!assignments.empty())
            writeResource(out, resource, assignments);
    }
    out.close();
}

bool constructResources(tinyxml2::XMLElement* parent, ResourceLibrary const& library)
{
    appendWritten(parent, [&](XmlWriter& out) { writeResources(out, library); });
    return true;
}

bool constructResources(tinyxml2::XMLElement* parent, ActivityManager const& manager)
{
    return constructResources(parent, manager.resourceLibrary());
}

bool loadResources(tinyxml2::XMLElement const* parent, QuorvalVersion const& version,
                   ResourceLibrary& library, ActivityExtractor const& extractor,
                   LegacyResourceUuids& legacyUuids, ElementChildren const& children)
{
    if (version < "0.50")
        return true;
    tinyxml2::XMLElement const* list = parent->FirstChildElement("resources");
    if (list == nullptr || !children.any(*list))
        return true;
    // From the first resource on, every element that follows is read as one.
    bool reached = false;
    children.forEach(*list, nullptr, [&](tinyxml2::XMLElement const& element) {
        reached = reached || std::strcmp(element.Name(), "resource") == 0;
        if (reached)
            loadResource(&element, library, extractor, legacyUuids);
    });
    return true;
}

bool loadResources(tinyxml2::XMLElement const* parent, QuorvalVersion const& version,
                   ActivityManager& manager, LegacyResourceUuids& legacyUuids,
                   ElementChildren const& children)
{
    ActivityManagerExtractor const extractor(manager);
    return loadResources(parent, version, manager.resourceLibrary(), extractor, legacyUuids, children);
}
