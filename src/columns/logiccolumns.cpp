/*
 * Builds the cells for an activity's links, notes and place on the critical and longest paths. The
 * two link columns fetch a list from the storepoint's activity manager, write it as one line of
 * text and pass the list along as the cell's value. The other three read the activity, and the two
 * path columns also consult the layout's criticality settings. Of the five, only the notes accept
 * an edit. Combined and variance cells are null throughout. Sorting passes a comparator to
 * sortActivities, except for the link columns, which leave the order alone.
 */
#include "columns/logiccolumns.h"

#include <exception>

#include <glog/logging.h>

#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace {

// Both ends of the range count as known. The test relies on the enumerators running without a gap
// from StartToStart to FinishToFinish; a type added outside that range would never be marked as
// driving.
bool isKnownRelationshipType(Relationship::Type type)
{
    return type >= Relationship::StartToStart && type <= Relationship::FinishToFinish;
}

// Asks the relationship itself, giving it the calendar assigned to each end. A missing end, an
// unknown type or an exception all come out as false, so the worst result for relationshipText is
// a link without its star.
bool isDriving(Relationship const& relationship, ActivityManager const& manager)
{
    Activity const* const predecessor = relationship.getPredecessor();
    Activity const* const successor = relationship.getSuccessor();
    // A link without a type never drives; asking would only log about it on every paint.
    if (predecessor == nullptr || successor == nullptr || !isKnownRelationshipType(relationship.getType()))
        return false;
    // The calendar lookups stand inside the try block along with the question itself, so an
    // exception from any of the three calls ends here.
    try {
        return relationship.isDriving(manager.assignedCalendar(predecessor),
                                      manager.assignedCalendar(successor));
    } catch (std::exception const& error) {
        // The cell is drawn while painting, which must go on whatever a calendar says.
        LOG(ERROR) << "Could not tell whether a relationship drives: " << error.what();
        return false;
    }
}

// The letters after a lag's count, by unit: a 4-hour lag reads +4h, never +4d.
char const* lagUnitSuffix(schedule::BaseUnit unit)
{
    // The unit is the index, so the entries must stay in the order of schedule::BaseUnit. Months
    // take two letters because m already stands for minutes.
    static char const* const kSuffixes[] = {"s", "m", "h", "d", "w", "mo", "y"};
    // The check has to come before the array access, since an invalid unit would index outside the
    // table. Such a unit gets no letters, and a lag of 2 then reads +2.
    return schedule::isValidBaseUnit(unit) ? kSuffixes[unit] : "";
}

// "A100FS*, B200SS+2d": for each link the other end's ID, the type code, a lag that is not 0 with the
// letters of its unit, and the driving mark.
wxString relationshipText(std::vector<Relationship> const& relationships, bool predecessors,
                          ActivityManager const& manager)
{
    wxString text;
    for (Relationship const& relationship : relationships) {
        // Testing the text and not a position means that leading links which add nothing leave no
        // stray comma at the front.
        if (!text.empty())
            text += ", ";
        // In a list of predecessors the activity itself is the successor of each link, so the end
        // worth naming is the predecessor; for successors it is the other way round.
        Activity const* const other =
            predecessors ? relationship.getPredecessor() : relationship.getSuccessor();
        if (other != nullptr)
            text += other->getId();
        // A null code is skipped, and the link then shows just its ID, lag and mark.
        if (char const* const code = Relationship::typeCode(relationship.getType()))
            text += code;
        schedule::BaseSpan const& lag = relationship.getLag();
        // The plus sign is added by hand while a minus comes from %d: 2 days read +2d and minus 3
        // hours read -3h. A lag of 0 writes nothing, not even its unit.
        if (lag.count != 0)
            text += wxString::Format("%s%d%s", lag.count > 0 ? "+" : "", lag.count, lagUnitSuffix(lag.unit));
        if (isDriving(relationship, manager))
            text += "*";
    }
    // Without links the text is empty, but relationshipCell still wraps it in a cell whose value
    // is the empty list. That differs from null_cell_data, which means the links could not be
    // looked up.
    return text;
}

// Both link columns come through here, and the flag picks the list as well as the end that
// relationshipText names. The manager is held as a raw pointer, so the storepoint has to keep it
// alive until the cell is built.
CellData relationshipCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                          bool predecessors)
{
    ActivityManager const* const manager = storepoint ? storepoint->activityManager().get() : nullptr;
    if (activity == nullptr || manager == nullptr)
        return null_cell_data;
    std::vector<Relationship> const& relationships =
        predecessors ? manager->getActivityPredecessorRelationships(activity)
                     : manager->getActivitySuccessorRelationships(activity);
    return CellData(relationshipText(relationships, predecessors, *manager), CellValue(relationships), false,
                    false, HAlign::Left);
}

// The value is the bool and the words are just its display, so code that reads the cell need not
// parse text.
CellData yesNoCell(bool yes)
{
    return CellData(yes ? "Yes" : "No", CellValue(yes), false, false, HAlign::Left);
}

// Compares the counts alone; the unit takes no part. Both pointers are dereferenced unchecked, so
// a list to be sorted must hold no null activity.
bool path_float_less(Activity const* a, Activity const* b)
{
    return a->getPathFloat().count < b->getPathFloat().count;
}

// The counterpart for total float, used by the critical path column when the layout measures by
// that float.
bool total_float_less(Activity const* a, Activity const* b)
{
    return a->getTotalFloat().count < b->getTotalFloat().count;
}

// A compare result of 0 is not less, so equal notes give false both ways, as a sort requires.
bool notes_less(Activity const* a, Activity const* b)
{
    return a->getNotes().compare(b->getNotes()) < 0;
}

} // namespace

// ---- PredecessorsColumn

PredecessorsColumn::PredecessorsColumn() : EasyDeserializedColumn(0) {}

char const* PredecessorsColumn::defaultLabel() const
{
    return "Predecessors";
}

CellData PredecessorsColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                                     std::shared_ptr<LayoutData> const&) const
{
    return relationshipCell(activity, storepoint, true);
}

CellData PredecessorsColumn::getCombinedCell(std::vector<Activity const*> const&,
                                             std::shared_ptr<Storepoint> const&,
                                             std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData PredecessorsColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&,
                                             Activity const*, std::shared_ptr<Storepoint> const&,
                                             std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

bool PredecessorsColumn::apply(Activity*, std::shared_ptr<Storepoint> const&,
                               boost::optional<CellValue> const&) const
{
    // False reports that nothing was changed. It agrees with the constructor, which passes 0 as
    // flags and so leaves the column neither Writable nor Sortable.
    return false;
}

void PredecessorsColumn::sort(std::vector<Activity const*>&, bool, std::shared_ptr<Storepoint> const&,
                              std::shared_ptr<LayoutData> const&) const
{
}

// ---- SuccessorsColumn

SuccessorsColumn::SuccessorsColumn() : EasyDeserializedColumn(0) {}

char const* SuccessorsColumn::defaultLabel() const
{
    return "Successors";
}

CellData SuccessorsColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                                   std::shared_ptr<LayoutData> const&) const
{
    // The false asks for successors, so the text names the far end of each link leaving this
    // activity.
    return relationshipCell(activity, storepoint, false);
}

CellData SuccessorsColumn::getCombinedCell(std::vector<Activity const*> const&,
                                           std::shared_ptr<Storepoint> const&,
                                           std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData SuccessorsColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&,
                                           Activity const*, std::shared_ptr<Storepoint> const&,
                                           std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

bool SuccessorsColumn::apply(Activity*, std::shared_ptr<Storepoint> const&,
                             boost::optional<CellValue> const&) const
{
    return false;
}

void SuccessorsColumn::sort(std::vector<Activity const*>&, bool, std::shared_ptr<Storepoint> const&,
                            std::shared_ptr<LayoutData> const&) const
{
}

// ---- TaskNotesColumn

TaskNotesColumn::TaskNotesColumn() : EasyDeserializedColumn(Writable | Sortable) {}

char const* TaskNotesColumn::defaultLabel() const
{
    return "Task Notes";
}

CellData TaskNotesColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                  std::shared_ptr<LayoutData> const&) const
{
    if (activity == nullptr)
        return null_cell_data;
    // The notes serve as both text and value, in the same wxString type that apply accepts back.
    return CellData(activity->getNotes(), CellValue(activity->getNotes()), false, false, HAlign::Left);
}

CellData TaskNotesColumn::getCombinedCell(std::vector<Activity const*> const&,
                                          std::shared_ptr<Storepoint> const&,
                                          std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData TaskNotesColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&,
                                          Activity const*, std::shared_ptr<Storepoint> const&,
                                          std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

bool TaskNotesColumn::apply(Activity* activity, std::shared_ptr<Storepoint> const&,
                            boost::optional<CellValue> const& value) const
{
    // An absent value does not clear the notes. To clear them a caller passes an empty wxString,
    // which counts as a change when there were notes before.
    if (activity == nullptr || !value)
        return false;
    // When the variant holds another type, get_if gives null instead of throwing, so a value of
    // the wrong kind is refused by the test below.
    auto const* notes = std::get_if<wxString>(&*value);
    // The same notes again is no edit: the caller would record an undo step that does nothing.
    if (notes == nullptr || *notes == activity->getNotes())
        return false;
    activity->setNotes(*notes);
    return true;
}

void TaskNotesColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                           std::shared_ptr<Storepoint> const&, std::shared_ptr<LayoutData> const&) const
{
    sortActivities(activities, ascending, notes_less);
}

// ---- LongestPathColumn

LongestPathColumn::LongestPathColumn() : EasyDeserializedColumn(Sortable) {}

char const* LongestPathColumn::defaultLabel() const
{
    return "Longest Path";
}

CellData LongestPathColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                    std::shared_ptr<LayoutData> const& layout) const
{
    if (activity == nullptr)
        return null_cell_data;
    // The threshold belongs to path float; measured by total float, only a path float of 0 or less counts.
    int const threshold =
        layout && layout->criticalityMethod == LayoutSettings::PATH_FLOAT ? layout->criticalThreshold : 0;
    // With path float as the method and a threshold of 5, a path float of 5 gives Yes and 6 gives
    // No. With total float as the method, or no layout, the limit is 0 and 5 gives No. When
    // isNegativePath is true the answer is No whatever the float.
    return yesNoCell(activity->getPathFloat().count <= threshold && !activity->isNegativePath());
}

CellData LongestPathColumn::getCombinedCell(std::vector<Activity const*> const&,
                                            std::shared_ptr<Storepoint> const&,
                                            std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData LongestPathColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&,
                                            Activity const*, std::shared_ptr<Storepoint> const&,
                                            std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

bool LongestPathColumn::apply(Activity*, std::shared_ptr<Storepoint> const&,
                              boost::optional<CellValue> const&) const
{
    return false;
}

void LongestPathColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                             std::shared_ptr<Storepoint> const&, std::shared_ptr<LayoutData> const&) const
{
    // Sorting by the float ranks activities within the same answer too. The isNegativePath flag
    // takes no part, so a line reading No can stand among lines reading Yes.
    sortActivities(activities, ascending, path_float_less);
}

// ---- CriticalPathColumn

CriticalPathColumn::CriticalPathColumn() : EasyDeserializedColumn(Sortable) {}

char const* CriticalPathColumn::defaultLabel() const
{
    return "Critical Path";
}

CellData CriticalPathColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const&,
                                     std::shared_ptr<LayoutData> const& layout) const
{
    // Criticality is the layout's setting; without one there is nothing to say.
    if (activity == nullptr || !layout)
        return null_cell_data;
    // The rule lies wholly in the layout, so a change to what counts as critical is made there and
    // reaches this cell by itself.
    return yesNoCell(layout->isCritical(activity));
}

CellData CriticalPathColumn::getCombinedCell(std::vector<Activity const*> const&,
                                             std::shared_ptr<Storepoint> const&,
                                             std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData CriticalPathColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&,
                                             Activity const*, std::shared_ptr<Storepoint> const&,
                                             std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

bool CriticalPathColumn::apply(Activity*, std::shared_ptr<Storepoint> const&,
                               boost::optional<CellValue> const&) const
{
    return false;
}

void CriticalPathColumn::sort(std::vector<Activity const*>& activities, bool ascending,
                              std::shared_ptr<Storepoint> const&,
                              std::shared_ptr<LayoutData> const& layout) const
{
    // Without a layout there is no method to choose a float by, so the order stays as it came,
    // just as getCell gives a null cell.
    if (!layout)
        return;
    // A new criticality method needs its own case and comparator here; until it has them, the
    // default branch leaves the list unsorted.
    switch (layout->criticalityMethod) {
    case LayoutSettings::PATH_FLOAT:
        sortActivities(activities, ascending, path_float_less);
        break;
    case LayoutSettings::TOTAL_FLOAT:
        sortActivities(activities, ascending, total_float_less);
        break;
    default:
        break;
    }
}
