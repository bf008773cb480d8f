/*
 * Fills, sorts and writes the table columns for an activity's identity, constraint, storepoint and
 * description. Cells are built from one activity, or from the storepoint handed in, and a null
 * source gives the empty cell, as do group rows and variance cells throughout. Sorting hands a
 * plain comparator to sortActivities, except for the storepoint column, which leaves the order
 * alone. Only the constraint type, constraint date and description can change an activity: their
 * apply unpacks the cell value, compares it with what is stored, and returns true only after
 * calling a setter.
 */
#include "columns/identitycolumns.h"

#include <stdexcept>

#include <boost/uuid/uuid_io.hpp>
#include <glog/logging.h>

#include "layout/dateformat.h"
#include "layout/layout.h"
#include "model/storepoint.h"

// Because the UUID text prints the same bytes in the same order with fixed dashes, this order also
// matches what a reader sees in the column. Both pointers are dereferenced unchecked, as in the
// other comparators here, so they must not be null.
bool activity_uuid_less(Activity const* a, Activity const* b)
{
    // boost compares the bytes with memcmp, which reads them as unsigned.
    return a->getUuid() < b->getUuid();
}

// Orders by the component form of the ID, not by the text from getId that the cell shows, so the
// result can differ from a plain text sort of the visible column.
bool activity_id_less(Activity const* a, Activity const* b)
{
    return a->getIdComponents() < b->getIdComponents();
}

// ---- UuidColumn

UuidColumn::UuidColumn() : EasyDeserializedColumn(Writable | UniqueIdentity | Sortable) {}

char const* UuidColumn::defaultLabel() const
{
    return "UUID";
}

CellData UuidColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                             std::shared_ptr<LayoutData> const&) const
{
    if (activity == nullptr)
        return null_cell_data;
    // The cell carries the UUID twice: as 36 characters of text for display and as the raw value
    // for code that reads the cell.
    boost::uuids::uuid const& uuid = activity->getUuid();
    // The hexadecimal digits come from the uuid library, never from the locale.
    return CellData(wxString::FromAscii(boost::uuids::to_string(uuid).c_str()), CellValue(uuid), false, false,
                    HAlign::Center);
}

CellData UuidColumn::getCombinedCell(std::vector<Activity const*> const&, std::shared_ptr<Storepoint> const&,
                                     std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData UuidColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&, Activity const*,
                                     std::shared_ptr<Storepoint> const&,
                                     std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

// Refuses every value and leaves the activity untouched; false tells the caller that nothing
// changed.
bool UuidColumn::apply(Activity*, std::shared_ptr<Storepoint> const&, boost::optional<CellValue> const&) const
{
    return false;
}

void UuidColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                      std::shared_ptr<Storepoint> const&, std::shared_ptr<LayoutData> const&) const
{
    sortActivities(activities, ascending, activity_uuid_less);
}

// ---- IdColumn

IdColumn::IdColumn() : EasyDeserializedColumn(Writable | UniqueIdentity | Sortable) {}

char const* IdColumn::defaultLabel() const
{
    return "ID";
}

CellData IdColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                           std::shared_ptr<LayoutData> const&) const
{
    if (activity == nullptr)
        return null_cell_data;
    return CellData(activity->getId(), CellValue(activity->getId()), false, false, HAlign::Center);
}

CellData IdColumn::getCombinedCell(std::vector<Activity const*> const&, std::shared_ptr<Storepoint> const&,
                                   std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData IdColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&, Activity const*,
                                   std::shared_ptr<Storepoint> const&,
                                   std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

bool IdColumn::apply(Activity*, std::shared_ptr<Storepoint> const&, boost::optional<CellValue> const&) const
{
    return false;
}

void IdColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                    std::shared_ptr<Storepoint> const&, std::shared_ptr<LayoutData> const&) const
{
    sortActivities(activities, ascending, activity_id_less);
}

// ---- Constraint, storepoint and description

namespace {

// Boost's special values (not a date, plus and minus infinity) are no calendar dates. The
// constraint columns neither show them nor accept them as input.
bool isRealDate(boost::posix_time::ptime const& time)
{
    return !time.is_special();
}

// Maps a time to one integer so that special values get a fixed place in the sort: minus infinity
// first, then real dates, then "not a date", then plus infinity. Comparing plain integers gives
// the sort a consistent order even when many activities have no constraint date.
std::int64_t dateTicks(boost::posix_time::ptime const& time)
{
    if (time.is_neg_infinity())
        return INT64_MIN;
    if (time.is_pos_infinity())
        return INT64_MAX;
    // One below the maximum, so a missing date sorts after every real date in ascending order and
    // still stays distinct from plus infinity.
    if (time.is_not_a_date_time())
        return INT64_MAX - 1;
    // 1400-01-01 is the earliest date Boost's Gregorian calendar supports, so real dates count up
    // from 0 and cannot fall below the minus infinity value. At Boost's default microsecond
    // resolution, midnight on 1400-01-02 gives 86,400,000,000.
    return (time - boost::posix_time::ptime(boost::gregorian::date(1400, 1, 1))).ticks();
}

// The display text of each constraint type; As Soon As Possible shows nothing.
char const* const kConstraintTexts[] = {"",
                                        "As late as possible",
                                        "Finish no earlier",
                                        "Finish no later",
                                        "Must start on",
                                        "Must finish on",
                                        "Start no earlier",
                                        "Start no later"};

// A type that names the other end of a milestone or flag is turned to the end the activity has.
ConstraintType fittedToEnd(ConstraintType type, Activity::Type activityType)
{
    bool const startEnded = activityType == Activity::StartMilestone || activityType == Activity::StartFlag;
    bool const finishEnded =
        activityType == Activity::FinishMilestone || activityType == Activity::FinishFlag;
    if (startEnded) {
        switch (type) {
        case FinishNoEarlier:
            return StartNoEarlier;
        case FinishNoLater:
            return StartNoLater;
        case MustFinishOn:
            return MustStartOn;
        default:
            return type;
        }
    }
    if (finishEnded) {
        switch (type) {
        case MustStartOn:
            return MustFinishOn;
        case StartNoEarlier:
            return FinishNoEarlier;
        case StartNoLater:
            return FinishNoLater;
        default:
            return type;
        }
    }
    return type;
}

} // namespace

// Sorts by enum value, which is also the position in kConstraintTexts, not by the displayed text.
// So "Must start on" (4) comes before "Must finish on" (5), and As soon as possible, whose cell is
// empty, comes before the other valid types.
bool activity_constraint_type_less(Activity const* a, Activity const* b)
{
    return static_cast<std::int32_t>(a->getConstraint().type) <
           static_cast<std::int32_t>(b->getConstraint().type);
}

// The constraint type plays no part here: a stored date counts even where getCell leaves the cell
// empty because the type uses no date.
bool activity_constraint_date_less(Activity const* a, Activity const* b)
{
    return dateTicks(a->getConstraint().date) < dateTicks(b->getConstraint().date);
}

// A case-sensitive comparison by character code, so "Zebra" sorts before "apple".
bool activity_description_less(Activity const* a, Activity const* b)
{
    return a->getDescription().compare(b->getDescription()) < 0;
}

ConstraintTypeColumn::ConstraintTypeColumn() : EasyDeserializedColumn(Writable | Sortable) {}

char const* ConstraintTypeColumn::defaultLabel() const
{
    return "Constraint Type";
}

CellData ConstraintTypeColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                       std::shared_ptr<LayoutData> const&) const
{
    if (activity == nullptr)
        return null_cell_data;
    ConstraintType const type = activity->getConstraint().type;
    // Both bounds matter, because the type is used below as an index into the eight entries of
    // kConstraintTexts. A new constraint type needs its text at the matching position and this
    // upper bound moved along with it.
    if (type < AsSoonAsPossible || type > StartNoLater) {
        // The table paints every row: a damaged value shows an empty cell rather than ending the paint.
        LOG(ERROR) << "Invalid constraint while trying getCell";
        return null_cell_data;
    }
    if (type == AsSoonAsPossible)
        return null_cell_data;
    return CellData(kConstraintTexts[type], CellValue(type), false, false, HAlign::Left);
}

CellData ConstraintTypeColumn::getCombinedCell(std::vector<Activity const*> const&,
                                               std::shared_ptr<Storepoint> const&,
                                               std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData ConstraintTypeColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&,
                                               Activity const*, std::shared_ptr<Storepoint> const&,
                                               std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

// Stores the type after fitting it to the activity's end, and supplies a date when the constraint
// has none. Without an activity, without a value, or with a value of another kind or out of range,
// it changes nothing and returns false.
bool ConstraintTypeColumn::apply(Activity* activity, std::shared_ptr<Storepoint> const&,
                                 boost::optional<CellValue> const& value) const
{
    if (activity == nullptr || !value)
        return false;
    ConstraintType const* type = std::get_if<ConstraintType>(&*value);
    if (type == nullptr || *type < AsSoonAsPossible || *type > StartNoLater)
        return false;
    // Works on a copy so that the finished result can be compared with the stored constraint
    // before anything is written.
    Constraint constraint = activity->getConstraint();
    constraint.type = fittedToEnd(*type, activity->getType());
    // A real date already in the constraint is kept when the type changes. Otherwise the date
    // comes from the activity, and it is chosen by the fitted type, not the requested one: Must
    // finish on, applied to a start milestone, has become Must start on by now and so takes the
    // current start. Types that are not start types take the current finish.
    if (!isRealDate(constraint.date)) {
        bool const startType = constraint.type == MustStartOn || constraint.type == StartNoEarlier ||
                               constraint.type == StartNoLater;
        constraint.date = startType ? activity->getCurrentStart() : activity->getCurrentFinish();
    }
    // Nothing to store is no change, so no empty step reaches the undo history.
    if (constraint == activity->getConstraint())
        return false;
    activity->setConstraint(constraint);
    return true;
}

void ConstraintTypeColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                                std::shared_ptr<Storepoint> const&, std::shared_ptr<LayoutData> const&) const
{
    sortActivities(activities, ascending, activity_constraint_type_less);
}

ConstraintDateColumn::ConstraintDateColumn() : EasyDeserializedColumn(Writable | Sortable) {}

char const* ConstraintDateColumn::defaultLabel() const
{
    return "Constraint Date";
}

CellData ConstraintDateColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                       std::shared_ptr<LayoutData> const& layout) const
{
    if (activity == nullptr)
        return null_cell_data;
    Constraint const& constraint = activity->getConstraint();
    // As soon as possible and As late as possible use no date, so a date still stored beside them
    // is not shown.
    if (constraint.type == AsSoonAsPossible || constraint.type == AsLateAsPossible ||
        !isRealDate(constraint.date))
        return null_cell_data;
    // Without a layout the default date format is used, so the cell can still be painted.
    DateFormat const format = layout ? layout->dateFormat() : DateFormat();
    return CellData(formatDateTime(constraint.date, activity->getBaseUnit(), format),
                    CellValue(constraint.date), false, false, HAlign::Left);
}

CellData ConstraintDateColumn::getCombinedCell(std::vector<Activity const*> const&,
                                               std::shared_ptr<Storepoint> const&,
                                               std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData ConstraintDateColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&,
                                               Activity const*, std::shared_ptr<Storepoint> const&,
                                               std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

// Changes only the date; the type stays as stored, even one for which getCell shows no date. A
// value that holds no time is refused.
bool ConstraintDateColumn::apply(Activity* activity, std::shared_ptr<Storepoint> const&,
                                 boost::optional<CellValue> const& value) const
{
    if (activity == nullptr || !value)
        return false;
    boost::posix_time::ptime const* date = std::get_if<boost::posix_time::ptime>(&*value);
    if (date == nullptr)
        return false;
    // A special value leaves the constraint as it is: no change, so no empty step reaches the undo history.
    if (!isRealDate(*date) || *date == activity->getConstraint().date)
        return false;
    // The setter takes a whole constraint, so the current one is copied first to carry the type
    // over unchanged.
    Constraint constraint = activity->getConstraint();
    constraint.date = *date;
    activity->setConstraint(constraint);
    return true;
}

void ConstraintDateColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                                std::shared_ptr<Storepoint> const&, std::shared_ptr<LayoutData> const&) const
{
    sortActivities(activities, ascending, activity_constraint_date_less);
}

StorepointColumn::StorepointColumn() : EasyDeserializedColumn(0) {}

char const* StorepointColumn::defaultLabel() const
{
    return "Storepoint";
}

// Shows the storepoint passed in by the caller. The activity is only tested for null, so every
// activity shown with the same storepoint gets the same cell.
CellData StorepointColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                                   std::shared_ptr<LayoutData> const&) const
{
    if (activity == nullptr || !storepoint)
        return null_cell_data;
    return CellData(storepoint->name(), CellValue(storepoint), false, false, HAlign::Left);
}

CellData StorepointColumn::getCombinedCell(std::vector<Activity const*> const&,
                                           std::shared_ptr<Storepoint> const&,
                                           std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData StorepointColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&,
                                           Activity const*, std::shared_ptr<Storepoint> const&,
                                           std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

bool StorepointColumn::apply(Activity*, std::shared_ptr<Storepoint> const&,
                             boost::optional<CellValue> const&) const
{
    return false;
}

// Deliberately empty: the activities keep the order they came in, which fits a column whose cells
// do not depend on the activity.
void StorepointColumn::sort(std::vector<Activity const*>&, bool, std::shared_ptr<Storepoint> const&,
                            std::shared_ptr<LayoutData> const&) const
{
}

DescriptionColumn::DescriptionColumn() : EasyDeserializedColumn(Writable | Sortable) {}

char const* DescriptionColumn::defaultLabel() const
{
    return "Description";
}

CellData DescriptionColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                    std::shared_ptr<LayoutData> const&) const
{
    if (activity == nullptr)
        return null_cell_data;
    return CellData(activity->getDescription(), CellValue(activity->getDescription()), false, false,
                    HAlign::Left);
}

CellData DescriptionColumn::getCombinedCell(std::vector<Activity const*> const&,
                                            std::shared_ptr<Storepoint> const&,
                                            std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData DescriptionColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&,
                                            Activity const*, std::shared_ptr<Storepoint> const&,
                                            std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

// Stores the text exactly as given, without trimming, and an empty text is accepted as a way to
// clear the description. Text equal to the current description returns false, so rewriting the
// same words does not count as a change.
bool DescriptionColumn::apply(Activity* activity, std::shared_ptr<Storepoint> const&,
                              boost::optional<CellValue> const& value) const
{
    if (activity == nullptr || !value)
        return false;
    wxString const* text = std::get_if<wxString>(&*value);
    // The null test has to come first, since get_if returns null when the value holds something
    // other than text.
    if (text == nullptr || *text == activity->getDescription())
        return false;
    activity->setDescription(*text);
    return true;
}

void DescriptionColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                             std::shared_ptr<Storepoint> const&, std::shared_ptr<LayoutData> const&) const
{
    sortActivities(activities, ascending, activity_description_less);
}
