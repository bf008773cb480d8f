// Typing an activity's description or original duration straight onto the network diagram: the box the pane
// opens over the node, entered as one activity change, and closed.

#include "view/directvisualtextpane.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <glog/logging.h>
#include <wx/app.h>
#include <wx/cmdproc.h>
#include <wx/settings.h>
#include <wx/valtext.h>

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
#include "model/storepoint.h"
#include "model/workingtime.h"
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
    std::size_t const digits = at;
    std::int64_t count = 0;
    for (; at < text.length() && text[at] >= '0' && text[at] <= '9'; ++at) {
        count = count * 10 + (static_cast<int>(text[at].GetValue()) - '0');
        if (count > std::numeric_limits<std::int32_t>::max())
            return boost::none;
    }
    // Nothing that reads as a count (an emptied box) is no duration of 0.
    if (at == digits || (negative && count != 0))
        return boost::none;
    return static_cast<int>(count);
}

DirectVisualTextPane::DirectVisualTextPane(ProjectView& view) : m_view(view) {}

DirectVisualTextPane::~DirectVisualTextPane()
{
    close(false);
    unbindClosedBoxes();
}

DirectVisualTextCtrl* DirectVisualTextPane::box() const
{
    return m_open.holds() ? m_open->m_directVisualTextBox : nullptr;
}

InPlaceEdit DirectVisualTextPane::editOf(Activity const* activity) const
{
    if (!m_open.holds() || activity == nullptr || activity->getUuid() != m_open->m_directVisualTextActivity)
        return InPlaceEdit::None;
    return m_open->m_directVisualTextIsDescription ? InPlaceEdit::Description : InPlaceEdit::Duration;
}

void DirectVisualTextPane::open(wxPoint position, wxSize size, Activity const* activity, bool description,
                                bool keepText)
{
    if (!enter())
        return;
    ProjectViewVisualWindow* const chart = m_view.m_visualWindow;
    if (activity == nullptr || chart == nullptr)
        return;

    DirectVisualTextCtrl* box = nullptr;
    if (description) {
        wxString const text = keepText ? activity->getDescription() : wxString();
        box = new DirectVisualTextCtrl(&m_view, chart, DirectVisualTextCtrl::ID, text, position, size,
                                       wxTE_PROCESS_ENTER, wxDefaultValidator, wxTextCtrlNameStr);
        box->SetInsertionPointEnd();
    } else {
        // The activity's own count, read back in its own unit.
        m_directVisualTextValue = keepText
                          ? wxString::Format("%d", static_cast<int>(activity->getOriginalDuration().count))
                          : wxString();
        box = new DirectVisualTextCtrl(&m_view, chart, DirectVisualTextCtrl::ID, m_directVisualTextValue, position, size,
                                       wxTE_PROCESS_ENTER, wxTextValidator(wxFILTER_NUMERIC, &m_directVisualTextValue),
                                       wxTextCtrlNameStr);
        box->SelectAll();
    }

    auto const layout = m_view.activeLayout();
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

    OpenBox opened;
    opened.m_directVisualTextBox = box;
    opened.m_directVisualTextActivity = activity->getUuid();
    opened.m_directVisualTextIsDescription = description;
    opened.opened = box->GetValue();
    m_open.hold(opened);
    m_closedBoxes.erase(std::remove_if(m_closedBoxes.begin(), m_closedBoxes.end(),
                                       [](wxWeakRef<DirectVisualTextCtrl> const& closed) { return !closed; }),
                        m_closedBoxes.end());
    box->Bind(wxEVT_TEXT_ENTER, &DirectVisualTextPane::onDirectVisualTextBoxCommandEnter, this, DirectVisualTextCtrl::ID);
    box->Bind(wxEVT_KILL_FOCUS, &DirectVisualTextPane::onDirectVisualTextBoxKillFocus, this, DirectVisualTextCtrl::ID);
    box->Bind(wxEVT_TEXT, &DirectVisualTextPane::onDirectVisualTextBoxTextEvent, this, DirectVisualTextCtrl::ID);
    box->Bind(wxEVT_CHAR, &DirectVisualTextPane::onDirectVisualTextBoxCharEvent, this, DirectVisualTextCtrl::ID);
    m_view.updateAllViews(UH_REFRESH_VISUAL, "direct visual text box");
}

bool DirectVisualTextPane::enter(bool sayAgain)
{
    if (!m_open.holds())
        return true;
    // The refusal's message takes the keyboard from the box, which would enter it once more.
    if (m_open.entering())
        return false;
    if (sayAgain)
        m_open->refusalSaid = false;
    DirectVisualTextCtrl* const box = m_open->m_directVisualTextBox;
    Storepoint* const storepoint = m_view.activeStorepoint();
    ProjectDocument* const document = m_view.projectDocument();
    // The activity is found again: an undo or another window may have deleted it since the box opened.
    boost::optional<Activity const*> const activity =
        storepoint != nullptr ? storepoint->activityManager()->getActivity(m_open->m_directVisualTextActivity) : boost::none;
    if (!activity || *activity == nullptr || document == nullptr) {
        LOG(WARNING) << "The activity typed into is gone; nothing entered";
        close(true);
        return true;
    }
    // A box left as it opened changes nothing.
    if (box->GetValue() == m_open->opened) {
        close(true);
        return true;
    }
    Activity edited(**activity);
    wxString typed;
    wxString kept;
    if (m_open->m_directVisualTextIsDescription) {
        typed = box->GetValue();
        kept = typed;
        if (!removeUnstorableCharacters(kept))
            typed.clear();
        edited.setDescription(kept);
    } else {
        boost::optional<int> const count = parse_in_place_duration(box->GetValue());
        if (!count)
            return refuse();
        // A count in the unit the box showed the activity's count in.
        schedule::BaseSpan const duration(*count, (*activity)->getOriginalDuration().unit);
        // A duration the activity's calendar cannot count from its start is refused as the editor refuses it,
        // rather than taken and then dropped by the schedule.
        if (auto const calendar = storepoint->activityManager()->assignedCalendar(*activity)) {
            std::string const problem = work_span_problem(*calendar, (*activity)->getCurrentStart(), duration);
            if (!problem.empty())
                return refuse(wxString::FromUTF8(problem));
        }
        edited.setOriginalDuration(duration);
    }
    // Closed before the command runs: its update repaints the node without the box.
    close(true);
    auto* const command = new ActivityManipCommand(*activity, &m_view);
    command->setNewActivityData(edited);
    document->GetCommandProcessor()->Submit(command, true);
    // Told once the box is gone: a message box would take the focus from it and enter it again.
    if (!typed.empty())
        showMessageBox(cleanedTypedTextMessage(edited.getId(), CleanedText::Description, typed, kept),
                       cleanedTextsCaption(), wxOK | wxICON_INFORMATION, m_view.m_frame);
    return true;
}

// A duration the box cannot hold (none, negative, beyond what a duration counts, or more than the calendar
// counts from the activity's start) is said in the words of the duration fields, once for what was typed
// (leaving the box by a click both presses the chart and takes the keyboard away), and stays in the box with
// the keyboard, all of it selected, to be mended or given up with Escape.
bool DirectVisualTextPane::refuse(wxString const& problem)
{
    DirectVisualTextCtrl* const box = m_open->m_directVisualTextBox;
    wxString const typed = box->GetValue();
    LOG(WARNING) << "Refused the duration '" << typed.utf8_string() << "': "
                 << (problem.empty() ? std::string("it is no count, negative or too large")
                                     : problem.utf8_string());
    bool const saying = !m_open->refusalSaid;
    if (saying) {
        m_open->refusalSaid = true;
        HeldTyping<OpenBox>::Entering const refusing(m_open);
        showMessageBox(problem.empty()
                           ? duration_refusal_text(typed, _("Original Duration"))
                           : duration_schedule_refusal_text(typed, _("Original Duration"), problem),
                       _("Invalid Value"), wxOK | wxICON_WARNING, m_view.m_frame);
    }
    if (box != this->box())
        return false;
    if (saying) {
        returnToRefusedText(box);
        return false;
    }
    // Left again after the refusal was said: the keyboard comes back once the move that took it is over.
    wxWeakRef<DirectVisualTextCtrl> const kept(box);
    CallAfter([this, kept] {
        if (kept && kept.get() == this->box())
            returnToRefusedText(kept.get());
    });
    return false;
}

void DirectVisualTextPane::close(bool notify)
{
    DirectVisualTextCtrl* const box = this->box();
    if (box == nullptr)
        return;
    m_open.drop();
    // What the box still reports before it goes (the focus it loses on hiding) is not its own any more: the
    // handlers compare the reporting box with the open one. They stay bound, since the box may be reporting
    // the very event being handled; the pane unbinds them when it goes first.
    m_closedBoxes.emplace_back(box);
    box->Hide();
    // Deleted once the event being handled is over.
    if (wxTheApp != nullptr)
        wxTheApp->ScheduleForDestruction(box);
    else
        box->Destroy();
    if (notify)
        m_view.updateAllViews(UH_REFRESH_VISUAL, "destroy direct visual text box");
}

void DirectVisualTextPane::unbindClosedBoxes()
{
    for (wxWeakRef<DirectVisualTextCtrl> const& box : m_closedBoxes) {
        if (!box)
            continue;
        box->Unbind(wxEVT_TEXT_ENTER, &DirectVisualTextPane::onDirectVisualTextBoxCommandEnter, this, DirectVisualTextCtrl::ID);
        box->Unbind(wxEVT_KILL_FOCUS, &DirectVisualTextPane::onDirectVisualTextBoxKillFocus, this, DirectVisualTextCtrl::ID);
        box->Unbind(wxEVT_TEXT, &DirectVisualTextPane::onDirectVisualTextBoxTextEvent, this, DirectVisualTextCtrl::ID);
        box->Unbind(wxEVT_CHAR, &DirectVisualTextPane::onDirectVisualTextBoxCharEvent, this, DirectVisualTextCtrl::ID);
    }
    m_closedBoxes.clear();
}

void DirectVisualTextPane::onDirectVisualTextBoxCommandEnter(wxCommandEvent& event)
{
    if (event.GetEventObject() != box()) {
        event.Skip();
        return;
    }
    enter(true);
}

void DirectVisualTextPane::onDirectVisualTextBoxKillFocus(wxFocusEvent& event)
{
    event.Skip();
    // Only the box that lost the focus counts; a box on its way out reports nothing that counts.
    if (box() != nullptr && event.GetEventObject() == box())
        lookWhereTheKeyboardWent();
}

void DirectVisualTextPane::lookWhereTheKeyboardWent()
{
    m_open.lookOnceMoved(*this, [this] {
        if (wxWindow::FindFocus() == box())
            return;
        // Gone to another pane of this project, the typing is entered there and then (a refusal said for it
        // is not said again: the keyboard comes back to it); gone to another project, a dialog or another
        // program, it stays in the box for the project's next step.
        m_leaving = true;
        m_view.typingPaneLeft(*this);
        m_leaving = false;
    });
}

void DirectVisualTextPane::onDirectVisualTextBoxTextEvent(wxCommandEvent& event)
{
    event.Skip();
    // New typing is refused anew, if it is.
    if (event.GetEventObject() == box())
        m_open->refusalSaid = false;
}

void DirectVisualTextPane::onDirectVisualTextBoxCharEvent(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && event.GetEventObject() == box()) {
        close(true);
        return;
    }
    event.Skip();
}

TypingEntry DirectVisualTextPane::enterTyping()
{
    if (!m_open.holds())
        return TypingEntry::NothingPending;
    // A walk says again what it stops at.
    return enter(!m_leaving) ? TypingEntry::Entered : TypingEntry::Refused;
}

bool DirectVisualTextPane::holdsTyping() const
{
    return m_open.holds() && m_open->m_directVisualTextBox->GetValue() != m_open->opened;
}

void DirectVisualTextPane::keyboardMovedInProject()
{
    lookWhereTheKeyboardWent();
}

void DirectVisualTextPane::keyboardBack()
{
    if (DirectVisualTextCtrl* const open = box())
        open->SetFocus();
}

void DirectVisualTextPane::nameTyping(std::vector<TypingLeftOut>& leftOut) const
{
    if (!holdsTyping())
        return;
    Storepoint* const storepoint = m_view.activeStorepoint();
    boost::optional<Activity const*> const typedFor =
        storepoint != nullptr ? storepoint->activityManager()->getActivity(m_open->m_directVisualTextActivity) : boost::none;
    leftOut.push_back({typedFor && *typedFor != nullptr ? (*typedFor)->getId() : wxString(),
                       m_open->m_directVisualTextIsDescription ? _("Description") : _("Original Duration"),
                       m_open->m_directVisualTextBox->GetValue()});
}

// ---- The view's side

void ProjectView::createDirectVisualTextBox(wxPoint position, wxSize size, Activity const* activity,
                                            bool editDescription, bool keepText)
{
    if (m_inPlaceTyping)
        m_inPlaceTyping->open(position, size, activity, editDescription, keepText);
}

bool ProjectView::doOnDirectVisualTextBoxCommandEnter(bool sayAgain)
{
    return m_inPlaceTyping == nullptr || m_inPlaceTyping->enter(sayAgain);
}

void ProjectView::destroyDirectVisualTextBox()
{
    if (m_inPlaceTyping)
        m_inPlaceTyping->close(true);
}

DirectVisualTextCtrl* ProjectView::directVisualTextBox() const
{
    return m_inPlaceTyping ? m_inPlaceTyping->box() : nullptr;
}

InPlaceEdit ProjectView::inPlaceEdit(Activity const* activity) const
{
    return m_inPlaceTyping ? m_inPlaceTyping->editOf(activity) : InPlaceEdit::None;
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
