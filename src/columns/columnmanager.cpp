/*
 * Keeps the ordered columns an activity table shows, with their labels, widths and header look,
 * builds the list of columns on offer, and sorts activities by a layout's keys. Entries are found
 * by pointer, not by name: moving and removing go by the ColumnLayout object, label and width
 * changes by the Column inside it. Copying a manager makes new entries around the same Column
 * objects, so an entry pointer of the source finds nothing in the copy, while a column pointer
 * still does. The layout pointer supplies the nesting levels and the active storepoint, and may be
 * null.
 */
#include "columns/columnmanager.h"

#include <algorithm>
#include <utility>

#include <glog/logging.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include "columns/attributecolumns.h"
#include "columns/codecolumns.h"
#include "columns/column.h"
#include "columns/datecolumns.h"
#include "columns/durationcolumns.h"
#include "columns/identitycolumns.h"
#include "columns/logiccolumns.h"
#include "columns/ordinalcolumns.h"
#include "columns/progresscolumns.h"
#include "columns/resourcecolumns.h"
#include "columns/variancecolumns.h"
#include "layout/layout.h"
#include "style/fonts.h"

namespace {

using ColumnLayouts = ColumnManager::ColumnLayouts;

// Compares addresses, so an entry with equal column, label and width is no match. Insertion takes
// a result of end() as "append"; moving and removing take it as failure.
ColumnLayouts::iterator find(ColumnLayouts& columns, std::shared_ptr<ColumnLayout> const& column)
{
    return std::find(columns.begin(), columns.end(), column);
}

// Finds the leftmost entry holding this very Column object. A new object of the same class, such
// as one from availableColumns, does not match.
ColumnLayouts::iterator findColumn(ColumnLayouts& columns, std::shared_ptr<Column> const& column)
{
    return std::find_if(columns.begin(), columns.end(),
                        [&](std::shared_ptr<ColumnLayout> const& shown) { return shown->column == column; });
}

// The entries are new, so a label or width changed in one manager leaves the other alone. The
// Column objects stay shared, which works because they are immutable.
ColumnLayouts deepCopy(ColumnLayouts const& columns)
{
    ColumnLayouts copy;
    copy.reserve(columns.size());
    for (std::shared_ptr<ColumnLayout> const& column : columns)
        copy.push_back(std::make_shared<ColumnLayout>(*column));
    return copy;
}

// Walks the columns from the left until their widths reach x; the number of columns taken and their total.
std::pair<int, int> visibleColumns(ColumnLayouts const& columns, int x)
{
    int count = 0;
    int sum = 0;
    for (std::shared_ptr<ColumnLayout> const& column : columns) {
        sum += column->width;
        ++count;
        // The column that reaches x counts in full: with widths 50, 200 and 65 and x = 120, 50 is
        // short and 250 is enough, giving {2, 250}. An x of 0 or less still takes the first
        // column; an x beyond the total takes them all.
        if (sum >= x)
            break;
    }
    return {count, sum};
}

} // namespace

ColumnLayout::ColumnLayout(std::shared_ptr<Column> column_, wxString const& label_, int width_)
    : column(std::move(column_)), label(label_), width(width_)
{
}

// The font belongs to wxWidgets' shared font list, so the pointer must not be deleted here.
ColumnManager::ColumnManager(LayoutData* layout)
    : m_layout(layout), m_backgroundColour(236, 236, 236),
      m_font(wxTheFontList->FindOrCreateFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                                             false, ARIAL_FACE_NAME)),
      m_fontColour(115, 115, 115)
{
    m_columns.push_back(std::make_shared<ColumnLayout>(std::make_shared<IdColumn>(), "ID", 50));
    m_columns.push_back(
        std::make_shared<ColumnLayout>(std::make_shared<DescriptionColumn>(), "Description", 200));
    m_columns.push_back(
        std::make_shared<ColumnLayout>(std::make_shared<OriginalDurationColumn>(), "Original\nDuration", 65));
    m_columns.push_back(std::make_shared<ColumnLayout>(std::make_shared<CurrentStartColumn>(), "Start", 65));
    m_columns.push_back(
        std::make_shared<ColumnLayout>(std::make_shared<CurrentFinishColumn>(), "Finish", 65));
}

// The layout comes from the caller, not from the other manager, because nesting levels and
// storepoint must be those of the layout the new manager serves.
ColumnManager::ColumnManager(ColumnManager const& other, LayoutData* layout) : m_layout(layout)
{
    copySettings(other);
}

ColumnManager& ColumnManager::operator=(ColumnManager const& other)
{
    // Copying onto itself would replace the entries with equal new ones, and entry pointers held
    // by callers would no longer be found.
    if (this != &other)
        copySettings(other);
    return *this;
}

void ColumnManager::copySettings(ColumnManager const& other)
{
    // Everything but m_layout is taken over. The copy constructor and the assignment both rely on
    // this method, so a new setting has to be added here to survive either.
    m_columns = deepCopy(other.m_columns);
    m_backgroundColour = other.m_backgroundColour;
    m_font = other.m_font;
    m_fontColour = other.m_fontColour;
    nestPadding = other.nestPadding;
    verticalAlignment = other.verticalAlignment;
    horizontalAlignment = other.horizontalAlignment;
}

// ---- The list

bool ColumnManager::addColumn(std::shared_ptr<ColumnLayout> const& column)
{
    // Stores the caller's object itself, whose pointer then serves to move or remove it. It must
    // not be null, since the width sums dereference each entry.
    m_columns.push_back(column);
    return true;
}

bool ColumnManager::insertColumn(std::shared_ptr<ColumnLayout> const& column,
                                 std::shared_ptr<ColumnLayout> const& before)
{
    // When before is not in the list, find gives end() and the column is appended.
    m_columns.insert(find(m_columns, before), column);
    return true;
}

bool ColumnManager::insertColumnAfter(std::shared_ptr<ColumnLayout> const& column,
                                      std::shared_ptr<ColumnLayout> const& after)
{
    auto position = find(m_columns, after);
    // end() must not be advanced; an unknown after also means appending.
    if (position != m_columns.end())
        ++position;
    m_columns.insert(position, column);
    return true;
}

bool ColumnManager::moveColumnRight(std::shared_ptr<ColumnLayout> const& column)
{
    auto const position = find(m_columns, column);
    // The end() test has to come first, because std::next of end() is undefined. The last column
    // has no right neighbour, so the list stays as it is.
    if (position == m_columns.end() || std::next(position) == m_columns.end())
        return false;
    std::iter_swap(position, std::next(position));
    return true;
}

bool ColumnManager::moveColumnLeft(std::shared_ptr<ColumnLayout> const& column)
{
    auto const position = find(m_columns, column);
    if (position == m_columns.end() || position == m_columns.begin())
        return false;
    std::iter_swap(position, std::prev(position));
    return true;
}

bool ColumnManager::removeColumn(std::shared_ptr<ColumnLayout> const& column)
{
    auto const position = find(m_columns, column);
    if (position == m_columns.end())
        return false;
    // Only the list's reference goes; a caller still holding the entry can insert it again.
    m_columns.erase(position);
    return true;
}

bool ColumnManager::setColumnDisplayAs(std::shared_ptr<Column> const& column, wxString const& label)
{
    // Refused before the search, since the message further down calls defaultLabel() through the
    // pointer.
    if (!column) {
        LOG(ERROR) << "null column passed to setColumnDisplayAs";
        return false;
    }
    auto const position = findColumn(m_columns, column);
    if (position == m_columns.end()) {
        LOG(ERROR) << "Attempt to set column label '" << label.utf8_string() << "' for column '"
                   << column->defaultLabel() << "'that isn't in the column manager";
        return false;
    }
    (*position)->label = label;
    return true;
}

bool ColumnManager::setColumnWidth(std::shared_ptr<Column> const& column, int width)
{
    if (!column) {
        LOG(ERROR) << "null column passed to setColumnWidth";
        return false;
    }
    auto const position = findColumn(m_columns, column);
    if (position == m_columns.end()) {
        LOG(ERROR) << "Attempt to set column width '" << width << "' for column '" << column->defaultLabel()
                   << "'that isn't in the column manager";
        return false;
    }
    (*position)->width = width;
    return true;
}

// ---- Geometry

int ColumnManager::getWidth() const
{
    // Five default columns total 445, so with two code levels and a nestPadding of 10 the result
    // is 1 + 445 + 20 = 466. Without a layout there are no levels and no padding.
    int width = 1;
    for (auto const& column : m_columns)
        width += column->width;
    int const levels = m_layout ? static_cast<int>(m_layout->getTrimmedCodeOptions().size()) : 0;
    return width + nestPadding * levels;
}

int ColumnManager::getLastVisibleWidth(int x) const
{
    // Sums column widths only, without the extra 1 and the nest padding that getWidth adds.
    return visibleColumns(m_columns, x).second;
}

int ColumnManager::getVisibleColumnsCount(int x) const
{
    return visibleColumns(m_columns, x).first;
}

// ---- Header

bool ColumnManager::setFont(wxFont const* font)
{
    // Keeps the pointer, not a copy, so the font has to outlive this manager and those copied from
    // it.
    m_font = font;
    return true;
}

bool ColumnManager::setFontColour(wxColour const& colour)
{
    m_fontColour = colour;
    return true;
}

// ---- Offer

std::vector<std::shared_ptr<Column>> ColumnManager::availableColumns(bool withVariance) const
{
    // Made anew on each call, so none of these objects is found by setColumnWidth or
    // setColumnDisplayAs until an entry holding it has been added.
    std::vector<std::shared_ptr<Column>> offered = {
        std::make_shared<IdColumn>(),
        std::make_shared<DescriptionColumn>(),
        std::make_shared<OriginalDurationColumn>(),
        std::make_shared<DurationAtCompletionColumn>(),
        std::make_shared<ActualDurationColumn>(),
        std::make_shared<CurrentStartColumn>(),
        std::make_shared<CurrentFinishColumn>(),
        std::make_shared<ActualStartColumn>(),
        std::make_shared<ActualFinishColumn>(),
        std::make_shared<EarlyStartColumn>(),
        std::make_shared<EarlyFinishColumn>(),
        std::make_shared<LateStartColumn>(),
        std::make_shared<LateFinishColumn>(),
        std::make_shared<ActivityTypeColumn>(),
        std::make_shared<BudgetedCostColumn>(),
        std::make_shared<CostToDateColumn>(),
        std::make_shared<CostToDateCalculatedColumn>(),
        std::make_shared<CostToCompleteColumn>(),
        std::make_shared<CalendarColumn>(),
        std::make_shared<CostAccountColumn>(),
        std::make_shared<FreeFloatColumn>(),
        std::make_shared<TotalFloatColumn>(),
        std::make_shared<PathFloatColumn>(),
        std::make_shared<RemainingDurationColumn>(),
        std::make_shared<AtCompletionPercentCompleteColumn>(),
        std::make_shared<OriginalDurationPercentCompleteColumn>(),
        std::make_shared<PhysicalPercentCompleteColumn>(),
        std::make_shared<ConstraintTypeColumn>(),
        std::make_shared<ConstraintDateColumn>(),
        std::make_shared<PredecessorsColumn>(),
        std::make_shared<SuccessorsColumn>(),
        std::make_shared<TaskNotesColumn>(),
        std::make_shared<CriticalPathColumn>(),
        std::make_shared<LongestPathColumn>(),
        std::make_shared<StorepointColumn>(),
        std::make_shared<CurrentStartCalendarOrdinalColumn>(),
        std::make_shared<CurrentFinishCalendarOrdinalColumn>(),
        std::make_shared<ActualStartCalendarOrdinalColumn>(),
        std::make_shared<ActualFinishCalendarOrdinalColumn>(),
        std::make_shared<EarlyStartCalendarOrdinalColumn>(),
        std::make_shared<EarlyFinishCalendarOrdinalColumn>(),
        std::make_shared<LateStartCalendarOrdinalColumn>(),
        std::make_shared<LateFinishCalendarOrdinalColumn>(),
        std::make_shared<CurrentStartWorkingOrdinalColumn>(),
        std::make_shared<CurrentFinishWorkingOrdinalColumn>(),
        std::make_shared<ActualStartWorkingOrdinalColumn>(),
        std::make_shared<ActualFinishWorkingOrdinalColumn>(),
        std::make_shared<EarlyStartWorkingOrdinalColumn>(),
        std::make_shared<EarlyFinishWorkingOrdinalColumn>(),
        std::make_shared<LateStartWorkingOrdinalColumn>(),
        std::make_shared<LateFinishWorkingOrdinalColumn>(),
        std::make_shared<UuidColumn>(),
    };
    // Without a layout or an active storepoint the offer has just the fixed columns, the blank one
    // and their variances.
    std::shared_ptr<Storepoint> const storepoint = m_layout ? m_layout->getActiveStorepoint() : nullptr;
    if (storepoint) {
        auto const append = [&offered](std::vector<std::shared_ptr<Column>> const& more) {
            offered.insert(offered.end(), more.begin(), more.end());
        };
        append(activityCodeColumns(storepoint));
        append(makeResourceColumns(storepoint));
        append(userDefinedColumns(storepoint));
    }
    offered.push_back(std::make_shared<BlankColumn>());
    if (withVariance) {
        // The count is taken before the loop because the loop appends to the same vector; the new
        // variance columns must not be visited in turn. Indexes are used since push_back may
        // reallocate and invalidate iterators.
        std::size_t const count = offered.size();
        for (std::size_t i = 0; i < count; ++i) {
            if ((offered[i]->flags & Column::HasVariance) == 0)
                continue;
            offered.push_back(std::make_shared<VarianceColumn>(offered[i], true));
            offered.push_back(std::make_shared<VarianceColumn>(offered[i], false));
        }
    }
    return offered;
}

// ---- Sorting by a layout

void sortActivitiesByLayout(std::vector<Activity const*>& activities, bool idFirst,
                            std::shared_ptr<Storepoint> const& storepoint,
                            std::shared_ptr<LayoutData> const& layout)
{
    // A copy of the keys: a key's sort gets the layout and must not be able to pull the list from under us.
    std::vector<SortColumn> const keys = layout ? layout->sortColumns : std::vector<SortColumn>();
    // The cast of a null column gives null, so a first key with an unknown column does not count
    // as the ID.
    bool const firstKeyIsId =
        !keys.empty() && dynamic_cast<IdColumn const*>(keys.front().column.get()) != nullptr;
    // Running before the keys makes the ID the weakest criterion, deciding only what they leave
    // tied. It is skipped when the first key sorts by ID anyway.
    if (idFirst && !firstKeyIsId)
        IdColumn().sort(activities, true, storepoint, layout);
    // Each sort is stable, so the last key weighs most: with keys Start, then Finish, rows end up
    // by Finish, and equal finishes by Start. Reversing the loop would change the result.
    for (SortColumn const& key : keys) {
        // A key whose column the project file did not know has nothing to sort by.
        if (key.column)
            key.column->sort(activities, key.ascending, storepoint, layout);
    }
}
