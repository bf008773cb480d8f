/*
 * Works out what the eight date columns show, combine, compare, sort and write, with a field tag
 * choosing the date inside one shared set of helpers. A cell first passes an ordered row of
 * exclusion tests, which may answer with a state; otherwise its date is formatted in the
 * activity's unit. Variances run the same tests over two activities and then count working units
 * on a calendar. Finishes are shown and entered as last instants, but measured and stored through
 * Activity::finishOf, so code that mixes the two must convert. The column classes at the end add
 * just their flags, field and label.
 */
#include "columns/datecolumns.h"

#include <exception>
#include <string>

#include <glog/logging.h>

#include "layout/dateformat.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/calendaractivity.h"
#include "model/storepoint.h"

namespace pt = boost::posix_time;

namespace datecolumns {

namespace {

// Groups a start and a finish field that share their rules for exclusion and group membership;
// isStartField tells the two apart.
enum class Family { Current, Actual, Early, Late };

Family familyOf(DateField field)
{
    // There is no default label, so compilers can warn when a new field is not handled. The late
    // fields leave through the final return, which gives the function a result on every path.
    switch (field) {
    case DateField::CurrentStart:
    case DateField::CurrentFinish:
        return Family::Current;
    case DateField::ActualStart:
    case DateField::ActualFinish:
        return Family::Actual;
    case DateField::EarlyStart:
    case DateField::EarlyFinish:
        return Family::Early;
    case DateField::LateStart:
    case DateField::LateFinish:
        break;
    }
    return Family::Late;
}

bool isKnownType(Activity::Type type)
{
    // Relies on Task and Hammock being the first and last of the activity kinds. A kind added
    // outside that range would get blank date cells and drop out of combined current dates.
    return type >= Activity::Task && type <= Activity::Hammock;
}

// The instant a cell of the field shows: the start, or the last instant of a finish.
pt::ptime const& shownInstant(Activity const& activity, DateField field)
{
    switch (field) {
    case DateField::CurrentStart:
        return activity.getCurrentStart();
    case DateField::CurrentFinish:
        return activity.getCurrentLast();
    case DateField::ActualStart:
        return activity.getActualStart();
    case DateField::ActualFinish:
        return activity.getActualLast();
    case DateField::EarlyStart:
        return activity.getEarlyStart();
    case DateField::EarlyFinish:
        return activity.getEarlyLast();
    case DateField::LateStart:
        return activity.getLateStart();
    case DateField::LateFinish:
        break;
    }
    return activity.getLateLast();
}

// Variances and sorts go by finishes, not by the last instants the cells show.
pt::ptime measuredInstant(Activity const& activity, DateField field)
{
    pt::ptime const& instant = shownInstant(activity, field);
    // Converting here keeps variances and sorts consistent, since both take their instants from
    // this function.
    return isStartField(field) ? instant : Activity::finishOf(instant);
}

bool currentStartIsActual(Activity const& activity)
{
    // A matching date is not enough by itself: the activity must also have an actual start. The
    // result decides whether the cell's text gets an "A".
    return activity.hasActualStart() && activity.getCurrentStart() == activity.getActualStart();
}

bool currentFinishIsActual(Activity const& activity)
{
    return activity.hasActualFinish() && activity.getCurrentFinish() == activity.getActualFinish();
}

// The three tests a date cell passes, in the order they decide: the activity's kind, its progress, and
// whether the date is there at all.
boost::optional<ShownDate::State> kindExclusion(Activity const& activity, DateField field)
{
    Activity::Type const type = activity.getType();
    if (!isKnownType(type))
        return ShownDate::Empty;
    // Tested before the start and finish check below because both can apply. The late finish of a
    // start flag shows "N/A" here; in the other order it would be blank.
    if (familyOf(field) == Family::Late &&
        (type == Activity::StartFlag || type == Activity::FinishFlag || type == Activity::Hammock))
        return ShownDate::NotApplicable;
    // A milestone or flag has a single date, so a start field is blank for a finish kind and a
    // finish field for a start kind.
    if (isStartField(field) ? Activity::isFinishType(type) : Activity::isStartType(type))
        return ShownDate::Empty;
    return boost::none;
}

boost::optional<ShownDate::State> progressExclusion(Activity const& activity, DateField field)
{
    // Actual dates need their event to have happened, while early and late dates disappear once it
    // has. For a task that has started but not finished, early start, late start and actual finish
    // are blank, and early and late finish still pass.
    bool excluded = false;
    switch (field) {
    case DateField::CurrentStart:
    case DateField::CurrentFinish:
        break;
    case DateField::ActualStart:
        excluded = !activity.hasActualStart();
        break;
    case DateField::ActualFinish:
        excluded = !activity.hasActualFinish();
        break;
    case DateField::EarlyStart:
    case DateField::LateStart:
        excluded = activity.hasActualStart();
        break;
    case DateField::EarlyFinish:
    case DateField::LateFinish:
        excluded = activity.hasActualFinish();
        break;
    }
    return excluded ? boost::optional<ShownDate::State>(ShownDate::Empty) : boost::none;
}

// A finish is set exactly when its last instant is, so the last instant answers for both. A current date
// that is not set shows nothing: there is no date to write, and a stand-in text would claim the scheduling
// run left it out.
boost::optional<ShownDate::State> unsetExclusion(Activity const& activity, DateField field)
{
    if (isSet(shownInstant(activity, field)))
        return boost::none;
    // Only early and late dates come from a scheduling run, so only they can be reported as
    // unscheduled.
    Family const family = familyOf(field);
    return family == Family::Early || family == Family::Late ? ShownDate::Unscheduled : ShownDate::Empty;
}

using Exclusion = boost::optional<ShownDate::State> (*)(Activity const&, DateField);
// The first test that answers decides, so the order is part of the result. The late start of a
// hammock without dates is "N/A" by its kind, and the unset test, which would call it unscheduled,
// is not reached.
Exclusion const exclusions[] = {kindExclusion, progressExclusion, unsetExclusion};

bool isMember(Activity const& activity, DateField field)
{
    // Group membership is looser than the cell tests. Late dates count until both actual dates
    // exist, so a started, unfinished activity still adds its late start to the group although its
    // own cell is blank. Unset dates are not filtered here; combinedDate skips them.
    switch (familyOf(field)) {
    case Family::Current:
        return isKnownType(activity.getType());
    case Family::Actual:
        return isStartField(field) ? activity.hasActualStart() : activity.hasActualFinish();
    case Family::Early:
        return isStartField(field) ? !activity.hasActualStart() : !activity.hasActualFinish();
    case Family::Late:
        break;
    }
    return !(activity.hasActualStart() && activity.hasActualFinish());
}

// A group's current start also counts the single date of a finish milestone or flag, and its current finish
// that of a start milestone or flag.
ShownDate memberDate(Activity const& activity, DateField field)
{
    ShownDate result;
    result.state = ShownDate::Date;
    Activity::Type const type = activity.getType();
    // The activity's own cell is blank in this case, but the group must still span its single
    // date. The actual mark has to come from the same end as the date, hence the finish test for a
    // start field.
    if (field == DateField::CurrentStart && Activity::isFinishType(type)) {
        result.instant = activity.getCurrentLast();
        result.actual = currentFinishIsActual(activity);
    } else if (field == DateField::CurrentFinish && Activity::isStartType(type)) {
        result.instant = activity.getCurrentStart();
        result.actual = currentStartIsActual(activity);
    } else {
        result.instant = shownInstant(activity, field);
        // Only the current columns mix planned and actual dates, so only they need the mark.
        if (field == DateField::CurrentStart)
            result.actual = currentStartIsActual(activity);
        else if (field == DateField::CurrentFinish)
            result.actual = currentFinishIsActual(activity);
    }
    return result;
}

// A snapshot of everything the date setters may touch, to tell a write that changed nothing.
struct DateState {
    explicit DateState(Activity const& a)
        : currentStart(a.getCurrentStart()), currentLast(a.getCurrentLast()), actualStart(a.getActualStart()),
          actualLast(a.getActualLast()), original(a.getStoredOriginalDuration()),
          remaining(a.getStoredRemainingDuration()), atCompletion(a.getStoredDurationAtCompletion())
    {
    }

    bool operator==(DateState const& o) const
    {
        // A write that alters nothing listed here is reported as no change. A further property
        // that the date setters modify must be added to this comparison and to the constructor.
        return currentStart == o.currentStart && currentLast == o.currentLast &&
               actualStart == o.actualStart && actualLast == o.actualLast && original == o.original &&
               remaining == o.remaining && atCompletion == o.atCompletion;
    }

    // Held by value: references into the activity would follow the edit, and the comparison would
    // find no difference.
    pt::ptime currentStart;
    pt::ptime currentLast;
    pt::ptime actualStart;
    pt::ptime actualLast;
    schedule::BaseSpan original;
    schedule::BaseSpan remaining;
    schedule::BaseSpan atCompletion;
};

} // namespace

bool isStartField(DateField field)
{
    return field == DateField::CurrentStart || field == DateField::ActualStart ||
           field == DateField::EarlyStart || field == DateField::LateStart;
}

bool isSet(pt::ptime const& t)
{
    // Special covers not-a-date-time and both infinities, so a date that passes is a real instant
    // that can be formatted or counted from.
    return !t.is_special();
}

ShownDate shownDate(Activity const* activity, DateField field)
{
    // A null activity gets this default result, whose state the callers then turn into a cell.
    ShownDate result;
    if (activity == nullptr)
        return result;
    for (Exclusion exclusion : exclusions) {
        if (auto const state = exclusion(*activity, field)) {
            result.state = *state;
            return result;
        }
    }
    result.state = ShownDate::Date;
    result.instant = shownInstant(*activity, field);
    if (field == DateField::CurrentStart)
        result.actual = currentStartIsActual(*activity);
    else if (field == DateField::CurrentFinish)
        result.actual = currentFinishIsActual(*activity);
    return result;
}

VarianceEnds varianceEnds(Activity const* activity, Activity const* other, DateField field)
{
    VarianceEnds result;
    if (activity == nullptr || other == nullptr)
        return result;
    // The tests form the outer loop, so a reason from an earlier test on either activity beats one
    // from a later test on the other. For late start, a started task compared with a hammock gives
    // "N/A" from the hammock's kind, not the blank cell that the task's progress would give.
    for (Exclusion exclusion : exclusions) {
        for (Activity const* each : {activity, other}) {
            if (auto const state = exclusion(*each, field)) {
                result.state = *state;
                return result;
            }
        }
    }
    result.state = ShownDate::Date;
    // The direction matters: the span runs from this activity's date to the other's. Finishes are
    // converted here, so the ends can differ from what the two cells show.
    result.from = measuredInstant(*activity, field);
    result.to = measuredInstant(*other, field);
    return result;
}

boost::optional<ShownDate> combinedDate(std::vector<Activity const*> const& activities, DateField field)
{
    boost::optional<ShownDate> kept;
    bool const earliest = isStartField(field);
    for (Activity const* activity : activities) {
        if (activity == nullptr || !isMember(*activity, field))
            continue;
        ShownDate const date = memberDate(*activity, field);
        // A member without a date is passed over, so it does not blank the whole group.
        if (!isSet(date.instant))
            continue;
        // Starts keep the earliest date and finishes the latest. On a tie the actual mark survives
        // only if every tied member has it: with current starts of 3 May (actual), 3 May (not
        // actual) and 5 May, the group shows 3 May without the "A".
        if (!kept || (earliest ? date.instant < kept->instant : kept->instant < date.instant))
            kept = date;
        else if (date.instant == kept->instant)
            kept->actual = kept->actual && date.actual;
    }
    return kept;
}

boost::optional<schedule::BaseUnit> groupUnit(std::vector<Activity const*> const& activities)
{
    // Takes the first member that exists, even one that adds no date to the combined cell.
    for (Activity const* activity : activities) {
        if (activity != nullptr)
            return activity->getBaseUnit();
    }
    return boost::none;
}

boost::optional<pt::ptime> sortDate(Activity const* activity, DateField field)
{
    if (activity == nullptr)
        return boost::none;
    // The exclusion tests play no part here: an activity whose early start cell is blank because
    // it has started still sorts by its stored early start.
    pt::ptime const date = measuredInstant(*activity, field);
    return isSet(date) ? boost::optional<pt::ptime>(date) : boost::none;
}

std::shared_ptr<schedule::Calendar> calendarOf(Activity const* activity,
                                               std::shared_ptr<Storepoint> const& storepoint)
{
    // The two misses differ. Without a storepoint or its activity manager the result is null, and
    // callers give up; an activity with no assigned calendar gets the blank calendar and can still
    // be counted and edited.
    if (!storepoint || !storepoint->activityManager())
        return nullptr;
    std::shared_ptr<schedule::Calendar> calendar = storepoint->activityManager()->assignedCalendar(activity);
    return calendar ? calendar : schedule::BlankCalendar;
}

bool applyDate(Activity* activity, std::shared_ptr<Storepoint> const& storepoint, DateField field,
               pt::ptime const& date)
{
    // A current or actual date cannot be written away: not-a-date-time or an infinity would leave dates the
    // calendar cannot count from.
    if (activity == nullptr || !isSet(date))
        return false;
    // Must be taken before the edit, as the return value compares it with the activity afterwards.
    DateState const before(*activity);
    try {
        switch (field) {
        case DateField::CurrentStart:
        case DateField::CurrentFinish: {
            // Only current dates need a calendar; the actual dates below are set on the activity
            // directly and do not depend on the storepoint.
            std::shared_ptr<schedule::Calendar> calendar = calendarOf(activity, storepoint);
            if (!calendar)
                return false;
            CalendarActivity edit(activity, calendar);
            // The given date follows the convention of the cells, so a finish arrives as its last
            // instant and is converted, while a start is used as it is.
            if (field == DateField::CurrentStart)
                edit.setCurrentStart(date, DurationLocked);
            else
                edit.setCurrentFinish(Activity::finishOf(date), DurationLocked);
            break;
        }
        case DateField::ActualStart:
            activity->setActualStart(date);
            break;
        case DateField::ActualFinish:
            activity->setActualFinish(Activity::finishOf(date));
            break;
        // Early and late dates are refused even if a caller gets past the column's flags.
        default:
            return false;
        }
    } catch (std::exception const& error) {
        // The calendar edit puts the activity back as it was before it lets the error through.
        LOG(WARNING) << "Date not written into activity " << activity->getId().utf8_string() << ": "
                     << error.what();
        return false;
    }
    // False covers both a refused write and one that left the activity as it was, such as entering
    // the date it already has. Callers cannot tell these apart from the result.
    return !(DateState(*activity) == before);
}

CellData stateCell(ShownDate::State state)
{
    switch (state) {
    // The two texts carry the null value instead of a date, so code that reads the cell's data
    // finds nothing to compute with.
    case ShownDate::NotApplicable:
        return CellData("N/A", null_column_data, true, false, HAlign::Right);
    case ShownDate::Unscheduled:
        return CellData("Unscheduled", null_column_data, true, false, HAlign::Right);
    // Callers handle Date before they come here; it is listed so that the switch names every
    // state.
    case ShownDate::Empty:
    case ShownDate::Date:
        break;
    }
    return null_cell_data;
}

CellData valueCell(wxString const& text, CellValue const& value)
{
    return CellData(text, value, false, false, HAlign::Right);
}

wxString countText(std::int64_t count)
{
    // Digits and a minus sign are the only characters to_string yields for an integer, so ASCII
    // conversion is enough. There is no digit grouping: 1200 stays "1200".
    return wxString::FromAscii(std::to_string(count).c_str());
}

CellData workingVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                             Activity const* other, DateField field)
{
    VarianceEnds const ends = varianceEnds(activity, other, field);
    // An excluded variance shows the same texts as a date cell. The dereference below relies on a
    // default VarianceEnds not being in the Date state, since that is what a null activity yields.
    if (ends.state != ShownDate::Date)
        return stateCell(ends.state);
    // Unit and calendar both come from the first activity, even when the other one counts in
    // different units or on another calendar.
    schedule::BaseUnit const unit = activity->getBaseUnit();
    std::shared_ptr<schedule::Calendar> const calendar = calendarOf(activity, storepoint);
    if (!calendar || !schedule::isValidBaseUnit(unit))
        return null_cell_data;
    try {
        // The cell shows the bare count, while its value keeps the whole span together with its
        // unit.
        schedule::BaseSpan const span = calendar->workingUnitsBetween(ends.from, ends.to, unit);
        return valueCell(countText(span.count), CellValue(span));
    } catch (std::exception const& error) {
        // A table paint never fails over one cell.
        LOG(WARNING) << "No variance for activity " << activity->getId().utf8_string() << ": "
                     << error.what();
        return null_cell_data;
    }
}

} // namespace datecolumns

using datecolumns::DateField;
using datecolumns::ShownDate;

namespace {

DateFormat formatOf(std::shared_ptr<LayoutData> const& layout)
{
    // Without a layout, dates are written in the default format.
    return layout ? layout->dateFormat() : DateFormat();
}

CellData dateCell(ShownDate const& date, schedule::BaseUnit unit, std::shared_ptr<LayoutData> const& layout)
{
    // Checked before formatting, which needs a usable unit; a date alone is not enough to fill the
    // cell.
    if (!schedule::isValidBaseUnit(unit))
        return null_cell_data;
    wxString text = formatDateTime(date.instant, unit, formatOf(layout));
    // The mark goes into the text only. The cell's value stays the plain instant, so apply can
    // take it back without parsing.
    if (date.actual)
        text += "A";
    return datecolumns::valueCell(text, CellValue(date.instant));
}

bool sortDateLess(Activity const* a, Activity const* b, DateField field)
{
    auto const first = datecolumns::sortDate(a, field);
    // Activities without a date go last. An unset first date is not less than anything, and a set
    // one is less than an unset one, so two unset dates count as equal and the ordering stays
    // valid for the standard sorts.
    if (!first)
        return false;
    auto const second = datecolumns::sortDate(b, field);
    return !second || *first < *second;
}

} // namespace

bool activity_current_start_less(Activity const* a, Activity const* b)
{
    // Swapping the arguments to sort downwards would also move undated activities to the front.
    return sortDateLess(a, b, DateField::CurrentStart);
}

bool activity_current_finish_less(Activity const* a, Activity const* b)
{
    return sortDateLess(a, b, DateField::CurrentFinish);
}

bool activity_actual_start_less(Activity const* a, Activity const* b)
{
    return sortDateLess(a, b, DateField::ActualStart);
}

bool activity_actual_finish_less(Activity const* a, Activity const* b)
{
    return sortDateLess(a, b, DateField::ActualFinish);
}

bool activity_early_start_less(Activity const* a, Activity const* b)
{
    return sortDateLess(a, b, DateField::EarlyStart);
}

bool activity_early_finish_less(Activity const* a, Activity const* b)
{
    return sortDateLess(a, b, DateField::EarlyFinish);
}

bool activity_late_start_less(Activity const* a, Activity const* b)
{
    return sortDateLess(a, b, DateField::LateStart);
}

bool activity_late_finish_less(Activity const* a, Activity const* b)
{
    return sortDateLess(a, b, DateField::LateFinish);
}

// ---- DateColumn

template <typename Derived>
CellData DateColumn<Derived>::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                      std::shared_ptr<LayoutData> const& layout) const
{
    // Formatting is reached only in the Date state. As in the variance cell, the dereference of
    // the activity depends on a null one not producing that state.
    ShownDate const date = datecolumns::shownDate(activity, m_field);
    if (date.state != ShownDate::Date)
        return datecolumns::stateCell(date.state);
    return dateCell(date, activity->getBaseUnit(), layout);
}

template <typename Derived>
CellData DateColumn<Derived>::getCombinedCell(std::vector<Activity const*> const& activities,
                                              std::shared_ptr<Storepoint> const&,
                                              std::shared_ptr<LayoutData> const& layout) const
{
    boost::optional<ShownDate> const date = datecolumns::combinedDate(activities, m_field);
    // A combined date means at least one member is not null, so the unit dereferenced below is
    // sure to exist.
    if (!date)
        return null_cell_data;
    // Dates are instants, so a group whose members count in different units still has one earliest or
    // latest; it is written in the first member's unit.
    return dateCell(*date, *datecolumns::groupUnit(activities), layout);
}

template <typename Derived>
CellData DateColumn<Derived>::getVarianceCell(Activity const* activity,
                                              std::shared_ptr<Storepoint> const& storepoint,
                                              Activity const* other, std::shared_ptr<Storepoint> const&,
                                              std::shared_ptr<LayoutData> const&) const
{
    // The other storepoint and the layout go unused: counting follows this activity's calendar,
    // and the result is a number that needs no date format.
    return datecolumns::workingVarianceCell(activity, storepoint, other, m_field);
}

template <typename Derived>
bool DateColumn<Derived>::apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
                                boost::optional<CellValue> const& value) const
{
    // Stops the computed columns, whose flags lack Writable, and a request that carries no value.
    if (!(this->flags & Column::Writable) || !value)
        return false;
    // A value of another type gives a null pointer here and so a plain false, where std::get would
    // throw.
    pt::ptime const* date = std::get_if<pt::ptime>(&*value);
    return date != nullptr && datecolumns::applyDate(activity, storepoint, m_field, *date);
}

template <typename Derived>
void DateColumn<Derived>::sort(std::vector<Activity const*>& activities, bool ascending,
                               std::shared_ptr<Storepoint> const&, std::shared_ptr<LayoutData> const&) const
{
    // Copied into a local so that the lambda captures the field by value and does not hold on to
    // the column.
    DateField const field = m_field;
    datecolumns::sortByKey(activities, ascending, [field](Activity const* activity) {
        return datecolumns::sortDate(activity, field);
    });
}

// The member templates are defined in this source file and not in the header, so other files can
// link only against the instances listed here. A new date column needs its own line.
template class DateColumn<CurrentStartColumn>;
template class DateColumn<CurrentFinishColumn>;
template class DateColumn<ActualStartColumn>;
template class DateColumn<ActualFinishColumn>;
template class DateColumn<EarlyStartColumn>;
template class DateColumn<EarlyFinishColumn>;
template class DateColumn<LateStartColumn>;
template class DateColumn<LateFinishColumn>;

// ---- The eight columns

namespace {

constexpr std::uint8_t WritableDate = Column::Writable | Column::HasVariance | Column::Sortable;
// Without the Writable bit DateColumn::apply refuses every value, which leaves early and late
// dates to the code that calculates them.
constexpr std::uint8_t ComputedDate = Column::HasVariance | Column::Sortable;

} // namespace

// The field passed here must agree with the class and its label, as the shared code sees nothing
// but the field.
CurrentStartColumn::CurrentStartColumn() : DateColumn(WritableDate, DateField::CurrentStart) {}
char const* CurrentStartColumn::defaultLabel() const
{
    // Besides being the default header, this text is the key that ColumnLayout::serialize stores
    // and deserializeColumn compares exactly. Changing it orphans the column in saved files; the
    // same holds for the labels below.
    return "Current Start";
}

// Shows and accepts the last instant of the finish, while its sort and variance use the converted
// finish.
CurrentFinishColumn::CurrentFinishColumn() : DateColumn(WritableDate, DateField::CurrentFinish) {}
char const* CurrentFinishColumn::defaultLabel() const
{
    return "Current Finish";
}

// Blank until the activity has an actual start. Writes go straight to the activity, without the
// calendar edit that the current dates use.
ActualStartColumn::ActualStartColumn() : DateColumn(WritableDate, DateField::ActualStart) {}
char const* ActualStartColumn::defaultLabel() const
{
    return "Actual Start";
}

ActualFinishColumn::ActualFinishColumn() : DateColumn(WritableDate, DateField::ActualFinish) {}
char const* ActualFinishColumn::defaultLabel() const
{
    return "Actual Finish";
}

// Goes blank as soon as the activity has an actual start, and reads "Unscheduled" before that if
// no early start is set.
EarlyStartColumn::EarlyStartColumn() : DateColumn(ComputedDate, DateField::EarlyStart) {}
char const* EarlyStartColumn::defaultLabel() const
{
    return "Early Start";
}

EarlyFinishColumn::EarlyFinishColumn() : DateColumn(ComputedDate, DateField::EarlyFinish) {}
char const* EarlyFinishColumn::defaultLabel() const
{
    return "Early Finish";
}

// Reads "N/A" for flags and hammocks whatever their progress, because the kind test comes first.
LateStartColumn::LateStartColumn() : DateColumn(ComputedDate, DateField::LateStart) {}
char const* LateStartColumn::defaultLabel() const
{
    return "Late Start";
}

LateFinishColumn::LateFinishColumn() : DateColumn(ComputedDate, DateField::LateFinish) {}
char const* LateFinishColumn::defaultLabel() const
{
    return "Late Finish";
}
