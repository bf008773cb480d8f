/*
 * Asks how pasted activities get their IDs and what is copied along with them, and returns the
 * answers as one PasteOptions. The constructor builds the controls, then choose sets the opening
 * behaviour; every radio handler goes through choose too, which keeps the enabled inputs in step
 * with the chosen button. The options method reads the controls into plain values, and OnOkClick
 * lets the dialog close only when paste_options_problem has no objection to them. That check needs
 * no window, so it also works on options built elsewhere.
 */
#include "editing/pastedialog.h"

#include <stdexcept>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/messagebox.h"
#include "model/activityidcomponents.h"

// Returns the sentence to show the user, or an empty string when the options can be used. Only the
// two modes with typed text can be refused: the numbers come from spin controls that keep their
// own range, and the other modes take no input.
wxString paste_options_problem(PasteOptions const& options)
{
    if (options.mode == PasteOptions::PrefixSuffix && options.text.empty())
        return options.prefix ? _("Please enter a prefix for the pasted activity IDs.")
                              : _("Please enter a suffix for the pasted activity IDs.");
    if (options.mode == PasteOptions::AutoIncrement) {
        try {
            // Thrown only to reach the handler below, so that an empty ID and one that cannot be
            // split get the same answer.
            if (options.text.empty())
                throw std::runtime_error("empty");
            // Called only to see whether it throws; the parts it returns are not used here.
            ActivityIdComponents::split(options.text);
        } catch (std::exception const&) {
            return _("Please enter the ID from which the pasted activities are numbered.");
        }
    }
    return wxString();
}

wxBEGIN_EVENT_TABLE(PasteDialog, wxDialog)
    EVT_RADIOBUTTON(ID_AUTONUMBER, PasteDialog::OnPastedialogAutonumberSelected)
    EVT_RADIOBUTTON(ID_PREFIX, PasteDialog::OnPastedialogPrefixSelected)
    EVT_RADIOBUTTON(ID_INCREMENT, PasteDialog::OnPastedialogIncrementSelected)
    EVT_RADIOBUTTON(ID_ADDTO, PasteDialog::OnPastedialogAddtoSelected)
    EVT_RADIOBUTTON(ID_MERGE, PasteDialog::OnPastedialogMergeSelected)
    EVT_CHECKBOX(ID_CALENDARS, PasteDialog::OnCalendarsClick)
    EVT_CHECKBOX(ID_RESOURCE_ASSIGNMENTS, PasteDialog::OnCopyResourceAssignmentsClick)
    EVT_BUTTON(wxID_OK, PasteDialog::OnOkClick)
wxEND_EVENT_TABLE()

PasteDialog::PasteDialog(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                         wxSize const& size, long style)
{
    Create(parent, id, caption, pos, size, style);
    m_ok->SetFocus();
    // Comes after Create because choose touches the input controls. It leaves all of them
    // disabled, since Auto Number has no input of its own.
    choose(m_autoNumber);
}

bool PasteDialog::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                         wxSize const& size, long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    // Command events that the dialog does not handle stop here instead of climbing to the parent
    // window, where an equal id could set off another handler.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    CreateControls();
    // Fits the dialog to its controls and forbids a smaller size, so the controls must exist by
    // now and the size passed in is replaced. Centring after it uses the fitted size.
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

// The order of creation matters beyond the layout: wxWidgets takes the tab order from it, and the
// radio buttons form their group by it.
void PasteDialog::CreateControls()
{
    int const b3 = ConvertDialogToPixels(wxSize(3, 0)).x;
    int const b1 = ConvertDialogToPixels(wxSize(1, 0)).x;
    int const indent = ConvertDialogToPixels(wxSize(13, 0)).x;
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* const box = new wxStaticBoxSizer(wxVERTICAL, this, _("Behavior"));
    top->Add(box, 0, wxGROW | wxALL, b3);
    wxWindow* const boxWindow = box->GetStaticBox();
    // Only Auto Number starts a group, and the buttons created after it without the flag join that
    // group. It therefore has to be created first, and all of them need the same parent, for one
    // choice to turn the others off.
    auto radio = [&](int id, wxString const& label, wxString const& tip) {
        // One toolkit group: GTK cannot turn a lone radio button off.
        auto* const button = new wxRadioButton(boxWindow, id, label, wxDefaultPosition, wxDefaultSize,
                                               id == ID_AUTONUMBER ? wxRB_GROUP : 0);
        if (!tip.empty())
            button->SetToolTip(tip);
        return button;
    };
    // Adds the row to the box at once, so it must be called right after its radio button has been
    // added to appear beneath it.
    auto inputRow = [&]() {
        auto* const row = new wxBoxSizer(wxHORIZONTAL);
        box->Add(row, 0, wxGROW | wxLEFT, indent);
        return row;
    };

    auto* const autoRow = new wxBoxSizer(wxHORIZONTAL);
    box->Add(autoRow, 0, wxGROW | wxLEFT | wxTOP | wxBOTTOM, b3);
    m_autoNumber = radio(ID_AUTONUMBER, _("Auto Number"),
                         _("Copies all activities with a new ID based on the current ID."));
    m_autoNumber->SetValue(true);
    autoRow->Add(m_autoNumber, 0, wxALIGN_CENTER_VERTICAL);
    autoRow->Add(new wxStaticText(boxWindow, wxID_STATIC, wxString()), 0, wxALIGN_CENTER_VERTICAL);

    m_prefix = radio(ID_PREFIX, _("Prefix/Suffix"), wxString());
    box->Add(m_prefix, 0, wxLEFT | wxTOP | wxBOTTOM, b3);
    auto* const prefixRow = inputRow();
    wxString const prefixChoices[] = {_("Prefix:"), _("Suffix:")};
    // Prefix has to stay at index 0, because getPrefixMode takes that index for a prefix and any
    // other for a suffix.
    m_prefixChoice = new wxChoice(boxWindow, ID_PREFIX_CHOICE, wxDefaultPosition, wxDefaultSize, 2, prefixChoices);
    m_prefixChoice->SetSelection(0);
    prefixRow->Add(m_prefixChoice, 0, wxALL, b1);
    m_prefixText = new wxTextCtrl(boxWindow, ID_PREFIX_TEXT);
    prefixRow->Add(m_prefixText, 1, wxALL, b1);

    m_increment = radio(ID_INCREMENT, _("Auto-increment"),
                        _("Renames all activities with ID, and incremented by the value."));
    box->Add(m_increment, 0, wxLEFT | wxTOP | wxBOTTOM, b3);
    auto* const incrementRow = inputRow();
    m_incrementLabel = new wxStaticText(boxWindow, wxID_STATIC, _("ID:"));
    incrementRow->Add(m_incrementLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, b1);
    m_incrementId = new wxTextCtrl(boxWindow, ID_INCREMENT_ID);
    incrementRow->Add(m_incrementId, 1, wxALL, b1);
    m_incrementNumberLabel = new wxStaticText(boxWindow, wxID_STATIC, _("Increment:"));
    incrementRow->Add(m_incrementNumberLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, b1);
    // Starts at 10 and accepts 1 to 10000. The lower bound is what lets options cast the value to
    // unsigned without a negative number wrapping round to a huge one.
    m_incrementNumber = new wxSpinCtrl(boxWindow, ID_INCREMENT_NUMBER, "10", wxDefaultPosition, wxDefaultSize,
                                       wxSP_ARROW_KEYS, 1, 10000, 10);
    incrementRow->Add(m_incrementNumber, 0, wxALL, b1);

    m_addTo = radio(ID_ADDTO, _("Add To ID"), _("Adds value to all activity IDs."));
    box->Add(m_addTo, 0, wxLEFT | wxTOP | wxBOTTOM, b3);
    auto* const addRow = inputRow();
    m_addToNumber = new wxSpinCtrl(boxWindow, ID_ADDTO_NUMBER, "10", wxDefaultPosition, wxDefaultSize,
                                   wxSP_ARROW_KEYS, 1, 10000, 10);
    addRow->Add(m_addToNumber, 0, wxALL, b1);

    m_merge = radio(ID_MERGE, _("Merge Activities"), _("Overwrites any activities with the same activity ID."));
    box->Add(m_merge, 0, wxLEFT | wxTOP | wxBOTTOM, b3);

    auto* const checks = new wxBoxSizer(wxVERTICAL);
    top->Add(checks, 0, wxTOP | wxBOTTOM | wxLEFT, b3);
    // Makes a check box that starts ticked; an indented one is an option that depends on the box
    // above it. The local box hides the static box sizer of the same name, and the parent is the
    // dialog, as these stand outside the frame.
    auto check = [&](int id, wxString const& label, bool indented) {
        auto* const box = new wxCheckBox(this, id, label);
        box->SetValue(true);
        if (indented) {
            auto* const row = new wxBoxSizer(wxHORIZONTAL);
            row->Add(4, 4);
            row->Add(box);
            checks->Add(row);
        } else {
            checks->Add(box);
        }
        return box;
    };
    m_actCodes = check(ID_ACT_CODES, _("Apply Activity Codes"), false);
    m_relationships = check(ID_RELATIONSHIPS, _("Copy Relationships"), false);
    m_calendars = check(ID_CALENDARS, _("Copy Calendars"), false);
    m_mergeCalendars = check(ID_MERGE_CALENDARS, _("Merge pasted Calendars if identical Calendar exists"), true);
    m_resourceAssignments = check(ID_RESOURCE_ASSIGNMENTS, _("Copy Resource Assignments"), false);
    m_mergeResources = check(ID_MERGE_RESOURCES, _("Merge pasted Resources if identical Resource exists"), true);

    auto* const buttons = new wxStdDialogButtonSizer;
    m_ok = new wxButton(this, wxID_OK, _("&OK"));
    m_ok->SetDefault();
    buttons->AddButton(m_ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    // Puts the buttons into the order the platform uses, so it has to come after the last
    // AddButton.
    buttons->Realize();
    top->Add(buttons, 0, wxGROW | wxALL, b3);
}

// Turns the button on and enables just the inputs that belong to it: choose(m_prefix) enables the
// prefix choice and text and disables the increment controls and the add-to number, while Auto
// Number and Merge disable them all. Setting the value from code sends no radio event, so the
// handlers that call this are not entered again. A disabled input keeps its content and shows it
// again when its behaviour is chosen once more.
void PasteDialog::choose(wxRadioButton* chosen)
{
    chosen->SetValue(true);
    m_prefixChoice->Enable(chosen == m_prefix);
    m_prefixText->Enable(chosen == m_prefix);
    // The element type is spelled out because the four pointers are of different classes, from
    // which a plain braced list could not deduce one.
    for (wxWindow* input : std::initializer_list<wxWindow*>{m_incrementLabel, m_incrementId,
                                                            m_incrementNumberLabel, m_incrementNumber})
        input->Enable(chosen == m_increment);
    m_addToNumber->Enable(chosen == m_addTo);
}

// Answers with the id of the button that is on. The group allows one at a time, so the order of
// the tests does not affect the result.
int PasteDialog::getMode() const
{
    if (m_addTo->GetValue())
        return ID_ADDTO;
    if (m_autoNumber->GetValue())
        return ID_AUTONUMBER;
    if (m_increment->GetValue())
        return ID_INCREMENT;
    if (m_merge->GetValue())
        return ID_MERGE;
    if (m_prefix->GetValue())
        return ID_PREFIX;
    // No behaviour on is the dialog's opening state.
    return ID_AUTONUMBER;
}

// The getters read the controls as they stand, disabled ones included, so a prefix typed before
// another behaviour was chosen is still returned. It is options that decides which of them count.
wxString PasteDialog::getPrefixID() const { return m_prefixText->GetValue(); }
bool PasteDialog::getPrefixMode() const { return m_prefixChoice->GetSelection() == 0; }
wxString PasteDialog::getIncrementID() const { return m_incrementId->GetValue(); }
int PasteDialog::getIncrementNumber() const { return m_incrementNumber->GetValue(); }
int PasteDialog::getAddToNumber() const { return m_addToNumber->GetValue(); }
bool PasteDialog::getActCodeCopy() const { return m_actCodes->GetValue(); }
bool PasteDialog::getRelationshipCopy() const { return m_relationships->GetValue(); }
bool PasteDialog::getCalendarsCopy() const { return m_calendars->GetValue(); }
bool PasteDialog::getMergeCalendars() const { return m_mergeCalendars->GetValue(); }
bool PasteDialog::getResourceAssignmentsCopy() const { return m_resourceAssignments->GetValue(); }
bool PasteDialog::getMergeResources() const { return m_mergeResources->GetValue(); }

// Copies over only the inputs of the chosen mode; text, prefix and number otherwise keep the
// defaults of PasteOptions. Auto-increment from A100 by 10, for example, gives the text A100 and
// the number 10, and leaves prefix alone.
PasteOptions PasteDialog::options() const
{
    PasteOptions options;
    options.applyActivityCodes = getActCodeCopy();
    options.copyRelationships = getRelationshipCopy();
    options.copyCalendars = getCalendarsCopy();
    options.mergeCalendars = getMergeCalendars();
    options.copyResourceAssignments = getResourceAssignmentsCopy();
    options.mergeResources = getMergeResources();
    // The id of the radio button is stored directly as the mode, so the button ids and the
    // constants of PasteOptions must have equal values. If they drift apart, the cases below no
    // longer match and the typed input is dropped.
    options.mode = getMode();
    switch (options.mode) {
    case PasteOptions::PrefixSuffix:
        options.text = getPrefixID();
        options.prefix = getPrefixMode();
        break;
    case PasteOptions::AutoIncrement:
        options.text = getIncrementID();
        options.number = static_cast<unsigned>(getIncrementNumber());
        break;
    case PasteOptions::AddTo:
        options.number = static_cast<unsigned>(getAddToNumber());
        break;
    // Auto Number and Merge Activities end here, as they have neither text nor number.
    default:
        break;
    }
    return options;
}

// The toolkit has already turned the clicked button on when these run; what choose adds is the
// change of enabled inputs.
void PasteDialog::OnPastedialogAutonumberSelected(wxCommandEvent&) { choose(m_autoNumber); }
void PasteDialog::OnPastedialogPrefixSelected(wxCommandEvent&) { choose(m_prefix); }
void PasteDialog::OnPastedialogIncrementSelected(wxCommandEvent&) { choose(m_increment); }
void PasteDialog::OnPastedialogAddtoSelected(wxCommandEvent&) { choose(m_addTo); }
void PasteDialog::OnPastedialogMergeSelected(wxCommandEvent&) { choose(m_merge); }

void PasteDialog::OnCalendarsClick(wxCommandEvent& event) { event.Skip(); }

// Merging resources can be chosen only while assignments are copied. Both boxes start ticked and
// enabled, so the state is right before the first click. Disabling the second box does not untick
// it, and its earlier state returns with the first.
void PasteDialog::OnCopyResourceAssignmentsClick(wxCommandEvent& event)
{
    m_mergeResources->Enable(m_resourceAssignments->GetValue());
    event.Skip();
}

// Reads the options afresh at each click. When they are refused the event is not skipped, so
// wxDialog never sees it and the dialog stays open with the entries as they were; when they pass,
// the skip lets wxDialog close it with OK.
void PasteDialog::OnOkClick(wxCommandEvent& event)
{
    wxString const problem = paste_options_problem(options());
    if (!problem.empty()) {
        showMessageBox(problem, _("Message"), wxOK | wxCENTRE, this);
        return;
    }
    event.Skip();
}
