#include "exchange/taskcustomfields.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "prjconv/prjconv/records.h"
#include "prjconv/prjconv/xml_import.h"

namespace qvlimp {

namespace {

// The custom field families of a task, by the start of a field's name; the number after it makes the field.
char const* const kFamilies[] = {"Text",  "Number", "Cost", "Duration",    "Start",
                                 "Finish", "Date",  "Flag", "Outline Code"};

// The family of a custom field's name ("Number" of "Number3"), empty for any other name. Asked for every
// extra field of every task of a file: it neither allocates nor looks further than the name's last character
// for the names of a file's other extra fields, none of which ends in a digit.
std::string_view familyOf(std::string_view field)
{
    if (field.empty() || !std::isdigit(static_cast<unsigned char>(field.back())))
        return std::string_view();
    for (std::string_view const family : kFamilies) {
        if (field.size() > family.size() && field.compare(0, family.size(), family) == 0 &&
            std::all_of(field.begin() + static_cast<std::ptrdiff_t>(family.size()), field.end(),
                        [](unsigned char c) { return std::isdigit(c) != 0; }))
            return family;
    }
    return std::string_view();
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool holdsSomething(std::string const& field, std::string const& value)
{
    if (value.empty())
        return false;
    std::string_view const family = familyOf(field);
    if (family == "Flag") {
        std::string const word = lower(value);
        return word == "yes" || word == "1" || word == "true";
    }
    if (family == "Number" || family == "Cost" || family == "Duration") {
        // Zero in whatever form the file writes it ("0", "$0.00", "0d", "PT0H0M0S").
        bool const digits =
            std::any_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); });
        bool const nonZero =
            std::any_of(value.begin(), value.end(), [](char c) { return c >= '1' && c <= '9'; });
        return !digits || nonZero;
    }
    if (family == "Start" || family == "Finish" || family == "Date")
        return value != "NA";
    return true;
}

template <typename Definition>
std::string shownName(Definition const* definition, std::string const& field, std::string const& id)
{
    if (definition && !definition->alias.empty())
        return "'" + definition->alias + "'" + (field.empty() ? std::string() : " (" + field + ")");
    return field.empty() ? "field " + id : field;
}

} // namespace

int textFieldNumber(std::string const& name)
{
    if (name.size() < 5 || name.size() > 7 || name.compare(0, 4, "Text") != 0 || name[4] == '0')
        return 0;
    if (!std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::stoi(name.substr(4));
}

std::vector<TaskFieldValue> taskFieldValues(mpp::project_file const& file, mpp::project_task const& task)
{
    std::vector<TaskFieldValue> values;
    auto add = [&values](std::string const& field, std::string const& shown, std::string const& value) {
        if (holdsSomething(field, value))
            values.push_back(TaskFieldValue{field, shown, value});
    };
    std::vector<std::string> const& names = file.extra_task_field_names;
    for (std::size_t i = 0; i < names.size() && i < task.extra_fields.size(); ++i)
        if (!familyOf(names[i]).empty())
            add(names[i], names[i], task.extra_fields[i]);
    // Microsoft Project XML keeps them as extended attributes of the field's ID, which the file's definition
    // of the field names; a value of a lookup table may be given by its ID in the definition's list alone.
    for (mpp::extended_attribute const& attribute : task.extended_attributes) {
        std::string const id = std::to_string(attribute.field_id);
        auto const found = file.extended_attribute_defs.find(id);
        mpp::extended_attribute_def const* const definition =
            found != file.extended_attribute_defs.end() ? found->second.get() : nullptr;
        std::string field = definition ? definition->field_name : std::string();
        if (textFieldNumber(field) == 0 && !mpp::xml_import::taskTextFieldName(attribute.field_id).empty())
            field = mpp::xml_import::taskTextFieldName(attribute.field_id);
        std::string value = attribute.value;
        if (value.empty() && definition && !attribute.value_id.empty()) {
            for (mpp::ea_value const& listed : definition->value_list)
                if (std::to_string(listed.id) == attribute.value_id)
                    value = listed.value;
        }
        add(field, shownName(definition, field, id), value);
    }
    for (mpp::outline_code const& code : task.outline_codes) {
        auto const found = file.outline_code_defs.find(code.field_id);
        mpp::outline_code_def const* const definition =
            found != file.outline_code_defs.end() ? found->second.get() : nullptr;
        std::string const field = definition ? definition->field_name : std::string();
        add(field, shownName(definition, field, code.field_id), std::to_string(code.value_id));
    }
    return values;
}

} // namespace qvlimp
