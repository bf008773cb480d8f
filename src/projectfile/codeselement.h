#pragma once

// Activity codes with their values, the three libraries of user-defined fields (for activities, codes and
// code values), and the value lists in which activities, codes and code values keep their user-defined
// data. The clipboard's bundle uses the activity library and the value lists as well.

#include <functional>
#include <string>

#include <boost/uuid/uuid.hpp>
#include <boost/variant/static_visitor.hpp>

#include "model/userdefined.h"

class ActivityManager;
class QuorvalVersion;
class UserDefinedFieldLibrary;
class XmlWriter;

namespace tinyxml2 {
class XMLElement;
}

// The text a user-defined value is stored as, chosen by the value's own kind. Percentages and money take
// the project file's lossless forms (fraction x 100 and amount in units, 17 significant digits), which
// the reader takes together with the older "50%" and "7.50" texts.
struct udf_data_string : boost::static_visitor<std::string> {
    std::string operator()(std::string const& text) const;
    std::string operator()(boost::posix_time::ptime const& time) const;
    std::string operator()(schedule::BaseSpan const& span) const;
    std::string operator()(percent_t percent) const;
    std::string operator()(currency_t amount) const;
    std::string operator()(bool flag) const;
    std::string operator()(double number) const;
};

// "Text", "Date", "Duration", "Percent", "Currency", "Boolean", "Number"; the reader takes these exactly
// and throws boost::bad_lexical_cast for any other word.
std::string userDefinedTypeToText(UserDefinedType type);
UserDefinedType textToUserDefinedType(std::string const& text);

// Reads a stored value by the type of its field. A Boolean is "1" or "0" after any number of zeros and an
// optional "+" ("-" only before a final "0"). Throws boost::bad_lexical_cast, or std::out_of_range for an
// impossible date, when the text does not convert.
UserDefinedValue textToUserDefinedValue(std::string const& text, UserDefinedType type);

// Writes a `user_defined` element with one `field` (uuid, data) per value, ordered by the field's uuid
// text so that the same values always give the same bytes.
void writeUserDefinedValues(XmlWriter& out, UserDefinedData const& data);
// The same appended to the parent; returns the element.
tinyxml2::XMLElement* constructUserDefinedValues(tinyxml2::XMLElement* parent, UserDefinedData const& data);

// Reads the `field` children of a value list, typed by the library, and hands each value to the setter. A
// uuid that the library does not hold is logged ("Could not lookup User Defined Field '<uuid>'") and
// skipped; a missing attribute or a text that does not convert is logged and thrown.
void loadUserDefinedValues(
    tinyxml2::XMLElement const* list, UserDefinedFieldLibrary const& library,
    std::function<void(boost::uuids::uuid const&, UserDefinedValue const&)> const& set);

// Writes `user_defined` with one `field` (uuid, name, type) per field of the library, in its order.
void writeUserDefined(XmlWriter& out, UserDefinedFieldLibrary const& library);
// Append `user_defined`, `codes_user_defined` and `code_values_user_defined` with one `field` (uuid, name,
// type) per field of the library, in the library's order.
bool constructUserDefined(tinyxml2::XMLElement* parent, UserDefinedFieldLibrary const& library);
bool constructCodesUserDefined(tinyxml2::XMLElement* parent, UserDefinedFieldLibrary const& library);
bool constructCodeValuesUserDefined(tinyxml2::XMLElement* parent, UserDefinedFieldLibrary const& library);
// The manager's activity, code and code-value libraries.
bool constructUserDefined(tinyxml2::XMLElement* parent, ActivityManager const& manager);
bool constructCodesUserDefined(tinyxml2::XMLElement* parent, ActivityManager const& manager);
bool constructCodeValuesUserDefined(tinyxml2::XMLElement* parent, ActivityManager const& manager);
// All three, in that order.
void writeUserDefinedLibraries(XmlWriter& out, ActivityManager const& manager);

// Add the fields of the parent's library element to the library; without that element nothing changes. A
// field whose uuid or name the library holds already is logged and dropped. A missing attribute, an
// unknown type word or a malformed uuid is logged and thrown (the version is not consulted: the clipboard
// passes none). True otherwise.
bool loadUserDefinedLibrary(tinyxml2::XMLElement const* parent, QuorvalVersion const& version,
                            UserDefinedFieldLibrary& library);
bool loadCodesUserDefinedLibrary(tinyxml2::XMLElement const* parent, QuorvalVersion const& version,
                                 UserDefinedFieldLibrary& library);
bool loadCodeValuesUserDefinedLibrary(tinyxml2::XMLElement const* parent, QuorvalVersion const& version,
                                      UserDefinedFieldLibrary& library);
// The same into the manager's libraries.
bool loadUserDefined(tinyxml2::XMLElement const* parent, QuorvalVersion const& version,
                     ActivityManager& manager);
bool loadCodesUserDefined(tinyxml2::XMLElement const* parent, QuorvalVersion const& version,
                          ActivityManager& manager);
bool loadCodeValuesUserDefined(tinyxml2::XMLElement const* parent, QuorvalVersion const& version,
                               ActivityManager& manager);

// Writes `activity_codes`: each code in the manager's order with its values (the reserved "<none>" and
// "<unassigned>" never written), each value's user-defined data, then the code's own.
void writeActivityCodes(XmlWriter& out, ActivityManager const& manager);
bool constructActivityCodes(tinyxml2::XMLElement* storepointElement, ActivityManager const& manager);

// Replaces the manager's codes with those of the element (code assignments are left alone). The libraries
// must be read first: they type the values. False, with the error "<activity_codes> not loaded", for
// versions below "0.25"; a value text that does not convert is logged and thrown.
bool loadActivityCodes(tinyxml2::XMLElement const* storepointElement, QuorvalVersion const& version,
                       ActivityManager& manager);
