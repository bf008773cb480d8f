// What the mouse actions ask of the view: its document's command processor, its windows, its selection and
// the dialogs above it; and what the chart draws of the action running in this view.

#include <wx/app.h>
#include <wx/cmdproc.h>
#include <wx/scrolwin.h>

#include "document/projectdocument.h"
#include "interaction/chartactions.h"
#include "interaction/mousehandler.h"
#include "liborvek/src/stage.h"
#include "view/activityselection.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "view/relatedialogs.h"
#include "view/tablewindows.h"
#include "view/viewdialogs.h"
#include "visualizer/timescale.h"

// Serves the mouse actions of a chart view and controls their life. Actions reach commands,
// windows, selection and dialogs through the accessors here, while the chart asks actionPreview
// what to draw. The running action sits in g_mouseHandler, which is shared by the views, so code
// here checks which view or window an action belongs to before drawing or ending it. Presses on
// the timescale start a stretch and releases end it; forgetChartPointers and abortMouseAction end
// an action from outside.
bool ProjectView::submitCommand(wxCommand* command)
{
    ProjectDocument* const document = projectDocument();
    wxCommandProcessor* const processor = document != nullptr ? document->GetCommandProcessor() : nullptr;
    if (processor == nullptr) {
        // The caller gives up the command in every case: Submit takes ownership of it, so without
        // a processor it has to be deleted here. Callers must not touch it after the call, even
        // when the result is false.
        delete command;
        return false;
    }
    return processor->Submit(command, true);
}

ChartCanvas* ProjectView::chartCanvas()
{
    return m_visualWindow;
}

int ProjectView::tableScrollPosition() const
{
    if (m_listPanel == nullptr)
        return 0;
    // The unscrolled position of the window's left edge is the distance scrolled: a table scrolled
    // 120 pixels to the right gives 120.
    int x = 0;
    m_listPanel->CalcUnscrolledPosition(0, 0, &x, nullptr);
    return x;
}

dpoint ProjectView::headerDeviceToUser(dpoint point) const
{
    // Without a header there is no transformation to apply, and the point comes back unchanged.
    return m_listHeader != nullptr ? m_listHeader->deviceToUser(point) : point;
}

wxWindow* ProjectView::frameWindow()
{
    return m_frame;
}

ExplicitActivityView<ActivityManager>* ProjectView::selection()
{
    return m_selection.get();
}

void ProjectView::setFocusedColumn(std::shared_ptr<Column> const& column)
{
    if (m_selection)
        m_selection->m_focusedColumn = column;
}

bool ProjectView::chooseRelations(Activity const* activity, Relationship::Type preset,
                                  Relationship::Type& type, std::vector<Activity const*>& chosen)
{
    // The dialogs are optional. When they are absent the user gets a message and the result is
    // false, with type and chosen left as the caller passed them.
    RelateDialogs* const dialogs = viewDialogs().relate;
    if (dialogs == nullptr) {
        showMessage("Relating an activity to several others is not installed in this program.", "Add",
                    MessageParent::Frame);
        return false;
    }
    return dialogs->chooseRelations(*this, activity, preset, type, chosen);
}

ChartActionPreview ProjectView::actionPreview() const
{
    ChartActionPreview preview;
    // An action that belongs to another view adds nothing, so this view then gets the default
    // preview.
    if (g_mouseHandler != nullptr) {
        if (MouseAction const* action = g_mouseHandler->actionOf(this))
            action->preview(preview);
    }
    return preview;
}

void ProjectView::forgetChartPointers()
{
    if (m_visualWindow != nullptr)
        m_visualWindow->forgetActivities();
    // Only an action of this view is dropped; one running in another view keeps its capture and
    // goes on.
    if (g_mouseHandler != nullptr && g_mouseHandler->actionOf(this) != nullptr) {
        clearMouseCapture();
        g_mouseHandler->clearAction();
    }
}

// Ends the running action and returns true only if it was really cleared. With anyView false, an
// action owned by another view is left alone; with anyView true it is ended as well.
bool ProjectView::abortMouseAction(bool anyView, wxString const& reason)
{
    if (g_mouseHandler == nullptr || !g_mouseHandler->hasAction())
        return false;
    // Read before clearAction, because the owner is reached through the action itself.
    InteractionView* const owner = g_mouseHandler->action()->view();
    if (!anyView && owner != this)
        return false;
    // The owner may hold the mouse capture instead of this view, so both release theirs before the
    // action goes.
    if (owner != nullptr && owner != this)
        owner->clearMouseCapture();
    clearMouseCapture();
    // The handler can refuse to clear; the views are then not refreshed and the caller learns that
    // nothing was aborted.
    if (!g_mouseHandler->clearAction())
        return false;
    updateAllViews(UH_REFRESH_ALL, reason);
    return true;
}

void ProjectView::connectTimescaleGestures()
{
    if (m_timescaleWindow == nullptr)
        return;
    std::shared_ptr<orvek::Stage> const stage = m_timescaleWindow->stage();
    // Any button starts the stretch; a press while another gesture runs is refused by the handler.
    m_timescalePress =
        stage->subscribeToButtonPress([this](std::shared_ptr<orvek::Stage> const&, double x, double, int) {
            if (g_mouseHandler == nullptr)
                return;
            // The action keeps the x of the press as its starting point. The top window is
            // repainted only if the handler accepted the action.
            if (g_mouseHandler->setAction(std::make_shared<TimescaleMouseStretch>(this, m_timescaleWindow, x),
                                          MW_TIMESCALE)) {
                if (wxWindow* const top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr)
                    top->Refresh();
            }
        });
    m_timescaleRelease =
        stage->subscribeToButtonRelease([](std::shared_ptr<orvek::Stage> const&, double, double, int) {
            // The window check keeps a release over the timescale from ending an action that was
            // started elsewhere, such as one on the chart.
            if (g_mouseHandler != nullptr && g_mouseHandler->window() == MW_TIMESCALE)
                g_mouseHandler->clearAction();
        });
}
