/*
 * Runs the mouse gestures of the network chart: moving activities to other lines, singly or by
 * code heading, drawing new activities, and placing, moving and resizing loose texts and pictures.
 * A constructor reads the press and fixes what is dragged and from where, handleEvent follows the
 * pointer in user units, and the release hands the result to the view, mostly as a command. Until
 * then dragged bars are floating copies in the project's network organization, while a moved text
 * or picture is written straight into the layout. An action destroyed before it has finished takes
 * such changes back, which is why m_finished matters.
 */
#include "interaction/networkactions.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

#include <wx/event.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/window.h>

#include "commands/changenetworklinecommand.h"
#include "commands/commandcontext.h"
#include "commands/looseimagecreatecommand.h"
#include "commands/looseimagemanipcommand.h"
#include "commands/looseimagesizecommand.h"
#include "commands/loosetextcreatecommand.h"
#include "commands/loosetextmanipcommand.h"
#include "document/projectmanager.h"
#include "document/updatehints.h"
#include "interaction/interactionview.h"
#include "interaction/pictureheader.h"
#include "layout/looseimage.h"
#include "layout/networklines.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "visualizer/mouseregion.h"
#include "visualizer/schedulevisualizer.h"
#include "visualizer/visualizerview.h"

namespace pt = boost::posix_time;

namespace {

// Lines, dates and picture sizes below are compared in user units, so event positions pass through
// here first. Without a canvas the device position is returned unchanged.
dpoint network_user_point(InteractionView* view, wxMouseEvent const& event)
{
    dpoint const device{static_cast<double>(event.GetX()), static_cast<double>(event.GetY())};
    ChartCanvas* const canvas = view->chartCanvas();
    return canvas != nullptr ? canvas->deviceToUser(device) : device;
}

void focus_canvas(InteractionView* view)
{
    if (ChartCanvas* const canvas = view->chartCanvas())
        canvas->canvasWindow()->SetFocus();
}

} // namespace

// Height of one network line at the layout's zoom, cut down to a whole number: a line height of 25
// at zoom 1.5 gives 37. It is at least 1 because callers divide by it.
int network_line_pitch(InteractionView const* view)
{
    auto const layout = view->activeLayout();
    if (!layout)
        return 40;
    return std::max(
        1, static_cast<int>(static_cast<unsigned>(layout->getNetworkLineHeight() * layout->getZoomLevel())));
}

int network_line_at(double y, int pitch)
{
    return std::max(1, static_cast<int>(std::lround((y + pitch / 2.0) / pitch)));
}

// ---- Dragging bars to other lines

MA_NetworkDragBar::MA_NetworkDragBar(InteractionView* view, MouseActionType type) : MouseAction(view, type)
{
    // The code heading action starts through this constructor too. Without a project there is no
    // organization to float copies in; the methods below test for that, and a drag then collects
    // no lines.
    if (ProjectManager* const project = view->commandContext()->projectManager())
        m_organization = &project->networkOrganization();
}

MA_NetworkDragBar::MA_NetworkDragBar(InteractionView* view, std::vector<Activity const*> const& activities,
                                     wxMouseEvent& event, MR_NetworkActivity*)
    : MA_NetworkDragBar(view, MAT_NETWORK_DRAG_BAR)
{
    // Set before floatAt, which floats exactly this list. The same list is used later to find the
    // copies and to remove them, so it must not change during the drag.
    m_activities = activities;
    focus_canvas(view);
    floatAt(event);
    view->postHints(UH_REFRESH_NETWORK_LINES | UH_REFRESH_VISUAL, "network drag bar");
}

MA_NetworkDragBar::~MA_NetworkDragBar()
{
    // The base destructor also runs after that of the code heading action, which has already
    // removed its own copies and posted its own hint; the type test keeps this from happening
    // twice.
    if (m_finished || m_actionType != MAT_NETWORK_DRAG_BAR)
        return;
    if (m_organization != nullptr)
        m_organization->unfloatActivities(m_activities);
    m_view->postHints(UH_REFRESH_NETWORK_LINES | UH_REFRESH_VISUAL, "network drag bar");
}

void MA_NetworkDragBar::floatAt(wxMouseEvent& event)
{
    if (m_organization != nullptr)
        m_organization->floatActivities(m_activities, network_user_point(m_view, event));
}

void MA_NetworkDragBar::follow(wxMouseEvent& event)
{
    if (m_organization == nullptr)
        return;
    double const y = network_user_point(m_view, event).y;
    int const pitch = network_line_pitch(m_view);
    // Only y follows the pointer, so a drag changes lines and never dates. m_offset keeps each
    // copy's distance from the pointer, and so the spacing of several bars dragged together. The
    // line comes from the copy's own position, not from the pointer's.
    for (OrganizedLooseNetworkActivity* copy : m_organization->getFloatItems(m_activities)) {
        copy->m_position.y = copy->m_offset.y + y;
        Activity const* const activity = copy->getActiveActivity();
        if (activity != nullptr)
            m_lines.emplace(activity->getId(), network_line_at(copy->m_position.y, pitch));
    }
}

bool MA_NetworkDragBar::land()
{
    // The copies go first, whether or not a command follows, so that none is left floating after a
    // release.
    if (m_organization != nullptr)
        m_organization->unfloatActivities(m_activities);
    // A press and release on one line moves nothing and records nothing.
    auto const layout = m_view->activeLayout();
    // One activity with a new line, or with no line recorded in the layout yet, is enough to
    // submit the whole set. Without a layout there is nothing to compare with, so any collected
    // line counts as a change.
    bool changed = !layout && !m_lines.empty();
    for (auto const& entry : m_lines) {
        if (!layout)
            break;
        auto const found = layout->networkLines.find(entry.first);
        changed = changed || found == layout->networkLines.end() || found->second != entry.second;
    }
    if (!changed)
        return false;
    m_view->submitCommand(new ChangeNetworkLineCommand(m_lines, m_view->commandContext()));
    return true;
}

bool MA_NetworkDragBar::handleEvent(wxMouseEvent& event, MouseRegion*)
{
    // Emptied on every event because emplace does not replace an entry already there: the line of
    // the previous event would otherwise outlive the move.
    m_lines.clear();
    follow(event);
    if (event.LeftUp()) {
        // Set before land, which removes the copies itself, so that the destructor does not remove
        // them again.
        m_finished = true;
        land();
        return true;
    }
    long hints = UH_REFRESH_VISUAL;
    if (itIsTimeToAutoscroll())
        hints |= handleVerticalAutoscroll(event,
                                          UH_REFRESH_COLUMNS | UH_REFRESH_NETWORK_LINES | UH_SYNC_SCROLLBARS);
    m_view->postHints(static_cast<unsigned>(hints), "network drag bar");
    return false;
}

// ---- Dragging a code heading's activities

MA_NetworkActivityCodeHeading::MA_NetworkActivityCodeHeading(InteractionView* view, wxMouseEvent& event,
                                                             MR_NetworkCodeHeading* region)
    : MA_NetworkDragBar(view, MAT_NETWORK_CODE_HEADING)
{
    ActivityManager::CodeValueMap criteria;
    if (region != nullptr) {
        for (auto const& pair : region->getCodeValues()) {
            m_codeValues.insert(pair);
            criteria[pair.first] = pair.second;
        }
    }
    if (Storepoint* const storepoint = view->activeStorepoint()) {
        // A heading without code values must not be looked up with empty criteria; its activity
        // list stays empty and the drag moves nothing.
        if (!criteria.empty())
            m_activities = storepoint->activityManager()->getMatchingCodedActivities(criteria);
    }
    if (ExplicitActivityView<ActivityManager>* const selection = view->selection()) {
        // The dragged activities replace the selection even when there are none, so pressing a
        // heading without matches leaves nothing selected. An abandoned drag does not bring the
        // earlier selection back.
        selection->clear();
        for (Activity const* activity : m_activities)
            selection->insert(activity);
    }
    floatAt(event);
    view->postHints(UH_SYNC_SELECTION | UH_REFRESH_VISUAL, "drag network activity code heading");
}

MA_NetworkActivityCodeHeading::~MA_NetworkActivityCodeHeading()
{
    // Needed beside the base destructor, which leaves actions of this type alone.
    if (m_finished)
        return;
    if (m_organization != nullptr)
        m_organization->unfloatActivities(m_activities);
    m_view->postHints(UH_REFRESH_VISUAL, "drag network activity code heading");
}

bool MA_NetworkActivityCodeHeading::handleEvent(wxMouseEvent& event, MouseRegion*)
{
    m_lines.clear();
    follow(event);
    if (event.LeftUp()) {
        m_finished = true;
        // The command's update and the repaint are applied once, together.
        m_view->updateFreeze();
        land();
        m_view->postHints(UH_REFRESH_VISUAL, "drag network activity code heading");
        m_view->updateThaw();
        return true;
    }
    long hints = UH_REFRESH_VISUAL;
    // Asked once for both directions, since the answer uses up the turn; a pointer in a corner
    // then scrolls both ways in one step.
    if (itIsTimeToAutoscroll()) {
        hints |= handleHorizontalAutoscroll(event, UH_REFRESH_TIMESCALE | UH_SYNC_SCROLLBARS);
        hints |= handleVerticalAutoscroll(event,
                                          UH_REFRESH_COLUMNS | UH_REFRESH_NETWORK_LINES | UH_SYNC_SCROLLBARS);
    }
    m_view->postHints(static_cast<unsigned>(hints), "drag network activity code heading");
    return false;
}

// ---- Drawing activities

namespace {

// Hints for one event of a drawing gesture. The refresh hints for the timescale, columns and lines
// are added only when a scroll was really queued, because the autoscroll methods answer 0
// otherwise; plain pointer moves just repaint the chart.
long draw_hints(MouseAction& action, wxMouseEvent& event)
{
    long hints = UH_REFRESH_VISUAL;
    if (action.itIsTimeToAutoscroll()) {
        hints |= action.handleHorizontalAutoscroll(event, UH_REFRESH_TIMESCALE | UH_SYNC_SCROLLBARS);
        hints |= action.handleVerticalAutoscroll(event,
                                                 UH_REFRESH_COLUMNS | UH_REFRESH_NETWORK_LINES | UH_SYNC_SCROLLBARS);
    }
    return hints;
}

pt::ptime pointer_date(InteractionView* view, double x)
{
    ScheduleVisualizer* const visualizer = view->visualizer();
    // A missing visualizer gives a special date, the same kind of answer callers test for with
    // is_special when a position has no date.
    return visualizer != nullptr ? visualizer->xDate(x) : pt::ptime(pt::not_a_date_time);
}

} // namespace

MA_DrawNetworkActivity::MA_DrawNetworkActivity(InteractionView* view, wxMouseEvent& event, MouseRegion* region)
    : MouseAction(view, MAT_DRAW_NETWORK_ACTIVITY)
{
    focus_canvas(view);
    dpoint const press = network_user_point(view, event);
    pt::ptime const pressDate = pointer_date(view, press.x);
    ProjectManager* const project = view->commandContext()->projectManager();
    schedule::BaseUnit const unit = project != nullptr ? project->baseUnit() : schedule::Days;

    // Drawn from the start side: the new activity precedes the reference and finishes at its start.
    auto const fromStart = [&](Activity const* activity) {
        m_after = false;
        m_anchorDate = activity->getCurrentStart();
    };
    // Drawn from the finish side: it follows the reference from the day pressed on, a unit later when that
    // is still before the reference's finish.
    auto const fromFinish = [&](Activity const* activity) {
        m_after = true;
        // The press is taken back to midnight first. If the reference finishes at 17:00 on day 5,
        // a press at 15:00 that day gives midnight of day 5, which is before the finish, so with a
        // base unit of days the anchor moves to day 6. A press on day 9 gives midnight of day 9.
        m_anchorDate = pressDate.is_special() ? pressDate : pt::ptime(pressDate.date());
        if (!m_anchorDate.is_special() && m_anchorDate < activity->getCurrentFinish())
            m_anchorDate += schedule::BaseSpan(1, unit);
    };

    m_related = false;
    if (region != nullptr && region->m_type == MR_NETWORKACTIVITY) {
        auto const* node = static_cast<MR_NetworkActivity*>(region);
        Activity const* const activity = node->m_activity;
        if (activity != nullptr) {
            m_related = true;
            m_reference = activity;
            // For milestones the type decides and the part that was hit is ignored: a finish
            // milestone is always drawn from its start side, a start milestone from its finish
            // side.
            if (activity->getType() == Activity::FinishMilestone)
                fromStart(activity);
            else if (activity->getType() == Activity::StartMilestone)
                fromFinish(activity);
            else if (node->m_hitPart == MR_NetworkActivity::NIT_START)
                fromStart(activity);
            else if (node->m_hitPart == MR_NetworkActivity::NIT_FINISH)
                fromFinish(activity);
            else {
                // A press on any other part of the node relates nothing. The reference must go as
                // well, because relatingNode leaves out m_reference and the release passes it on.
                m_related = false;
                m_reference = nullptr;
            }
        }
    }
    if (!m_related) {
        m_after = true;
        m_anchorDate = pressDate;
    }
    // The drawing starts with no length; getStart and getFinish agree until the pointer moves.
    m_pointerDate = m_anchorDate;
    int const pitch = network_line_pitch(view);
    // A node is centred on its line, so a press anywhere on it, above or below that centre, draws on the
    // node's own line; a drawing on empty space takes the line band the press falls in.
    m_line = m_related ? std::max(1, static_cast<int>(std::lround(press.y / pitch)))
                       : network_line_at(press.y, pitch);
}

pt::ptime MA_DrawNetworkActivity::getStart() const
{
    // A related drawing has a fixed side, with the anchor as start when it follows the reference
    // and as finish when it precedes it. An unrelated one may be dragged either way, so the
    // earlier date is the start.
    if (m_related)
        return m_after ? m_anchorDate : m_pointerDate;
    return std::min(m_anchorDate, m_pointerDate);
}

pt::ptime MA_DrawNetworkActivity::getFinish() const
{
    if (m_related)
        return m_after ? m_pointerDate : m_anchorDate;
    return std::max(m_anchorDate, m_pointerDate);
}

// Answers the part of another node that a release here would relate to, or 0 for none; callers
// rely on neither part having the value 0. A start counts only when it lies later than the anchor
// and a finish only when it lies earlier, so the new activity fits between. The reference itself
// never counts.
int MA_DrawNetworkActivity::relatingNode(MouseRegion* region, pt::ptime const& date) const
{
    if (region == nullptr || region->m_type != MR_NETWORKACTIVITY || date.is_special() ||
        m_anchorDate.is_special())
        return 0;
    auto const* node = static_cast<MR_NetworkActivity*>(region);
    if (node->m_activity == nullptr || node->m_activity == m_reference)
        return 0;
    if (node->m_hitPart == MR_NetworkActivity::NIT_START && m_anchorDate < date)
        return MR_NetworkActivity::NIT_START;
    if (node->m_hitPart == MR_NetworkActivity::NIT_FINISH && date < m_anchorDate)
        return MR_NetworkActivity::NIT_FINISH;
    return 0;
}

bool MA_DrawNetworkActivity::handleEvent(wxMouseEvent& event, MouseRegion* region)
{
    dpoint const pointer = network_user_point(m_view, event);
    pt::ptime const date = pointer_date(m_view, pointer.x);
    bool finished = false;
    // Off the chart's dates or above its top the last accepted position stays. A release there
    // creates nothing and answers false, which leaves the action set until its window clears it.
    if (!date.is_special() && pointer.y >= 0 && !m_anchorDate.is_special()) {
        // A related drawing cannot turn round past its anchor. If it follows the reference from
        // day 6 and the pointer is on day 4, the pointer date is held at day 6 and the length is
        // zero.
        bool const crossed = m_related && (m_after ? date < m_anchorDate : m_anchorDate < date);
        m_pointerDate = crossed ? m_anchorDate : date;
        if (!m_related)
            m_line = network_line_at(pointer.y, network_line_pitch(m_view));
        if (event.LeftUp()) {
            int const node = relatingNode(region, date);
            m_related2 = node != 0;
            // The cast holds because relatingNode answers non-zero only for a network activity
            // region. Only the activity is kept, as the region is the window's for this one event.
            m_reference2 = m_related2 ? static_cast<MR_NetworkActivity*>(region)->m_activity : nullptr;
            m_after2 = node == MR_NetworkActivity::NIT_START;
            // Cleared before the activity is created, so that a repaint during the creation does
            // not show the drawn one beside it.
            m_drawing = false;

            pt::ptime const start = getStart(), finish = getFinish();
            ProjectManager* const project = m_view->commandContext()->projectManager();
            schedule::BaseUnit const unit = project != nullptr ? project->baseUnit() : schedule::Days;
            Storepoint* const storepoint = m_view->activeStorepoint();
            schedule::BaseSpan duration(0, unit);
            // Start and finish are equal after a plain click on empty space or a drag held at the
            // anchor; the duration then stays zero. Otherwise the default calendar turns the
            // period into a duration, and without a calendar its count of base units is used.
            if (start < finish) {
                schedule::RealBasePeriod const period(start, finish, unit);
                ActivityManager::CalendarPtr const calendar =
                    storepoint != nullptr ? storepoint->activityManager()->getDefaultCalendar() : nullptr;
                duration = calendar ? calendar->virtualWithinPeriod(period) : schedule::BaseSpan(period.count, unit);
            }
            // The reference may be the only thing the activity is drawn from; an unrelated drawing names none,
            // so that it lands after the last row rather than after whatever is focused.
            m_view->createActivity(m_related, false, m_line, m_reference, m_after, m_related2, m_after2,
                                   m_reference2, start, duration);
            finished = true;
        }
    }
    m_cursor = relatingNode(region, date) != 0 ? ActionCursor::NetworkActivityFs : ActionCursor::NetworkActivity;
    m_view->postHints(static_cast<unsigned>(draw_hints(*this, event)), "draw network activity");
    return finished;
}

void MA_DrawNetworkActivity::preview(ChartActionPreview& preview) const
{
    preview.newActivity.inProgress = m_drawing;
    preview.newActivity.start = getStart();
    preview.newActivity.finish = getFinish();
    preview.newActivity.line = m_line;
}

// ---- Loose texts

MA_DrawNetworkText::MA_DrawNetworkText(InteractionView* view, wxMouseEvent& event, MouseRegion* region)
    : MouseAction(view, MAT_DRAW_NETWORK_TEXT)
{
    dpoint const press = network_user_point(view, event);
    int const pitch = network_line_pitch(view);
    m_date = pointer_date(view, press.x);
    m_line = network_line_at(press.y, pitch);
    CommandContext* const context = view->commandContext();
    auto const layout = view->activeLayout();

    if (region != nullptr && region->m_type == MR_NETWORKLOOSETEXT) {
        auto const* shown = static_cast<MR_NetworkLooseText*>(region);
        m_textIndex = shown->m_id;
        // A press on an existing text selects it and opens the editor even when it cannot be
        // moved; in that case the rest of the gesture changes nothing.
        context->setSelectedLooseText(m_textIndex);
        view->showLooseTextEditor(true);
        if (shown->m_movable) {
            m_moving = true;
            ScheduleVisualizer* const visualizer = view->visualizer();
            if (layout && visualizer != nullptr && layout->hasLooseText(m_textIndex)) {
                LooseText const text = layout->getLooseText(m_textIndex);
                m_grabOffset = dpoint{visualizer->dateX(text.getAnchorDate()) - press.x,
                                      text.getLine() * pitch - std::floor(pitch / 2.0) - press.y};
            }
        }
        return;
    }

    // A press outside the dates the chart can show places nothing.
    if (m_date.is_special() || press.y < 0 || !layout)
        return;
    wxFont const* const font = wxTheFontList->FindOrCreateFont(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                                                                wxFONTWEIGHT_NORMAL, false, "Georgia");
    LooseText const text("Text", m_date, m_line, font, LooseObject::TopLeft);
    // The old selection is dropped before the new text is made. The index is then read back from
    // the context, so the create command has to select what it creates.
    context->setSelectedLooseText(-1);
    view->commitLooseTextEditor();
    if (view->submitCommand(new LooseTextCreateCommand(text, context)))
        m_textIndex = context->selectedLooseText();
    view->showLooseTextEditor(true);
}

MA_DrawNetworkText::~MA_DrawNetworkText()
{
    if (m_finished || !m_original)
        return;
    // An abandoned move: the text goes back where it was, and the layout as modified as it was.
    if (auto const layout = m_view->activeLayout()) {
        bool const modified = layout->isModified();
        // The text may have gone from the layout since the press; nothing is put back under an
        // index that no longer exists.
        if (layout->hasLooseText(m_textIndex))
            layout->setLooseText(m_textIndex, *m_original);
        layout->setModified(modified);
        m_view->postHints(UH_REFRESH_VISUAL, "draw network text");
    }
}

bool MA_DrawNetworkText::handleEvent(wxMouseEvent& event, MouseRegion*)
{
    dpoint const pointer = network_user_point(m_view, event);
    dpoint const a{pointer.x + m_grabOffset.x, pointer.y + m_grabOffset.y};
    pt::ptime const date = pointer_date(m_view, a.x);
    auto const layout = m_view->activeLayout();
    bool finished = false;
    if (!date.is_special() && a.y >= 0 && layout) {
        bool const exists = m_textIndex >= 0 && layout->hasLooseText(m_textIndex);
        if (m_moving && exists) {
            LooseText moved = layout->getLooseText(m_textIndex);
            // Copied once, before the first change to the layout, so that however many moves
            // follow, the destructor and the command both have the state of the press.
            if (!m_original)
                m_original = std::make_unique<LooseText>(moved);
            moved.setAnchorDate(date);
            // The position is not negative here, so the result is at least 1 without a further
            // limit: y = 0 with a pitch of 40 gives 0.5, which rounds to 1.
            moved.setLine(static_cast<int>(std::lround((a.y + network_line_pitch(m_view) / 2.0) /
                                                       network_line_pitch(m_view))));
            layout->setLooseText(m_textIndex, moved);
        }
        if (event.LeftUp()) {
            if (m_moving && exists && m_original) {
                LooseText const moved = layout->getLooseText(m_textIndex);
                LooseText const original = *m_original;
                // Reset before the command is submitted: while m_original is set, the destructor
                // takes the move for an abandoned one and writes the old text back.
                m_original.reset();
                m_view->submitCommand(
                    new LooseTextManipCommand(moved, m_textIndex, original, m_view->commandContext()));
            }
            finished = true;
            m_finished = true;
        }
    }
    m_view->postHints(static_cast<unsigned>(draw_hints(*this, event)), "draw network text");
    return finished;
}

// ---- Pictures

wxString load_loose_picture(wxString const& path, wxImage& picture)
{
    std::ifstream file(path.utf8_string(), std::ios::binary | std::ios::ate);
    if (!file)
        return "The file could not be read.";
    // The file was opened at its end, so the read position is its length. A file of exactly the
    // maximum size is still accepted.
    std::streamoff const length = file.tellg();
    if (length > kMaximumImageFileBytes)
        return wxString::Format("The file is larger than %lld MB.", kMaximumImageFileBytes / (1024 * 1024));
    // The header's size is checked before anything is decoded; JPEG may declare it anywhere before the data.
    std::string bytes(static_cast<std::size_t>(std::min<std::streamoff>(length, 1 << 20)), '\0');
    file.seekg(0);
    file.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
    PictureSize const size = picture_header_size(bytes);
    // Only a size that was found can refuse the picture here. When the header tells nothing, the
    // decision is left to the loader below.
    if (size.known && (size.width == 0 || size.height == 0 || size.width > kMaximumImageSide ||
                       size.height > kMaximumImageSide))
        return wxString::Format(
            "The picture is %u by %u pixels; pictures of up to %d by %d pixels can be placed.", size.width,
            size.height, kMaximumImageSide, kMaximumImageSide);
    bool loaded = false;
    {
        // Silences the loader's own log messages for this block only; the caller shows the text
        // returned here instead, and an empty text means success.
        wxLogNull quiet;
        loaded = picture.LoadFile(path, wxBITMAP_TYPE_ANY, -1) && picture.IsOk();
    }
    if (!loaded)
        return "The file is not a picture this program can read.";
    return wxString();
}

MA_DrawNetworkImage::MA_DrawNetworkImage(InteractionView* view, wxMouseEvent& event, MouseRegion* region)
    : MouseAction(view, MAT_DRAW_NETWORK_IMAGE)
{
    dpoint const press = network_user_point(view, event);
    auto const layout = view->activeLayout();
    ScheduleVisualizer* const visualizer = view->visualizer();
    int const pitch = network_line_pitch(view);
    if (region != nullptr && region->m_type == MR_NETWORKLOOSEIMAGESIZER) {
        auto const* sizer = static_cast<MR_NetworkLooseImageSizer*>(region);
        // Resizing starts from the handle alone: the selection is left as it is and the image is
        // looked up again on each event.
        m_resizing = true;
        m_imageIndex = sizer->m_id;
        m_orientation = sizer->m_orientation;
        return;
    }
    if (region != nullptr && region->m_type == MR_NETWORKLOOSEIMAGE) {
        auto const* shown = static_cast<MR_NetworkLooseImage*>(region);
        m_imageIndex = shown->m_id;
        view->commandContext()->setSelectedLooseImage(m_imageIndex);
        if (shown->m_movable) {
            m_moving = true;
            if (std::shared_ptr<LooseImage> const image =
                    layout ? layout->getLooseImage(m_imageIndex) : nullptr) {
                m_grabOffset = dpoint{visualizer->dateX(image->getAnchorDate()) - press.x,
                                      image->getLine() * pitch - std::floor(pitch / 2.0) - press.y};
            }
        }
        return;
    }

    // Anywhere else: a picture from a file, placed at its own size where the press was.
    wxFileDialog dialog(
        view->frameWindow(), "Open Image File", wxEmptyString, wxEmptyString,
        "All supported formats|*.bmp;*.gif;*.jpeg;*.jpg;*.png;*.pcx;*.pnm;*.tiff;*.tif|BMP files "
        "(*.bmp)|*.bmp|GIF files (*.gif)|*.gif|JPEG files (*.jpeg;*.jpg)|*.jpeg;*.jpg|PNG files "
        "(*.png)|*.png|PCX files (*.pcx)|*.pcx|PNM files (*.pnm)|*.pnm|TIFF files "
        "(*.tiff;*.tif)|*.tiff;*.tif|All files|*.*",
        wxFD_OPEN);
    // The dialog runs its own event loop while this constructor is still at work. The handler
    // cannot hold the action yet, so no event handled meanwhile reaches it. Cancelling leaves the
    // layout untouched.
    if (dialog.ShowModal() != wxID_OK || visualizer == nullptr)
        return;
    wxString const path = dialog.GetPath();
    wxImage picture;
    wxString const problem = load_loose_picture(path, picture);
    if (!problem.empty()) {
        view->commandContext()->showMessage(wxString::Format("The image %s was not added. %s", path, problem),
                                            "Open Image File", CommandContext::MessageParent::Frame);
        return;
    }
    // The picture goes where the press was, wherever the pointer went while the dialog was open. A
    // press without a date adds nothing, though the file has been read by then.
    pt::ptime const date = visualizer->xDate(press.x);
    if (date.is_special())
        return;
    LooseImage const image(wxFileName(path), picture, date, network_line_at(press.y, pitch), wxSize(-1, -1),
                           LooseObject::TopLeft);
    view->submitCommand(new LooseImageCreateCommand(image, view->commandContext()));
}

MA_DrawNetworkImage::~MA_DrawNetworkImage()
{
    if (!m_finished)
        putBack();
}

void MA_DrawNetworkImage::putBack()
{
    if (!m_original)
        return;
    if (auto const layout = m_view->activeLayout()) {
        // The flag is read before the image is written back and restored after it, so that an
        // abandoned move does not leave the layout marked as changed.
        bool const modified = layout->isModified();
        if (layout->getLooseImage(m_imageIndex))
            layout->setLooseImage(m_imageIndex, *m_original);
        layout->setModified(modified);
        m_view->postHints(UH_REFRESH_VISUAL, "draw network image");
    }
    m_original.reset();
}

ActionCursor MA_DrawNetworkImage::cursor() const
{
    if (m_moving)
        return ActionCursor::Hand;
    // Handles 0 to 3 are the top left, top right, bottom left and bottom right corners. Opposite
    // corners share a diagonal, so 1 and 2 take one cursor and 0 and 3 the other.
    if (m_resizing)
        return m_orientation == 1 || m_orientation == 2 ? ActionCursor::SizeNESW : ActionCursor::SizeNWSE;
    return ActionCursor::NetworkImage;
}

int MA_DrawNetworkImage::resizedWidth(int width, int delta, int orientation)
{
    // At the left corners, 0 and 2, a positive delta points into the picture and shrinks it; at
    // the right ones it points outwards and enlarges it. A width of 200 with a delta of 30 gives
    // 170 or 230. A result below 1 is held at 1.
    int const resized = orientation == 0 || orientation == 2 ? width - delta : width + delta;
    return std::max(1, resized);
}

bool MA_DrawNetworkImage::handleEvent(wxMouseEvent& event, MouseRegion*)
{
    dpoint const pointer = network_user_point(m_view, event);
    dpoint const a{pointer.x + m_grabOffset.x, pointer.y + m_grabOffset.y};
    auto const layout = m_view->activeLayout();
    ScheduleVisualizer* const visualizer = m_view->visualizer();
    std::shared_ptr<LooseImage> const shown =
        layout && m_imageIndex >= 0 ? layout->getLooseImage(m_imageIndex) : nullptr;
    bool finished = false;
    if (a.x >= 0 && a.y >= 0 && shown && visualizer != nullptr) {
        int const pitch = network_line_pitch(m_view);
        // Work is done on a copy. A move writes it into the layout on every event, but a resize
        // keeps only the delta and the new corner, and the layout's image stays as it was until
        // the release.
        LooseImage copy = *shown;
        // The pointer is in user units, the units of the picture at zoom 1.
        wxImage const& picture = copy.getImage(1.0);
        double const w = picture.GetWidth(), h = picture.GetHeight();
        double const ix = visualizer->dateX(copy.getAnchorDate()), iy = double(copy.getLine()) * pitch;
        if (m_moving) {
            pt::ptime const date = visualizer->xDate(a.x);
            if (!date.is_special()) {
                if (!m_original)
                    m_original = std::make_unique<LooseImage>(*shown);
                copy.setAnchorDate(date);
                copy.setLine(network_line_at(a.y, pitch));
                layout->setLooseImage(m_imageIndex, copy);
            }
        } else if (m_resizing) {
            // Each corner accepts the pointer only while it stays more than 3 units short of the
            // opposite edges; beyond that the last accepted size stays. Of the two distances the
            // one giving the larger picture wins: the smaller delta at the left corners, the
            // larger at the right.
            switch (m_orientation) {
            case 0:
                if (a.x < ix + w - 3 && a.y < iy + h - 3) {
                    // For a picture at (100, 100), 200 wide and 100 high, a pointer at (130, 110)
                    // offers 10 and 30. The delta is 10, the new corner (110, 110) and the new
                    // width 190.
                    m_resizeDelta = static_cast<int>(std::min(a.y - iy, a.x - ix));
                    m_newCorner = dpoint{ix + m_resizeDelta, iy + m_resizeDelta};
                    m_cornerSet = true;
                }
                break;
            case 1:
                if (a.x > ix + 3 && a.y < iy + h - 3) {
                    m_resizeDelta = static_cast<int>(std::max(iy - a.y, a.x - ix - w));
                    m_newCorner = dpoint{ix, iy - m_resizeDelta};
                    m_cornerSet = true;
                }
                break;
            case 2:
                if (a.x < ix + w - 3 && a.y > iy + 3) {
                    // Dragging the bottom left corner moves the left edge and keeps the top, so
                    // only x of the new corner changes.
                    m_resizeDelta = static_cast<int>(std::min(iy + h - a.y, a.x - ix));
                    m_newCorner = dpoint{ix + m_resizeDelta, iy};
                    m_cornerSet = true;
                }
                break;
            case 3:
                if (a.x > ix + 3 && a.y > iy + 3) {
                    m_resizeDelta = static_cast<int>(std::max(a.y - iy - h, a.x - ix - w));
                    // The top left corner stays where it is, so only the size changes.
                    m_newCorner = dpoint{ix, iy};
                    m_cornerSet = true;
                }
                break;
            default:
                break;
            }
        }
        if (event.LeftUp()) {
            if (m_moving && m_original) {
                // The layout holds the moved image already; the command keeps the one of the press for Undo.
                LooseImage const moved = *layout->getLooseImage(m_imageIndex);
                LooseImage const original = *m_original;
                // Reset before the submit, so that the destructor does not undo a move that the
                // command now records.
                m_original.reset();
                m_view->submitCommand(
                    new LooseImageManipCommand(moved, m_imageIndex, original, m_view->commandContext()));
            } else if (m_resizing && m_cornerSet) {
                // Reached only when some event gave a valid corner; a release without one ends the
                // gesture and records nothing.
                copy.Rescale(resizedWidth(picture.GetWidth(), m_resizeDelta, m_orientation));
                pt::ptime const date = visualizer->xDate(m_newCorner.x);
                if (!date.is_special())
                    copy.setAnchorDate(date);
                copy.setLine(static_cast<int>((std::floor(pitch / 2.0) + m_newCorner.y) / pitch));
                // The resize state is cleared before the submit, so that a repaint during the
                // command draws no preview on top of the new size.
                m_resizing = false;
                m_resizeDelta = 0;
                m_newCorner = dpoint{};
                m_cornerSet = false;
                m_view->submitCommand(
                    new LooseImageSizeCommand(copy, m_imageIndex, m_view->commandContext()));
            }
            finished = true;
            m_finished = true;
        }
    }
    long hints = UH_REFRESH_VISUAL;
    if (itIsTimeToAutoscroll()) {
        hints |= handleHorizontalAutoscroll(event, UH_REFRESH_TIMESCALE | UH_SYNC_SCROLLBARS);
        hints |= handleVerticalAutoscroll(event,
                                          UH_REFRESH_COLUMNS | UH_REFRESH_NETWORK_LINES | UH_SYNC_SCROLLBARS);
    }
    m_view->postHints(static_cast<unsigned>(hints), "draw network image");
    return finished;
}

void MA_DrawNetworkImage::preview(ChartActionPreview& preview) const
{
    // Set for as long as the action lives, also while a picture is only moved; resizing tells
    // whether the delta and the handle apply.
    preview.imageResize.active = true;
    preview.imageResize.resizing = m_resizing;
    preview.imageResize.sizeDelta = m_resizeDelta;
    preview.imageResize.handle = m_orientation;
}
