/*
 * Carries user-defined fields into the file and back. kHeldTypes serves both ways: type_name_fn
 * and logical_data_type_fn describe a field from it, and userFieldTypeOf finds the type again from
 * those two texts. For a value, date_fn, number_fn and text_fn each fill their column only when
 * the activity's value is of a kind they write, so at most one of the three holds text. On the way
 * back, readUserFieldValue reads the one text that belongs to the type and throws if it does not
 * fit.
 */
#include "exchange/xer/xeruserfields.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <stdexcept>

#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <boost/variant/get.hpp>

#include "model/activity.h"
#include "projectfile/xmltext.h"

namespace xer {

namespace {

// How a field of each type goes into the file. Primavera has no percent and no yes-or-no field: they go as a
// number (the percentage) and a text ("Yes", "No"), and the field's internal name, which Primavera shows
// nobody, keeps what they were for the way back.
struct HeldType {
    UserDefinedType type;
    char const* logicalDataType;
    char const* namePrefix;
};

// Percent shares its data type with Number, and Boolean shares its with Text, so only the prefix
// tells them apart on reading. If a prefix changes, fields in files already written come back as
// plain numbers or texts. Duration has no entry, so holdsUserFieldType is false for it.
HeldType const kHeldTypes[] = {
    {UserDefinedType::Text, "FT_TEXT", "user_field_"},
    {UserDefinedType::Date, "FT_START_DATE", "user_field_"},
    {UserDefinedType::Percent, "FT_FLOAT_2_DECIMALS", "quorval_percent_"},
    {UserDefinedType::Currency, "FT_MONEY", "user_field_"},
    {UserDefinedType::Boolean, "FT_TEXT", "quorval_flag_"},
    {UserDefinedType::Number, "FT_FLOAT_2_DECIMALS", "user_field_"},
};

// Null for a type without an entry; the column functions then fall back to "user_field_" and
// FT_TEXT.
HeldType const* heldType(UserDefinedType type)
{
    for (HeldType const& held : kHeldTypes)
        if (held.type == type)
            return &held;
    return nullptr;
}

bool startsWith(std::string const& text, char const* prefix)
{
    // Searching backwards from position 0 can match at the start only, so the rest of the text is
    // not scanned.
    return text.rfind(prefix, 0) == 0;
}

std::string lower(std::string text)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The amount in units with its thousandths, no more digits than it needs: 1234567 thousandths give 1234.567.
std::string moneyText(currency_t amount)
{
    std::int64_t const value = amount.value();
    // Negated as unsigned, because the lowest 64-bit value has no positive counterpart in the
    // signed type.
    std::uint64_t const magnitude =
        value < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // The sign is written separately since dividing loses it for small amounts: -500 thousandths
    // give 0 units, yet the text must be "-0.5".
    std::string text = (value < 0 ? "-" : "") + std::to_string(magnitude / 1000);
    // Adding 1000 and cutting off the first digit keeps leading zeros: for 1050 thousandths the
    // rest 50 becomes "1050", then "050", and without its last zero "05", giving "1.05".
    std::string fraction = std::to_string(1000 + magnitude % 1000).substr(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return fraction.empty() ? text : text + "." + fraction;
}

// Upper and lower case count the same, but spaces are not trimmed. Any other word throws, and
// readUserFieldValue replaces that error with its own.
bool readFlag(std::string const& text)
{
    std::string const word = lower(text);
    if (word == "yes" || word == "y" || word == "true" || word == "1")
        return true;
    if (word == "no" || word == "n" || word == "false" || word == "0")
        return false;
    throw std::runtime_error("not yes or no");
}

// The result points into the caller's optional, so it lasts only as long as that variable. It is
// null when the row lacks an activity or a field, or the activity has no value; boost::get passes
// a null pointer on as null, so the callers need no test.
UserDefinedValue const* valueOf(Row const& row, boost::optional<UserDefinedValue>& value)
{
    value = row.m_activity && row.m_userField ? row.m_activity->userDefinedData(row.m_userField->id())
                                              : boost::none;
    return value.get_ptr();
}

std::string type_id_fn(Row const& row)
{
    return std::to_string(row.m_registry->id(row.m_userField));
}
std::string table_name_fn(Row const&)
{
    return "TASK";
}
std::string type_name_fn(Row const& row)
{
    HeldType const* const held = heldType(row.m_userField->type());
    // The registry's number keeps the names of fields of one type apart: a text field numbered 12
    // becomes "user_field_12". The name the user sees goes out through type_label_fn.
    return std::string(held ? held->namePrefix : "user_field_") + type_id_fn(row);
}
std::string type_label_fn(Row const& row)
{
    return row.m_userField->name();
}
std::string logical_data_type_fn(Row const& row)
{
    HeldType const* const held = heldType(row.m_userField->type());
    return held ? held->logicalDataType : "FT_TEXT";
}
std::string no_fn(Row const&)
{
    return "N";
}
std::string empty_fn(Row const&)
{
    return std::string();
}
std::string foreign_id_fn(Row const& row)
{
    return std::to_string(row.m_registry->id(row.m_activity));
}
std::string date_fn(Row const& row)
{
    boost::optional<UserDefinedValue> value;
    auto const* time = boost::get<boost::posix_time::ptime>(valueOf(row, value));
    return time ? date_str(*time, true) : std::string();
}
std::string number_fn(Row const& row)
{
    boost::optional<UserDefinedValue> value;
    UserDefinedValue const* const held = valueOf(row, value);
    if (auto const* number = boost::get<double>(held))
        return realToText(*number);
    if (auto const* percent = boost::get<percent_t>(held))
        return percentToText(*percent);
    if (auto const* amount = boost::get<currency_t>(held))
        return moneyText(*amount);
    return std::string();
}
std::string text_fn(Row const& row)
{
    boost::optional<UserDefinedValue> value;
    UserDefinedValue const* const held = valueOf(row, value);
    if (auto const* text = boost::get<std::string>(held))
        return *text;
    if (auto const* flag = boost::get<bool>(held))
        return *flag ? "Yes" : "No";
    return std::string();
}

} // namespace

bool holdsUserFieldType(UserDefinedType type)
{
    return heldType(type) != nullptr;
}

unsigned heldUserFieldTypes()
{
    unsigned bits = 0;
    // A type's bit is the one at its enumerator's number, so a test of the mask has to shift in
    // the same way, and enumerators must stay below the width of unsigned.
    for (HeldType const& held : kHeldTypes)
        bits |= 1u << static_cast<int>(held.type);
    return bits;
}

// A special prefix counts only together with its own data type; "user_field_" is left out of the
// loop because it says nothing about the type. A data type not listed gives none.
boost::optional<UserDefinedType> userFieldTypeOf(std::string const& logicalDataType,
                                                 std::string const& typeName)
{
    // A field this program wrote comes back as what it was; any other by the kind Primavera gives it.
    for (HeldType const& held : kHeldTypes)
        if (logicalDataType == held.logicalDataType && held.namePrefix != std::string("user_field_") &&
            startsWith(typeName, held.namePrefix))
            return held.type;
    if (logicalDataType == "FT_TEXT")
        return UserDefinedType::Text;
    // Start and end dates both become Date, which is written as FT_START_DATE, so an end date
    // field changes its data type when exported again.
    if (logicalDataType == "FT_START_DATE" || logicalDataType == "FT_END_DATE")
        return UserDefinedType::Date;
    if (logicalDataType == "FT_MONEY")
        return UserDefinedType::Currency;
    if (logicalDataType == "FT_FLOAT_2_DECIMALS" || logicalDataType == "FT_INT")
        return UserDefinedType::Number;
    return boost::none;
}

// An empty text means that the activity has no value and gives none; a text that cannot be read
// throws. Only the text for the type counts: a Number field with an empty number gives none even
// if the other texts are filled.
boost::optional<UserDefinedValue> readUserFieldValue(UserDefinedType type, std::string const& date,
                                                     std::string const& number, std::string const& text)
{
    try {
        switch (type) {
        case UserDefinedType::Text:
            return text.empty() ? boost::none : boost::make_optional(UserDefinedValue(text));
        case UserDefinedType::Boolean:
            return text.empty() ? boost::none : boost::make_optional(UserDefinedValue(readFlag(text)));
        case UserDefinedType::Date:
            return date.empty() ? boost::none : boost::make_optional(UserDefinedValue(date_from_str(date)));
        case UserDefinedType::Number:
            return number.empty() ? boost::none : boost::make_optional(UserDefinedValue(textToReal(number)));
        case UserDefinedType::Percent:
            return number.empty() ? boost::none
                                  : boost::make_optional(UserDefinedValue(textToPercent(number)));
        case UserDefinedType::Currency:
            return number.empty() ? boost::none : boost::make_optional(UserDefinedValue(textToMoney(number)));
        // A duration has no column to be read from, so it ends in the error below even when the
        // texts are empty.
        case UserDefinedType::Duration:
            break;
        }
    } catch (boost::bad_lexical_cast const&) {
    } catch (std::out_of_range const&) {
    } catch (std::runtime_error const&) {
    }
    throw std::runtime_error("not a value of the field's type");
}

namespace udf {
Column const TypeId("udf_type_id", &type_id_fn, Column::UserField);
Column const TableName("table_name", &table_name_fn, Column::None);
Column const TypeName("udf_type_name", &type_name_fn, Column::UserField);
Column const TypeLabel("udf_type_label", &type_label_fn, Column::UserField);
Column const LogicalDataType("logical_data_type", &logical_data_type_fn, Column::UserField);
Column const SuperFlag("super_flag", &no_fn, Column::None);
Column const IndicatorExpression("indicator_expression", &empty_fn, Column::None);
Column const SummaryIndicatorExpression("summary_indicator_expression", &empty_fn, Column::None);
Column const ForeignId("fk_id", &foreign_id_fn, Column::Activity);
Column const ProjectId("proj_id", &project_id_text, Column::Project);
// The three value columns need both objects, the activity that holds the value and the field whose
// id finds it, hence the combined mask.
Column const Date("udf_date", &date_fn, Column::Activity | Column::UserField);
Column const Number("udf_number", &number_fn, Column::Activity | Column::UserField);
Column const Text("udf_text", &text_fn, Column::Activity | Column::UserField);
Column const CodeId("udf_code_id", &empty_fn, Column::None);
} // namespace udf

} // namespace xer
