#pragma once

// The docked pane that shows and edits the user-defined field values of the selected activities: one row
// per field of the library, showing the value every selected activity shares (blank where they differ),
// each edit one command; Clear Field, Add and Library... reach the fields themselves. A low pane scrolls its
// rows and buttons rather than laying them over each other.

#include <string>
#include <vector>

#include <boost/optional.hpp>
#include <boost/uuid/uuid.hpp>
#include <wx/scrolwin.h>
#include <wx/variant.h>

#include "document/heldtyping.h"
#include "document/pendingtyping.h"
#include "model/userdefined.h"

class Activity;
class ActivityManager;
class EditingPaneHost;
class wxPGProperty;
class wxPropertyGrid;
class wxPropertyGridEvent;
class wxStaticText;
class wxKeyEvent;

// The value a row shows for a stored value: text, date-time, the span's count (its unit is the row's),
// percent as a percentage, an amount in currency units, the flag, the number.
struct data_to_wxvariant : boost::static_visitor<wxVariant> {
    wxVariant operator()(std::string const& text) const;
    wxVariant operator()(boost::posix_time::ptime const& time) const;
    wxVariant operator()(schedule::BaseSpan const& span) const;
    wxVariant operator()(percent_t const& percent) const;
    wxVariant operator()(currency_t const& amount) const;
    wxVariant operator()(bool flag) const;
    wxVariant operator()(double number) const;
};

// True when two values differ: another alternative, or another value (spans of other units differ).
struct data_not_equal : boost::static_visitor<bool> {
    template <typename A, typename B>
    bool operator()(A const&, B const&) const
    {
        return true;
    }
    bool operator()(std::string const& a, std::string const& b) const { return a != b; }
    bool operator()(boost::posix_time::ptime const& a, boost::posix_time::ptime const& b) const { return a != b; }
    bool operator()(schedule::BaseSpan const& a, schedule::BaseSpan const& b) const { return a != b; }
    bool operator()(percent_t const& a, percent_t const& b) const { return a.value() != b.value(); }
    bool operator()(currency_t const& a, currency_t const& b) const { return a.value() != b.value(); }
    bool operator()(bool a, bool b) const { return a != b; }
    bool operator()(double a, double b) const { return a != b; }
};

// True when two activities' values of one field differ; two activities without a value do not.
struct activity_user_data_not_equal {
    explicit activity_user_data_not_equal(boost::uuids::uuid const& field) : m_field(field) {}
    bool operator()(Activity const* a, Activity const* b) const;

    boost::uuids::uuid m_field;
};

// What an entered value becomes, or why it cannot be stored.
struct UserDefinedEntry {
    // None clears the field.
    boost::optional<UserDefinedValue> value;
    // Not empty when the entry is refused; the text tells the user why.
    wxString refusal;
};

// Converts a value entered in a row of the field's type. The unit is the one a duration is counted in.
UserDefinedEntry user_defined_entry(UserDefinedType type, wxVariant const& entered, schedule::BaseUnit unit);
// Converts what was typed into the cell of a row of the field's type (named `name`): read as the program reads
// numbers and dates everywhere, then as user_defined_entry converts the value; a blank cell clears the field,
// and a text that reads as no value of the type is refused in the program's words.
UserDefinedEntry user_defined_typed_entry(UserDefinedType type, wxString const& typed, schedule::BaseUnit unit,
                                          wxString const& name);

class EditUserDefinedFieldsDialog : public wxScrolledWindow, public PendingTypingPane {
    wxDECLARE_DYNAMIC_CLASS(EditUserDefinedFieldsDialog);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_PANE = 10008, ID_ADD = 10009, ID_GRID = 10010, ID_LIBRARY = 10011, ID_CLEAR = 10012 };

    EditUserDefinedFieldsDialog() = default;
    EditUserDefinedFieldsDialog(EditingPaneHost* view, wxWindow* parent, wxWindowID id = ID_PANE,
                                wxString const& caption = wxEmptyString, wxPoint const& pos = wxDefaultPosition,
                                wxSize const& size = wxSize(267, 185), long style = wxTAB_TRAVERSAL);
    ~EditUserDefinedFieldsDialog() override = default;

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();
    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    // Rebuilds the rows from the library of the shown storepoint, in byte order of the names.
    void syncUserDefinedFields();
    // Shows the selection in the label and the values every selected activity shares in the rows. Typing in
    // a cell for the activities shown so far is entered first when the selection has moved on from them.
    void syncActivitySelection();

    void OnClearFieldClick(wxCommandEvent& event);
    void OnAddClick(wxCommandEvent& event);
    void OnLibraryClick(wxCommandEvent& event);
    // A value set on a row (a flag ticked): stored at once, or refused in the program's words.
    void onPropertyChanging(wxPropertyGridEvent& event);

    // ---- Typing: the pane's own, for the field and the activities it was typed for
    // Enters what was typed into a cell. Refused: it stays there with the keyboard, the user told why (once
    // the selection has settled, while the rows are on their way to another selection).
    TypingEntry enterTyping() override;
    bool holdsTyping() const override { return m_typed.holds(); }
    void nameTyping(std::vector<TypingLeftOut>& leftOut) const override;
    void keyboardBack() override;
    // What was typed into the row's cell and not entered; none when nothing was.
    boost::optional<wxString> typingOf(wxPGProperty const* row) const;
    // The row's cell now holds the text, typed by the user.
    void cellTyped(wxPGProperty* row, wxString const& text);
    // Escape in the cell: the typing goes, and the cell shows the row's value again.
    void giveUpTyping();
    // The keyboard left the cell that holds the typing: the view says whether it is entered now.
    void keyboardLeft();
    void keyboardMovedInProject() override { keyboardLeft(); }
    // Tells the user why the row keeps its value: the refusal of the last value set on it.
    void explainRefusal(wxPGProperty* row);

    // The unit a Duration row's count is read in: the unit of the value it shows, else the project's.
    schedule::BaseUnit durationUnit(wxPGProperty const* row) const;

    wxStaticText* m_selectionLabel = nullptr;
    wxPropertyGrid* m_grid = nullptr;

private:
    ActivityManager* manager() const;
    std::vector<Activity const*> selection() const;
    // The activities the rows show, as they are now; those gone since are left out.
    std::vector<Activity const*> shownActivities() const;
    std::vector<Activity const*> activitiesOf(std::vector<boost::uuids::uuid> const& ids) const;
    // Enters the typing for the activities it was typed for, before the rows show the selection that replaced
    // them; typing that cannot be entered goes with them, and the user hears why.
    void enterTypingBeforeLeaving(std::vector<Activity const*> const& selected);
    UserDefinedField const* fieldOf(wxPGProperty const* row) const;
    schedule::BaseUnit projectUnit() const;
    // Sets the field's value for the activities typed for (none: those the rows show).
    void submitValue(UserDefinedField const& field, boost::optional<UserDefinedValue> const& value,
                     std::vector<boost::uuids::uuid> const& typedFor);
    // Says why, now or (on the way to another selection) once the selection has settled.
    void say(wxString const& why);
    // Whether the keyboard is in the open cell (or in a calendar of its date field); in the pane.
    bool cellHasKeyboard() const;
    bool keyboardInPane() const;
    // Opens the cell of the field typed into, showing the typing; with the keyboard in it, all selected.
    void showTypingCell(bool withKeyboard);
    // Shows the unit a Duration row counts in beside its count and keeps it for the next edit.
    void setDurationUnit(wxPGProperty* row, schedule::BaseUnit unit);

    void onCharHook(wxKeyEvent& event);

    // What was typed into a cell and not entered: for which activities (by uuid; the pane's label of them
    // for the user) and which field, and the text as it stands in the cell.
    struct Typing {
        std::vector<boost::uuids::uuid> activities;
        wxString activity;
        boost::uuids::uuid field{};
        wxString fieldName;
        wxString text;
    };

    EditingPaneHost* m_view = nullptr;
    // While it is being entered, what its command and refusal do to the cell is no typing.
    HeldTyping<Typing> m_typed;
    // Why the last value set on a row was refused, until the grid has it explained.
    wxString m_refusal;
    // The activities the rows show, by uuid: an entry goes to them, also when the selection has moved on and
    // the pane is about to follow it.
    std::vector<boost::uuids::uuid> m_shown;
    // While the typing is entered on the way to another selection: a refusal is said once the selection
    // has settled, as a box in the middle of its sync would hold up the click that moved it.
    bool m_leaving = false;
};
