// Typing an activity's description or original duration straight onto the network diagram: the view opens
// the box over the node, commits it as one activity change, and closes it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <glog/logging.h>
#include <wx/app.h>
#include <wx/cmdproc.h>
#include <wx/settings.h>
#include <wx/valtext.h>
#include <wx/weakref.h>

#include "commands/activitymanipcommand.h"
#include "controls/refusedtext.h"
#include "document/cleanedtexts.h"
#include "document/messagebox.h"
#include "document/projectcommandprocessor.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "editing/activityfieldtext.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storabletext.h"
#include "model/workingtime.h"
#include "model/storepoint.h"
#include "view/activityeditorpane.h"
#include "view/customchildframe.h"
#include "view/directvisualtextctrl.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"

wxBEGIN_EVENT_TABLE(DirectVisualTextCtrl, wxTextCtrl)
    EVT_KEY_DOWN(DirectVisualTextCtrl::onKeyDown)
wxEND_EVENT_TABLE()

DirectVisualTextCtrl::DirectVisualTextCtrl(ProjectView* view, wxWindow* parent, wxWindowID id,
                                           wxString const& value, wxPoint const& pos, wxSize const& size,
                                           long style, wxValidator const& validator, wxString const& name)
    : wxTextCtrl(parent, id, value, pos, size, style, validator, name), m_view(view)
{
}

DirectVisualTextCtrl::~DirectVisualTextCtrl() = default;

void DirectVisualTextCtrl::onKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE || m_view == nullptr) {
        event.Skip();
        return;
    }
    m_view->editActCancel();
    m_view->destroyDirectVisualTextBox();
}

boost::optional<int> parse_in_place_duration(wxString const& text)
{
    std::size_t at = 0;
    while (at < text.length() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.length() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    std::int64_t count = 0;
    for (; at < text.length() && text[at] >= '0' && text[at] <= '9'; ++at) {
        count = count * 10 + (static_cast<int>(text[at].GetValue()) - '0');
        if (count > std::numeric_limits<std::int32_t>::max())
            return boost::none;
    }
    if (negative && count != 0)
        return boost::none;
    return static_cast<int>(count);
}

InPlaceEdit ProjectView::inPlaceEdit(Activity const* activity) const
{
    if (m_directVisualTextBox == nullptr || activity == nullptr ||
        activity->getUuid() != m_directVisualTextActivity)
        return InPlaceEdit::None;
    return m_directVisualTextIsDescription ? InPlaceEdit::Description : InPlaceEdit::Duration;
}

void ProjectView::createDirectVisualTextBox(wxPoint position, wxSize size, Activity const* activity,
                                            bool editDescription, bool keepText)
{
    // What the open box holds is entered first; typing it refuses stays there, and no other box opens.
    if (!doOnDirectVisualTextBoxCommandEnter())
        return;
    if (activity == nullptr || m_visualWindow == nullptr)
        return;

    DirectVisualTextCtrl* box = nullptr;
    if (editDescription) {
        wxString const text = keepText ? activity->getDescription() : wxString();
        box = new DirectVisualTextCtrl(this, m_visualWindow, DirectVisualTextCtrl::ID, text, position, size,
                                       wxTE_PROCESS_ENTER, wxDefaultValidator, wxTextCtrlNameStr);
        box->SetInsertionPointEnd();
    } else {
        m_directVisualTextValue =
            keepText ? wxString::Format("%d", static_cast<int>(activity->getOriginalDuration().count))
                     : wxString();
        box = new DirectVisualTextCtrl(this, m_visualWindow, DirectVisualTextCtrl::ID,
                                       m_directVisualTextValue, position, size, wxTE_PROCESS_ENTER,
                                       wxTextValidator(wxFILTER_NUMERIC, &m_directVisualTextValue),
                                       wxTextCtrlNameStr);
        box->SelectAll();
    }

    auto const layout = activeLayout();
    wxFont const* const base = layout ? layout->getNetworkDescriptionFont() : nullptr;
    if (base != nullptr && base->IsOk()) {
        double const zoom = layout->getRealZoomLevel(CURRENT_VIEW);
        int const points = std::max(1, static_cast<int>(std::floor(base->GetPointSize() * zoom)));
        wxFont* const font =
            wxTheFontList->FindOrCreateFont(points, base->GetFamily(), wxFONTSTYLE_ITALIC, base->GetWeight(),
                                            base->GetUnderlined(), base->GetFaceName());
        if (font != nullptr && font->IsOk())
            box->SetFont(*font);
    }
    box->SetFocus();

    m_directVisualTextBox = box;
    m_directVisualTextRefusalSaid = false;
    m_directVisualTextIsDescription = editDescription;
    m_directVisualTextActivity = activity->getUuid();
    m_closedBoxes.erase(std::remove_if(m_closedBoxes.begin(), m_closedBoxes.end(),
                                       [](wxWeakRef<DirectVisualTextCtrl> const& closed) { return !closed; }),
                        m_closedBoxes.end());
    box->Bind(wxEVT_TEXT_ENTER, &ProjectView::onDirectVisualTextBoxCommandEnter, this,
              DirectVisualTextCtrl::ID);
    box->Bind(wxEVT_KILL_FOCUS, &ProjectView::onDirectVisualTextBoxKillFocus, this, DirectVisualTextCtrl::ID);
    box->Bind(wxEVT_TEXT, &ProjectView::onDirectVisualTextBoxTextEvent, this, DirectVisualTextCtrl::ID);
    box->Bind(wxEVT_CHAR, &ProjectView::onDirectVisualTextBoxCharEvent, this, DirectVisualTextCtrl::ID);
    updateAllViews(UH_REFRESH_VISUAL, "direct visual text box");
}

bool ProjectView::doOnDirectVisualTextBoxCommandEnter(bool sayAgain)
{
    DirectVisualTextCtrl* const box = m_directVisualTextBox;
    if (box == nullptr)
        return true;
    // The refusal's message takes the keyboard from the box, which would enter it once more.
    if (m_directVisualTextRefusing)
        return false;
    if (sayAgain)
        m_directVisualTextRefusalSaid = false;
    Storepoint* const storepoint = activeStorepoint();
    ProjectDocument* const document = projectDocument();
    // The activity is found again: an undo or another window may have deleted it since the box opened.
    boost::optional<Activity const*> const activity =
        storepoint != nullptr ? storepoint->activityManager()->getActivity(m_directVisualTextActivity)
                              : boost::none;
    if (!activity || *activity == nullptr || document == nullptr) {
        LOG(WARNING) << "The activity typed into is gone; nothing committed";
        destroyDirectVisualTextBox();
        return true;
    }
    Activity edited(**activity);
    wxString typed;
    wxString kept;
    if (m_directVisualTextIsDescription) {
        typed = box->GetValue();
        kept = typed;
        if (!removeUnstorableCharacters(kept))
            typed.clear();
        edited.setDescription(kept);
    } else {
        boost::optional<int> const count = parse_in_place_duration(box->GetValue());
        if (!count)
            return refuseDirectVisualDuration(box);
        schedule::BaseSpan const duration(*count, document->PM()->baseUnit());
        // A duration the activity's calendar cannot count from its start is refused as the editor refuses it,
        // rather than taken and then dropped by the schedule.
        if (auto const calendar = storepoint->activityManager()->assignedCalendar(*activity)) {
            std::string const problem = work_span_problem(*calendar, (*activity)->getCurrentStart(), duration);
            if (!problem.empty())
                return refuseDirectVisualDuration(box, wxString::FromUTF8(problem));
        }
        edited.setOriginalDuration(duration);
    }
    // Closed before the command runs: its update repaints the node without the box.
    destroyDirectVisualTextBox();
    auto* const command = new ActivityManipCommand(*activity, this);
    command->setNewActivityData(edited);
    document->GetCommandProcessor()->Submit(command, true);
    // Told once the box is gone: a message box would take the focus from it and commit it again.
    if (!typed.empty())
        showMessageBox(cleanedTypedTextMessage(edited.getId(), CleanedText::Description, typed, kept), cleanedTextsCaption(),
                       wxOK | wxICON_INFORMATION, m_frame);
    return true;
}

// A duration the box cannot hold (negative, beyond what a duration counts, or more than the calendar counts
// from the activity's start) is said in the words of the duration fields, once for what was typed (leaving the box by a click both presses the chart and takes the
// keyboard away), and stays in the box with the keyboard, all of it selected, to be mended or given up with
// Escape.
bool ProjectView::refuseDirectVisualDuration(DirectVisualTextCtrl* box, wxString const& problem)
{
    wxString const typed = box->GetValue();
    LOG(WARNING) << "Refused the duration '" << typed.utf8_string() << "': "
                 << (problem.empty() ? std::string("it is negative or too large") : problem.utf8_string());
    bool const saying = !m_directVisualTextRefusalSaid;
    if (saying) {
        m_directVisualTextRefusalSaid = true;
        m_directVisualTextRefusing = true;
        showMessageBox(problem.empty() ? duration_refusal_text(typed, _("Original Duration"))
                                       : duration_schedule_refusal_text(typed, _("Original Duration"), problem),
                       _("Invalid Value"), wxOK | wxICON_WARNING, m_frame);
        m_directVisualTextRefusing = false;
    }
    if (box != m_directVisualTextBox)
        return false;
    if (saying) {
        returnToRefusedText(box);
        return false;
    }
    // Left again after the refusal was said: the keyboard comes back once the move that took it is over.
    wxWeakRef<DirectVisualTextCtrl> const kept(box);
    CallAfter([this, kept] {
        if (kept && kept.get() == m_directVisualTextBox)
            returnToRefusedText(kept.get());
    });
    return false;
}

void ProjectView::closeDirectVisualTextBox(bool notify)
{
    DirectVisualTextCtrl* const box = m_directVisualTextBox;
    if (box == nullptr)
        return;
    m_directVisualTextBox = nullptr;
    m_directVisualTextActivity = boost::uuids::uuid();
    // What the box still reports before it goes (the focus it loses on hiding) is not its own any more: the
    // handlers compare the reporting box with the open one. They stay bound, since the box may be reporting
    // the very event being handled; the view unbinds them when it goes first.
    m_closedBoxes.emplace_back(box);
    box->Hide();
    // Deleted once the event being handled is over.
    if (wxTheApp != nullptr)
        wxTheApp->ScheduleForDestruction(box);
    else
        box->Destroy();
    if (notify)
        updateAllViews(UH_REFRESH_VISUAL, "destroy direct visual text box");
}

void ProjectView::unbindDirectVisualTextBoxes()
{
    closeDirectVisualTextBox(false);
    for (wxWeakRef<DirectVisualTextCtrl> const& box : m_closedBoxes) {
        if (!box)
            continue;
        box->Unbind(wxEVT_TEXT_ENTER, &ProjectView::onDirectVisualTextBoxCommandEnter, this,
                    DirectVisualTextCtrl::ID);
        box->Unbind(wxEVT_KILL_FOCUS, &ProjectView::onDirectVisualTextBoxKillFocus, this,
                    DirectVisualTextCtrl::ID);
        box->Unbind(wxEVT_TEXT, &ProjectView::onDirectVisualTextBoxTextEvent, this, DirectVisualTextCtrl::ID);
        box->Unbind(wxEVT_CHAR, &ProjectView::onDirectVisualTextBoxCharEvent, this, DirectVisualTextCtrl::ID);
    }
    m_closedBoxes.clear();
}

void ProjectView::destroyDirectVisualTextBox()
{
    closeDirectVisualTextBox(true);
}

void ProjectView::onDirectVisualTextBoxCommandEnter(wxCommandEvent& event)
{
    if (event.GetEventObject() != m_directVisualTextBox) {
        event.Skip();
        return;
    }
    doOnDirectVisualTextBoxCommandEnter(true);
}

void ProjectView::onDirectVisualTextBoxKillFocus(wxFocusEvent& event)
{
    event.Skip();
    // Only the box that lost the focus counts; a box on its way out reports nothing that counts. Where the
    // keyboard went is known once the move is over.
    if (m_directVisualTextBox == nullptr || event.GetEventObject() != m_directVisualTextBox)
        return;
    wxWeakRef<DirectVisualTextCtrl> const left(m_directVisualTextBox);
    CallAfter([this, left] {
        if (!left || left.get() != m_directVisualTextBox || wxWindow::FindFocus() == left.get())
            return;
        // Gone to another pane of this project, the typing is entered there and then; gone to another
        // project, a dialog or another program, it stays in the box for the project's next step.
        if (!m_enteringTyping && !commandUnderWay(editingCommandProcessor()) && keyboardStaysInProject())
            doOnDirectVisualTextBoxCommandEnter();
    });
}

void ProjectView::onDirectVisualTextBoxTextEvent(wxCommandEvent& event)
{
    event.Skip();
    // New typing is refused anew, if it is.
    if (event.GetEventObject() == m_directVisualTextBox)
        m_directVisualTextRefusalSaid = false;
}

void ProjectView::onDirectVisualTextBoxCharEvent(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && event.GetEventObject() == m_directVisualTextBox) {
        destroyDirectVisualTextBox();
        return;
    }
    event.Skip();
}

void ProjectView::editActEnter()
{
    if (m_activityEditor != nullptr)
        m_activityEditor->enter();
    else
        LOG(INFO) << "No activity editor installed: nothing to commit";
}

void ProjectView::editActCancel()
{
    if (m_activityEditor != nullptr)
        m_activityEditor->cancel();
}

void ProjectView::setColumn(std::shared_ptr<Column> const& column, wxKeyEvent* key)
{
    if (m_activityEditor != nullptr)
        m_activityEditor->setColumnFocus(column, key);
    else
        LOG(INFO) << "No activity editor installed: the cell cannot be edited";
}
