/*
 * Lets tests drive the running program through synthetic wxWidgets events and read back what it
 * shows. A test usually opens or saves a project, selects activities or panes, sends menu, button
 * or list events, and then reads cell texts, dates or screen points. The helpers share no state of
 * their own: they reach open documents through the application's document manager and model data
 * through the active layout's storepoint. Assertions in void helpers end just that helper, so a
 * caller that must stop needs its own check. Point finders return the point 0,0 when nothing is
 * found.
 */
#include "journeysupport.h"

#include <algorithm>
#include <ostream>

#include <boost/date_time/posix_time/posix_time_io.hpp>
#include <gtest/gtest.h>
#include <wx/aui/framemanager.h>
#include <wx/choice.h>
#include <wx/docview.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "app/quorvalapp.h"
#include "columns/column.h"
#include "columns/columnmanager.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/editactivity.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "resources/assignresources.h"
#include "resources/fixedfieldctrl.h"
#include "view/customchildframe.h"
#include "view/dockmanager.h"
#include "view/panes.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "view/tablewindows.h"
#include "visualizer/mouseregion.h"

namespace journey {

MessageBoxHandler failOnMessages()
{
    return setMessageBoxHandler([](wxString const& text, wxString const&, long, wxWindow*) {
        ADD_FAILURE() << "no message expected: " << text.utf8_string();
        return static_cast<int>(wxOK);
    });
}

// The handler holds a reference to the caller's vector, so that vector must outlive the time the
// handler is installed. The answer is copied, so each message box gets the same one.
MessageBoxHandler keepCaptions(std::vector<wxString>& captions, int answer)
{
    return setMessageBoxHandler(
        [&captions, answer](wxString const&, wxString const& caption, long, wxWindow*) {
            captions.push_back(caption);
            return answer;
        });
}

MessageBoxHandler keepMessages(std::vector<wxString>& messages)
{
    return setMessageBoxHandler([&messages](wxString const& text, wxString const& caption, long, wxWindow*) {
        messages.push_back(caption + ": " + text);
        return static_cast<int>(wxOK);
    });
}

// The event goes straight to the control's handler, and as a command event it can travel on to the
// parents. The control's own state is not changed, and the event's integer stays 0, so a test must
// set a check box or choice before calling this.
void click(wxWindow* control, wxEventType type)
{
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

void press(wxWindow* window, int id)
{
    wxWindow* const button = window->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    click(button);
}

// Unlike press, this dispatches from the window and accepts an id that has no control: the event's
// object is then null and the id alone selects the handler.
void sendButton(wxWindow& window, int id)
{
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(window.FindWindow(id));
    window.ProcessWindowEvent(event);
}

// Rows are matched by their first column's text, so equal names are all selected, and an unknown
// name clears the selection.
void selectOnly(wxListView* list, wxString const& name)
{
    for (long row = 0; row < list->GetItemCount(); ++row) {
        bool const on = list->GetItemText(row) == name;
        // Rows already in the wanted state get no event. With A selected and B wanted, A gets a
        // deselected event and then B a selected one, in row order.
        if (list->IsSelected(row) == on)
            continue;
        list->Select(row, on);
        wxListEvent event(on ? wxEVT_LIST_ITEM_SELECTED : wxEVT_LIST_ITEM_DESELECTED, list->GetId());
        event.SetEventObject(list);
        event.m_itemIndex = row;
        list->GetEventHandler()->ProcessEvent(event);
    }
}

void openProject(wxString const& path, ProjectDocument*& document, ProjectView*& view)
{
    // Cleared first, because a failed assertion on the document returns before the view is looked
    // up, and the caller must not keep an old pointer.
    view = nullptr;
    document = dynamic_cast<ProjectDocument*>(wxGetApp().m_docManager->CreateDocument(path, wxDOC_SILENT));
    ASSERT_NE(document, nullptr);
    view = dynamic_cast<ProjectView*>(document->GetFirstView());
    ASSERT_NE(view, nullptr);
}

void closeProject(ProjectDocument* document)
{
    if (document != nullptr)
        wxGetApp().m_docManager->CloseDocument(document, true);
    // Pending events and an idle pass run even for a null document. wxWidgets puts off destroying
    // windows to idle time, so the closed project's frame would otherwise linger into the next
    // step.
    wxGetApp().ProcessPendingEvents();
    wxGetApp().ProcessIdle();
}

void command(ProjectView* view, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(view->m_frame);
    view->m_frame->GetEventHandler()->ProcessEvent(event);
}

// The id must name an existing activity, as the lookup result is dereferenced unchecked. The old
// selection is cleared first so that just this activity remains selected, and the synchronisation
// comes last, when selection and focus are both set.
void pick(ProjectView* view, char const* id)
{
    auto* const document = static_cast<ProjectDocument*>(view->GetDocument());
    Activity const* const activity =
        *document->PM()->getActiveLayout()->SP()->activityManager()->getActivityPtr(id);
    view->clearSelection();
    view->selectActivity(activity);
    view->setFocusedActivity(activity);
    view->syncActivitySelection();
}

void assignCrew(ActivityManager& manager, char const* id)
{
    ResourceLibrary& resources = manager.resourceLibrary();
    // The resource has to be in the library before the assignment is built, because the assignment
    // looks it up there by name.
    resources.addResource(std::make_shared<Resource>("Crew", Resource::Labor, "men", 10.0, schedule::Hours, 8.0,
                                                     currency_t(0), currency_t(0)));
    ASSERT_TRUE(resources.addAssignment(ResourceAssignment(*manager.getActivityPtr(id), resources["Crew"],
                                                           ResourceAssignment::Total, 16.0,
                                                           ResourceAssignment::Start)));
}

std::string placeOf(wxWindow const* window)
{
    wxRect const r = window->GetScreenRect();
    return (window->GetClassInfo()->GetClassName() + wxString(" '") + window->GetLabel() +
            wxString::Format("' %d,%d %dx%d", r.x, r.y, r.width, r.height))
        .utf8_string();
}

// A static box with a parent is placed by its position in the parent's client area; other windows
// report their screen rectangle directly.
wxRect screenRectOf(wxWindow const* window)
{
    wxWindow const* const parent = window->GetParent();
    if (wxDynamicCast(window, wxStaticBox) == nullptr || parent == nullptr)
        return window->GetScreenRect();
    return wxRect(parent->ClientToScreen(window->GetPosition()), window->GetSize());
}

wxRect shownPart(wxWindow const* window, wxRect const& area)
{
    wxRect shown = screenRectOf(window).Intersect(area);
    for (wxWindow const* parent = window->GetParent(); parent != nullptr && !shown.IsEmpty();
         parent = parent->GetParent()) {
        // Each ancestor clips the rectangle to its client area, up to and including the nearest
        // top-level window. A child from x 90 to 140 in a client area that ends at 100 keeps a
        // width of 10.
        shown.Intersect(wxRect(parent->ClientToScreen(wxPoint(0, 0)), parent->GetClientSize()));
        if (parent->IsTopLevel())
            break;
    }
    return shown;
}

// Appends to the list without clearing it, parents before their children. A child that is hidden
// or wholly clipped is skipped together with everything inside it.
void shownWindows(wxWindow* window, wxRect const& area, std::vector<wxWindow*>& found)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShownOnScreen() || shownPart(child, area).IsEmpty())
            continue;
        found.push_back(child);
        shownWindows(child, area, found);
    }
}

wxPoint wheelPointOf(wxWindow* pane, wxRect const& area)
{
    wxRect const view = shownPart(pane, area);
    std::vector<wxWindow*> inside;
    shownWindows(pane, area, inside);
    // The scan starts one pixel inside the shown part and takes the first point that no shown
    // descendant covers, so the wheel event meets the pane itself. With a step of 4, a view at y
    // 100 and 50 high is tried at 101, 105 and so on to 145. If no tried point is free, the middle
    // is returned.
    int const step = std::max(2, pane->FromDIP(4));
    for (int y = view.y + 1; y < view.GetBottom(); y += step) {
        for (int x = view.x + 1; x < view.GetRight(); x += step) {
            wxPoint const at(x, y);
            if (std::none_of(inside.begin(), inside.end(),
                             [&](wxWindow* window) { return shownPart(window, area).Contains(at); }))
                return at;
        }
    }
    return wxPoint(view.x + view.width / 2, view.y + view.height / 2);
}

void showPanes(ProjectView* view, std::initializer_list<char const*> names)
{
    for (char const* name : names) {
        wxAuiPaneInfo& pane = view->dockManager().GetPane(name);
        ASSERT_TRUE(pane.IsOk()) << name;
        pane.Show(true);
    }
    // One update after the loop lays out all the panes together; until then Show has only changed
    // their flags.
    view->dockManager().Update();
}

wxPoint tableCell(ProjectView* view, char const* id, std::shared_ptr<Column> const& column)
{
    ListControlView& table = *view->m_listView;
    // Rendered before the search so that the regions match the table as it stands now. The column
    // is compared by pointer, so the caller must pass the layout's own column object.
    table.renderOffscreen();
    for (MouseRegion* region : table.regions().regions()) {
        auto* const found = region->m_type == MR_COLUMNCELL ? static_cast<MR_ColumnCell*>(region) : nullptr;
        if (found != nullptr && found->m_column == column && found->m_activity->getId() == id) {
            drect const r = found->rect();
            dpoint const p = table.userToDevice(dpoint{r.x + r.width / 2, r.y + r.height / 2});
            return table.ClientToScreen(wxPoint(int(p.x), int(p.y)));
        }
    }
    ADD_FAILURE() << "no cell of " << id;
    return wxPoint();
}

wxPoint gridCell(wxGrid* grid, int row, int col)
{
    // CellToRect ignores scrolling, so the position is converted before it becomes a screen point.
    // A 20 pixel high row at 400 in a grid scrolled down by 300 has its middle at 110 in the grid
    // window.
    wxRect const r = grid->CellToRect(row, col);
    return grid->GetGridWindow()->ClientToScreen(grid->CalcScrolledPosition(r.GetPosition()) +
                                                 wxSize(r.width / 2, r.height / 2));
}

namespace {

// Where the part of the node lies on the screen, as the chart draws it now, wherever that is; no point when
// the network shows no such node. `shown` tells whether it lies within the chart's window.
wxPoint nodePartAsDrawn(ProjectView* view, wxString const& id, int part, Activity const*& activity, bool& shown)
{
    ProjectViewVisualWindow& canvas = *view->m_visualWindow;
    canvas.renderOffscreen();
    for (MouseRegion* region : canvas.regions().regions()) {
        auto* const node =
            region->m_type == MR_NETWORKACTIVITY ? static_cast<MR_NetworkActivity*>(region) : nullptr;
        if (node == nullptr || node->m_activity->getId() != id)
            continue;
        auto const* const area = dynamic_cast<MR_Rectangle const*>(
            node->m_parts.at(static_cast<MR_NetworkActivity::NetworkIntersectionType>(part)));
        // A part that is not a rectangle leaves the activity unset, which nodePart treats like a
        // node that was not found.
        if (area == nullptr)
            return wxPoint();
        // The middle of the part, or where the part shows beside others that lie over it (the duration of a
        // short node under its start node): the first point whose click the chart takes for the part.
        auto const takenFor = [&canvas, node, part](dpoint const& user) {
            auto const* const hit = dynamic_cast<MR_NetworkActivity const*>(
                canvas.regions().findIntersectingRegion(user, MR_ANY));
            return hit == node && static_cast<int>(hit->m_hitPart) == part;
        };
        dpoint user{area->m_x + area->m_width / 2, area->m_y + area->m_height / 2};
        // When the middle belongs to something else, a 9 by 9 grid at tenths of the area is tried
        // row by row. Step 0 is at 1/10 across and down, step 13 at 5/10 across and 2/10 down,
        // step 80 at 9/10 both ways. If none is taken for the part, the middle stays.
        for (int step = 0; step < 81 && !takenFor(user); ++step) {
            dpoint const tried{area->m_x + area->m_width * (1 + step % 9) / 10,
                               area->m_y + area->m_height * (1 + step / 9) / 10};
            if (takenFor(tried)) {
                user = tried;
                break;
            }
        }
        dpoint const device = canvas.userToDevice(user);
        wxPoint const client(int(device.x), int(device.y));
        activity = node->m_activity;
        // Tested in client coordinates, before the conversion to screen coordinates on return.
        shown = wxRect(canvas.GetClientSize()).Contains(client);
        return canvas.ClientToScreen(client);
    }
    return wxPoint();
}

} // namespace

wxPoint nodePart(ProjectView* view, wxString const& id, int part)
{
    Activity const* activity = nullptr;
    bool shown = false;
    wxPoint const at = nodePartAsDrawn(view, id, part, activity, shown);
    // An unset activity means there is nothing to scroll to, and the point is then 0,0.
    if (activity == nullptr || shown)
        return at;
    // Out of the chart's window, the user scrolls the node into it first.
    view->scrollToActivity(activity, true);
    // Lets the scroll take effect before the node is measured again, since the first point is out
    // of date by then.
    wxTheApp->Yield(true);
    wxPoint const scrolled = nodePartAsDrawn(view, id, part, activity, shown);
    return shown ? scrolled : wxPoint();
}

// The opened document is loaded from the file, so later changes to the passed project do not reach
// it. A failed save is recorded but does not stop the opening; the result is null if no project
// document comes of it.
ProjectDocument* saveAndOpen(ProjectManager& project, std::string const& file)
{
    EXPECT_TRUE(project.serializer().serialize(wxString::FromUTF8(file), false));
    auto* document = dynamic_cast<ProjectDocument*>(
        wxGetApp().m_docManager->CreateDocument(wxString::FromUTF8(file), wxDOC_SILENT));
    wxTheApp->Yield(true);
    return document;
}

void closeAllDocuments()
{
    wxDocManager* const manager = wxGetApp().m_docManager;
    // The vector is a copy, so closing documents inside the loop does not disturb the iteration.
    // Clearing the modified flag first keeps the close from asking about saving.
    for (wxDocument* document : manager->GetDocumentsVector()) {
        document->Modify(false);
        manager->CloseDocument(document, true);
    }
    wxTheApp->Yield(true);
}

// Sends the menu event directly to the document's view, whereas command sends it through the
// view's frame.
void choose(wxDocument* document, int id)
{
    auto* view = dynamic_cast<ProjectView*>(document->GetFirstView());
    ASSERT_NE(view, nullptr);
    wxCommandEvent event(wxEVT_MENU, id);
    view->ProcessEvent(event);
    wxTheApp->Yield(true);
}

// The document manager appends new documents, so the last match is the newest. Null excludes none.
// If the newest match is not a project document the result is null, even when an older one is.
ProjectDocument* newestOtherThan(wxDocument const* document)
{
    ProjectDocument* found = nullptr;
    for (wxDocument* each : wxGetApp().m_docManager->GetDocumentsVector())
        if (each != document)
            found = dynamic_cast<ProjectDocument*>(each);
    return found;
}

ActivityManager& activities(wxDocument* document)
{
    return *static_cast<ProjectDocument*>(document)->PM()->getActiveLayout()->SP()->activityManager();
}

void chooseConstraint(EditActivity& editor, wxString const& text)
{
    wxChoice* const type = editor.m_constraintType;
    int const item = type->FindString(text);
    ASSERT_NE(item, wxNOT_FOUND) << text;
    type->SetSelection(item);
    // SetSelection sends no event in wxWidgets, so the choice event is sent by hand with the
    // item's index, as a user's pick would.
    wxCommandEvent chosen(wxEVT_CHOICE, EditActivity::ID_CONSTRAINT_TYPE);
    chosen.SetEventObject(type);
    chosen.SetInt(item);
    type->GetEventHandler()->ProcessEvent(chosen);
}

// A field added to the struct must also be added here, to the output operator and to
// scheduledDates, or a difference in it goes unnoticed.
bool ScheduledDates::operator==(ScheduledDates const& o) const
{
    return type == o.type && currentStart == o.currentStart && currentFinish == o.currentFinish &&
           earlyStart == o.earlyStart && earlyFinish == o.earlyFinish && lateStart == o.lateStart &&
           lateFinish == o.lateFinish && actualStart == o.actualStart && actualFinish == o.actualFinish &&
           totalFloat == o.totalFloat && freeFloat == o.freeFloat && floatUnit == o.floatUnit;
}

std::ostream& operator<<(std::ostream& out, ScheduledDates const& d)
{
    return out << "type " << d.type << ", current " << d.currentStart << " - " << d.currentFinish
               << ", early " << d.earlyStart << " - " << d.earlyFinish << ", late " << d.lateStart << " - "
               << d.lateFinish << ", actual " << d.actualStart << " - " << d.actualFinish << ", floats "
               << d.totalFloat << "/" << d.freeFloat << " (unit " << d.floatUnit << ")";
}

// Copies the values, so a map taken before a change can be compared with one taken after it.
// Activities are keyed by id; for a repeated id the last one wins.
std::map<std::string, ScheduledDates> scheduledDates(ActivityManager const& manager)
{
    std::map<std::string, ScheduledDates> dates;
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
        Activity const& a = **it;
        ScheduledDates d;
        d.type = a.getType();
        d.currentStart = a.getCurrentStart();
        d.currentFinish = a.getCurrentFinish();
        d.earlyStart = a.getEarlyStart();
        d.earlyFinish = a.getEarlyFinish();
        d.lateStart = a.getLateStart();
        d.lateFinish = a.getLateFinish();
        d.actualStart = a.getActualStart();
        d.actualFinish = a.getActualFinish();
        d.totalFloat = a.getTotalFloat().count;
        d.freeFloat = a.getFreeFloat().count;
        // The unit is that of the total float; the free float contributes its count alone.
        d.floatUnit = a.getTotalFloat().unit;
        dates[a.getId().utf8_string()] = d;
    }
    return dates;
}

wxString cellText(ProjectDocument& document, wxString const& header, char const* id)
{
    auto const layout = document.PM()->getActiveLayout();
    std::shared_ptr<Storepoint> const& shown = layout->getActiveStorepoint();
    Activity const* const activity = *shown->activityManager()->getActivityPtr(id);
    // The header must equal the column's label exactly, line break included, as in
    // "Original\nDuration". The text comes from the column's own cell function, so the cell need
    // not be scrolled into view.
    for (auto const& column : layout->columns()->getColumns())
        if (column->column && column->label == header)
            return column->column->getCell(activity, shown, layout).text;
    ADD_FAILURE() << "the table has no column " << header.utf8_string();
    return wxString();
}

wxTextCtrl* openCellText(wxGrid* grid)
{
    if (!grid->IsCellEditControlEnabled())
        return nullptr;
    wxGridCellEditor* const editor = grid->GetCellEditor(grid->GetGridCursorRow(), grid->GetGridCursorCol());
    auto* const text = editor != nullptr ? dynamic_cast<wxTextCtrl*>(editor->GetControl()) : nullptr;
    // GetCellEditor hands out a counted reference that the caller must release. The grid keeps its
    // own, so the text control stays valid while the editor is open.
    if (editor != nullptr)
        editor->DecRef();
    return text;
}

} // namespace journey

ActivityManager& ProjectJourney::manager() const
{
    return *m_document->PM()->getActiveLayout()->SP()->activityManager();
}

// The storepoint must belong to the project, since the project is what gets written. Scheduling
// comes before saving so that the file holds the computed dates, and a fatal failure inside open()
// ends this method too.
void ProjectJourney::openScheduled(ProjectManager& project, Storepoint& storepoint,
                                   boost::gregorian::date const& start)
{
    boost::posix_time::ptime const day(start);
    storepoint.setProjectStart(day);
    storepoint.setDataDate(day);
    ASSERT_TRUE(storepoint.activityManager()->scheduleActivities(day, SchedulingOptions()));
    ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
    ASSERT_NO_FATAL_FAILURE(open());
}

AssignResources* ProjectJourney::resourcesPane() const
{
    wxAuiPaneInfo& info = m_view->dockManager().GetPane(pane_resources);
    // An unknown pane name yields a pane info that is not OK, and a window of another type fails
    // the cast; both give null.
    return info.IsOk() ? dynamic_cast<AssignResources*>(info.window) : nullptr;
}

wxTextCtrl* ProjectJourney::onlyRowTotal() const
{
    AssignResources* const pane = resourcesPane();
    FieldListCtrl* const rows = pane != nullptr ? pane->rows() : nullptr;
    // Null unless there is exactly one row, so a test cannot read the total of the wrong
    // assignment by mistake.
    if (rows == nullptr || rows->rowCount() != 1)
        return nullptr;
    return pane->totalControl(*rows->row(rows->rowIndexId(0)))->text();
}
