#include "layout/layout.h"

#include <algorithm>
#include <stdexcept>

#include <boost/uuid/uuid_io.hpp>
#include <glog/logging.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include "model/activitymanager.h"
#include "model/projectaccess.h"
#include "model/storepoint.h"
#include "style/fonts.h"

namespace {

// The brush of the default activity bar, which colours a new comparison's bars.
wxColour const kActivityBarColour(174, 250, 0);

std::string describe(Storepoint const& storepoint)
{
    return "'" + storepoint.name().utf8_string() + "' (" + boost::uuids::to_string(storepoint.uuid()) + ")";
}

wxFont const* listFont(int points, wxFontFamily family, wxFontStyle style, wxFontWeight weight,
                       bool underline, wxString const& face)
{
    return wxTheFontList->FindOrCreateFont(points, family, style, weight, underline, face);
}

} // namespace

ComparedStorepoint::ComparedStorepoint() : listName("unnamed") {}

ComparedStorepoint::ComparedStorepoint(std::shared_ptr<Storepoint> storepoint_, wxColour colour_,
                                       wxString const& listName_)
    : storepoint(std::move(storepoint_)), colour(colour_), listName(listName_)
{
}

LayoutData::LayoutData(wxString const& name, ProjectAccess* project)
    : rowForeground(0, 0, 0), rowBackground(255, 255, 255), rowGridLines(192, 192, 192),
      m_projectManager(project), m_name(name)
{
    setRowFont(
        listFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, ARIAL_FACE_NAME));
    subscribe();
}

LayoutData::LayoutData(LayoutData const& other)
    : boost::signals2::trackable(), std::enable_shared_from_this<LayoutData>()
{
    *this = other;
}

LayoutData& LayoutData::operator=(LayoutData const& other)
{
    if (this == &other)
        return *this;
    currentView = other.currentView;
    resourceGraphShown = other.resourceGraphShown;
    resourceGraphLayout = other.resourceGraphLayout;
    sortColumns = other.sortColumns;
    autoRowSizing = other.autoRowSizing;
    customRowSize = other.customRowSize;
    rowForeground = other.rowForeground;
    rowBackground = other.rowBackground;
    rowGridLines = other.rowGridLines;
    showRelationships = other.showRelationships;
    showNonDrivingRelationships = other.showNonDrivingRelationships;
    showRetainedLogicRelationships = other.showRetainedLogicRelationships;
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
    m_modified = other.m_modified;
    subscribe();
    return *this;
}

LayoutData::~LayoutData()
{
    m_storepointAdded.disconnect();
    m_storepointRemoved.disconnect();
}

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

std::shared_ptr<LayoutData> LayoutData::branch(wxString const& name) const
{
    auto copy = std::make_shared<LayoutData>(*this);
    copy->m_name = name;
    return copy;
}

void LayoutData::setProjectManager(ProjectAccess* project)
{
    m_projectManager = project;
    subscribe();
}

void LayoutData::setName(wxString const& name)
{
    m_name = name;
    m_modified = true;
}

std::shared_ptr<Storepoint> LayoutData::newestStorepoint() const
{
    return m_projectManager ? m_projectManager->getNewestStorepoint() : std::shared_ptr<Storepoint>();
}

// ---- Active and compared storepoints

void LayoutData::setComparisons(std::deque<ComparedStorepoint> const& comparisons,
                                std::shared_ptr<Storepoint> const& storepoint)
{
    if (&comparisons != &m_comparisons)
        m_comparisons = comparisons;
    if (storepoint)
        setActiveStorepoint(storepoint, false);
    m_modified = true;
}

ComparedStorepoint const& LayoutData::getActiveComparison() const
{
    for (ComparedStorepoint const& entry : m_comparisons) {
        if (entry.storepoint == m_activeStorepoint)
            return entry;
    }
    LOG(ERROR) << "Key comparison not found";
    throw std::runtime_error("no key storepoint");
}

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
        addComparison(m_activeStorepoint, true);
    } else if (!isCompared(m_activeStorepoint)) {
        addComparison(m_activeStorepoint, true);
    }
    if (m_activeStorepoint != previous)
        m_activeStorepointSwitched(m_activeStorepoint);
    m_modified = true;
    return true;
}

bool LayoutData::setNewestAsActive()
{
    return setActiveStorepoint(newestStorepoint(), false);
}

bool LayoutData::setTrackNewest(bool track)
{
    bool const previous = m_trackNewest;
    if (!m_trackNewest && track)
        swapOutComparison(m_activeStorepoint, newestStorepoint());
    m_trackNewest = track;
    if (track)
        setActiveStorepoint(newestStorepoint(), false);
    if (track != previous)
        m_modified = true;
    return track;
}

bool LayoutData::addComparison(std::shared_ptr<Storepoint> const& storepoint, bool markModified)
{
    if (isCompared(storepoint)) {
        LOG(ERROR) << "Trying to add comparison for storepoint " << describe(*storepoint)
                   << " that is already compared";
        return false;
    }
    // Layouts carry no bar styles of their own here, so new entries take the default activity bar's colour.
    m_comparisons.emplace_back(storepoint, kActivityBarColour, storepoint->name());
    if (markModified)
        m_modified = true;
    return true;
}

bool LayoutData::isCompared(std::shared_ptr<Storepoint> const& storepoint) const
{
    return std::any_of(m_comparisons.begin(), m_comparisons.end(),
                       [&](ComparedStorepoint const& entry) { return entry.storepoint == storepoint; });
}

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
    if (noted != m_comparisons.end())
        m_comparisons.erase(noted);
    if (old && old == m_activeStorepoint)
        setActiveStorepoint(replacement, false);
    return changed;
}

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

boost::signals2::connection
LayoutData::subscribeActiveStorepointSwitched(StorepointSignal::slot_type const& slot)
{
    return m_activeStorepointSwitched.connect(slot);
}

void LayoutData::handleStorepointAdded(std::shared_ptr<Storepoint> const& storepoint)
{
    if (!m_activeStorepoint || !m_trackNewest)
        return;
    if (storepoint == newestStorepoint() && storepoint != m_activeStorepoint)
        swapOutComparison(m_activeStorepoint, storepoint);
}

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

bool layout_name_less(std::shared_ptr<LayoutData> const& a, std::shared_ptr<LayoutData> const& b)
{
    return a->name().compare(b->name()) < 0;
}
