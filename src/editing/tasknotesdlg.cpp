/*
 * Shows the notes of an activity in a dockable pane with Save and Discard. m_storedNotes is the
 * baseline: the buttons are enabled only while GetNotes differs from it, and Discard shows it
 * again. Text events go through keepStorableField first and update the buttons afterwards. Notes
 * that cannot be edited whole are shown cut and read-only, and m_showsCut then makes GetNotes
 * return the stored text instead of the field's. Saving and docking are left to the view.
 */
#include "editing/tasknotesdlg.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "controls/lowpanescroll.h"
#include "editing/editingview.h"
#include "editing/storablefield.h"
#include "model/activity.h"
#include "model/showntext.h"

namespace {

// The name under which the view docks this pane.
constexpr char const taskNotesPane[] = "tasknotes";

} // namespace

// Registers the class for creation by name at run time, which requires a default constructor.
wxIMPLEMENT_DYNAMIC_CLASS(TaskNotes, wxScrolledWindow);

// clang-format off
wxBEGIN_EVENT_TABLE(TaskNotes, wxScrolledWindow)
    EVT_CLOSE(TaskNotes::OnCloseWindow)
    EVT_TEXT(TaskNotes::ID_NOTES, TaskNotes::OnTnTxtnotesUpdated)
    EVT_BUTTON(wxID_OK, TaskNotes::OnOkClick)
    EVT_BUTTON(wxID_CANCEL, TaskNotes::OnCancelClick)
    EVT_KEY_DOWN(TaskNotes::OnKeyDown)
wxEND_EVENT_TABLE()
    // clang-format on

    TaskNotes::TaskNotes(EditingView* view, wxWindow* parent, int id, wxString const& caption,
                         wxPoint const& pos, wxSize const& size, long style)
    : m_view(view)
{
    // The window must exist before an accelerator table can be set on it.
    Create(parent, id, caption, pos, size, style);
    if (wxAcceleratorTable const* const keys = view != nullptr ? view->editingAccelerators() : nullptr)
        SetAcceleratorTable(*keys);
}

bool TaskNotes::Create(wxWindow* parent, int id, wxString const&, wxPoint const& pos, wxSize const& size,
                       long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    // The controls are null until CreateControls has run; the methods that use them check for
    // that.
    m_notes = nullptr;
    m_save = nullptr;
    m_discard = nullptr;
    // Keeps command events of the controls, such as the Save and Discard clicks, from travelling
    // on to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxScrolledWindow::Create(parent, id, pos, size, style | wxVSCROLL, "panel"))
        return false;
    CreateControls();
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    scrollWhenLow(this);
    Centre(wxBOTH);
    return true;
}

void TaskNotes::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    int const border = ConvertDialogToPixels(wxSize(3, 0)).x;
    m_notes = new wxTextCtrl(this, ID_NOTES, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    // A low pane keeps two lines of the notes above the buttons; the box scrolls the other lines.
    m_notes->SetMinSize(wxSize(wxDefaultCoord, 2 * m_notes->GetCharHeight() + FromDIP(12)));
    top->Add(m_notes, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
    auto* const buttons = new wxStdDialogButtonSizer;
    m_save = new wxButton(this, wxID_OK, _("&Save"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_discard =
        new wxButton(this, wxID_CANCEL, _("&Discard"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    buttons->AddButton(m_save);
    buttons->AddButton(m_discard);
    // Realize arranges the buttons in the platform's order and must follow the last AddButton.
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, border);
}

wxString TaskNotes::GetNotes() const
{
    // The field holds only a shortened text here; returning it would let a save overwrite the full
    // notes.
    if (m_showsCut)
        return m_storedNotes;
    return m_notes != nullptr ? m_notes->GetValue() : wxString();
}

void TaskNotes::SetNotes(wxString notes)
{
    m_storedNotes = std::move(notes);
    showStoredNotes();
}

void TaskNotes::showStoredNotes()
{
    if (m_notes == nullptr)
        return;
    bool const whole = editableWhole(m_storedNotes);
    // Read-only first: the cut text is never taken for typing.
    m_showsCut = !whole;
    m_notes->SetEditable(whole);
    // SetValue sends a text event, so OnTnTxtnotesUpdated refreshes the buttons. The baseline and
    // m_showsCut must therefore be set already; for cut notes GetNotes then equals the baseline
    // and both buttons go off.
    m_notes->SetValue(whole ? m_storedNotes : shownText(m_storedNotes, kEditableTextLength));
}

// Makes the given notes the new baseline without writing to the field, so the caret and scroll
// position stay as they are.
void TaskNotes::keepTypedNotes(wxString notes)
{
    m_storedNotes = std::move(notes);
    enableButtonsByText();
}

void TaskNotes::enableButtonsByText()
{
    // Compares texts rather than noting that something was typed: with "abc" stored, "abcd"
    // enables the buttons and deleting the d disables them again.
    bool const edited = m_notes != nullptr && GetNotes() != m_storedNotes;
    if (m_save != nullptr)
        m_save->Enable(edited);
    if (m_discard != nullptr)
        m_discard->Enable(edited);
}

void TaskNotes::OnTnTxtnotesUpdated(wxCommandEvent& event)
{
    Activity const* const activity = m_view != nullptr ? m_view->focusedSelectedActivity() : nullptr;
    // Runs before the buttons are updated, since it may change the field without sending another
    // text event.
    keepStorableField(m_notes, activity != nullptr ? activity->getId() : wxString(), CleanedText::Notes,
                      this);
    enableButtonsByText();
    event.Skip();
}

// Stores nothing itself; the baseline moves only when SetNotes or keepTypedNotes is called.
void TaskNotes::OnOkClick(wxCommandEvent&)
{
    if (m_view != nullptr)
        m_view->editActEnter();
}

void TaskNotes::OnCancelClick(wxCommandEvent&)
{
    // Also replaces the typed text with the baseline, which cannot be undone from m_storedNotes.
    showStoredNotes();
}

void TaskNotes::OnKeyDown(wxKeyEvent& event)
{
    // F8 is used up here when there is a view; other keys are passed on for normal handling.
    if (event.GetKeyCode() == WXK_F8 && m_view != nullptr) {
        m_view->toggleDockPane(taskNotesPane);
        return;
    }
    event.Skip();
}

void TaskNotes::OnCloseWindow(wxCloseEvent& event)
{
    // The pane is toggled through the view instead of being closed. A forced close cannot be
    // vetoed, so that is asked first.
    if (event.CanVeto())
        event.Veto();
    if (m_view != nullptr)
        m_view->toggleDockPane(taskNotesPane);
}

wxBitmap TaskNotes::GetBitmapResource(wxString const&)
{
    return wxNullBitmap;
}

wxIcon TaskNotes::GetIconResource(wxString const&)
{
    return wxNullIcon;
}
