/*
 * Moves user defined fields, their values and the activity codes between the model and XML. A
 * library element defines fields by uuid, name and type, while a stored value carries only the
 * uuid and its text, so a value can be read only with the library that knows its type. The
 * libraries for codes and code values must therefore be in the manager before loadActivityCodes
 * runs. The three libraries share one layout, and the public functions for them are thin wrappers
 * that pick the element name. udf_data_string and textToUserDefinedValue are the two directions of
 * the value conversion.
 */
#include "projectfile/codeselement.h"

#include <algorithm>
#include <typeinfo>
#include <utility>
#include <vector>

#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <glog/logging.h>
#include <tinyxml2.h>

#include "projectfile/quorvalversion.h"
#include "projectfile/xmlattribute.h"
#include "projectfile/xmlnames.h"
#include "projectfile/xmltext.h"
#include "projectfile/xmlwriter.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/texttrim.h"
#include "model/userdefinedlibrary.h"

namespace {

// The position of a text is the numeric value of its UserDefinedType, since both conversions cast
// between index and enumerator. Reordering one side without the other would give fields the wrong
// type.
char const* const kCodeTypeTexts[] = {"Text", "Date", "Duration", "Percent", "Currency", "Boolean", "Number"};
constexpr int kTypeCount = sizeof kCodeTypeTexts / sizeof kCodeTypeTexts[0];

// Raises the exception a failed boost::lexical_cast raises, so callers meet one kind of error for
// text that does not convert. Being noreturn, it can end a function that has a result to return.
template <typename Target> [[noreturn]] void refuseCodeText()
{
    throw boost::bad_lexical_cast(typeid(std::string), typeid(Target));
}

// Older files wrote the percent sign ("50%", "50 %"); the number before it is read exactly as the current
// form is.
percent_t readPercent(std::string const& text)
{
    std::string number = trimmed(text, kXmlSpace);
    // The second trim is for a space before the sign: "50 %" loses the sign to become "50 " and
    // then "50".
    if (!number.empty() && number.back() == '%')
        number = trimmed(number.substr(0, number.size() - 1), kXmlSpace);
    return textToPercent(number);
}

// Takes an optional sign, any number of leading zeros and a final 0 or 1. "+001" gives true and
// "-0" gives false, while "-1", "2" and "true" are refused.
bool readBoolean(std::string const& text)
{
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        i = 1;
    }
    // Refuses empty text and a lone sign, which also makes sure that text.back() below has a digit
    // position to look at.
    if (i >= text.size())
        refuseCodeText<bool>();
    // Stops one short of the end: each character before the last may only be a leading zero.
    for (; i + 1 < text.size(); ++i) {
        if (text[i] != '0')
            refuseCodeText<bool>();
    }
    char const last = text.back();
    if (last != '0' && (last != '1' || negative))
        refuseCodeText<bool>();
    return last == '1';
}

// Values are held in hashed order; the file lists them by uuid text, which is stable across runs.
std::vector<std::pair<std::string, UserDefinedValue const*>> sortedValues(UserDefinedData const& data)
{
    // Each pair points at a value held by data, so the list must be used up before data changes or
    // goes away.
    std::vector<std::pair<std::string, UserDefinedValue const*>> values;
    values.reserve(data.values().size());
    for (auto const& entry : data.values())
        values.emplace_back(uuidToText(entry.first), &entry.second);
    std::sort(values.begin(), values.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    return values;
}

// Fields keep the library's own order, unlike values, which are sorted. An empty library still
// gives an empty element.
void writeLibrary(XmlWriter& out, char const* name, UserDefinedFieldLibrary const& library)
{
    out.open(name);
    for (UserDefinedField const& field : library) {
        out.open("field");
        out.attribute("uuid", uuidToText(field.id()));
        out.attribute("name", field.name());
        out.attribute("type", userDefinedTypeToText(field.type()));
        out.close();
    }
    out.close();
}

bool constructLibrary(tinyxml2::XMLElement* parent, char const* name, UserDefinedFieldLibrary const& library)
{
    appendWritten(parent, [&](XmlWriter& out) { writeLibrary(out, name, library); });
    return true;
}

// Adds to what the library already holds; a missing element leaves it unchanged and counts as
// success.
bool loadLibrary(tinyxml2::XMLElement const* parent, char const* name, UserDefinedFieldLibrary& library)
{
    tinyxml2::XMLElement const* element = parent->FirstChildElement(name);
    if (element == nullptr)
        return true;
    for (auto const* child = element->FirstChildElement("field"); child != nullptr;
         child = child->NextSiblingElement("field")) {
        std::string const fieldName = requiredAttribute(child, "name");
        UserDefinedType const type = requiredAttribute(child, "type", textToUserDefinedType);
        UserDefinedField field(fieldName, type);
        // The field takes the uuid from the file because stored values refer to it by that uuid
        // alone; under another id they could not be matched to it.
        field.setId(requiredAttribute(child, "uuid", textToUuid));
        // A field the library refuses is logged and skipped, and the result stays true. A missing
        // or unreadable attribute, by contrast, raises and ends the load.
        if (!library.insert(field)) {
            LOG(ERROR) << "Could not load user defined field '" << fieldName << "' ("
                       << uuidToText(field.id()) << ") of type " << userDefinedTypeToText(type);
        }
    }
    return true;
}

// The manager hands its libraries out read-only; they are read into a copy and put back whole.
template <typename Get, typename Set>
bool loadManagerLibrary(tinyxml2::XMLElement const* parent, char const* name, ActivityManager& manager,
                        Get get, Set set)
{
    // Starting from the current library keeps the fields already there. If reading raises, the
    // setter below is not reached and the manager's library stays as it was.
    UserDefinedFieldLibrary library = (manager.*get)();
    bool const result = loadLibrary(parent, name, library);
    (manager.*set)(std::move(library));
    return result;
}

} // namespace

// boost::apply_visitor picks the overload by the kind of value held, so a new kind in
// UserDefinedValue needs an overload here as well as a case in textToUserDefinedValue.
std::string udf_data_string::operator()(std::string const& text) const
{
    return text;
}

std::string udf_data_string::operator()(boost::posix_time::ptime const& time) const
{
    return dateTimeToText(time);
}

std::string udf_data_string::operator()(schedule::BaseSpan const& span) const
{
    return spanToText(span);
}

// percent_t, currency_t and double each have an overload, so they must remain distinct types.
std::string udf_data_string::operator()(percent_t percent) const
{
    return percentToText(percent);
}

std::string udf_data_string::operator()(currency_t amount) const
{
    return moneyToText(amount);
}

// Writes the digits readBoolean accepts; the words "true" and "false" would be refused on reading.
std::string udf_data_string::operator()(bool flag) const
{
    return flag ? "1" : "0";
}

std::string udf_data_string::operator()(double number) const
{
    return realToText(number);
}

std::string userDefinedTypeToText(UserDefinedType type)
{
    auto const index = static_cast<int>(type);
    // A value outside the table gives empty text, which textToUserDefinedType refuses on reading,
    // since no entry is empty.
    return index >= 0 && index < kTypeCount ? kCodeTypeTexts[index] : std::string();
}

// The match is exact, including case: "Duration" gives the enumerator with value 2, while
// "duration" is refused.
UserDefinedType textToUserDefinedType(std::string const& text)
{
    for (int index = 0; index < kTypeCount; ++index) {
        if (text == kCodeTypeTexts[index])
            return static_cast<UserDefinedType>(index);
    }
    refuseCodeText<UserDefinedType>();
}

UserDefinedValue textToUserDefinedValue(std::string const& text, UserDefinedType type)
{
    // Percent and currency text is trimmed before conversion; the other kinds get the text as it
    // stands. So " 1" is refused as a Boolean, because the leading space is neither a sign nor a
    // zero.
    switch (type) {
    case UserDefinedType::Text:
        return text;
    case UserDefinedType::Date:
        return textToDateTime(text);
    case UserDefinedType::Duration:
        return textToSpan(text);
    case UserDefinedType::Percent:
        return readPercent(text);
    case UserDefinedType::Currency:
        return textToMoney(trimmed(text, kXmlSpace));
    case UserDefinedType::Boolean:
        return readBoolean(text);
    case UserDefinedType::Number:
        return textToReal(text);
    }
    // Reached only when type holds none of the enumerators above.
    refuseCodeText<UserDefinedValue>();
}

// Writes the element even when there are no values; writeActivityCodes checks for that before it
// calls.
void writeUserDefinedValues(XmlWriter& out, UserDefinedData const& data)
{
    out.open("user_defined");
    for (auto const& [uuid, value] : sortedValues(data)) {
        out.open("field");
        out.attribute("uuid", uuid);
        out.attribute("data", boost::apply_visitor(udf_data_string(), *value));
        out.close();
    }
    out.close();
}

tinyxml2::XMLElement* constructUserDefinedValues(tinyxml2::XMLElement* parent, UserDefinedData const& data)
{
    appendWritten(parent, [&](XmlWriter& out) { writeUserDefinedValues(out, data); });
    // The parent may already have a `user_defined` element, so the last one is taken as the one
    // just appended.
    return parent->LastChildElement("user_defined");
}

// Calls set once per value as it is read, so values before an unreadable one have already been
// handed over when the exception leaves.
void loadUserDefinedValues(tinyxml2::XMLElement const* list, UserDefinedFieldLibrary const& library,
                           std::function<void(boost::uuids::uuid const&, UserDefinedValue const&)> const& set)
{
    for (auto const* field = list->FirstChildElement("field"); field != nullptr;
         field = field->NextSiblingElement("field")) {
        char const* uuidText = requiredAttribute(field, "uuid");
        boost::uuids::uuid const uuid = convertAttribute(field, "uuid", uuidText, textToUuid);
        UserDefinedField const* known = library.findById(uuid);
        // Without the field's type the text cannot be converted, so the value is dropped with a
        // logged line and the rest are still read.
        if (known == nullptr) {
            LOG(ERROR) << "Could not lookup User Defined Field '" << uuidText << "'";
            continue;
        }
        UserDefinedType const type = known->type();
        set(uuid, requiredAttribute(field, "data", [type](std::string const& text) {
                return textToUserDefinedValue(text, type);
            }));
    }
}

void writeUserDefined(XmlWriter& out, UserDefinedFieldLibrary const& library)
{
    writeLibrary(out, "user_defined", library);
}

bool constructUserDefined(tinyxml2::XMLElement* parent, UserDefinedFieldLibrary const& library)
{
    return constructLibrary(parent, "user_defined", library);
}

bool constructCodesUserDefined(tinyxml2::XMLElement* parent, UserDefinedFieldLibrary const& library)
{
    return constructLibrary(parent, "codes_user_defined", library);
}

bool constructCodeValuesUserDefined(tinyxml2::XMLElement* parent, UserDefinedFieldLibrary const& library)
{
    return constructLibrary(parent, "code_values_user_defined", library);
}

bool constructUserDefined(tinyxml2::XMLElement* parent, ActivityManager const& manager)
{
    return constructUserDefined(parent, manager.getUserDefinedFieldsLibrary());
}

bool constructCodesUserDefined(tinyxml2::XMLElement* parent, ActivityManager const& manager)
{
    return constructCodesUserDefined(parent, manager.getCodesUserDefinedFieldsLibrary());
}

bool constructCodeValuesUserDefined(tinyxml2::XMLElement* parent, ActivityManager const& manager)
{
    return constructCodeValuesUserDefined(parent, manager.getCodeValuesUserDefinedFieldsLibrary());
}

// The element names here must match those the three load functions below look for.
void writeUserDefinedLibraries(XmlWriter& out, ActivityManager const& manager)
{
    writeLibrary(out, "user_defined", manager.getUserDefinedFieldsLibrary());
    writeLibrary(out, "codes_user_defined", manager.getCodesUserDefinedFieldsLibrary());
    writeLibrary(out, "code_values_user_defined", manager.getCodeValuesUserDefinedFieldsLibrary());
}

// The version is not consulted: library elements are read the same way for files of any version.
bool loadUserDefinedLibrary(tinyxml2::XMLElement const* parent, QuorvalVersion const&,
                            UserDefinedFieldLibrary& library)
{
    return loadLibrary(parent, "user_defined", library);
}

bool loadCodesUserDefinedLibrary(tinyxml2::XMLElement const* parent, QuorvalVersion const&,
                                 UserDefinedFieldLibrary& library)
{
    return loadLibrary(parent, "codes_user_defined", library);
}

bool loadCodeValuesUserDefinedLibrary(tinyxml2::XMLElement const* parent, QuorvalVersion const&,
                                      UserDefinedFieldLibrary& library)
{
    return loadLibrary(parent, "code_values_user_defined", library);
}

bool loadUserDefined(tinyxml2::XMLElement const* parent, QuorvalVersion const&, ActivityManager& manager)
{
    // The getter and setter must belong to the same library; a mixed pair would copy one library
    // over another.
    return loadManagerLibrary(parent, "user_defined", manager, &ActivityManager::getUserDefinedFieldsLibrary,
                              &ActivityManager::setUserDefinedFieldsLibrary);
}

bool loadCodesUserDefined(tinyxml2::XMLElement const* parent, QuorvalVersion const&, ActivityManager& manager)
{
    return loadManagerLibrary(parent, "codes_user_defined", manager,
                              &ActivityManager::getCodesUserDefinedFieldsLibrary,
                              &ActivityManager::setCodesUserDefinedFieldsLibrary);
}

bool loadCodeValuesUserDefined(tinyxml2::XMLElement const* parent, QuorvalVersion const&,
                               ActivityManager& manager)
{
    return loadManagerLibrary(parent, "code_values_user_defined", manager,
                              &ActivityManager::getCodeValuesUserDefinedFieldsLibrary,
                              &ActivityManager::setCodeValuesUserDefinedFieldsLibrary);
}

void writeActivityCodes(XmlWriter& out, ActivityManager const& manager)
{
    out.open("activity_codes");
    for (auto const& code : manager.getActivityCodes()) {
        out.open("code");
        out.attribute("name", code->getCode());
        for (wxString const& value : code->getValues()) {
            // These two values are not written, and loadActivityCodes in turn skips reserved
            // values it finds in a file.
            if (value == ActivityCode::s_noneString || value == ActivityCode::s_unassignedString)
                continue;
            out.open("value");
            out.attribute("name", value);
            UserDefinedData const& data = code->getUserDefinedValueData(value);
            if (!data.values().empty())
                writeUserDefinedValues(out, data);
            out.close();
        }
        // The code's own values stand directly under `code`, those of a value under its `value`
        // element. Both use the name `user_defined`, so only the parent tells them apart.
        if (!code->getUserDefinedData().values().empty())
            writeUserDefinedValues(out, code->getUserDefinedData());
        out.close();
    }
    out.close();
}

bool constructActivityCodes(tinyxml2::XMLElement* storepointElement, ActivityManager const& manager)
{
    appendWritten(storepointElement, [&](XmlWriter& out) { writeActivityCodes(out, manager); });
    return true;
}

bool loadActivityCodes(tinyxml2::XMLElement const* storepointElement, QuorvalVersion const& version,
                       ActivityManager& manager)
{
    // Tested before anything is cleared, so a refused file leaves the manager's codes in place.
    if (version < "0.25") {
        LOG(ERROR) << "<activity_codes> not loaded";
        return false;
    }
    // Comes before the search for the element, so a storepoint without codes ends up with none and
    // not with the earlier ones.
    manager.clearActivityCodes();
    tinyxml2::XMLElement const* codes = firstElement(storepointElement, "activity_codes", "activitycodes");
    if (codes == nullptr)
        return true;
    // A field missing from these libraries makes loadUserDefinedValues drop its values, so they
    // have to be loaded first.
    UserDefinedFieldLibrary const& codeLibrary = manager.getCodesUserDefinedFieldsLibrary();
    UserDefinedFieldLibrary const& valueLibrary = manager.getCodeValuesUserDefinedFieldsLibrary();
    for (auto const* element = codes->FirstChildElement("code"); element != nullptr;
         element = element->NextSiblingElement("code")) {
        char const* nameText = firstAttribute(element, "name", "code");
        // Called only when both names are missing, to log and raise under the current name.
        if (nameText == nullptr)
            nameText = requiredAttribute(element, "name");
        wxString const name = wxString::FromUTF8(nameText);
        // A second element of a name already read adds its values to the first code of that name.
        manager.addNewCode(name);
        for (auto const* value = element->FirstChildElement("value"); value != nullptr;
             value = value->NextSiblingElement("value")) {
            char const* valueText = value->Attribute("name");
            wxString const valueName = valueText ? wxString::FromUTF8(valueText) : wxString();
            if (ActivityCode::isReservedValue(valueName))
                continue;
            // When the manager does not add the value, its user defined values are passed over as
            // well.
            if (!manager.addNewValue(name, valueName))
                continue;
            tinyxml2::XMLElement const* list = value->FirstChildElement("user_defined");
            if (list == nullptr)
                continue;
            // Works on a copy that is put back below. It is fetched after addNewValue so that it
            // contains the new value; putting back an older copy would lose it.
            ActivityCode code = manager.getActCode(name);
            loadUserDefinedValues(
                list, valueLibrary,
                [&code, &valueName](boost::uuids::uuid const& field, UserDefinedValue const& data) {
                    code.setUserDefinedValueData(valueName, field, data);
                });
            manager.setActCode(code);
        }
        // Handled after the loop, with a fresh copy, so that the values added above and their data
        // are kept when the code is put back.
        if (tinyxml2::XMLElement const* list = element->FirstChildElement("user_defined")) {
            ActivityCode code = manager.getActCode(name);
            loadUserDefinedValues(list, codeLibrary,
                                  [&code](boost::uuids::uuid const& field, UserDefinedValue const& data) {
                                      code.setUserDefinedData(field, data);
                                  });
            manager.setActCode(code);
        }
    }
    return true;
}
