#include "columns/codecolumns.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>
#include <utility>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "layout/dateformat.h"
#include "layout/layout.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace {

ActivityManager const* codeManagerOf(std::shared_ptr<Storepoint> const& storepoint)
{
    return storepoint ? storepoint->activityManager().get() : nullptr;
}

ActivityManager* mutableManagerOf(std::shared_ptr<Storepoint> const& storepoint)
{
    return storepoint ? storepoint->activityManager().get() : nullptr;
}

// Sorts by keys worked out once per activity, since finding a code value or a field value costs hashed
// look-ups that a comparator would repeat at every comparison. Activities without a key keep their order
// after the others, and rows without an activity come last of all, in both directions. Descending sorts the
// reversed sequence, so equal keys keep their order either way.
template <typename Key, typename KeyOf, typename Less>
void sortCodesByKey(std::vector<Activity const*>& activities, bool ascending, KeyOf keyOf, Less less)
{
    std::vector<std::pair<Key, Activity const*>> keyed;
    std::vector<Activity const*> unkeyed;
    std::vector<Activity const*> missing;
    keyed.reserve(activities.size());
    for (Activity const* activity : activities) {
        if (activity == nullptr) {
            missing.push_back(activity);
            continue;
        }
        boost::optional<Key> key = keyOf(activity);
        if (key)
            keyed.emplace_back(std::move(*key), activity);
        else
            unkeyed.push_back(activity);
    }
    auto const byKey = [&less](std::pair<Key, Activity const*> const& a,
                               std::pair<Key, Activity const*> const& b) { return less(a.first, b.first); };
    if (ascending)
        std::stable_sort(keyed.begin(), keyed.end(), byKey);
    else
        std::stable_sort(keyed.rbegin(), keyed.rend(), byKey);

    auto out = activities.begin();
    for (auto const& entry : keyed)
        *out++ = entry.second;
    out = std::copy(unkeyed.begin(), unkeyed.end(), out);
    std::copy(missing.begin(), missing.end(), out);
}

// ---- User-defined values

bool isSetDate(boost::posix_time::ptime const& date)
{
    return !date.is_special();
}

// A value the cells show and the sort ranks; a date that is not a real date-time counts as no value.
boost::optional<UserDefinedValue> shownValue(Activity const* activity, boost::uuids::uuid const& field)
{
    boost::optional<UserDefinedValue> value = activity->userDefinedData(field);
    if (value) {
        if (auto const* date = boost::get<boost::posix_time::ptime>(&*value); date && !isSetDate(*date))
            return boost::none;
    }
    return value;
}

// Numbers that are not numbers (a NaN read from a file) rank after every other number, so the order stays a
// strict weak one.
bool numberLess(double a, double b)
{
    if (std::isnan(a))
        return false;
    return std::isnan(b) || a < b;
}

// A total order over the values: within one kind by the value, and values of different kinds (left behind
// when a field's type changed) by the kind, since ranking them equal to everything would break the
// transitivity a sort relies on.
bool userDefinedValueLess(UserDefinedValue const& a, UserDefinedValue const& b)
{
    if (a.which() != b.which())
        return a.which() < b.which();
    switch (static_cast<UserDefinedType>(a.which())) {
    case UserDefinedType::Text:
        // std::string compares its bytes as unsigned chars: UTF-8 byte order.
        return boost::get<std::string>(a) < boost::get<std::string>(b);
    case UserDefinedType::Date:
        return boost::get<boost::posix_time::ptime>(a) < boost::get<boost::posix_time::ptime>(b);
    case UserDefinedType::Duration:
        return boost::get<schedule::BaseSpan>(a).count < boost::get<schedule::BaseSpan>(b).count;
    case UserDefinedType::Percent:
        return numberLess(boost::get<percent_t>(a).value(), boost::get<percent_t>(b).value());
    case UserDefinedType::Currency:
        return boost::get<currency_t>(a) < boost::get<currency_t>(b);
    case UserDefinedType::Boolean:
        return !boost::get<bool>(a) && boost::get<bool>(b);
    case UserDefinedType::Number:
        return numberLess(boost::get<double>(a), boost::get<double>(b));
    }
    return false;
}

template <typename T> wxString streamText(T const& value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return wxString::FromUTF8(text.str());
}

// The shortest text that reads back as the same number, whatever the machine's locale.
wxString numberText(double number)
{
    char buffer[64];
    auto const result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return wxString::FromAscii(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

CellData userDefinedCell(UserDefinedValue const& value, ActivityManager const& manager,
                         std::shared_ptr<LayoutData> const& layout)
{
    switch (static_cast<UserDefinedType>(value.which())) {
    case UserDefinedType::Text: {
        wxString const text = wxString::FromUTF8(boost::get<std::string>(value));
        return CellData(text, CellValue(text), false, false, HAlign::Left);
    }
    case UserDefinedType::Date: {
        auto const date = boost::get<boost::posix_time::ptime>(value);
        DateFormat const format = layout ? layout->dateFormat() : DateFormat();
        return CellData(formatDateTime(date, manager.getBaseUnit(), format), CellValue(date), false, false,
                        HAlign::Right);
    }
    case UserDefinedType::Duration: {
        auto const span = boost::get<schedule::BaseSpan>(value);
        return CellData(wxString::Format("%d", span.count), CellValue(span), false, false, HAlign::Right);
    }
    case UserDefinedType::Percent: {
        auto const percent = boost::get<percent_t>(value);
        return CellData(streamText(percent), CellValue(percent), false, false, HAlign::Right);
    }
    case UserDefinedType::Currency: {
        auto const amount = boost::get<currency_t>(value);
        return CellData(streamText(amount), CellValue(amount), false, false, HAlign::Right);
    }
    case UserDefinedType::Boolean: {
        bool const flag = boost::get<bool>(value);
        return CellData(flag ? "Yes" : "No", CellValue(flag), false, false, HAlign::Left);
    }
    case UserDefinedType::Number: {
        double const number = boost::get<double>(value);
        return CellData(numberText(number), CellValue(number), false, false, HAlign::Right);
    }
    }
    return null_cell_data;
}

// The stored form of a cell value for a field of this type; none when the value's kind belongs to another
// type. Only a Text field takes text, and nothing is parsed.
boost::optional<UserDefinedValue> storedValue(CellValue const& value, UserDefinedType type)
{
    switch (type) {
    case UserDefinedType::Text:
        if (auto const* text = std::get_if<wxString>(&value))
            return UserDefinedValue(text->utf8_string());
        break;
    case UserDefinedType::Date:
        // A missing date is no value; storing one would leave a value that every cell shows as empty.
        if (auto const* date = std::get_if<boost::posix_time::ptime>(&value); date && isSetDate(*date))
            return UserDefinedValue(*date);
        break;
    case UserDefinedType::Duration:
        if (auto const* span = std::get_if<schedule::BaseSpan>(&value))
            return UserDefinedValue(*span);
        break;
    case UserDefinedType::Percent:
        if (auto const* percent = std::get_if<percent_t>(&value))
            return UserDefinedValue(*percent);
        break;
    case UserDefinedType::Currency:
        if (auto const* amount = std::get_if<currency_t>(&value))
            return UserDefinedValue(*amount);
        break;
    case UserDefinedType::Boolean:
        if (auto const* flag = std::get_if<bool>(&value))
            return UserDefinedValue(*flag);
        break;
    case UserDefinedType::Number:
        if (auto const* number = std::get_if<double>(&value))
            return UserDefinedValue(*number);
        break;
    }
    return boost::none;
}

} // namespace

bool udf_library_less(UserDefinedField const& a, UserDefinedField const& b)
{
    return a.name() < b.name();
}

// ---- ActivityCodeColumn

ActivityCodeColumn::ActivityCodeColumn(wxString const& code)
    : EasyDeserializedColumn(Writable | Sortable), m_code(code),
      m_label("Activity Code " + code.utf8_string())
{
}

char const* ActivityCodeColumn::defaultLabel() const
{
    return m_label.c_str();
}

CellData ActivityCodeColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                                     std::shared_ptr<LayoutData> const&) const
{
    ActivityManager const* const manager = codeManagerOf(storepoint);
    if (activity == nullptr || manager == nullptr || !manager->hasActivityCode(m_code))
        return null_cell_data;
    wxString const value = manager->getAssignedCodeValue(activity->getId(), m_code);
    return CellData(value, CellValue(value), false, false, HAlign::Right);
}

CellData ActivityCodeColumn::getCombinedCell(std::vector<Activity const*> const&,
                                             std::shared_ptr<Storepoint> const&,
                                             std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData ActivityCodeColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&,
                                             Activity const*, std::shared_ptr<Storepoint> const&,
                                             std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

bool ActivityCodeColumn::apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
                               boost::optional<CellValue> const& value) const
{
    ActivityManager* const manager = mutableManagerOf(storepoint);
    if (activity == nullptr || manager == nullptr || !value)
        return false;
    auto const* text = std::get_if<wxString>(&*value);
    if (text == nullptr)
        return false;

    // The manager's own answer says whether the value was new to the code, not whether the activity changed,
    // and a refusal (unknown activity or code) must not pass for a change: compare what the activity shows
    // before and after, so that the caller records an undo step only for a real change.
    wxString const& id = activity->getId();
    wxString const before = manager->getAssignedCodeValue(id, m_code);
    if (*text == before)
        return false;
    manager->assignCode(id, m_code, *text);
    return manager->getAssignedCodeValue(id, m_code) != before;
}

void ActivityCodeColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                              std::shared_ptr<Storepoint> const& storepoint,
                              std::shared_ptr<LayoutData> const&) const
{
    ActivityManager const* const manager = codeManagerOf(storepoint);
    if (manager == nullptr)
        return;
    sortCodesByKey<wxString>(
        activities, ascending,
        [&](Activity const* activity) {
            return boost::make_optional(manager->getAssignedCodeValue(activity->getId(), m_code));
        },
        [](wxString const& a, wxString const& b) { return a.compare(b) < 0; });
}

// ---- UserDefinedColumn

UserDefinedColumn::UserDefinedColumn(UserDefinedField const& field)
    : EasyDeserializedColumn(Writable | Sortable), m_fieldId(field.id()), m_fieldName(field.name()),
      m_fieldType(field.type()), m_label("User Defined " + field.name())
{
}

char const* UserDefinedColumn::defaultLabel() const
{
    return m_label.c_str();
}

CellData UserDefinedColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                                    std::shared_ptr<LayoutData> const& layout) const
{
    ActivityManager const* const manager = codeManagerOf(storepoint);
    if (activity == nullptr || manager == nullptr || !manager->hasUserDefinedField(m_fieldId))
        return null_cell_data;
    boost::optional<UserDefinedValue> const value = shownValue(activity, m_fieldId);
    if (!value)
        return null_cell_data;
    return userDefinedCell(*value, *manager, layout);
}

CellData UserDefinedColumn::getCombinedCell(std::vector<Activity const*> const&,
                                            std::shared_ptr<Storepoint> const&,
                                            std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData UserDefinedColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&,
                                            Activity const*, std::shared_ptr<Storepoint> const&,
                                            std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

bool UserDefinedColumn::apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
                              boost::optional<CellValue> const& value) const
{
    ActivityManager const* const manager = codeManagerOf(storepoint);
    if (activity == nullptr || manager == nullptr || !value)
        return false;
    // The type the field has now: the user may have changed it since the column was made.
    UserDefinedField const* const field = manager->getUserDefinedFieldsLibrary().findById(m_fieldId);
    if (field == nullptr)
        return false;
    boost::optional<UserDefinedValue> const stored = storedValue(*value, field->type());
    if (!stored)
        return false;
    if (activity->userDefinedData(m_fieldId) == stored)
        return false;
    activity->setUserDefinedData(m_fieldId, *stored);
    return true;
}

void UserDefinedColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                             std::shared_ptr<Storepoint> const&, std::shared_ptr<LayoutData> const&) const
{
    sortCodesByKey<UserDefinedValue>(
        activities, ascending, [this](Activity const* activity) { return shownValue(activity, m_fieldId); },
        userDefinedValueLess);
}

bool UserDefinedColumn::typeApplies(std::shared_ptr<Column> other) const
{
    Column const* const source = other.get();
    switch (m_fieldType) {
    case UserDefinedType::Text:
        return dynamic_cast<TypedColumn<wxString> const*>(source) != nullptr;
    case UserDefinedType::Date:
        return dynamic_cast<TypedColumn<boost::posix_time::ptime> const*>(source) != nullptr;
    case UserDefinedType::Duration:
        return dynamic_cast<TypedColumn<schedule::BaseSpan> const*>(source) != nullptr;
    case UserDefinedType::Percent:
        return dynamic_cast<TypedColumn<percent_t> const*>(source) != nullptr;
    case UserDefinedType::Currency:
        return dynamic_cast<TypedColumn<currency_t> const*>(source) != nullptr;
    case UserDefinedType::Boolean:
        return dynamic_cast<TypedColumn<bool> const*>(source) != nullptr;
    case UserDefinedType::Number:
        return dynamic_cast<TypedColumn<double> const*>(source) != nullptr;
    }
    return false;
}

// ---- Columns per library item

std::vector<std::shared_ptr<Column>> activityCodeColumns(std::shared_ptr<Storepoint> const& storepoint)
{
    std::vector<std::shared_ptr<Column>> columns;
    ActivityManager const* const manager = codeManagerOf(storepoint);
    if (manager == nullptr)
        return columns;
    for (auto const& code : manager->getActivityCodes()) {
        if (code)
            columns.push_back(std::make_shared<ActivityCodeColumn>(code->getCode()));
    }
    return columns;
}

std::vector<std::shared_ptr<Column>> userDefinedColumns(std::shared_ptr<Storepoint> const& storepoint)
{
    std::vector<std::shared_ptr<Column>> columns;
    ActivityManager const* const manager = codeManagerOf(storepoint);
    if (manager == nullptr)
        return columns;
    UserDefinedFieldLibrary const& library = manager->getUserDefinedFieldsLibrary();
    std::vector<UserDefinedField> fields(library.begin(), library.end());
    // Names are unique in a library, so the order is fully decided; stable all the same.
    std::stable_sort(fields.begin(), fields.end(), udf_library_less);
    for (UserDefinedField const& field : fields)
        columns.push_back(std::make_shared<UserDefinedColumn>(field));
    return columns;
}
