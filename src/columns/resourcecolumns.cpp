/*
 * Shows, edits and sorts what resource assignments say about activities: allocations, costs,
 * accrual dates and the kind of accrual. A column knows its resource by uuid; each lookup goes
 * from the storepoint to its activity manager, finds the held activity and then the assignment in
 * the resource library. Three class templates share the cell, variance and sort code, and the
 * concrete column supplies one static figure taken from the assignment. A gap on that path ends as
 * an empty cell or a row sorted last, not as an error. An accepted edit lands in the library, not
 * in the activity.
 */
#include "columns/resourcecolumns.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <iterator>
#include <sstream>
#include <utility>

#include <boost/uuid/nil_generator.hpp>
#include <glog/logging.h>

#include "layout/dateformat.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "model/storepoint.h"

namespace pt = boost::posix_time;

namespace {

// Gives null both when no value is set and when the value holds another type, so callers need one
// check for the two. The pointer reaches into the caller's optional and is good only while that
// lives.
template <typename T> T const* valueAs(boost::optional<CellValue> const& value)
{
    return value ? std::get_if<T>(&*value) : nullptr;
}

// The raw pointer carries no ownership: callers use it only while they hold the storepoint. A null
// storepoint and a storepoint without a manager both give null.
ActivityManager* managerOf(std::shared_ptr<Storepoint> const& storepoint)
{
    return storepoint ? storepoint->activityManager().get() : nullptr;
}

// The activity as the storepoint holds it. The library keys assignments by the held activity object, while
// the Fill Cell and Copy Cells To commands read and write working copies that only share its uuid. Null when
// the storepoint has no activity with that uuid.
Activity const* heldActivity(ActivityManager const& manager, Activity const* activity)
{
    // An activity the manager finds comes back as it is; the uuid is tried only after that fails.
    // The activity must not be null, since getUuid is called on it, and callers make sure of that
    // first.
    if (manager.findActivity(activity) != manager.activitiesEnd())
        return activity;
    boost::optional<Activity const*> const found = manager.getActivity(activity->getUuid());
    return found ? *found : nullptr;
}

// The one way the read paths reach an assignment. A null activity, a storepoint without a manager,
// an activity unknown there and a resource not assigned all give none, so the columns need no
// checks of their own for these.
boost::optional<ResourceAssignment> assignmentOf(Activity const* activity,
                                                 std::shared_ptr<Storepoint> const& storepoint,
                                                 boost::uuids::uuid const& resource)
{
    ActivityManager const* manager = managerOf(storepoint);
    if (activity == nullptr || manager == nullptr)
        return boost::none;
    Activity const* held = heldActivity(*manager, activity);
    if (held == nullptr)
        return boost::none;
    return manager->resourceLibrary().assignmentUuid(held, resource);
}

// A stable sort by a key computed once per activity. Activities without a key (and rows without an
// activity) go last in both directions, in the order they came; ties keep their order in both directions.
template <typename Key, typename KeyOf>
void sortByKey(std::vector<Activity const*>& activities, bool ascending, KeyOf const& keyOf)
{
    // A flag beside a plain key rather than an optional key: GCC's flow analysis takes an optional moved
    // around by the sort for an uninitialised one and warns.
    struct Row {
        Activity const* activity;
        bool hasKey;
        Key key;
    };
    std::vector<Row> rows;
    rows.reserve(activities.size());
    for (Activity const* activity : activities) {
        // Null rows never reach keyOf, which may therefore use the pointer freely. Working out the
        // key once matters because each one takes a lookup in the library, while a sort makes many
        // comparisons.
        boost::optional<Key> key = activity ? keyOf(activity) : boost::none;
        rows.push_back(key ? Row{activity, true, std::move(*key)} : Row{activity, false, Key()});
    }
    // Splits the rows so that keyed marks the end of those that have a key. The sort below is
    // limited to that range, which leaves the others at the end in both directions, and their
    // default-made keys are never compared.
    auto const keyed =
        std::stable_partition(rows.begin(), rows.end(), [](Row const& row) { return row.hasKey; });
    auto const less = [](Row const& a, Row const& b) { return a.key < b.key; };
    // Descending sorts the keyed range ascending through reverse iterators, which leaves ties in
    // arrival order. With a=1, b=2, c=1 the reversed view reads c, b, a and sorts to c, a, b,
    // which is b, a, c read forwards. Sorting ascending and then reversing would give b, c, a.
    if (ascending)
        std::stable_sort(rows.begin(), keyed, less);
    else
        std::stable_sort(std::make_reverse_iterator(keyed), rows.rend(), less);
    // The caller's vector is written only here, once keys and order are complete, so an exception
    // thrown while a key is worked out leaves it as it was.
    for (std::size_t i = 0; i < rows.size(); ++i)
        activities[i] = rows[i].activity;
}

// printf's "%g" as the C locale writes it, whatever the user's decimal separator.
wxString allocationText(double allocation)
{
    char buffer[64];
    // Six significant digits: 0.5 gives 0.5, while 1234567 gives 1.23457e+06. The longest such
    // text is about 13 characters, so the buffer cannot run short and the error code is not looked
    // at. to_chars writes no closing zero, hence the explicit length on return.
    auto const result =
        std::to_chars(buffer, buffer + sizeof buffer, allocation, std::chars_format::general, 6);
    return wxString::FromAscii(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

CellData allocationCell(double allocation)
{
    // The text is rounded to six digits but the value is made from the unrounded double, so a
    // reader of the cell's value does not work with the rounded figure.
    return CellData(allocationText(allocation), CellValue(allocation), false, false, HAlign::Right);
}

CellData moneyCell(currency_t amount)
{
    return CellData(formatMoney(amount, true), CellValue(amount), false, false, HAlign::Right);
}

// The kind a typed text names: exactly one word, in any case. The model's reader throws for a word it does
// not know, and a word with anything around it is not one word; the user's text is refused in both cases.
boost::optional<ResourceAssignment::AccrueAt> readAccrual(wxString const& text)
{
    std::string const utf8(text.ToUTF8().data());
    // White space anywhere refuses the text, so a known word followed by a blank is turned away
    // too. Empty text is refused here as well, before the reader is called.
    bool const oneWord = !utf8.empty() && utf8.find_first_of(" \t\n\v\f\r") == std::string::npos;
    if (oneWord) {
        std::istringstream in(utf8);
        ResourceAssignment::AccrueAt accrual = ResourceAssignment::Start;
        try {
            in >> accrual;
            return accrual;
        } catch (std::exception const&) {
            // The reader has logged the word it did not know.
        }
    }
    LOG(WARNING) << "Refused accrual text '" << utf8 << "'";
    return boost::none;
}

// A date for the table: special values (no date, the infinities) show nothing.
bool isDate(pt::ptime const& date)
{
    return !date.is_special();
}

} // namespace

// ---- Key

ResourceColumnKey::ResourceColumnKey(std::shared_ptr<Resource> const& resource, char const* words)
    : m_resourceUuid(resource ? resource->getUuid() : boost::uuids::nil_uuid())
{
    // A null resource is logged and construction goes on with the nil uuid and an empty name.
    // Otherwise the label joins three parts, for example 'Resource ' + 'Crane' + ' Daily
    // Allocation', which is why words must begin with a blank. It takes the name as it is at this
    // moment.
    if (!resource)
        LOG(ERROR) << "Resource column made without a resource";
    // UTF-8 whatever the locale: the label is the column's key in the project file.
    m_label = "Resource " + std::string(resource ? resource->getName().ToUTF8().data() : "") + words;
}

// ---- Allocation columns

template <typename Derived>
CellData ResourceAllocationColumn<Derived>::getCell(Activity const* activity,
                                                    std::shared_ptr<Storepoint> const& storepoint,
                                                    std::shared_ptr<LayoutData> const&) const
{
    // The figure comes from the concrete class, picked at compile time through Derived, so no
    // virtual function is needed for it. Writing this-> makes the lookup of resourceUuid wait
    // until Derived is known.
    boost::optional<ResourceAssignment> const assignment =
        assignmentOf(activity, storepoint, this->resourceUuid());
    return assignment ? allocationCell(Derived::figure(*assignment)) : null_cell_data;
}

template <typename Derived>
CellData ResourceAllocationColumn<Derived>::getCombinedCell(std::vector<Activity const*> const&,
                                                            std::shared_ptr<Storepoint> const&,
                                                            std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

template <typename Derived>
CellData ResourceAllocationColumn<Derived>::getVarianceCell(
    Activity const* activity, std::shared_ptr<Storepoint> const& storepoint, Activity const* other,
    std::shared_ptr<Storepoint> const& otherStorepoint, std::shared_ptr<LayoutData> const&) const
{
    boost::optional<ResourceAssignment> const mine = assignmentOf(activity, storepoint, this->resourceUuid());
    boost::optional<ResourceAssignment> const theirs =
        assignmentOf(other, otherStorepoint, this->resourceUuid());
    // Neither side uses the resource: there is nothing to compare.
    if (!mine && !theirs)
        return null_cell_data;
    // A side without the assignment counts as 0, so 2.5 here and nothing there gives 2.5, and the
    // reverse gives -2.5. The check above keeps two missing sides from showing as a difference of
    // 0.
    double const difference =
        (mine ? Derived::figure(*mine) : 0.0) - (theirs ? Derived::figure(*theirs) : 0.0);
    return allocationCell(difference);
}

template <typename Derived>
bool ResourceAllocationColumn<Derived>::apply(Activity*, std::shared_ptr<Storepoint> const&,
                                              boost::optional<CellValue> const&) const
{
    return false;
}

template <typename Derived>
void ResourceAllocationColumn<Derived>::sort(std::vector<Activity const*>& activities, bool ascending,
                                             std::shared_ptr<Storepoint> const& storepoint,
                                             std::shared_ptr<LayoutData> const&) const
{
    // activity_resource_total_allocation_less and activity_resource_daily_allocation_less. A NaN read from
    // a file has no place in an order, so it sorts with the activities that have no figure.
    boost::uuids::uuid const resource = this->resourceUuid();
    sortByKey<double>(activities, ascending, [&](Activity const* activity) -> boost::optional<double> {
        boost::optional<ResourceAssignment> const assignment = assignmentOf(activity, storepoint, resource);
        if (!assignment)
            return boost::none;
        // A NaN is less than no number and no number is less than it, which would break the
        // consistent order that stable_sort requires. It is turned into a missing key before the
        // rows are compared.
        double const figure = Derived::figure(*assignment);
        return std::isnan(figure) ? boost::none : boost::make_optional(figure);
    });
}

ResourceTotalAllocationColumn::ResourceTotalAllocationColumn(std::shared_ptr<Resource> const& resource)
    : ResourceAllocationColumn(Writable | HasVariance | Sortable, resource, " Total Allocation")
{
}

double ResourceTotalAllocationColumn::figure(ResourceAssignment const& assignment)
{
    return assignment.totalAllocation();
}

ResourceDailyAllocationColumn::ResourceDailyAllocationColumn(std::shared_ptr<Resource> const& resource)
    : ResourceAllocationColumn(Writable | HasVariance | Sortable, resource, " Daily Allocation")
{
}

double ResourceDailyAllocationColumn::figure(ResourceAssignment const& assignment)
{
    return assignment.baseAllocation();
}

// The template's members are defined in this source file, so they are instantiated here for code
// elsewhere to link against. The line has to come after the definitions, because an explicit
// instantiation takes in only the members defined by that point.
template class ResourceAllocationColumn<ResourceTotalAllocationColumn>;
template class ResourceAllocationColumn<ResourceDailyAllocationColumn>;

// ---- Cost columns

template <typename Derived>
CellData ResourceCostColumn<Derived>::getCell(Activity const* activity,
                                              std::shared_ptr<Storepoint> const& storepoint,
                                              std::shared_ptr<LayoutData> const&) const
{
    boost::optional<ResourceAssignment> const assignment =
        assignmentOf(activity, storepoint, this->resourceUuid());
    return assignment ? moneyCell(Derived::figure(*assignment)) : null_cell_data;
}

template <typename Derived>
CellData ResourceCostColumn<Derived>::getCombinedCell(std::vector<Activity const*> const&,
                                                      std::shared_ptr<Storepoint> const&,
                                                      std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

template <typename Derived>
CellData ResourceCostColumn<Derived>::getVarianceCell(Activity const* activity,
                                                      std::shared_ptr<Storepoint> const& storepoint,
                                                      Activity const* other,
                                                      std::shared_ptr<Storepoint> const& otherStorepoint,
                                                      std::shared_ptr<LayoutData> const&) const
{
    boost::optional<ResourceAssignment> const mine = assignmentOf(activity, storepoint, this->resourceUuid());
    boost::optional<ResourceAssignment> const theirs =
        assignmentOf(other, otherStorepoint, this->resourceUuid());
    if (!mine && !theirs)
        return null_cell_data;
    // A missing side is replaced by a default-made currency_t, so that default has to be zero for
    // the difference to hold: 100 here and no assignment there is then 100 - 0 = 100.
    currency_t const difference =
        (mine ? Derived::figure(*mine) : currency_t()) - (theirs ? Derived::figure(*theirs) : currency_t());
    return moneyCell(difference);
}

template <typename Derived>
bool ResourceCostColumn<Derived>::apply(Activity*, std::shared_ptr<Storepoint> const&,
                                        boost::optional<CellValue> const&) const
{
    // The cost columns are made without the Writable flag, and this refuses a value that arrives
    // all the same. It touches neither the activity nor the library.
    return false;
}

template <typename Derived>
void ResourceCostColumn<Derived>::sort(std::vector<Activity const*>& activities, bool ascending,
                                       std::shared_ptr<Storepoint> const& storepoint,
                                       std::shared_ptr<LayoutData> const&) const
{
    // activity_resource_original_cost_less and its four siblings.
    boost::uuids::uuid const resource = this->resourceUuid();
    // Amounts are compared as currency_t and not as formatted text, so 9 comes before 10.
    // Activities without the assignment go to the end.
    sortByKey<currency_t>(activities, ascending,
                          [&](Activity const* activity) -> boost::optional<currency_t> {
                              boost::optional<ResourceAssignment> const assignment =
                                  assignmentOf(activity, storepoint, resource);
                              if (!assignment)
                                  return boost::none;
                              return Derived::figure(*assignment);
                          });
}

ResourceOriginalCostColumn::ResourceOriginalCostColumn(std::shared_ptr<Resource> const& resource)
    : ResourceCostColumn(HasVariance | Sortable, resource, " Original Cost")
{
}

currency_t ResourceOriginalCostColumn::figure(ResourceAssignment const& assignment)
{
    return assignment.originalCost();
}

ResourceAtCompletionCostColumn::ResourceAtCompletionCostColumn(std::shared_ptr<Resource> const& resource)
    : ResourceCostColumn(HasVariance | Sortable, resource, " At Completion Cost")
{
}

currency_t ResourceAtCompletionCostColumn::figure(ResourceAssignment const& assignment)
{
    return assignment.atCompletionCost();
}

ResourceActualCostColumn::ResourceActualCostColumn(std::shared_ptr<Resource> const& resource)
    : ResourceCostColumn(HasVariance | Sortable, resource, " Actual Cost")
{
}

currency_t ResourceActualCostColumn::figure(ResourceAssignment const& assignment)
{
    return assignment.actualCost();
}

ResourceRemainingCostColumn::ResourceRemainingCostColumn(std::shared_ptr<Resource> const& resource)
    : ResourceCostColumn(HasVariance | Sortable, resource, " Remaining Cost")
{
}

currency_t ResourceRemainingCostColumn::figure(ResourceAssignment const& assignment)
{
    return assignment.remainingCost();
}

ResourceDailyCostColumn::ResourceDailyCostColumn(std::shared_ptr<Resource> const& resource)
    : ResourceCostColumn(HasVariance | Sortable, resource, " Daily Cost")
{
}

currency_t ResourceDailyCostColumn::figure(ResourceAssignment const& assignment)
{
    return assignment.dailyCost();
}

template class ResourceCostColumn<ResourceOriginalCostColumn>;
template class ResourceCostColumn<ResourceAtCompletionCostColumn>;
template class ResourceCostColumn<ResourceActualCostColumn>;
template class ResourceCostColumn<ResourceRemainingCostColumn>;
template class ResourceCostColumn<ResourceDailyCostColumn>;

// ---- Accrual date columns

namespace {

// The accrual date, or not-a-date-time when there is none; the table never fails on a kind outside the
// enumeration.
template <typename Derived>
pt::ptime accrualDateOf(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                        boost::uuids::uuid const& resource)
{
    boost::optional<ResourceAssignment> const assignment = assignmentOf(activity, storepoint, resource);
    if (!assignment)
        return pt::ptime(pt::not_a_date_time);
    // A failure in figure is turned into the same special value as a missing assignment, so the
    // cell stays empty and the row sorts last without a second code path.
    try {
        return Derived::figure(*assignment);
    } catch (std::exception const&) {
        return pt::ptime(pt::not_a_date_time);
    }
}

} // namespace

template <typename Derived>
CellData ResourceAccrualDateColumn<Derived>::getCell(Activity const* activity,
                                                     std::shared_ptr<Storepoint> const& storepoint,
                                                     std::shared_ptr<LayoutData> const& layout) const
{
    pt::ptime const date = accrualDateOf<Derived>(activity, storepoint, this->resourceUuid());
    // Besides empty dates this filters out a null activity, which gives no date; the use of
    // activity below depends on that.
    if (!isDate(date))
        return null_cell_data;
    DateFormat const format = layout ? layout->dateFormat() : DateFormat();
    return CellData(formatDateTime(date, activity->getBaseUnit(), format), CellValue(date), false, false,
                    HAlign::Right);
}

template <typename Derived>
CellData ResourceAccrualDateColumn<Derived>::getCombinedCell(std::vector<Activity const*> const&,
                                                             std::shared_ptr<Storepoint> const&,
                                                             std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

template <typename Derived>
CellData ResourceAccrualDateColumn<Derived>::getVarianceCell(
    Activity const* activity, std::shared_ptr<Storepoint> const& storepoint, Activity const* other,
    std::shared_ptr<Storepoint> const& otherStorepoint, std::shared_ptr<LayoutData> const&) const
{
    pt::ptime const mine = accrualDateOf<Derived>(activity, storepoint, this->resourceUuid());
    pt::ptime const theirs = accrualDateOf<Derived>(other, otherStorepoint, this->resourceUuid());
    // Both dates are needed, unlike in the allocation and cost columns: a missing date has no zero
    // to stand for it. A date on this side also proves that the activity, the storepoint and its
    // manager exist, so they are used below without further checks.
    if (!isDate(mine) || !isDate(theirs))
        return null_cell_data;
    ActivityManager const& manager = *storepoint->activityManager();
    Activity const* held = heldActivity(manager, activity);
    // The calendar is looked up for the held activity, not for a working copy. Only this side's
    // calendar counts the difference; the other storepoint's calendar plays no part.
    std::shared_ptr<schedule::Calendar> calendar = manager.assignedCalendar(held);
    // A storepoint without a default calendar counts plain time.
    if (!calendar)
        calendar = schedule::BlankCalendar;
    try {
        // The period runs from this side's date to the other's, in the base unit of this side's
        // activity. The calendar then turns it into the count that is shown.
        schedule::RealBasePeriod const period(mine, theirs, activity->getBaseUnit());
        schedule::BaseSpan const span = calendar->virtualWithinPeriod(period);
        return CellData(wxString::Format("%d", span.count), CellValue(span), false, false, HAlign::Right);
    } catch (std::exception const& error) {
        // A calendar without working time, or dates beyond what the counts hold: the paint goes on.
        LOG(WARNING) << "No accrual variance for activity '" << activity->getId().ToUTF8().data()
                     << "': " << error.what();
        return null_cell_data;
    }
}

template <typename Derived>
bool ResourceAccrualDateColumn<Derived>::apply(Activity*, std::shared_ptr<Storepoint> const&,
                                               boost::optional<CellValue> const&) const
{
    return false;
}

template <typename Derived>
void ResourceAccrualDateColumn<Derived>::sort(std::vector<Activity const*>& activities, bool ascending,
                                              std::shared_ptr<Storepoint> const& storepoint,
                                              std::shared_ptr<LayoutData> const&) const
{
    // activity_resource_accrue_start_less and activity_resource_accrue_finish_less. The infinities order
    // as the ends of time; an activity without a date goes last.
    boost::uuids::uuid const resource = this->resourceUuid();
    sortByKey<pt::ptime>(activities, ascending, [&](Activity const* activity) -> boost::optional<pt::ptime> {
        pt::ptime const date = accrualDateOf<Derived>(activity, storepoint, resource);
        // Looser than isDate: an infinite date keeps its key although its cell is empty. Ascending
        // order is thus minus infinity, ordinary dates, plus infinity, then the rows without a
        // date, which also stay last when descending.
        if (date.is_not_a_date_time())
            return boost::none;
        return date;
    });
}

ResourceAccrueStartColumn::ResourceAccrueStartColumn(std::shared_ptr<Resource> const& resource)
    : ResourceAccrualDateColumn(HasVariance | Sortable, resource, " Accrue Start")
{
}

// May throw for a kind outside the enumeration, which is why the columns call it through
// accrualDateOf and not directly.
pt::ptime ResourceAccrueStartColumn::figure(ResourceAssignment const& assignment)
{
    return assignment.accrueStart();
}

ResourceAccrueFinishColumn::ResourceAccrueFinishColumn(std::shared_ptr<Resource> const& resource)
    : ResourceAccrualDateColumn(HasVariance | Sortable, resource, " Accrue Finish")
{
}

pt::ptime ResourceAccrueFinishColumn::figure(ResourceAssignment const& assignment)
{
    return assignment.accrueFinish();
}

template class ResourceAccrualDateColumn<ResourceAccrueStartColumn>;
template class ResourceAccrualDateColumn<ResourceAccrueFinishColumn>;

// ---- Accrue At

ResourceAccrueAtColumn::ResourceAccrueAtColumn(std::shared_ptr<Resource> const& resource)
    : ResourceColumn(Writable | HasVariance | Sortable, resource, " Accrue At")
{
}

CellData ResourceAccrueAtColumn::getCell(Activity const* activity,
                                         std::shared_ptr<Storepoint> const& storepoint,
                                         std::shared_ptr<LayoutData> const&) const
{
    boost::optional<ResourceAssignment> const assignment = assignmentOf(activity, storepoint, resourceUuid());
    char const* word = assignment ? accrualWord(assignment->accrual()) : nullptr;
    if (word == nullptr)
        return null_cell_data;
    // The value is made a wxString because apply reads that type back: a value taken from one cell
    // can then be applied to another.
    return CellData(word, CellValue(wxString(word)), false, false, HAlign::Left);
}

CellData ResourceAccrueAtColumn::getCombinedCell(std::vector<Activity const*> const&,
                                                 std::shared_ptr<Storepoint> const&,
                                                 std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData ResourceAccrueAtColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&,
                                                 Activity const*, std::shared_ptr<Storepoint> const&,
                                                 std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

// Changes the kind of accrual in the resource library; the activity object passed in is not
// modified. True is returned only when the library has taken the changed assignment, and the
// refusals ahead of the removal leave the library untouched.
bool ResourceAccrueAtColumn::apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
                                   boost::optional<CellValue> const& value) const
{
    wxString const* text = valueAs<wxString>(value);
    ActivityManager* manager = managerOf(storepoint);
    if (activity == nullptr || text == nullptr || manager == nullptr)
        return false;
    // The assignment belongs to the activity the storepoint holds, so that is the one a working copy edits.
    Activity const* held = heldActivity(*manager, activity);
    if (held == nullptr)
        return false;
    ResourceLibrary& library = manager->resourceLibrary();
    // Kept until the end: it supplies the unchanged parts of the new assignment and is what goes
    // back if the library refuses that one.
    boost::optional<ResourceAssignment> const current = library.assignmentUuid(held, resourceUuid());
    // Assignments are made by the resource commands, never by a cell.
    if (!current)
        return false;
    boost::optional<ResourceAssignment::AccrueAt> const accrual = readAccrual(*text);
    // Choosing the kind already set returns false before anything is removed, so the caller is not
    // told of a change that did not happen.
    if (!accrual || *accrual == current->accrual())
        return false;
    ResourceAssignment const changed(current->activity(), current->resource(), current->fixedType(),
                                     current->allocation(), *accrual);
    // The old assignment goes first: both are for the same activity and resource, and the library
    // has to let go of the pair before it takes it again.
    library.removeAssignment(held, resourceUuid());
    if (library.addAssignment(changed))
        return true;
    // Not reachable while the library takes back a pair it has just let go; never lose the assignment.
    library.addAssignment(*current);
    return false;
}

void ResourceAccrueAtColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                                  std::shared_ptr<Storepoint> const& storepoint,
                                  std::shared_ptr<LayoutData> const&) const
{
    // activity_resource_accrue_at_less: by kind number, Start first.
    boost::uuids::uuid const resource = resourceUuid();
    sortByKey<int>(activities, ascending, [&](Activity const* activity) -> boost::optional<int> {
        boost::optional<ResourceAssignment> const assignment = assignmentOf(activity, storepoint, resource);
        if (!assignment)
            return boost::none;
        // The number follows the values of the enumerators, not the alphabet of the words shown,
        // so renumbering them changes the sort.
        return static_cast<int>(assignment->accrual());
    });
}

// ---- Making them

std::vector<std::shared_ptr<Column>> makeResourceColumns(std::shared_ptr<Resource> const& resource)
{
    // The order here is the order callers receive. The columns do not depend on one another: each
    // keeps the uuid and a label, and looks the assignment up again when it needs it.
    return {std::make_shared<ResourceTotalAllocationColumn>(resource),
            std::make_shared<ResourceDailyAllocationColumn>(resource),
            std::make_shared<ResourceAccrueAtColumn>(resource),
            std::make_shared<ResourceOriginalCostColumn>(resource),
            std::make_shared<ResourceAtCompletionCostColumn>(resource),
            std::make_shared<ResourceActualCostColumn>(resource),
            std::make_shared<ResourceRemainingCostColumn>(resource),
            std::make_shared<ResourceDailyCostColumn>(resource),
            std::make_shared<ResourceAccrueStartColumn>(resource),
            std::make_shared<ResourceAccrueFinishColumn>(resource)};
}

// Without a storepoint or manager the list is empty. It reflects the resources at the moment of
// the call; one added later gets columns only from a new call.
std::vector<std::shared_ptr<Column>> makeResourceColumns(std::shared_ptr<Storepoint> const& storepoint)
{
    std::vector<std::shared_ptr<Column>> columns;
    ActivityManager const* manager = managerOf(storepoint);
    if (manager == nullptr)
        return columns;
    for (std::shared_ptr<Resource> const& resource : manager->resourceLibrary().resources()) {
        std::vector<std::shared_ptr<Column>> const ten = makeResourceColumns(resource);
        // Keeps the ten columns of a resource side by side, in the library's order of resources:
        // three resources give 30 columns, the first ten for the first resource.
        columns.insert(columns.end(), ten.begin(), ten.end());
    }
    return columns;
}
