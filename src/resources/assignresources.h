#pragma once

// The docked pane in which the user edits the resource assignments of the focused activity: which resources
// work on it, how much (a total or a figure per base unit, one of them fixed) and when the cost accrues.
// Edits stay in the pane until they are committed (Apply, or the next synchronisation with the selection),
// then reach the project as one undoable command; Cancel reloads the rows from the project.

#include <tuple>
#include <utility>
#include <vector>

#include <boost/optional.hpp>
#include <wx/scrolwin.h>
#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/weakref.h>

#include "controls/fieldlistctrl.h"
#include "document/heldtyping.h"
#include "model/resources.h"
#include "view/resourcedialogs.h"

class FixedFieldCtrl;
class ProjectView;
class wxButton;

class AssignResources : public wxScrolledWindow, public ResourceAssignmentPane {
    wxDECLARE_DYNAMIC_CLASS(AssignResources);
    wxDECLARE_EVENT_TABLE();

public:
    using RowData = std::tuple<ResourceAssignment, bool, bool>;

    static wxString const ResourceColumn;
    static wxString const TotalColumn;
    static wxString const DailyColumn;
    static wxString const AccrueAtColumn;

    enum {
        ID_ADD = 10001,
        ID_DELETE = 10005,
        ID_APPLY = 10007,
        ID_ROWS = 10009,
        ID_LIBRARY = 10010,
        ID_CANCEL = 10015,
        ID_TOTAL_RADIO = 6000,
        ID_TOTAL_TEXT = 6001,
        ID_DAILY_RADIO = 6002,
        ID_DAILY_TEXT = 6003,
        ID_ACCRUE_AT = 6004,
    };

    AssignResources();
    AssignResources(ProjectView* view, wxWindow* parent, wxWindowID id = 10000,
                    wxString const& caption = wxString(), wxPoint const& pos = wxDefaultPosition,
                    wxSize const& size = wxSize(267, 185), long style = wxTAB_TRAVERSAL);
    ~AssignResources() override;

    bool Create(ProjectView* view, wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                wxSize const& size, long style);
    void Init();
    void CreateControls();

    static RowData make_data(ResourceAssignment const& assignment, bool added, bool changed);

    // Commits what is pending, then shows the focused activity's assignments. A refused commit keeps the
    // rows as they are, every pending change with them.
    void syncFromData() override;
    wxWindow* window() override { return this; }
    TypingEntry enterTyping() override;
    // As enterTyping when every figure reads. Otherwise the rows whose figures read, with the rows deleted
    // and added, are entered as one command (a row added with a figure that does not read is not added), and
    // each figure that does not read stays as typed and is added to `leftOut`, named by its resource and
    // column.
    TypingEntry enterWhatCanBeEntered(std::vector<TypingLeftOut>& leftOut) override;
    bool holdsTyping() const override { return m_modified; }
    void keyboardMovedInProject() override;
    void keyboardBack() override;
    void nameTyping(std::vector<TypingLeftOut>& leftOut) const override;
    // Submits the pending changes as one command; false when nothing was pending or a figure does not read
    // (the user is told and the changes stay pending).
    bool apply();
    void setModified(bool modified);
    bool isModified() const { return m_modified; }
    // The (old, new) pairs of the rows that were edited; none when a row's fixed figure does not read (the
    // user is told, and the keyboard goes back to that figure).
    boost::optional<std::vector<std::pair<ResourceAssignment, ResourceAssignment>>> buildModifiedList() const;
    boost::optional<ResourceAssignment> buildFromRow(FieldListCtrl::Row const& row) const;
    void populatePreexistingAllocations();
    void updateButtons();
    void addAssignmentRow(ResourceAssignment const& assignment, bool added);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const&) { return wxNullBitmap; }
    wxIcon GetIconResource(wxString const&) { return wxNullIcon; }

    FieldListCtrl* rows() const { return m_rows; }
    wxButton* libraryButton() const { return m_library; }
    wxButton* addButton() const { return m_add; }
    wxButton* deleteButton() const { return m_delete; }
    wxButton* applyButton() const { return m_apply; }
    wxButton* cancelButton() const { return m_cancel; }
    std::vector<ResourceAssignment> const& added() const { return m_added; }
    std::vector<ResourceAssignment> const& deleted() const { return m_deleted; }
    FixedFieldCtrl* totalControl(FieldListCtrl::Row const& row) const;
    FixedFieldCtrl* dailyControl(FieldListCtrl::Row const& row) const;

    void OnOpenResourceLibraryClick(wxCommandEvent& event);
    void OnAddAssignmentClick(wxCommandEvent& event);
    void OnDeleteAssignmentClick(wxCommandEvent& event);
    void OnApplyClick(wxCommandEvent& event);
    void OnCancelClick(wxCommandEvent& event);
    void OnFixedTotalRadio(wxCommandEvent& event);
    void OnTotalAllocation(wxCommandEvent& event);
    void OnFixedDailyRadio(wxCommandEvent& event);
    void OnDailyAllocation(wxCommandEvent& event);
    void OnAccrueAt(wxCommandEvent& event);

private:
    // The rows edited since the last load, read without a word: the (old, new) pairs of those whose fixed
    // figure reads, and the rows whose figure does not.
    struct EditedRows {
        std::vector<std::pair<ResourceAssignment, ResourceAssignment>> read;
        std::vector<FieldListCtrl::Row const*> unread;
    };
    EditedRows readEditedRows() const;
    // The fixed figure of the row: its Total or its Daily field, whichever is fixed; null when neither is.
    FixedFieldCtrl* fixedControl(FieldListCtrl::Row const& row) const;
    // The list as wide as its columns need, so that a pane narrower than that scrolls sideways to each.
    void fitListWidth();
    ResourceLibrary* library() const;
    Activity const* focusedActivity() const;
    // The row that holds the control that sent the event; null when none does.
    FieldListCtrl::Row* rowOf(wxCommandEvent const& event) const;
    void markChanged(FieldListCtrl::Row* row);
    // The other figure of a row follows the one typed.
    void figureTyped(wxCommandEvent& event, bool total);
    void radioChosen(wxCommandEvent& event, bool total);
    double durationCount(FieldListCtrl::Row const& row) const;
    bool keyboardInPane() const;
    void onKeyboardLeft(wxFocusEvent& event);
    void onCharHook(wxKeyEvent& event);
    // "Resources: Crew, Total": the row's fixed figure, as an end that could not enter it names it.
    wxString figureName(FieldListCtrl::Row const& row) const;

    ProjectView* m_view;
    bool m_modified;
    FieldListCtrl* m_rows;
    wxButton* m_library;
    wxButton* m_add;
    wxButton* m_delete;
    wxButton* m_apply;
    wxButton* m_cancel;
    std::vector<ResourceAssignment> m_added;
    std::vector<ResourceAssignment> m_deleted;
    // While the rows that read are entered without the others: the sync that command sends finds the rows
    // as they are, the others still typed.
    bool m_enteringWhatReads = false;
    // While the pane's typing is entered from a step: what its refusal does to the keyboard is no leaving.
    bool m_applying = false;
    KeyboardMoveLook m_look;
    // The figure typed into last.
    wxWeakRef<wxWindow> m_typedField;
};
