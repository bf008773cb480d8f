// The parts of one bar (end marks, centre bar, texts), the dispatch of one organised item, and the text a
// bar text slot shows.
#include "visualizer/schedulevisualizer.h"

#include <sstream>

#include <glog/logging.h>
#include <wx/brush.h>

#include "document/projectmanager.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/showntext.h"
#include "model/storepoint.h"
#include "visualizer/visualizerview.h"

// Routes one organised item to the bar or the network drawing code, queues the render operations
// that make up a bar, and supplies the strings for its text slots. The drawing functions put no
// pixels down themselves: each hands shapes with a layer number to the queue on the paint's
// context. Text takes two steps, get_bar_text working out a string and drawVisualActivityText
// queuing it. An empty string is the shared sign for nothing to show, so missing data on the first
// step leaves no text and no backing box on the second.
bool ScheduleVisualizer::drawVisualActivity(PaintData const& paint, MouseRegionList& regions, OrganizedActivity* item,
                                            Organization& organization, bool highlightSelection,
                                            drect const& boxSelection)
{
    if (item == nullptr)
        return false;
    // Both the item's type and the organization's type must match before the cast; a bar activity
    // passed with a network organization falls through to false.
    if (item->type() == ORGANIZED_BARACTIVITY && organization.type() == Organization::ACTIVITYCODEBAR)
        return drawVisualBarActivity(paint, regions, static_cast<OrganizedBarActivity*>(item), organization,
                                     highlightSelection, boxSelection);
    // Loose network activities take the same path as placed ones. Without a network painter the
    // item is reported as not drawn.
    if ((item->type() == ORGANIZED_NETWORKACTIVITY || item->type() == ORGANIZED_LOOSENETWORKACTIVITY) &&
        organization.type() == Organization::NETWORK && m_networkPainter != nullptr)
        return m_networkPainter->drawVisualNetworkOrganizedActivity(paint, regions, item, highlightSelection,
                                                                    boxSelection);
    return false;
}

bool ScheduleVisualizer::drawVisualActivityLeftEndpoint(PaintData const& paint, wxRect const& rect,
                                                        BarDrawingInfo::EndpointInfo const& endpoint, bool raised)
{
    // The raised flag changes nothing but the layer, 118 instead of 120; the right end uses the
    // same pair, so both marks of a bar stay level with each other.
    queue<RO_ActivityEndpoint>(paint.context, endpoint, rect, raised ? 118 : 120);
    return true;
}

bool ScheduleVisualizer::drawVisualActivityRightEndpoint(PaintData const& paint, wxRect const& rect,
                                                         BarDrawingInfo::EndpointInfo const& endpoint, bool raised)
{
    queue<RO_ActivityEndpoint>(paint.context, endpoint, rect, raised ? 118 : 120);
    return true;
}

bool ScheduleVisualizer::drawVisualActivityCenterBar(PaintData const& paint, double width, dpoint position,
                                                     BarDrawingInfo::BarInfo const& bar, int layer, int height)
{
    // A bar that is not a rectangle queues nothing yet still returns true, so the result does not
    // tell whether anything was queued.
    if (bar.getType() != BarDrawingInfo::BarInfo::BarType::Rectangle)
        return true;
    // For both height and layer, -1 means not given: the height then comes from the bar's style
    // and the layer becomes 150. A height of 0 is passed on as 0.
    queue<RO_ActivityBar>(paint.context, bar, position.x, position.y, width,
                          height == -1 ? bar.getBarHeight() : height, layer == -1 ? 150 : layer);
    return true;
}

// Queues all the spans as one operation sharing a position in y, a height and a layer. Here a
// missing height is an empty optional, so -1 has no special meaning for it, while the layer keeps
// -1 as its default mark.
bool ScheduleVisualizer::drawVisualActivityCenterBar(PaintData const& paint,
                                                     std::vector<std::tuple<double, double>> const& spans, double y,
                                                     BarDrawingInfo::BarInfo const& bar, int layer,
                                                     boost::optional<double> height)
{
    if (bar.getType() != BarDrawingInfo::BarInfo::BarType::Rectangle)
        return true;
    queue<RO_ActivityBar>(paint.context, bar, spans, y, height ? *height : bar.getBarHeight(),
                          layer == -1 ? 150 : layer);
    return true;
}

bool ScheduleVisualizer::drawVisualActivityText(PaintData const& paint, dpoint const& position,
                                                BarDrawingInfo::TextInfo const& text, wxString const& value)
{
    // The font is needed both to measure and to draw, so a slot without one is skipped like an
    // empty text.
    if (value.empty() || text.getFont() == nullptr)
        return false;
    // Shortened once and used for both drawing and measuring, so that the box below fits what is
    // shown and not the full value.
    wxString const shown = shownText(value);
    queue<RO_Text>(paint.context, position.x, position.y, shown, ZO_ACTIVITYTEXTINFO, text.getColor(), text.getFont());
    auto const extent = RenderOperation::measureString(shown, text.getFont(), paint.context);
    // The white backing reaches one unit past the text on every side: text at (10, 20) measuring
    // 30 by 8 gets a box at (9, 19) of 32 by 10.
    queue<RO_Rectangle>(paint.context, drect{position.x - 1, position.y - 1, extent.first + 2, extent.second + 2}, 155,
                        wxTRANSPARENT_PEN, wxWHITE_BRUSH);
    return true;
}

namespace {

// Gives the bare number without its unit, so five days and five hours both read "5".
wxString count(schedule::BaseSpan const& span)
{
    return wxString::Format("%d", span.count);
}

wxString formatDate(VisualizerView* view, boost::posix_time::ptime const& time)
{
    return view != nullptr ? view->project().formatDateTime(time) : wxString();
}

} // namespace

// The storepoint argument serves the Storepoint slot alone; the calendar and cost account are
// looked up through the view's active layout, and the other slots read the activity itself.
wxString get_bar_text(BarDrawingInfo::TextInfo::TextType type, Activity const* activity,
                      std::shared_ptr<Storepoint> const& storepoint, VisualizerView* view)
{
    using Type = BarDrawingInfo::TextInfo::TextType;
    if (activity == nullptr)
        return wxString();
    switch (type) {
    case Type::None:
        return wxString();
    // A label shows one line: only that much of a text is copied.
    case Type::Id:
        return shownText(activity->getId());
    case Type::Description:
        return shownText(activity->getDescription());
    case Type::EarlyStart:
        return formatDate(view, activity->getCurrentStart());
    case Type::LateStart:
        return formatDate(view, activity->getLateStart());
    case Type::EarlyFinish:
        // Takes getCurrentLast, whereas relationship lines are placed by getCurrentFinish; the two
        // are separate calls, so do not swap one for the other.
        return formatDate(view, activity->getCurrentLast());
    case Type::LateFinish:
        return formatDate(view, activity->getLateFinish());
    case Type::ActivityType:
        return Activity::activityTypeToString(activity->getType());
    case Type::BudgetedCost:
        return formatMoney(activity->getBudget(), false);
    case Type::CostToDate:
        return formatMoney(activity->getBilled(), false);
    case Type::Calendar: {
        // The layout is checked before SP() is called on it, and SP() may itself give null, which
        // the next test turns into an empty text.
        Storepoint const* const active =
            view != nullptr && view->project().getActiveLayout() ? view->project().getActiveLayout()->SP() : nullptr;
        if (active == nullptr)
            return wxString();
        auto const calendar = active->activityManager()->assignedCalendar(activity);
        return calendar ? shownText(wxString::FromUTF8(calendar->name())) : wxString();
    }
    case Type::CostAccount: {
        Storepoint const* const active =
            view != nullptr && view->project().getActiveLayout() ? view->project().getActiveLayout()->SP() : nullptr;
        // A missing view, layout, storepoint or root account all end as a null root, and so as an
        // empty text.
        auto const root = active != nullptr ? active->activityManager()->getRootCostAccount() : nullptr;
        // An account that is not in the tree any more shows nothing rather than a stale name.
        auto const account = root ? root->findAccount(activity->getCostAccount()) : nullptr;
        return account ? shownText(account->getName()) : wxString();
    }
    case Type::FreeFloat:
        return count(activity->getFreeFloat());
    case Type::TotalFloat:
        return count(activity->getTotalFloat());
    case Type::OriginalDuration:
        return count(activity->getOriginalDuration());
    case Type::RemainingDuration:
        return count(activity->getRemainingDuration());
    case Type::PercentComplete: {
        // A value the stream cannot write leaves the slot empty rather than ending the paint.
        std::ostringstream text;
        text << activity->getAtCompletionPercentComplete();
        return text ? wxString::FromUTF8(text.str()) : wxString();
    }
    case Type::Storepoint:
        return storepoint ? shownText(storepoint->name()) : wxString();
    }
    // Every case above returns, so this is reached by a type that no case names; the paint goes on
    // with an empty slot and the log records it.
    LOG(ERROR) << "Unknown bar text type";
    return wxString();
}
