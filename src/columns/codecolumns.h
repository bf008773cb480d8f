#pragma once

// The columns made per item of a storepoint's libraries rather than once per layout: one per activity code
// and one per user-defined activity field. Their labels carry the item's name and are fixed when the column
// is made, because the label is the column's key in the project file.

#include <memory>
#include <string>
#include <vector>

#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

#include "columns/column.h"
#include "model/userdefined.h"

// Fields by name, byte by byte (a name that is a prefix of another comes first): Alpha, Beta, alpha.
bool udf_library_less(UserDefinedField const& a, UserDefinedField const& b);

// The value one activity code has for each activity. Assignments are kept by the storepoint's activity
// manager under the activity's ID, so a write reaches the storepoint at once, even through a working copy.
class ActivityCodeColumn final : public EasyDeserializedColumn<wxString, ActivityCodeColumn> {
public:
    explicit ActivityCodeColumn(wxString const& code);

    using Column::apply;

    wxString const& codeName() const { return m_code; }

    // "Activity Code " and the code's name.
    char const* defaultLabel() const override;
    // The assigned value, "<unassigned>" when there is none; empty when the storepoint lacks the code.
    CellData getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                     std::shared_ptr<LayoutData> const& layout) const override;
    CellData getCombinedCell(std::vector<Activity const*> const& activities,
                             std::shared_ptr<Storepoint> const& storepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    CellData getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                             Activity const* other, std::shared_ptr<Storepoint> const& otherStorepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    // Assigns the text: "<unassigned>" removes the value, "<none>" says "no value" explicitly, a new text
    // becomes the code's last value. True only when the activity's value changed.
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
               boost::optional<CellValue> const& value) const override;
    // By the value's text as the cell shows it, not by the code's own value order.
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;

private:
    wxString m_code;
    std::string m_label;
};

// Each activity's value of one user-defined field, found by the field's uuid; name and type are those the
// field had when the column was made.
class UserDefinedColumn final : public EasyDeserializedColumn<UserDefinedValue, UserDefinedColumn> {
public:
    explicit UserDefinedColumn(UserDefinedField const& field);

    using Column::apply;

    boost::uuids::uuid const& fieldId() const { return m_fieldId; }
    std::string const& fieldName() const { return m_fieldName; }
    UserDefinedType fieldType() const { return m_fieldType; }

    // "User Defined " and the field's name.
    char const* defaultLabel() const override;
    // Empty when the storepoint no longer has the field or the activity has no value for it.
    CellData getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                     std::shared_ptr<LayoutData> const& layout) const override;
    CellData getCombinedCell(std::vector<Activity const*> const& activities,
                             std::shared_ptr<Storepoint> const& storepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    CellData getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                             Activity const* other, std::shared_ptr<Storepoint> const& otherStorepoint,
                             std::shared_ptr<LayoutData> const& layout) const override;
    // Takes only the kind of value that belongs to the field's type as the storepoint's library gives it
    // now; no text is parsed. True only when the activity's value changed.
    bool apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
               boost::optional<CellValue> const& value) const override;
    // Activities without a value go last in both directions.
    void sort(std::vector<Activity const*>& activities, bool ascending,
              std::shared_ptr<Storepoint> const& storepoint,
              std::shared_ptr<LayoutData> const& layout) const override;
    // Columns whose values have the cell type of the field's type; never another user-defined column.
    bool typeApplies(std::shared_ptr<Column> other) const override;

private:
    boost::uuids::uuid m_fieldId;
    std::string m_fieldName;
    UserDefinedType m_fieldType;
    std::string m_label;
};

// One column per activity code of the storepoint, in the storepoint's code order; none without a storepoint.
std::vector<std::shared_ptr<Column>> activityCodeColumns(std::shared_ptr<Storepoint> const& storepoint);
// One column per user-defined activity field of the storepoint, in udf_library_less order.
std::vector<std::shared_ptr<Column>> userDefinedColumns(std::shared_ptr<Storepoint> const& storepoint);
