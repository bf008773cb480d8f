/*
 * Holds the state of one layout: the active storepoint, those compared with it, the grouping
 * levels, bar styles, fonts, colours and critical settings. Activation runs through
 * setActiveStorepoint, which keeps the active storepoint in the comparison list, rebuilds the
 * comparison bars, moves the grouping levels to the new storepoint's codes and then signals
 * listeners. The project's signals for added and removed storepoints lead there too. The construct
 * methods write parts of this state to a layout element and the load methods read them back, older
 * spellings included. The pool of band colours is static and so shared between layouts.
 */
#include "layout/layout.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

#include <boost/any.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <glog/logging.h>
#include <tinyxml2.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include "columns/columnmanager.h"
#include "columns/identitycolumns.h"
#include "projectfile/fonttext.h"
#include "projectfile/quorvalversion.h"
#include "projectfile/xmlnames.h"
#include "projectfile/xmltext.h"
#include "layout/looseimage.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/projectaccess.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "style/attributetexts.h"
#include "style/defaultbars.h"
#include "style/fonts.h"
#include "style/wxfonttext.h"

namespace {

// The brush of the default activity bar, which colours a new comparison's bars.
wxColour const kActivityBarColour(174, 250, 0);

// Dereferences the storepoint, so a caller that may hold null tests it first, as
// setActiveStorepoint does for the newest one.
std::string describe(Storepoint const& storepoint)
{
    return "'" + storepoint.name().utf8_string() + "' (" + boost::uuids::to_string(storepoint.uuid()) + ")";
}

// The toolkit's list returns one shared font for equal arguments and keeps ownership, so callers
// store the bare pointer and must not delete it.
wxFont const* listFont(int points, wxFontFamily family, wxFontStyle style, wxFontWeight weight,
                       bool underline, wxString const& face)
{
    return wxTheFontList->FindOrCreateFont(points, family, style, weight, underline, face);
}

} // namespace

wxFont const* default_network_description_font()
{
    return listFont(7, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, ARIAL_FACE_NAME);
}

wxFont const* default_network_node_font()
{
    return listFont(7, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, ARIAL_FACE_NAME);
}

// The default constructor is needed by loadComparisons, whose map creates an empty entry before
// the real one is assigned to it.
ComparedStorepoint::ComparedStorepoint() : listName("unnamed") {}

ComparedStorepoint::ComparedStorepoint(std::shared_ptr<Storepoint> storepoint_, wxColour colour_,
                                       wxString const& listName_)
    : storepoint(std::move(storepoint_)), colour(colour_), listName(listName_)
{
}

// Without a project the timescale starts from days. The body fills in the defaults and subscribes
// last, so that project signals reach a layout whose bars, colours and fonts are already set.
LayoutData::LayoutData(wxString const& name, ProjectAccess* project)
    : m_projectManager(project), m_name(name), m_appliedFilters(project),
      m_timescale(
          std::make_shared<Timescale>(defaultTimescale(project ? project->baseUnit() : schedule::Days))),
      m_comparisonMatcher(std::make_shared<UuidColumn>()), m_columns(std::make_shared<ColumnManager>(this))
{
    SightlineSettings sightlines;
    sightlines.setNonWorkBackgroundColor(wxColour(250, 250, 250));
    sightlines.setNonWorkBorderColor(wxColour(242, 242, 242));
    setSightlineSettings(sightlines);
    sortColumns.push_back(SortColumn{std::make_shared<IdColumn>(), true});
    // Comes after setSightlineSettings, which replaces the whole of m_sightlines and would
    // overwrite this flag if it ran later.
    m_sightlines.dataDateShown = true;
    rowForeground = wxColour(0, 0, 0);
    rowBackground = wxColour(255, 255, 255);
    rowGridLines = wxColour(192, 192, 192);
    networkDescriptionFont = default_network_description_font();
    networkNodeFont = default_network_node_font();
    networkCompletedColour = wxColour(0, 174, 250);
    networkNonCriticalColour = wxColour(174, 250, 0);
    addDefaultBars();
    defaultCriticalSettings();
    // Has to run before syncCodes is first used, because that takes a remainder by the size of the
    // pool.
    intializeOrganizationColorPool();
    setRowFont(
        listFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, ARIAL_FACE_NAME));
    subscribe();
}

// The timescale and the column manager are created here because the assignment in the body writes
// through both pointers. The new column manager is built with a pointer to this layout, not to the
// source.
LayoutData::LayoutData(LayoutData const& other)
    : LayoutSettings(), boost::signals2::trackable(), std::enable_shared_from_this<LayoutData>(),
      m_appliedFilters(other.m_appliedFilters), m_timescale(std::make_shared<Timescale>(*other.m_timescale)),
      m_columns(std::make_shared<ColumnManager>(*other.m_columns, this))
{
    *this = other;
}

// Clones what can be edited, that is columns, texts, images and bars, while storepoints and list
// fonts stay shared. The timescale and the column manager are assigned in place, so pointers to
// them held elsewhere remain valid. Listeners of the source's switch signal are not carried over,
// and no signal is sent.
LayoutData& LayoutData::operator=(LayoutData const& other)
{
    // Self-assignment has to stop here: clearing the texts, images and bars further down would
    // empty the source as well.
    if (this == &other)
        return *this;
    static_cast<LayoutSettings&>(*this) = other;
    // Columns are objects of their own: a copy gets copies, so that changing one layout's sort or matcher
    // never changes another's.
    for (SortColumn& sort : sortColumns) {
        // After the base assignment both layouts point to the same column objects, and this
        // separates them. A sort entry without a column stays empty.
        if (sort.column)
            sort.column = sort.column->deserializeCopy();
    }
    m_comparisonMatcher = other.m_comparisonMatcher ? other.m_comparisonMatcher->deserializeCopy() : nullptr;
    *m_columns = *other.m_columns;
    *m_timescale = *other.m_timescale;
    m_sightlines = other.m_sightlines;
    m_appliedFilters = other.m_appliedFilters;
    m_looseTexts.clear();
    for (auto const& text : other.m_looseTexts)
        m_looseTexts.emplace(text.first, std::make_shared<LooseText>(*text.second));
    m_looseImages.clear();
    for (auto const& image : other.m_looseImages)
        m_looseImages.emplace(image.first, std::make_shared<LooseImage>(*image.second));
    m_projectManager = other.m_projectManager;
    m_activeStorepoint = other.m_activeStorepoint;
    m_comparisons = other.m_comparisons;
    m_trackNewest = other.m_trackNewest;
    m_name = other.m_name;
    m_dateFormat = other.m_dateFormat;
    m_schedulingOptions = other.m_schedulingOptions;
    m_workRemaining = other.m_workRemaining;
    m_showOnlyCritical = other.m_showOnlyCritical;
    m_rowFont = other.m_rowFont;
    m_boldRowFont = other.m_boldRowFont;
    // Each layout owns its styles: editing a copy's bars never changes the source's.
    m_bars.clear();
    for (auto const& bar : other.m_bars)
        m_bars.push_back(std::make_shared<BarDrawingInfo>(*bar));
    m_rolledUp = other.m_rolledUp;
    m_codeOptions = other.m_codeOptions;
    m_modified = other.m_modified;
    m_viewMoved = other.m_viewMoved;
    // The project has just been copied and may differ from the one this layout listened to before.
    subscribe();
    return *this;
}

// The connected slots capture this, so they have to be cut before the layout is gone.
LayoutData::~LayoutData()
{
    m_storepointAdded.disconnect();
    m_storepointRemoved.disconnect();
}

// Drops the old connections first, so that a second call, after a change of project or an
// assignment, does not leave the layout hearing one event twice. Without a project it ends with no
// connections.
void LayoutData::subscribe()
{
    m_storepointAdded.disconnect();
    m_storepointRemoved.disconnect();
    if (m_projectManager == nullptr)
        return;
    m_storepointAdded = m_projectManager->subscribeStorepointAdded(
        [this](std::shared_ptr<Storepoint> const& storepoint) { handleStorepointAdded(storepoint); });
    m_storepointRemoved = m_projectManager->subscribeStorepointRemoved(
        [this](std::shared_ptr<Storepoint> const& storepoint) { handleStorepointRemoved(storepoint); });
}

// The copy constructor does the cloning, so the branch can be edited apart from this layout. The
// name is then set directly rather than through setName, which leaves the copied modified flag as
// it was.
std::shared_ptr<LayoutData> LayoutData::branch(wxString const& name) const
{
    auto copy = std::make_shared<LayoutData>(*this);
    copy->m_name = name;
    return copy;
}

// The filters are given the project too, and the subscription moves to it. The active storepoint
// and the comparisons are not touched, so a caller that changes projects has to replace them
// itself.
void LayoutData::setProjectManager(ProjectAccess* project)
{
    m_projectManager = project;
    m_appliedFilters.setProjectManager(project);
    subscribe();
}

void LayoutData::setTimescale(Timescale const& timescale)
{
    *m_timescale = timescale;
    m_modified = true;
}

bool LayoutData::setAppliedFilters(AppliedFilters const& filters)
{
    m_appliedFilters = filters;
    m_modified = true;
    return true;
}

bool LayoutData::setSightlineSettings(SightlineSettings const& settings)
{
    m_sightlines = settings;
    m_modified = true;
    return true;
}

void LayoutData::setColumnManager(ColumnManager const& columns)
{
    // Passing the layout's own manager means it was edited in place: the assignment is skipped,
    // but the layout is still marked as modified.
    if (&columns != m_columns.get())
        *m_columns = columns;
    m_modified = true;
}

void LayoutData::setName(wxString const& name)
{
    m_name = name;
    m_modified = true;
}

// Can be null, for one when there is no project, so callers test the result or pass it to
// setActiveStorepoint, which refuses null.
std::shared_ptr<Storepoint> LayoutData::newestStorepoint() const
{
    return m_projectManager ? m_projectManager->getNewestStorepoint() : std::shared_ptr<Storepoint>();
}

// ---- Active and compared storepoints

void LayoutData::setComparisons(std::deque<ComparedStorepoint> const& comparisons,
                                std::shared_ptr<Storepoint> const& storepoint)
{
    // A caller may pass the layout's own list, in which case there is nothing to copy.
    if (&comparisons != &m_comparisons)
        m_comparisons = comparisons;
    // A successful activation adds the storepoint if the new list lacks it and rebuilds the
    // comparison bars from that list, so the list has to be in place first.
    if (storepoint)
        setActiveStorepoint(storepoint, false);
    m_modified = true;
}

// Returns a reference into m_comparisons, which holds good only until the list changes. An active
// storepoint that is not listed is an error, logged and thrown.
ComparedStorepoint const& LayoutData::getActiveComparison() const
{
    for (ComparedStorepoint const& entry : m_comparisons) {
        if (entry.storepoint == m_activeStorepoint)
            return entry;
    }
    LOG(ERROR) << "Key comparison not found";
    throw std::runtime_error("no key storepoint");
}

// Makes a storepoint active and brings what depends on it into line. It refuses null and, while
// the newest is tracked, anything but the newest, and then leaves the state untouched. With reset
// the list shrinks to the new active storepoint; without it the other entries stay and the
// storepoint is added only if absent.
bool LayoutData::setActiveStorepoint(std::shared_ptr<Storepoint> const& storepoint, bool reset)
{
    if (!storepoint) {
        LOG(ERROR) << "Attempt to set an empty active storepoint";
        return false;
    }
    if (m_trackNewest) {
        std::shared_ptr<Storepoint> const newest = newestStorepoint();
        if (storepoint != newest) {
            LOG(ERROR) << "Attempt to set active storepoint to non-newest storepoint "
                       << describe(*storepoint) << " while Track Newest "
                       << (newest ? describe(*newest) : std::string("'' ()")) << " is engaged";
            return false;
        }
    }
    std::shared_ptr<Storepoint> const previous = m_activeStorepoint;
    m_activeStorepoint = storepoint;
    if (reset) {
        m_comparisons.clear();
        // Passes m_activeStorepoint rather than the argument, which may refer to an entry that the
        // clear has just destroyed.
        addComparison(m_activeStorepoint, true);
    } else if (!isCompared(m_activeStorepoint)) {
        addComparison(m_activeStorepoint, true);
    }
    // Runs even when the active storepoint is the same as before, because the list may have
    // changed and the bars are built from it.
    syncComparisonBars();
    // The order matters: relinkCodeOptions carries the settings of levels over by name, then
    // syncCodes adds levels for codes that had none. Listeners are told last, when they can read
    // finished bars and levels.
    if (m_activeStorepoint != previous) {
        relinkCodeOptions();
        syncCodes();
        m_activeStorepointSwitched(m_activeStorepoint);
    }
    m_modified = true;
    return true;
}

bool LayoutData::setNewestAsActive()
{
    // When there is no newest storepoint, this logs an error and returns false.
    return setActiveStorepoint(newestStorepoint(), false);
}

// Switching tracking on hands the active entry over to the newest storepoint, which keeps its
// place and colour in the list. The result is the new setting, not whether it changed.
bool LayoutData::setTrackNewest(bool track)
{
    bool const previous = m_trackNewest;
    if (!m_trackNewest && track)
        swapOutComparison(m_activeStorepoint, newestStorepoint());
    m_trackNewest = track;
    // Needed when nothing was active before, since the swap activates nothing in that case.
    // Otherwise it finds the newest already active and sends no signal.
    if (track)
        setActiveStorepoint(newestStorepoint(), false);
    if (track != previous)
        m_modified = true;
    return track;
}

// The storepoint must not be null. Each one is listed once, and a second request is logged and
// refused. The entry copies the storepoint's name as its list name, so a later rename does not
// reach it.
bool LayoutData::addComparison(std::shared_ptr<Storepoint> const& storepoint, bool markModified)
{
    if (isCompared(storepoint)) {
        LOG(ERROR) << "Trying to add comparison for storepoint " << describe(*storepoint)
                   << " that is already compared";
        return false;
    }
    // The colour of the activity bar's fill; a layout without that style (a file can leave it out) uses the
    // default activity bar's, rather than failing half-way through an activation.
    wxColour colour = kActivityBarColour;
    // The search ends at the named style even if that has no brush, and the default colour then
    // stays.
    for (auto const& bar : m_bars) {
        if (bar->getName() == "Bar Activity") {
            if (wxBrush const* brush = bar->getCenterBarInfo().getBarBrush())
                colour = brush->GetColour();
            break;
        }
    }
    m_comparisons.emplace_back(storepoint, colour, storepoint->name());
    if (markModified)
        m_modified = true;
    return true;
}

// Compares pointers, so another object with the same name or uuid does not count as compared.
bool LayoutData::isCompared(std::shared_ptr<Storepoint> const& storepoint) const
{
    return std::any_of(m_comparisons.begin(), m_comparisons.end(),
                       [&](ComparedStorepoint const& entry) { return entry.storepoint == storepoint; });
}

// Hands one storepoint's entry to another in place, so that position and colour survive. In a list
// A, B, C with A replaced by C, the first entry becomes C and C's former entry is erased, which
// leaves C, B. The result is true only if an entry was changed.
bool LayoutData::swapOutComparison(std::shared_ptr<Storepoint> const& old,
                                   std::shared_ptr<Storepoint> const& replacement)
{
    if (old == replacement)
        return false;
    auto noted = m_comparisons.end();
    bool changed = false;
    for (auto it = m_comparisons.begin(); it != m_comparisons.end(); ++it) {
        if (noted == m_comparisons.end() && it->storepoint == replacement) {
            noted = it;
        } else if (it->storepoint == old) {
            it->storepoint = replacement;
            it->listName = replacement ? replacement->name() : wxString();
            changed = true;
        }
    }
    // Erasing waits until the loop is over, since it would invalidate the loop's iterator. The
    // loop changes only the contents of entries, so the noted position is still valid here.
    if (noted != m_comparisons.end())
        m_comparisons.erase(noted);
    // The argument may be a reference to m_activeStorepoint itself and change with the activation,
    // so old must not be read after this point.
    if (old && old == m_activeStorepoint)
        setActiveStorepoint(replacement, false);
    return changed;
}

// Empties the list and then activates the newest storepoint, which puts that one back as the
// single entry, whichever storepoint was active before.
void LayoutData::clearComparisons()
{
    m_comparisons.clear();
    // Once the project's last storepoint has gone there is nothing left to show, and keeping the old one
    // would show a storepoint the project no longer holds.
    if (std::shared_ptr<Storepoint> const newest = newestStorepoint())
        setActiveStorepoint(newest, false);
    else
        m_activeStorepoint.reset();
    m_modified = true;
}

// Lines count from 1 in list order, so the third entry gives 3. A result of 0 means that the
// active storepoint is not in the list.
int LayoutData::getActiveStorepointLine() const
{
    int line = 1;
    for (ComparedStorepoint const& entry : m_comparisons) {
        if (entry.storepoint == m_activeStorepoint)
            return line;
        ++line;
    }
    return 0;
}

// Slots run after the bars and grouping levels have been updated, and only when the active
// storepoint really changes. The caller can use the returned connection to end the subscription.
boost::signals2::connection
LayoutData::subscribeActiveStorepointSwitched(StorepointSignal::slot_type const& slot)
{
    return m_activeStorepointSwitched.connect(slot);
}

// Reacts only while the newest is tracked and only if the added storepoint is that newest one. The
// swap puts it in the active entry's place, so the former active storepoint leaves the list
// instead of staying as a comparison.
void LayoutData::handleStorepointAdded(std::shared_ptr<Storepoint> const& storepoint)
{
    if (!m_activeStorepoint || !m_trackNewest)
        return;
    if (storepoint == newestStorepoint() && storepoint != m_activeStorepoint)
        swapOutComparison(m_activeStorepoint, storepoint);
}

// Removing a storepoint that is merely compared erases its entry and changes nothing else while
// other entries remain. Removing the active one moves on to the first remaining entry, failing
// that to the newest storepoint, and to none if there is no newest.
void LayoutData::handleStorepointRemoved(std::shared_ptr<Storepoint> const& storepoint)
{
    auto const found =
        std::find_if(m_comparisons.begin(), m_comparisons.end(),
                     [&](ComparedStorepoint const& entry) { return entry.storepoint == storepoint; });
    bool const wasActive = storepoint == m_activeStorepoint;
    if (found == m_comparisons.end() && !wasActive)
        return;
    if (found != m_comparisons.end())
        m_comparisons.erase(found);
    if (wasActive && !m_comparisons.empty()) {
        setActiveStorepoint(m_comparisons.front().storepoint, false);
        // Track newest refuses the first remaining one unless it is the newest; the layout must not go on
        // showing a storepoint that has left the project, so the newest takes over then.
        if (m_activeStorepoint != storepoint)
            return;
    }
    if (!wasActive && !m_comparisons.empty())
        return;
    if (std::shared_ptr<Storepoint> const newest = newestStorepoint())
        setActiveStorepoint(newest, false);
    else
        m_activeStorepoint.reset();
}

// ---- Scheduling and rows

void LayoutData::setWorkRemaining(bool workRemaining)
{
    m_workRemaining = workRemaining;
    m_modified = true;
}

void LayoutData::setShowOnlyCritical(bool showOnlyCritical)
{
    m_showOnlyCritical = showOnlyCritical;
    m_modified = true;
}

bool LayoutData::setDateFormat(DateFormat const& format)
{
    m_dateFormat.setDateOrder(format.getDateOrder());
    m_dateFormat.setMilitary(format.getMilitary());
    m_dateFormat.setDateSeperator(format.getDateSeparator());
    m_dateFormat.setTimeSeparator(format.getTimeSeparator());
    m_dateFormat.setFourDigitYear(format.getFourDigitYear());
    m_dateFormat.setMonthFormat(format.getMonthFormat());
    m_modified = true;
    return true;
}

void LayoutData::setPageLayoutSettings(PageLayoutSettings const& settings)
{
    pageLayout = settings;
    m_modified = true;
}

// The bold font repeats the size, family, style, underline and face of the row font, so that it
// differs in weight alone. A null or invalid font has no such values to read and is stored for
// both.
void LayoutData::setRowFont(wxFont const* font)
{
    m_rowFont = font;
    if (font == nullptr || !font->IsOk()) {
        m_boldRowFont = font;
        return;
    }
    m_boldRowFont = listFont(font->GetPointSize(), font->GetFamily(), font->GetStyle(), wxFONTWEIGHT_BOLD,
                             font->GetUnderlined(), font->GetFaceName());
}

// An ordering for sorting layouts by name. Case matters, equal names rank neither way, and both
// pointers must be set.
bool layout_name_less(std::shared_ptr<LayoutData> const& a, std::shared_ptr<LayoutData> const& b)
{
    return a->name().compare(b->name()) < 0;
}

// Compares field by field without a tolerance, so the slightest difference in scroll or zoom makes
// it another view.
bool LayoutSettings::RememberedView::operator==(RememberedView const& other) const
{
    return horizontalScroll == other.horizontalScroll && verticalScroll == other.verticalScroll &&
           zoom == other.zoom && deviceUnitsPerBaseUnit == other.deviceUnitsPerBaseUnit;
}

// ---- Critical settings

bool LayoutData::isCritical(Activity const* activity) const
{
    // The threshold itself still counts as critical: with 0, a float of 0 or less passes and 1
    // does not. Under path float an activity on a negative path is not critical whatever its
    // float. Hammocks are ruled out under both methods.
    switch (criticalityMethod) {
    case PATH_FLOAT:
        if (activity->getPathFloat().count > criticalThreshold || activity->isNegativePath())
            return false;
        break;
    case TOTAL_FLOAT:
        if (activity->getTotalFloat().count > criticalThreshold)
            return false;
        break;
    default:
        LOG(ERROR) << "Unknown criticality method";
        return false;
    }
    return activity->getType() != Activity::Hammock;
}

// Leaves criticalityMethod alone, so that loadCriticalSettings can read the method first and still
// fall back on these values for the rest.
void LayoutData::defaultCriticalSettings()
{
    criticalColour = wxColour(213, 95, 74);
    criticalTasks = true;
    criticalEndpoints = true;
    criticalMilestones = true;
    criticalRelationships = true;
    criticalThreshold = 0;
}

namespace {

char const* flagText(bool flag)
{
    return flag ? "true" : "false";
}

// Reads what flagText writes, in upper or lower case. A missing attribute and other texts, such as
// "1" or "yes", count as false.
bool isTrueText(char const* text)
{
    return text != nullptr && asciiLowered(text) == "true";
}

// An invalid colour has no channels to read, so its text is that of a default RgbaColour.
std::string colourText(wxColour const& colour)
{
    RgbaColour rgba;
    if (colour.IsOk()) {
        rgba.red = colour.Red();
        rgba.green = colour.Green();
        rgba.blue = colour.Blue();
        rgba.alpha = colour.Alpha();
    }
    return colorToString(rgba);
}

// A missing attribute becomes an empty text first, because a std::string must not be built from a
// null pointer.
wxColour textColour(char const* text)
{
    RgbaColour const rgba = stringToColor(text == nullptr ? std::string() : std::string(text));
    return wxColour(rgba.red, rgba.green, rgba.blue, rgba.alpha);
}

} // namespace

// Writes the values as attributes of the layout element itself. A method that is neither of the
// two is left out, and loading then takes it as total float.
bool LayoutData::constructCriticalSettings(tinyxml2::XMLElement* layoutElement) const
{
    if (criticalityMethod == TOTAL_FLOAT)
        layoutElement->SetAttribute("criticality_method", "total_float");
    else if (criticalityMethod == PATH_FLOAT)
        layoutElement->SetAttribute("criticality_method", "path_float");
    layoutElement->SetAttribute("critical_color", colourText(criticalColour).c_str());
    layoutElement->SetAttribute("critical_tasks", flagText(criticalTasks));
    layoutElement->SetAttribute("critical_endpoints", flagText(criticalEndpoints));
    layoutElement->SetAttribute("critical_milestones", flagText(criticalMilestones));
    layoutElement->SetAttribute("critical_relationships", flagText(criticalRelationships));
    layoutElement->SetAttribute("critical_threshold", criticalThreshold);
    return true;
}

// A missing method means total float, while an unknown one leaves the current method in place. The
// text "longest_path" is read as path float and is saved again as "path_float".
bool LayoutData::loadCriticalSettings(tinyxml2::XMLElement const* layoutElement)
{
    if (char const* method = layoutElement->Attribute("criticality_method")) {
        std::string const lowered = asciiLowered(method);
        if (lowered == "total_float")
            criticalityMethod = TOTAL_FLOAT;
        else if (lowered == "path_float" || lowered == "longest_path")
            criticalityMethod = PATH_FLOAT;
    } else {
        criticalityMethod = TOTAL_FLOAT;
    }
    char const* colour = layoutElement->Attribute("critical_color");
    // The colour decides whether the element carries critical settings at all: without it the
    // remaining attributes are ignored and the defaults apply. With it, a missing flag is read as
    // false, although the default of each flag is true.
    if (colour == nullptr) {
        defaultCriticalSettings();
        return true;
    }
    criticalColour = textColour(colour);
    criticalTasks = isTrueText(layoutElement->Attribute("critical_tasks"));
    criticalEndpoints = isTrueText(layoutElement->Attribute("critical_endpoints"));
    criticalMilestones = isTrueText(layoutElement->Attribute("critical_milestones"));
    criticalRelationships = isTrueText(layoutElement->Attribute("critical_relationships"));
    char const* threshold = layoutElement->Attribute("critical_threshold");
    // Text that does not start with a number gives 0, the same as a missing threshold, and "5x"
    // gives 5.
    criticalThreshold = threshold == nullptr ? 0 : std::atoi(threshold);
    return true;
}

// ---- Rolled-up code bands

bool LayoutData::isRolledUp(BandPath const& path) const
{
    return m_rolledUp.rolledUp(path, true);
}

void LayoutData::rollUp(BandPath const& path)
{
    m_rolledUp.rollUp(path, true);
    m_modified = true;
}

void LayoutData::unroll(BandPath const& path)
{
    m_rolledUp.unroll(path, true);
    m_modified = true;
}

void LayoutData::unrollAll()
{
    m_rolledUp = RolledUpValue();
    m_modified = true;
}

bool LayoutData::constructRolledUpStates(tinyxml2::XMLElement* layoutElement) const
{
    tinyxml2::XMLElement* states = layoutElement->InsertNewChildElement("rolledup_states");
    m_rolledUp.serialize(states);
    return true;
}

bool LayoutData::loadRolledUpStates(tinyxml2::XMLElement const* layoutElement)
{
    tinyxml2::XMLElement const* states = layoutElement->FirstChildElement("rolledup_states");
    // A layout element without these states is no failure, and the current states stay as they
    // are.
    if (states == nullptr)
        return true;
    if (tinyxml2::XMLElement const* root = states->FirstChildElement("rolledup"))
        m_rolledUp.deserialize(root);
    return true;
}

// ---- Grouping by activity codes

std::vector<OrganizationColors> LayoutData::m_colors;

// The pool is static and each newly built layout calls this, so only the first call fills it.
// Later calls leave it alone, which keeps the colours for a given position the same in every
// layout.
void LayoutData::intializeOrganizationColorPool()
{
    if (!m_colors.empty())
        return;
    struct Pair {
        bool whiteText;
        unsigned char red, green, blue;
    };
    static Pair const pairs[] = {
        {true, 6, 39, 111},     {true, 255, 0, 0},      {false, 255, 169, 0},   {true, 0, 133, 0},
        {false, 192, 192, 192}, {true, 17, 66, 170},    {true, 166, 0, 0},      {false, 255, 190, 64},
        {true, 69, 115, 213},   {false, 0, 204, 0},     {false, 212, 212, 212}, {true, 166, 110, 0},
        {true, 175, 102, 213},  {false, 57, 230, 57},   {true, 255, 64, 64},    {false, 191, 143, 48},
        {false, 255, 207, 115}, {false, 108, 141, 213}, {false, 103, 238, 103}, {false, 225, 225, 225},
    };
    for (Pair const& pair : pairs)
        m_colors.emplace_back(pair.whiteText ? *wxWHITE : *wxBLACK,
                              wxColour(pair.red, pair.green, pair.blue));
}

// The pointer is borrowed and good only while the active storepoint keeps its manager, so fetch it
// again after a switch. It is null when nothing is active.
ActivityManager const* LayoutData::activeManager() const
{
    return m_activeStorepoint ? m_activeStorepoint->activityManager().get() : nullptr;
}

// Although const, this edits m_codeOptions: a level with a dead link is joined to the active
// storepoint's code of the cached name, or dropped if there is none. A plain read through
// getCodeOptions can therefore shorten the list.
void LayoutData::repairCodeOptions() const
{
    ActivityManager const* manager = activeManager();
    for (auto it = m_codeOptions.begin(); it != m_codeOptions.end();) {
        // The name has to be stored while the link still lives, because it is the key by which the
        // code is found again later.
        it->setLast();
        if (it->isLive()) {
            ++it;
            continue;
        }
        if (manager != nullptr && manager->hasActivityCode(it->cachedName())) {
            it->setLink(manager->getInternalActivityCode(it->cachedName()));
            ++it;
        } else {
            it = m_codeOptions.erase(it);
        }
    }
}

// Unlike repairCodeOptions, this replaces live links too, since they still lead to codes of the
// storepoint that was left. Without an active manager the list ends up empty.
void LayoutData::relinkCodeOptions()
{
    // The levels follow the new storepoint's codes of the same names; a level whose code it lacks goes.
    ActivityManager const* manager = activeManager();
    std::vector<CodeOptions> kept;
    for (CodeOptions const& option : m_codeOptions) {
        option.setLast();
        if (manager == nullptr || !manager->hasActivityCode(option.cachedName()))
            continue;
        // Working on a copy carries over colours, fonts and the shown flag, so that the link alone
        // is exchanged.
        CodeOptions relinked = option;
        relinked.setLink(manager->getInternalActivityCode(option.cachedName()));
        kept.push_back(std::move(relinked));
    }
    m_codeOptions = std::move(kept);
}

// The result is a copy, so changes made to it reach the layout only through setCodeOptions.
std::vector<CodeOptions> LayoutData::getCodeOptions() const
{
    repairCodeOptions();
    return m_codeOptions;
}

// Copies the shown levels in their order. The cached name is refreshed for hidden levels as well,
// so they can be linked again by name later.
std::vector<CodeOptions> LayoutData::getTrimmedCodeOptions() const
{
    std::vector<CodeOptions> shown;
    for (CodeOptions const& option : m_codeOptions) {
        option.setLast();
        if (option.isShown())
            shown.push_back(option);
    }
    return shown;
}

bool LayoutData::setCodeOptions(std::vector<CodeOptions> const& options)
{
    m_codeOptions = options;
    m_modified = true;
    return true;
}

std::vector<std::pair<wxString, wxString>>
LayoutData::getOrderedCodeAssignments(wxString const& id, std::vector<CodeOptions> const& levels,
                                      bool stopAtNone) const
{
    // One pair of code name and value is built for each level, in level order. A code without an
    // assignment gets the unassigned text and the walk goes on. With stopAtNone, a value equal to
    // the none text is still recorded but ends the walk: for three levels where the second holds
    // none, two pairs come back. Callers must therefore not expect as many pairs as levels.
    std::vector<std::pair<wxString, wxString>> pairs;
    if (levels.empty())
        return pairs;
    pairs.reserve(levels.size());
    ActivityManager const* manager = activeManager();
    // Looked up in place: organising asks this of every activity, and a copy of its assignments each time
    // would cost more than the rest of the grouping.
    CodeAssignmentTable const* table = manager == nullptr ? nullptr : &manager->getAllActivityCodeAssignments();
    // A null row, whether for want of a manager or of a row for this id, makes each level
    // unassigned.
    CodeAssignmentTable::Row const* assigned = table == nullptr ? nullptr : table->row(id);
    for (CodeOptions const& level : levels) {
        wxString const name = level.code();
        wxString const* value = nullptr;
        if (assigned != nullptr) {
            for (auto const& pair : *assigned) {
                if (table->codeName(pair.first) == name) {
                    // Points into the table instead of copying the text, so the table must not
                    // change while the levels are walked.
                    value = &table->valueName(pair.second);
                    break;
                }
            }
        }
        if (value == nullptr) {
            pairs.emplace_back(name, ActivityCode::s_unassignedString);
            continue;
        }
        pairs.emplace_back(name, *value);
        if (stopAtNone && *value == ActivityCode::s_noneString)
            break;
    }
    return pairs;
}

// Rebuilds the list with one level for each code of the active storepoint, in the manager's order.
// Levels that match a code keep their settings. The shownCodes list decides only whether newly
// made levels are shown, and without it they all are. With nothing active the list is left alone.
bool LayoutData::syncCodes(boost::optional<std::vector<wxString>> shownCodes)
{
    ActivityManager const* manager = activeManager();
    if (manager == nullptr)
        return true;
    auto const& codes = manager->getActivityCodes();
    if (!shownCodes) {
        shownCodes.emplace();
        for (auto const& code : codes)
            shownCodes->push_back(code->getCode());
    }
    // Live links are matched to their own code first, so that a dead link earlier in the list can never
    // take the place (and drop the settings) of a level that still knows its code; dead links are then
    // re-linked by the name they last had, or dropped.
    std::vector<CodeOptions> remaining = std::move(m_codeOptions);
    // Marks the levels already placed, so that none serves two codes. Those still unmarked at the
    // end match no code and are dropped with the old list.
    std::vector<bool> taken(remaining.size(), false);
    std::vector<CodeOptions> rebuilt;
    rebuilt.reserve(codes.size());
    std::size_t index = 0;
    for (auto const& code : codes) {
        std::weak_ptr<ActivityCode> const internal = manager->getInternalActivityCode(code->getCode());
        // Holding the code itself lets the live links be compared by object rather than by name.
        std::shared_ptr<ActivityCode> const target = internal.lock();
        std::size_t chosen = remaining.size();
        // The size of the list stands for no match yet, and the test on chosen ends both searches
        // at the first hit. The second loop does nothing if the first found a level.
        for (std::size_t i = 0; i < remaining.size() && chosen == remaining.size(); ++i) {
            if (!taken[i] && remaining[i].isLive() && remaining[i].link().lock() == target)
                chosen = i;
        }
        for (std::size_t i = 0; i < remaining.size() && chosen == remaining.size(); ++i) {
            if (!taken[i] && !remaining[i].isLive() && remaining[i].cachedName() == code->getCode())
                chosen = i;
        }
        if (chosen != remaining.size()) {
            taken[chosen] = true;
            CodeOptions option = remaining[chosen];
            if (!option.isLive())
                option.setLink(internal);
            rebuilt.push_back(std::move(option));
        } else {
            // The index counts every code, not just the new ones, so the colours follow the code's
            // position. The pool has 20 pairs, so positions 0 and 20 both get white text on the
            // dark blue band.
            OrganizationColors const& colours = m_colors[index % m_colors.size()];
            CodeOptions option;
            option.setLink(internal);
            option.setBackgroundColor(colours.bandColour);
            option.setFontColor(colours.textColour);
            option.setFont(wxTheFontList->FindOrCreateFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                                                           wxFONTWEIGHT_NORMAL, false, ARIAL_FACE_NAME));
            option.setShown(std::find(shownCodes->begin(), shownCodes->end(), code->getCode()) !=
                            shownCodes->end());
            rebuilt.push_back(std::move(option));
        }
        ++index;
    }
    m_codeOptions = std::move(rebuilt);
    return true;
}

// ---- Bar styles

BarDrawingInfo::TextInfo clear_text_info(BarDrawingInfo::TextInfo info)
{
    // The argument is a copy: only its type is switched off, its other settings stay, and the
    // caller has to store the result back.
    info.setType(BarDrawingInfo::TextInfo::TextType::None);
    return info;
}

// Goes through the eight text positions by reading, clearing and setting each one as a whole.
// Because syncComparisonBars calls this, comparison bars carry no labels.
void remove_all_text_info(BarDrawingInfo& bar)
{
    bar.setTopLeftTextInfo(clear_text_info(bar.getTopLeftTextInfo()));
    bar.setTopCenterTextInfo(clear_text_info(bar.getTopCenterTextInfo()));
    bar.setTopRightTextInfo(clear_text_info(bar.getTopRightTextInfo()));
    bar.setMiddleLeftTextInfo(clear_text_info(bar.getMiddleLeftTextInfo()));
    bar.setMiddleRightTextInfo(clear_text_info(bar.getMiddleRightTextInfo()));
    bar.setBottomLeftTextInfo(clear_text_info(bar.getBottomLeftTextInfo()));
    bar.setBottomCenterTextInfo(clear_text_info(bar.getBottomCenterTextInfo()));
    bar.setBottomRightTextInfo(clear_text_info(bar.getBottomRightTextInfo()));
}

// Adds only those default styles whose names are missing, so edited styles stay as they are and a
// second call adds nothing. Each default is copied, as sharing it would let an edit here change
// the default itself.
bool LayoutData::addDefaultBars()
{
    bool added = false;
    for (auto const& style : defaultBars()) {
        bool const present = std::any_of(m_bars.begin(), m_bars.end(),
                                         [&](auto const& bar) { return bar->getName() == style->getName(); });
        if (!present) {
            m_bars.push_back(std::make_shared<BarDrawingInfo>(*style));
            added = true;
        }
    }
    return added;
}

// Hands out the layout's own object, so a change made through it alters the layout without setting
// the modified flag. An unknown name throws, and syncComparisonBars relies on that to notice a
// missing base style.
std::shared_ptr<BarDrawingInfo> LayoutData::getBar(wxString const& name) const
{
    for (auto const& bar : m_bars) {
        if (bar->getName() == name)
            return bar;
    }
    LOG(ERROR) << "Could not find specified bar: " << name.utf8_string();
    throw std::runtime_error("could not find specified bar");
}

bool LayoutData::appendBar(BarDrawingInfo const& bar)
{
    m_bars.push_back(std::make_shared<BarDrawingInfo>(bar));
    m_modified = true;
    return true;
}

// Goes by the comparison flag and not by the name, so a style whose name merely looks like a
// comparison's stays.
void LayoutData::removeTemporaryBars()
{
    m_bars.erase(
        std::remove_if(m_bars.begin(), m_bars.end(), [](auto const& bar) { return bar->isComparison(); }),
        m_bars.end());
}

// Clearing takes the comparison bars away too. They can be rebuilt only after the defaults are
// back, because they are copies of those.
bool LayoutData::resetBarsToDefaults()
{
    m_bars.clear();
    m_modified = true;
    addDefaultBars();
    return syncComparisonBars();
}

void LayoutData::clearBars()
{
    m_bars.clear();
    m_modified = true;
}

namespace {

// The six styles that compared storepoints get a copy of, and the part of each that takes the comparison's
// colour.
enum class RecolouredPart { CentreBar, LeftEnd, RightEnd };
// Pairs a base style with its recoloured part. The loop in syncComparisonBars uses one index for
// this table and for the styles fetched from it, so both must keep the same order.
struct ComparisonBase {
    char const* name;
    RecolouredPart part;
};
ComparisonBase const kComparisonBases[] = {
    {"Bar Activity", RecolouredPart::CentreBar},    {"Start Milestone", RecolouredPart::LeftEnd},
    {"Finish Milestone", RecolouredPart::RightEnd}, {"Start Flag", RecolouredPart::LeftEnd},
    {"Finish Flag", RecolouredPart::RightEnd},      {"Hammock", RecolouredPart::CentreBar},
};

// The list name "Target" gives "Target (comparison) ", and with the base name added the bar is
// called "Target (comparison) Hammock". Saving and finding a comparison bar both use this
// function, so the names agree.
wxString comparisonPrefix(wxString const& listName)
{
    return wxString::Format("%s (comparison) ", listName);
}

} // namespace

// Throws away the comparison bars and makes new ones: six for each entry except the active
// storepoint's. Three entries, one of them active, give twelve bars. The bars are copies, so a
// change to the list, an entry's colour or a base style shows only after another call.
bool LayoutData::syncComparisonBars()
{
    removeTemporaryBars();
    std::vector<std::shared_ptr<BarDrawingInfo>> bases;
    try {
        for (ComparisonBase const& base : kComparisonBases)
            bases.push_back(getBar(base.name));
    } catch (std::runtime_error const&) {
        // A single missing base style ends the work. The former comparison bars have gone by then,
        // so the layout is left with none.
        LOG(ERROR) << "Couldn't retrieve original bars. syncComparisonBars() aborted.";
        return true;
    }
    // Copied first: appending to the list while walking it would move the entries being read.
    std::vector<ComparedStorepoint> const entries(m_comparisons.begin(), m_comparisons.end());
    for (ComparedStorepoint const& entry : entries) {
        if (entry.storepoint == m_activeStorepoint)
            continue;
        wxString const prefix = comparisonPrefix(entry.listName);
        // The brush belongs to the toolkit's list, so the styles can share the pointer without
        // owning it.
        wxBrush const* brush = wxTheBrushList->FindOrCreateBrush(entry.colour, wxBRUSHSTYLE_SOLID);
        for (std::size_t i = 0; i < bases.size(); ++i) {
            BarDrawingInfo bar(*bases[i]);
            bar.setName(prefix + kComparisonBases[i].name);
            bar.setComparison(true);
            // Start styles take the colour on their left end and finish styles on their right,
            // while activity and hammock bars take it in the centre. Each part is read, changed
            // and set back as a whole.
            switch (kComparisonBases[i].part) {
            case RecolouredPart::CentreBar: {
                BarDrawingInfo::BarInfo centre = bar.getCenterBarInfo();
                centre.setBarBrush(brush);
                bar.setCenterBarInfo(centre);
                break;
            }
            case RecolouredPart::LeftEnd: {
                BarDrawingInfo::EndpointInfo end = bar.getLeftEndpointInfo();
                end.setVectorBrush(brush);
                bar.setLeftEndpointInfo(end);
                break;
            }
            case RecolouredPart::RightEnd: {
                BarDrawingInfo::EndpointInfo end = bar.getRightEndpointInfo();
                end.setVectorBrush(brush);
                bar.setRightEndpointInfo(end);
                break;
            }
            }
            remove_all_text_info(bar);
            // Marks the layout as modified as well, so a rebuild that makes bars counts as a
            // change.
            appendBar(bar);
        }
    }
    return true;
}

// Looks under the entry's list name first and then under the storepoint's own name. For an entry
// listed as "Target" whose storepoint is "Plan B", it tries "Target (comparison) Hammock" and then
// "Plan B (comparison) Hammock". If neither exists it logs and throws.
std::shared_ptr<BarDrawingInfo> LayoutData::getComparisonBar(ComparedStorepoint const& entry,
                                                             wxString const& base) const
{
    wxString const byListName = comparisonPrefix(entry.listName) + base;
    for (auto const& bar : m_bars) {
        if (bar->getName() == byListName)
            return bar;
    }
    wxString const storepointName = entry.storepoint ? entry.storepoint->name() : wxString();
    wxString const byStorepoint = comparisonPrefix(storepointName) + base;
    for (auto const& bar : m_bars) {
        if (bar->getName() == byStorepoint)
            return bar;
    }
    LOG(ERROR) << "Could not find specified comparison (storepoint '" << storepointName.utf8_string()
               << "') bar: " << base.utf8_string();
    throw std::runtime_error("could not find specified bar");
}

// ---- Comparisons in the layout element

bool LayoutData::constructComparisons(tinyxml2::XMLElement* layoutElement) const
{
    // The elements follow the order of the list, and loading counts them to restore it, so no line
    // number is written.
    tinyxml2::XMLElement* list = layoutElement->InsertNewChildElement("comparisons");
    if (m_comparisonMatcher)
        list->SetAttribute("match_by", m_comparisonMatcher->defaultLabel());
    for (ComparedStorepoint const& entry : m_comparisons) {
        tinyxml2::XMLElement* element = list->InsertNewChildElement("comparison");
        // The temporary uuid text lives until the end of this statement, and SetAttribute makes
        // its own copy of it.
        element->SetAttribute(
            "uuid", entry.storepoint ? boost::uuids::to_string(entry.storepoint->uuid()).c_str() : "");
        element->SetAttribute("color", colourText(entry.colour).c_str());
        element->SetAttribute("active", flagText(entry.storepoint == m_activeStorepoint));
        element->SetAttribute("list_name", entry.listName.utf8_str().data());
    }
    return true;
}

namespace {

// A legacy number: a decimal integer in the 32-bit range, optionally signed.
int legacyNumber(char const* text)
{
    return textToInt(text == nullptr ? "" : text);
}

// The storepoint of the project whose legacy version and revision are these; a storepoint without them
// does not match.
std::shared_ptr<Storepoint> legacyStorepoint(ProjectAccess const& project, int version, int revision)
{
    for (std::shared_ptr<Storepoint> const& storepoint : project.storepoints()) {
        if (!storepoint->hasMetadata("legacy-version") || !storepoint->hasMetadata("legacy-revision"))
            continue;
        // The pointer form of any_cast gives null for a value of another type instead of throwing,
        // so such a storepoint simply does not match.
        int const* v = boost::any_cast<int>(&storepoint->metadata("legacy-version"));
        int const* r = boost::any_cast<int>(&storepoint->metadata("legacy-revision"));
        if (v != nullptr && r != nullptr && *v == version && *r == revision)
            return storepoint;
    }
    return nullptr;
}

} // namespace

// Reads two forms of entry. One names its storepoint by version and revision and carries its own
// line number, the other uses a uuid and takes its line from its position. Entries whose
// storepoint cannot be found are left out. Without a comparisons element nothing changes.
bool LayoutData::loadComparisons(tinyxml2::XMLElement const* layoutElement)
{
    tinyxml2::XMLElement const* list = layoutElement->FirstChildElement("comparisons");
    if (list == nullptr)
        return true;
    if (char const* matchBy = list->Attribute("match_by")) {
        bool found = false;
        for (std::shared_ptr<Column> const& column : m_columns->availableColumns(true)) {
            if (std::strcmp(column->defaultLabel(), matchBy) == 0) {
                m_comparisonMatcher = column;
                found = true;
                break;
            }
        }
        // An unknown label is only logged, and the layout goes on with the matcher it already had.
        if (!found)
            LOG(ERROR) << "Unknown column to match comparisons by: " << matchBy;
    }

    // Read completely before anything changes, so that an unreadable older number leaves the list as it was.
    std::map<int, ComparedStorepoint> byLine;
    std::shared_ptr<Storepoint> toActivate;
    int currentLine = 0;
    for (tinyxml2::XMLElement const* element = list->FirstChildElement("comparison"); element != nullptr;
         element = element->NextSiblingElement("comparison")) {
        std::shared_ptr<Storepoint> storepoint;
        bool key = false;
        int line = 0;
        wxString listName;
        char const* const listNameText = element->Attribute("list_name") ? element->Attribute("list_name")
                                                                         : element->Attribute("listname");
        if (element->Attribute("version") != nullptr && element->Attribute("revision") != nullptr) {
            int const version = legacyNumber(element->Attribute("version"));
            int const revision = legacyNumber(element->Attribute("revision"));
            if (m_projectManager != nullptr)
                storepoint = legacyStorepoint(*m_projectManager, version, revision);
            key = isTrueText(element->Attribute("key"));
            line = legacyNumber(element->Attribute("line"));
            // An entry without a name is listed by its numbers: version 2 and revision 1 give
            // "[2.1]".
            listName = listNameText ? wxString::FromUTF8(listNameText)
                                    : wxString::Format("[%d.%d]", version, revision);
        } else {
            char const* uuidText = element->Attribute("uuid");
            boost::optional<boost::uuids::uuid> uuid;
            try {
                if (uuidText != nullptr)
                    uuid = textToUuid(uuidText);
            } catch (std::exception const&) {
                // An unreadable uuid names no storepoint; the entry is skipped.
            }
            if (!uuid)
                continue;
            if (m_projectManager != nullptr)
                storepoint = m_projectManager->getStorepoint(*uuid);
            key = isTrueText(element->Attribute("active"));
            // The count also advances for an entry whose storepoint is then not found. Such gaps
            // do no harm, because only the order of the lines is used.
            line = currentLine++;
            listName = listNameText ? wxString::FromUTF8(listNameText) : wxString();
        }
        if (!storepoint)
            continue;
        wxColour const colour = textColour(element->Attribute("color"));
        if (key) {
            std::shared_ptr<Storepoint> const newest = newestStorepoint();
            // Exchanged already here, because setActiveStorepoint would refuse any other
            // storepoint while the newest is tracked. The entry keeps the colour from the file and
            // takes the newest storepoint's name.
            if (m_trackNewest && newest && storepoint != newest) {
                LOG(ERROR) << "Non-newest storepoint '" << storepoint->name().utf8_string()
                           << "' is set as Active in Comparisons but Track Newest is enabled. Replacing with "
                              "newest storepoint '"
                           << newest->name().utf8_string() << "'.";
                storepoint = newest;
                listName = newest->name();
            }
            // If several entries are marked as active, the last one read wins.
            toActivate = storepoint;
        }
        // The map sorts by line, so numbered entries may stand in any order in the file. Of two
        // entries with the same line, the later one replaces the earlier.
        byLine[line] = ComparedStorepoint(storepoint, colour, listName);
    }
    m_comparisons.clear();
    for (auto const& entry : byLine)
        m_comparisons.push_back(entry.second);
    // The list has to be filled before this, since activation adds the storepoint only if it is
    // absent and builds the comparison bars from the entries.
    if (toActivate)
        setActiveStorepoint(toActivate, false);
    else if (m_activeStorepoint && !isCompared(m_activeStorepoint))
        // A list without an active entry (a layout saved before it showed a storepoint) still keeps the
        // shown storepoint among the comparisons, as every other change does.
        addComparison(m_activeStorepoint, true);
    m_modified = true;
    return true;
}

// ---- Grouping levels in the layout element

bool LayoutData::constructCodeOptions(tinyxml2::XMLElement* layoutElement)
{
    tinyxml2::XMLElement* list = layoutElement->InsertNewChildElement("code_options");
    list->SetAttribute("network_labels_visible", flagText(networkLabelsVisible));
    list->SetAttribute("network_outlines_visible", flagText(networkOutlinesVisible));
    list->SetAttribute("network_backgrounds_visible", flagText(networkBackgroundsVisible));
    // Brings the levels into line with the active storepoint before they are written, which is why
    // this method is not const. A code that had no level yet is saved with colours from the pool.
    syncCodes();
    for (CodeOptions const& option : getCodeOptions()) {
        tinyxml2::XMLElement* element = list->InsertNewChildElement("code_option");
        element->SetAttribute("shown", flagText(option.isShown()));
        element->SetAttribute("color", colourText(option.backgroundColor()).c_str());
        element->SetAttribute("code", option.code().utf8_str().data());
        element->SetAttribute("font_color", colourText(option.fontColor()).c_str());
        // A level without a font gets no font attribute, and loading then turns to the child
        // element form instead.
        if (option.font() != nullptr)
            serializeAttributeFont(element, "font", describeFont(*option.font()));
    }
    return true;
}

bool LayoutData::loadCodeOptions(tinyxml2::XMLElement const* layoutElement, QuorvalVersion const&,
                                 ActivityManager const& manager)
{
    // Lists and attributes are looked up under two spellings. When neither list is there, the
    // present levels and network flags stay, and only the closing sync runs.
    if (tinyxml2::XMLElement const* list = firstElement(layoutElement, "code_options", "codeoptions")) {
        auto const flag = [&](char const* name, char const* olderName) {
            // A missing network flag means visible. The shown flag of a level works the other way
            // round: when it is missing, the level is hidden.
            char const* text = firstAttribute(list, name, olderName);
            return text == nullptr || isTrueText(text);
        };
        networkLabelsVisible = flag("network_labels_visible", "net_labels_visible");
        networkOutlinesVisible = flag("network_outlines_visible", "net_outlines_visible");
        networkBackgroundsVisible = flag("network_backgrounds_visible", "net_backgrounds_visible");
        m_codeOptions.clear();
        for (tinyxml2::XMLElement const* element = firstElement(list, "code_option", "option");
             element != nullptr; element = nextSiblingElement(element, "code_option", "option")) {
            CodeOptions option;
            char const* code = element->Attribute("code");
            if (code != nullptr)
                option.setLink(manager.getInternalActivityCode(wxString::FromUTF8(code)));
            option.setShown(isTrueText(element->Attribute("shown")));
            option.setBackgroundColor(textColour(element->Attribute("color")));
            option.setFontColor(textColour(firstAttribute(element, "font_color", "fontcolor")));
            // The font may stand in an attribute or in a child element, and the attribute wins if
            // it is there.
            if (element->Attribute("font") != nullptr)
                option.setFont(listFont(deserializeAttributeFont(element, "font")));
            else
                option.setFont(deserializeChildFont(element));
            m_codeOptions.push_back(std::move(option));
        }
    }
    // Live links are matched here by object, so a loaded level keeps its settings only if the
    // manager passed in hands out the same code objects as the active storepoint's. Codes that the
    // file does not mention get new levels, and with nothing active the loaded levels stay as
    // read.
    syncCodes();
    return true;
}
