#include "columns/attributecolumns.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include <glog/logging.h>

#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/storepoint.h"

namespace {

template <typename T> T const* attributeValueAs(boost::optional<CellValue> const& value)
{
    return value ? std::get_if<T>(&*value) : nullptr;
}

ActivityManager* attributeManagerOf(std::shared_ptr<Storepoint> const& storepoint)
{
    return storepoint ? storepoint->activityManager().get() : nullptr;
}

// The activity as the storepoint holds it. The Fill Cell and Copy Cells To commands edit working copies,
// which carry the held activity's uuid but none of the data the manager keys by the activity object (its
// calendar assignment among them). Null when the storepoint has no activity with that uuid.
Activity const* storedActivityOf(ActivityManager const& manager, Activity const* activity)
{
    if (manager.findActivity(activity) != manager.activitiesEnd())
        return activity;
    boost::optional<Activity const*> const found = manager.getActivity(activity->getUuid());
    return found ? *found : nullptr;
}

// A stable sort by a key computed once per activity. Activities without a key (and rows without an
// activity) go last in both directions, in the order they came; ties keep their order in both directions.
template <typename Key, typename KeyOf>
void sortAttributesByKey(std::vector<Activity const*>& activities, bool ascending, KeyOf const& keyOf)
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
        boost::optional<Key> key = activity ? keyOf(activity) : boost::none;
        rows.push_back(key ? Row{activity, true, std::move(*key)} : Row{activity, false, Key()});
    }
    auto const keyed =
        std::stable_partition(rows.begin(), rows.end(), [](Row const& row) { return row.hasKey; });
    auto const less = [](Row const& a, Row const& b) { return a.key < b.key; };
    if (ascending)
        std::stable_sort(rows.begin(), keyed, less);
    else
        std::stable_sort(std::make_reverse_iterator(keyed), rows.rend(), less);
    for (std::size_t i = 0; i < rows.size(); ++i)
        activities[i] = rows[i].activity;
}

bool isKnownActivityType(Activity::Type type)
{
    return type >= Activity::Task && type <= Activity::Hammock;
}

// The table's words, with spaces, unlike the file's.
char const* const kTypeNames[] = {"Task",       "Start Milestone", "Finish Milestone",
                                  "Start Flag", "Finish Flag",     "Hammock"};

CellData attributeMoneyCell(currency_t amount)
{
    return CellData(formatMoney(amount, true), CellValue(amount), false, false, HAlign::Right);
}

currency_t costToComplete(Activity const* activity)
{
    return activity->getBudget() - activity->getBilled();
}

// A group row's figure: the sum over the members, exact in thousandths. Members missing from the
// storepoint the table asks about come as null and add nothing; a group with no member shows nothing.
template <typename Figure>
CellData combinedMoneyCell(std::vector<Activity const*> const& activities, Figure const& figure)
{
    bool any = false;
    currency_t sum;
    for (Activity const* activity : activities) {
        if (activity == nullptr)
            continue;
        any = true;
        sum = sum + figure(activity);
    }
    return any ? attributeMoneyCell(sum) : null_cell_data;
}

template <typename Figure>
CellData moneyVarianceCell(Activity const* activity, Activity const* other, Figure const& figure)
{
    if (activity == nullptr || other == nullptr)
        return null_cell_data;
    return attributeMoneyCell(figure(activity) - figure(other));
}

bool activity_type_less(Activity const* a, Activity const* b)
{
    return a->getType() < b->getType();
}

bool activity_budgeted_cost_less(Activity const* a, Activity const* b)
{
    return a->getBudget() < b->getBudget();
}

bool activity_cost_to_date_less(Activity const* a, Activity const* b)
{
    return a->getBilled() < b->getBilled();
}

// Entered amounts ("No") before calculated ones ("Yes").
bool activity_cost_to_date_calculated_less(Activity const* a, Activity const* b)
{
    return a->isBilledExplicit() && !b->isBilledExplicit();
}

bool activity_cost_to_complete_less(Activity const* a, Activity const* b)
{
    return costToComplete(a) < costToComplete(b);
}

} // namespace

// ---- ActivityTypeColumn

ActivityTypeColumn::ActivityTypeColumn() : EasyDeserializedColumn(Writable | Sortable) {}

char const* ActivityTypeColumn::defaultLabel() const
{
    return "Activity Type";
}

CellData ActivityTypeColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                     std::shared_ptr<LayoutData> const&) const
{
    if (activity == nullptr)
        return null_cell_data;
    Activity::Type const type = activity->getType();
    // The table paints every cell; a kind no reader can produce shows nothing rather than ending the paint.
    if (!isKnownActivityType(type)) {
        LOG(ERROR) << "Invalid activity type in getCell";
        return null_cell_data;
    }
    return CellData(kTypeNames[type], CellValue(type), false, false, HAlign::Left);
}

CellData ActivityTypeColumn::getCombinedCell(std::vector<Activity const*> const&,
                                             std::shared_ptr<Storepoint> const&,
                                             std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData ActivityTypeColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&,
                                             Activity const*, std::shared_ptr<Storepoint> const&,
                                             std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

bool ActivityTypeColumn::apply(Activity* activity, std::shared_ptr<Storepoint> const&,
                               boost::optional<CellValue> const& value) const
{
    Activity::Type const* type = attributeValueAs<Activity::Type>(value);
    if (activity == nullptr || type == nullptr || !isKnownActivityType(*type) || *type == activity->getType())
        return false;
    activity->setType(*type);
    return true;
}

void ActivityTypeColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                              std::shared_ptr<Storepoint> const&, std::shared_ptr<LayoutData> const&) const
{
    sortActivities(activities, ascending, activity_type_less);
}

// ---- BudgetedCostColumn

BudgetedCostColumn::BudgetedCostColumn() : EasyDeserializedColumn(Writable | HasVariance | Sortable) {}

char const* BudgetedCostColumn::defaultLabel() const
{
    return "Budgeted Cost";
}

CellData BudgetedCostColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                     std::shared_ptr<LayoutData> const&) const
{
    return activity ? attributeMoneyCell(activity->getBudget()) : null_cell_data;
}

CellData BudgetedCostColumn::getCombinedCell(std::vector<Activity const*> const& activities,
                                             std::shared_ptr<Storepoint> const&,
                                             std::shared_ptr<LayoutData> const&) const
{
    return combinedMoneyCell(activities, [](Activity const* activity) { return activity->getBudget(); });
}

CellData BudgetedCostColumn::getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                             Activity const* other, std::shared_ptr<Storepoint> const&,
                                             std::shared_ptr<LayoutData> const&) const
{
    return moneyVarianceCell(activity, other, [](Activity const* a) { return a->getBudget(); });
}

bool BudgetedCostColumn::apply(Activity* activity, std::shared_ptr<Storepoint> const&,
                               boost::optional<CellValue> const& value) const
{
    currency_t const* amount = attributeValueAs<currency_t>(value);
    if (activity == nullptr || amount == nullptr || *amount == activity->getBudget())
        return false;
    return activity->setCost(*amount);
}

void BudgetedCostColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                              std::shared_ptr<Storepoint> const&, std::shared_ptr<LayoutData> const&) const
{
    sortActivities(activities, ascending, activity_budgeted_cost_less);
}

// ---- CostToDateColumn

CostToDateColumn::CostToDateColumn() : EasyDeserializedColumn(Writable | HasVariance | Sortable) {}

char const* CostToDateColumn::defaultLabel() const
{
    return "Cost To Date";
}

CellData CostToDateColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                   std::shared_ptr<LayoutData> const&) const
{
    return activity ? attributeMoneyCell(activity->getBilled()) : null_cell_data;
}

CellData CostToDateColumn::getCombinedCell(std::vector<Activity const*> const& activities,
                                           std::shared_ptr<Storepoint> const&,
                                           std::shared_ptr<LayoutData> const&) const
{
    return combinedMoneyCell(activities, [](Activity const* activity) { return activity->getBilled(); });
}

CellData CostToDateColumn::getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                           Activity const* other, std::shared_ptr<Storepoint> const&,
                                           std::shared_ptr<LayoutData> const&) const
{
    return moneyVarianceCell(activity, other, [](Activity const* a) { return a->getBilled(); });
}

bool CostToDateColumn::apply(Activity* activity, std::shared_ptr<Storepoint> const&,
                             boost::optional<CellValue> const& value) const
{
    currency_t const* amount = attributeValueAs<currency_t>(value);
    // The amount the cell already shows changes nothing, and a calculated amount stays calculated.
    if (activity == nullptr || amount == nullptr || *amount == activity->getBilled())
        return false;
    // An amount the user gives is an entered one: were it left calculated, the next change of budget or
    // progress would silently replace it.
    return activity->setBilled(*amount, true);
}

void CostToDateColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                            std::shared_ptr<Storepoint> const&, std::shared_ptr<LayoutData> const&) const
{
    sortActivities(activities, ascending, activity_cost_to_date_less);
}

// ---- CostToDateCalculatedColumn

CostToDateCalculatedColumn::CostToDateCalculatedColumn() : EasyDeserializedColumn(Writable | Sortable) {}

char const* CostToDateCalculatedColumn::defaultLabel() const
{
    return "Cost To Date Calculated";
}

CellData CostToDateCalculatedColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                             std::shared_ptr<LayoutData> const&) const
{
    if (activity == nullptr)
        return null_cell_data;
    bool const calculated = !activity->isBilledExplicit();
    return CellData(calculated ? "Yes" : "No", CellValue(calculated), false, false, HAlign::Left);
}

CellData CostToDateCalculatedColumn::getCombinedCell(std::vector<Activity const*> const&,
                                                     std::shared_ptr<Storepoint> const&,
                                                     std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData CostToDateCalculatedColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&,
                                                     Activity const*, std::shared_ptr<Storepoint> const&,
                                                     std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

bool CostToDateCalculatedColumn::apply(Activity* activity, std::shared_ptr<Storepoint> const&,
                                       boost::optional<CellValue> const& value) const
{
    bool const* calculated = attributeValueAs<bool>(value);
    if (activity == nullptr || calculated == nullptr || *calculated == !activity->isBilledExplicit())
        return false;
    // "No" keeps the amount shown now as an entered one; "Yes" lets progress earn it again.
    return activity->setBilled(activity->getBilled(), !*calculated);
}

void CostToDateCalculatedColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                                      std::shared_ptr<Storepoint> const&,
                                      std::shared_ptr<LayoutData> const&) const
{
    sortActivities(activities, ascending, activity_cost_to_date_calculated_less);
}

// ---- CostToCompleteColumn

CostToCompleteColumn::CostToCompleteColumn() : EasyDeserializedColumn(HasVariance | Sortable) {}

char const* CostToCompleteColumn::defaultLabel() const
{
    return "Cost To Complete";
}

CellData CostToCompleteColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                       std::shared_ptr<LayoutData> const&) const
{
    return activity ? attributeMoneyCell(costToComplete(activity)) : null_cell_data;
}

CellData CostToCompleteColumn::getCombinedCell(std::vector<Activity const*> const& activities,
                                               std::shared_ptr<Storepoint> const&,
                                               std::shared_ptr<LayoutData> const&) const
{
    // The sum of budgets minus the sum of costs to date is the sum of the members' own figures.
    return combinedMoneyCell(activities, costToComplete);
}

CellData CostToCompleteColumn::getVarianceCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                               Activity const* other, std::shared_ptr<Storepoint> const&,
                                               std::shared_ptr<LayoutData> const&) const
{
    return moneyVarianceCell(activity, other, costToComplete);
}

bool CostToCompleteColumn::apply(Activity*, std::shared_ptr<Storepoint> const&,
                                 boost::optional<CellValue> const&) const
{
    return false;
}

void CostToCompleteColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                                std::shared_ptr<Storepoint> const&, std::shared_ptr<LayoutData> const&) const
{
    sortActivities(activities, ascending, activity_cost_to_complete_less);
}

// ---- CalendarColumn

CalendarColumn::CalendarColumn() : EasyDeserializedColumn(Writable | Sortable) {}

char const* CalendarColumn::defaultLabel() const
{
    return "Calendar";
}

CellData CalendarColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                                 std::shared_ptr<LayoutData> const&) const
{
    ActivityManager const* manager = attributeManagerOf(storepoint);
    if (activity == nullptr || manager == nullptr)
        return null_cell_data;
    Activity const* held = storedActivityOf(*manager, activity);
    if (held == nullptr)
        held = activity;
    std::shared_ptr<schedule::Calendar> const calendar = manager->assignedCalendar(held);
    // A storepoint may have no default calendar yet.
    if (!calendar)
        return null_cell_data;
    wxString const name = wxString::FromUTF8(calendar->name());
    wxString const text = manager->usesDefaultCalendar(held) ? "Default (" + name + ")" : name;
    return CellData(text, CellValue(calendar), false, false, HAlign::Left);
}

CellData CalendarColumn::getCombinedCell(std::vector<Activity const*> const&,
                                         std::shared_ptr<Storepoint> const&,
                                         std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData CalendarColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&, Activity const*,
                                         std::shared_ptr<Storepoint> const&,
                                         std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

bool CalendarColumn::apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
                           boost::optional<CellValue> const& value) const
{
    auto const* calendar = attributeValueAs<std::shared_ptr<schedule::Calendar>>(value);
    ActivityManager* manager = attributeManagerOf(storepoint);
    if (activity == nullptr || calendar == nullptr || !*calendar || manager == nullptr)
        return false;
    // Assignments are saved by calendar name, so a calendar this storepoint does not hold would be lost
    // when the project is saved and opened again.
    std::vector<std::shared_ptr<schedule::Calendar>> const& calendars = manager->getCalendars();
    if (*calendar != manager->getDefaultCalendar() &&
        std::find(calendars.begin(), calendars.end(), *calendar) == calendars.end()) {
        LOG(WARNING) << "Calendar '" << (*calendar)->name() << "' is not a calendar of storepoint '"
                     << storepoint->name().ToUTF8().data() << "'";
        return false;
    }
    // The assignment is the manager's, keyed by the held activity, so a working copy is looked up by its
    // uuid and the change reaches the storepoint at once.
    boost::optional<Activity const*> const held = manager->getActivity(activity->getUuid());
    if (!held)
        return false;
    if (!manager->usesDefaultCalendar(*held) && manager->assignedCalendar(*held) == *calendar)
        return false;
    return manager->assignCalendar(*held, *calendar);
}

void CalendarColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                          std::shared_ptr<Storepoint> const& storepoint,
                          std::shared_ptr<LayoutData> const&) const
{
    ActivityManager const* manager = attributeManagerOf(storepoint);
    if (manager == nullptr)
        return;
    // activity_calendar_less: the bare name, so the default calendar sorts with its explicit users; UTF-8
    // bytes compared unsigned, the shorter name first.
    sortAttributesByKey<std::string>(activities, ascending, [manager](Activity const* activity) {
        Activity const* held = storedActivityOf(*manager, activity);
        std::shared_ptr<schedule::Calendar> const calendar =
            manager->assignedCalendar(held ? held : activity);
        return calendar ? boost::make_optional(calendar->name()) : boost::none;
    });
}

// ---- CostAccountColumn

CostAccountColumn::CostAccountColumn() : EasyDeserializedColumn(Writable | Sortable) {}

char const* CostAccountColumn::defaultLabel() const
{
    return "Cost Account";
}

CellData CostAccountColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                                    std::shared_ptr<LayoutData> const&) const
{
    ActivityManager const* manager = attributeManagerOf(storepoint);
    if (activity == nullptr || manager == nullptr || !manager->getRootCostAccount())
        return null_cell_data;
    std::shared_ptr<CostAccount> const account =
        manager->getRootCostAccount()->findAccount(activity->getCostAccount());
    if (!account)
        return null_cell_data;
    return CellData(account->getName(), CellValue(account), false, false, HAlign::Left);
}

CellData CostAccountColumn::getCombinedCell(std::vector<Activity const*> const&,
                                            std::shared_ptr<Storepoint> const&,
                                            std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData CostAccountColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&,
                                            Activity const*, std::shared_ptr<Storepoint> const&,
                                            std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

bool CostAccountColumn::apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
                              boost::optional<CellValue> const& value) const
{
    auto const* given = attributeValueAs<std::shared_ptr<CostAccount>>(value);
    ActivityManager const* manager = attributeManagerOf(storepoint);
    if (activity == nullptr || given == nullptr || !*given || manager == nullptr ||
        !manager->getRootCostAccount())
        return false;
    if ((*given)->getUuid() == activity->getCostAccount())
        return false;
    std::shared_ptr<CostAccount> const& root = manager->getRootCostAccount();
    // Only an account of this storepoint's tree: the activity would otherwise be charged to an account the
    // project does not have.
    std::shared_ptr<CostAccount> const account = root->findAccount((*given)->getUuid());
    if (!account) {
        LOG(WARNING) << "Cost account '" << (*given)->getName().ToUTF8().data()
                     << "' is not an account of storepoint '" << storepoint->name().ToUTF8().data() << "'";
        return false;
    }
    if (std::shared_ptr<CostAccount> const old = root->findAccount(activity->getCostAccount()))
        old->remove(activity);
    activity->assignCostAccount(account);
    // The held activity moves between the accounts here, or it would belong to none until it is stored
    // again; for a working copy this does nothing and storing the copy moves the held activity.
    account->insert(activity);
    return true;
}

void CostAccountColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                             std::shared_ptr<Storepoint> const& storepoint,
                             std::shared_ptr<LayoutData> const&) const
{
    ActivityManager const* manager = attributeManagerOf(storepoint);
    if (manager == nullptr || !manager->getRootCostAccount())
        return;
    std::shared_ptr<CostAccount> const& root = manager->getRootCostAccount();
    // activity_cost_account_less: the account names by wide character code.
    sortAttributesByKey<wxString>(activities, ascending, [&root](Activity const* activity) {
        std::shared_ptr<CostAccount> const account = root->findAccount(activity->getCostAccount());
        return account ? boost::make_optional(account->getName()) : boost::none;
    });
}
