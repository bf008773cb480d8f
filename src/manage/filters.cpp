/*
 * Runs the dialog that edits the project's filter library and the stack of filters applied to the
 * active layout. The constructor loads both into m_library and m_stack, and the handlers change
 * only these working copies and the controls, until Apply or OK calls writeBack to store them.
 * List positions tie everything together: an entry of m_available has the index of its filter in
 * m_library, and a row of m_active has the index of its option in m_stack. Any change to one side
 * must therefore be made to the other. The top active row shows only a name, while lower rows also
 * carry two choices.
 */
#include "manage/filters.h"

#include <glog/logging.h>
#include <tinyxml2.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "document/dialogcreation.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "manage/editfilterwnd.h"
#include "manage/filtercriteria.h"
#include "manage/importfilterswnd.h"
#include "manage/managehelp.h"
#include "style/bitmapmanager.h"
#include "view/projectview.h"
#include "document/updatehints.h"

namespace {

// These are lookup keys for the row controls, so they stay untranslated; the visible headings are
// passed separately in CreateControls.
wxString const columnFilter = "Filter";
wxString const columnFrom = "Filter From";
wxString const columnAction = "Action";

// Position of an action in the choice that giveChoices fills: Inclusive 0, Exclusive 1, Invert 2.
// The order there, here and in action_of_index must stay the same. A value that is neither Include
// nor Exclude shows as Invert.
int action_index(int action)
{
    if (action == FilterOption::Include)
        return 0;
    if (action == FilterOption::Exclude)
        return 1;
    return 2;
}

// Reverse of action_index. An index outside 0 to 2, such as wxNOT_FOUND, falls back to Include.
int action_of_index(int index)
{
    static int const actions[] = {FilterOption::Include, FilterOption::Exclude, FilterOption::Invert};
    return index >= 0 && index < 3 ? actions[index] : FilterOption::Include;
}

// The library and the stack as the project file would hold them, to tell whether writing them back
// changes anything.
std::string filters_state(std::vector<ActivityFilter> const& library, AppliedFilters const& stack)
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* const root = document.NewElement("state");
    // The root has to be linked into the document before printing, since Print only visits the
    // document's tree.
    document.InsertEndChild(root);
    for (ActivityFilter const& filter : library)
        filter.serializeFilter(root);
    stack.serializeFilters(root);
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // Because the comparison is on this text, a difference that serializing leaves out does not
    // count as a change.
    return printer.CStr();
}

} // namespace

// Command events travel up the window hierarchy, so the dialog also receives those of controls
// nested in the static boxes and the active rows. The choices of all rows share ID_SAMPLE and
// ID_ACTION, so their handlers find the row through rowOfChoice instead of the id.
wxBEGIN_EVENT_TABLE(Filters, wxDialog)
    EVT_LISTBOX(Filters::ID_AVAILABLE, Filters::OnAvailListSelected)
    EVT_LISTBOX_DCLICK(Filters::ID_AVAILABLE, Filters::OnAvailListDoubleClicked)
    EVT_BUTTON(Filters::ID_AVAIL_NEW, Filters::OnFilterAvailNewClick)
    EVT_BUTTON(Filters::ID_AVAIL_DELETE, Filters::OnFilterAvailDeleteClick)
    EVT_BUTTON(Filters::ID_AVAIL_EDIT, Filters::OnFilterAvailEditClick)
    EVT_BUTTON(Filters::ID_IMPORT, Filters::OnFilterImportClick)
    EVT_BUTTON(Filters::ID_ADD_ACTIVE, Filters::OnFilterAddActiveClick)
    EVT_BUTTON(Filters::ID_ACTIVE_DELETE, Filters::OnFilterActiveDeleteClick)
    EVT_BUTTON(Filters::ID_CLEAR, Filters::OnFilterActiveClearClick)
    EVT_BUTTON(Filters::ID_MOVE_UP, Filters::OnFilterActiveMoveupClick)
    EVT_BUTTON(Filters::ID_MOVE_DOWN, Filters::OnFilterActiveMovedownClick)
    EVT_RADIOBUTTON(Filters::ID_SHOW, Filters::OnFiltersShowSelected)
    EVT_RADIOBUTTON(Filters::ID_HIDE, Filters::OnFiltersHideSelected)
    EVT_RADIOBUTTON(Filters::ID_HIGHLIGHT, Filters::OnFiltersHighlightSelected)
    EVT_RADIOBUTTON(Filters::ID_SELECT, Filters::OnFiltersSelectSelected)
    EVT_CHOICE(Filters::ID_SAMPLE, Filters::OnChoiceSampleSelect)
    EVT_CHOICE(Filters::ID_ACTION, Filters::OnChoiceSettingsSelect)
    EVT_BUTTON(wxID_HELP, Filters::OnHelpClick)
    EVT_BUTTON(wxID_CANCEL, Filters::OnCancelClick)
    EVT_BUTTON(wxID_APPLY, Filters::OnApplyClick)
    EVT_BUTTON(wxID_OK, Filters::OnOkClick)
wxEND_EVENT_TABLE()

Filters::Filters(ProjectView* view, wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                 wxSize const& size, long style)
    : m_view(view), m_stack(nullptr)
{
    // The view and its project manager are used without a null check, so both must exist. Without
    // an active layout m_stack keeps its initial state, and writeBack later stores nothing.
    ProjectManager* const project = view->projectManager();
    if (auto const layout = project->getActiveLayout())
        m_stack = layout->getAppliedFilters();
    project->getActivityFilters(m_library);

    createDialog(this, parent, id, caption, pos, size, style, true, [this] { CreateControls(); });
    // Must follow createDialog, because it dereferences the controls that CreateControls makes.
    setData();
}

void Filters::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* const availableBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Available Filters"));
    top->Add(availableBox, 1, wxALL | wxEXPAND, 5);
    wxWindow* const availableParent = availableBox->GetStaticBox();
    // The list is created without wxLB_SORT, so entries keep the order of m_library and a
    // selection can be used directly as an index into it.
    m_available = new wxListBox(availableParent, ID_AVAILABLE, wxDefaultPosition,
                                ConvertDialogToPixels(wxSize(200, 62)), 0, nullptr, wxLB_SINGLE);
    availableBox->Add(m_available, 1, wxALL | wxEXPAND, 5);
    auto* const availableButtons = new wxBoxSizer(wxHORIZONTAL);
    availableBox->Add(availableButtons, 0, wxALL | wxEXPAND, 0);
    availableButtons->Add(new wxButton(availableParent, ID_AVAIL_NEW, _("New Filter")), 0, wxALL, 5);
    m_availDelete = new wxButton(availableParent, ID_AVAIL_DELETE, _("Delete Filter"));
    availableButtons->Add(m_availDelete, 0, wxALL, 5);
    m_availEdit = new wxButton(availableParent, ID_AVAIL_EDIT, _("Edit Filter"));
    availableButtons->Add(m_availEdit, 0, wxALL, 5);
    availableButtons->AddStretchSpacer();
    availableButtons->Add(new wxButton(availableParent, ID_IMPORT, _("Import...")), 0, wxALL, 5);

    auto* const between = new wxBoxSizer(wxHORIZONTAL);
    top->Add(between, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_arrow = new wxStaticBitmap(this, ID_ARROW, theBitmapManager.getBitmap("go_down_png"), wxDefaultPosition,
                                 ConvertDialogToPixels(wxSize(16, 15)));
    between->Add(m_arrow, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_addActive = new wxButton(this, ID_ADD_ACTIVE, _("&Add To Active Filters"));
    between->Add(m_addActive, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* const activeBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Active Filters"));
    top->Add(activeBox, 1, wxALL | wxEXPAND, 5);
    wxWindow* const activeParent = activeBox->GetStaticBox();
    m_active = new FieldListCtrl(activeParent, ID_ACTIVE, wxDefaultPosition, wxDefaultSize,
                                 wxBORDER_SIMPLE | wxTAB_TRAVERSAL);
    // The keys given here are the ones appendRow and giveChoices use to place their controls.
    std::vector<FieldListCtrl::ColumnDefinition> columns(3);
    columns[0] = {columnFilter, _("Filter"), true, 0, 1, -1};
    columns[1] = {columnFrom, _("Filter From"), false, 1, 1, -1};
    columns[2] = {columnAction, _("Action"), false, 1, 1, -1};
    m_active->setColumns(columns);
    activeBox->Add(m_active, 1, wxALL | wxEXPAND, 5);
    auto* const activeButtons = new wxBoxSizer(wxHORIZONTAL);
    activeBox->Add(activeButtons, 0, wxEXPAND, 0);
    m_activeDelete = new wxButton(activeParent, ID_ACTIVE_DELETE, _("Delete Filter"));
    activeButtons->Add(m_activeDelete, 0, wxALL, 5);
    m_clear = new wxButton(activeParent, ID_CLEAR, _("Clear Filters"));
    activeButtons->Add(m_clear, 0, wxALL, 5);
    activeButtons->AddStretchSpacer();
    m_moveUp = new wxButton(activeParent, ID_MOVE_UP, _("Move Up"));
    activeButtons->Add(m_moveUp, 0, wxALL, 5);
    m_moveDown = new wxButton(activeParent, ID_MOVE_DOWN, _("Move Down"));
    activeButtons->Add(m_moveDown, 0, wxALL, 5);
    auto* const modes = new wxBoxSizer(wxHORIZONTAL);
    activeBox->Add(modes, 0, wxALL, 0);
    // wxRB_GROUP starts the group, and the three radio buttons created after it join it, so their
    // creation order matters.
    m_show = new wxRadioButton(activeParent, ID_SHOW, _("Show"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    // Show is the preset that setData relies on when the stack's mode is none of the other three.
    m_show->SetValue(true);
    modes->Add(m_show, 0, wxALL, 5);
    m_hide = new wxRadioButton(activeParent, ID_HIDE, _("Hide"));
    modes->Add(m_hide, 0, wxALL, 5);
    m_highlight = new wxRadioButton(activeParent, ID_HIGHLIGHT, _("Highlight"));
    // Hidden but still created, because setData checks this button when the stack is in Highlight
    // mode. The same goes for Select below.
    m_highlight->Show(false);
    modes->Add(m_highlight, 0, wxALL, 5);
    m_select = new wxRadioButton(activeParent, ID_SELECT, _("Select"));
    m_select->Show(false);
    modes->Add(m_select, 0, wxALL, 5);

    auto* const bottom = new wxBoxSizer(wxHORIZONTAL);
    top->Add(bottom, 0, wxALL | wxEXPAND, 5);
    bottom->Add(new wxButton(this, wxID_HELP, _("&Help")), 0, wxALL, 5);
    bottom->AddStretchSpacer();
    auto* const buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->AddButton(new wxButton(this, wxID_APPLY, _("&Apply")));
    auto* const ok = new wxButton(this, wxID_OK, _("&OK"));
    ok->SetDefault();
    buttons->AddButton(ok);
    // Realize places the added buttons in the platform's usual order, so it has to come after the
    // last AddButton.
    buttons->Realize();
    bottom->Add(buttons, 0, wxALL, 0);
}

// Fills the controls from the working copies. It appends to m_active without clearing it, so a
// second call would list the applied filters twice.
void Filters::setData()
{
    std::vector<FilterOption> options;
    m_stack.getFilters(options);
    for (FilterOption const& option : options)
        appendRow(option);
    switch (m_stack.getMode()) {
    case AppliedFilters::Select:
        m_select->SetValue(true);
        break;
    case AppliedFilters::Highlight:
        m_highlight->SetValue(true);
        break;
    case AppliedFilters::Hide:
        m_hide->SetValue(true);
        break;
    default:
        break;
    }
    // The buttons for active filters are of use only while there is at least one row.
    enableActiveButtons(!options.empty());
    syncAvailableFilters();
    m_active->Layout();
}

// Rebuilds the list from m_library, which restores the match between list index and library index
// after a change. Clearing the list also drops the selection, so the buttons that need one are
// disabled.
void Filters::syncAvailableFilters()
{
    m_available->Clear();
    for (ActivityFilter const& filter : m_library)
        m_available->Append(filter.getName());
    enableLibraryButtons(false);
}

bool Filters::nameIsUnique(wxString const& name) const
{
    for (ActivityFilter const& filter : m_library)
        if (filter.getName() == name)
            return false;
    return true;
}

wxString Filters::uniqueName(wxString const& name) const { return unique_filter_name(m_library, name); }

// Covers only the controls that act on a selected library filter; New Filter and Import work
// without one and stay enabled.
void Filters::enableLibraryButtons(bool enable)
{
    m_availDelete->Enable(enable);
    m_availEdit->Enable(enable);
    m_addActive->Enable(enable);
    m_arrow->Enable(enable);
}

void Filters::enableActiveButtons(bool enable)
{
    m_activeDelete->Enable(enable);
    m_clear->Enable(enable);
    m_moveUp->Enable(enable);
    m_moveDown->Enable(enable);
}

// Adds the row for an option but leaves m_stack alone, so the caller must make sure the stack
// holds the same option at the same index.
FieldListCtrl::Row* Filters::appendRow(FilterOption const& option)
{
    // Read before addRow, since the count is no longer zero afterwards. The first row gets only
    // its name; later rows also get choices.
    bool const top = m_active->rowCount() == 0;
    FieldListCtrl::Row* const row = m_active->addRow();
    row->insertColumnControl(columnFilter, new wxStaticText(row->controlParent(), wxID_ANY, option.filter.getName()));
    if (!top)
        giveChoices(row, option);
    return row;
}

// Adds the two choices to a row that has none and sets them from the option. SetSelection sends no
// event in wxWidgets, so filling them does not run the choice handlers or change m_stack.
void Filters::giveChoices(FieldListCtrl::Row* row, FilterOption const& option)
{
    auto* const from = new wxChoice(row->controlParent(), ID_SAMPLE);
    // The order matters: OnChoiceSampleSelect reads index 0 as all activities and any other as the
    // last filter.
    from->Append(_("All Activities"));
    from->Append(_("Last Filter"));
    from->SetSelection(option.sampleAll ? 0 : 1);
    row->insertColumnControl(columnFrom, from);
    auto* const action = new wxChoice(row->controlParent(), ID_ACTION);
    action->Append(_("Inclusive"));
    action->Append(_("Exclusive"));
    action->Append(_("Invert"));
    action->SetSelection(action_index(option.action));
    row->insertColumnControl(columnAction, action);
}

// Removes only the controls. The option's sampleAll and action are not touched here, so
// giveChoices can show them again if the row leaves the top.
void Filters::takeChoices(FieldListCtrl::Row* row)
{
    row->destroyColumnControl(columnFrom);
    row->destroyColumnControl(columnAction);
}

// Looks in the stack, not the library, and returns the lowest index whose filter has exactly this
// name, or -1 if none has.
int Filters::firstAppliedNamed(wxString const& name) const
{
    std::vector<FilterOption> options;
    m_stack.getFilters(options);
    for (std::size_t index = 0; index < options.size(); ++index)
        if (options[index].filter.getName() == name)
            return static_cast<int>(index);
    return -1;
}

// Removes one option and its row together. The index must be valid in both, so callers check the
// result of firstAppliedNamed first.
void Filters::removeApplied(int index)
{
    m_stack.removeFilter(index);
    m_active->removeRow(m_active->rowIndexId(static_cast<unsigned>(index)));
    // When the top row goes, the one below takes its place and must lose its choices. Removing
    // index 0 of three rows strips the former row 1; removing index 2 leaves the top as it was.
    if (index == 0 && m_active->rowCount() > 0)
        takeChoices(m_active->row(m_active->rowIndexId(0)));
    if (m_active->rowCount() == 0)
        enableActiveButtons(false);
    m_active->Layout();
}

void Filters::OnAvailListSelected(wxCommandEvent&) { enableLibraryButtons(m_available->GetSelection() != wxNOT_FOUND); }

void Filters::OnAvailListDoubleClicked(wxCommandEvent& event) { OnFilterAddActiveClick(event); }

// The editor works on a local filter, so leaving it with anything but OK adds nothing to the
// library.
void Filters::OnFilterAvailNewClick(wxCommandEvent&)
{
    ActivityFilter filter(_("Untitled"), true);
    EditFilterWnd editor(m_view, &filter, this, 10000, _("Create/Modify Filter"), wxDefaultPosition,
                         wxSize(267, 185), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    if (editor.ShowModal() != wxID_OK)
        return;
    // The name is set through the constructor, so a filter with a free name is built anew and the
    // criteria are added one by one. If "Untitled" is already in the library, the new one becomes
    // "Untitled 1".
    ActivityFilter named(uniqueName(filter.getName()), filter.getMatchesAll());
    std::vector<Criteria const*> criteria;
    // The cast selects the const getAllCriteria, the one that fills a vector of pointers to const.
    static_cast<ActivityFilter const&>(filter).getAllCriteria(criteria);
    for (Criteria const* const criterion : criteria)
        named.addCriteria(criterion);
    m_library.push_back(std::move(named));
    syncAvailableFilters();
}

void Filters::OnFilterAvailEditClick(wxCommandEvent& event)
{
    int const selected = m_available->GetSelection();
    // With no usable selection the command acts as New Filter.
    if (selected == wxNOT_FOUND || static_cast<std::size_t>(selected) >= m_library.size()) {
        OnFilterAvailNewClick(event);
        return;
    }
    wxString const oldName = m_library[static_cast<std::size_t>(selected)].getName();
    // Editing a copy leaves the library and the stack unchanged if the editor is cancelled.
    ActivityFilter copy = m_library[static_cast<std::size_t>(selected)];
    EditFilterWnd editor(m_view, &copy, this, 10000, _("Create/Modify Filter"), wxDefaultPosition, wxSize(267, 185),
                         wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    if (editor.ShowModal() != wxID_OK) {
        syncAvailableFilters();
        return;
    }
    // An unchanged name skips this step: the old entry is still in m_library, so uniqueName would
    // find it taken and turn "A" into "A 1". Renaming "A" to an existing "B" gives "B 1".
    if (copy.getName() != oldName) {
        ActivityFilter named(uniqueName(copy.getName()), copy.getMatchesAll());
        std::vector<Criteria const*> criteria;
        static_cast<ActivityFilter const&>(copy).getAllCriteria(criteria);
        for (Criteria const* const criterion : criteria)
            named.addCriteria(criterion);
        copy = std::move(named);
    }
    // The stack holds its own filter, still under the old name, so the search uses that name. The
    // edited filter is then stored in the option and the row's label is updated to match, while
    // the option's sampleAll and action stay as they were.
    int const applied = firstAppliedNamed(oldName);
    if (applied >= 0) {
        std::vector<FilterOption> options;
        m_stack.getFilters(options);
        options[static_cast<std::size_t>(applied)].filter = copy;
        m_stack.setFilters(options);
        FieldListCtrl::Row* const row = m_active->row(m_active->rowIndexId(static_cast<unsigned>(applied)));
        if (auto* const label = wxDynamicCast(row->control(columnFilter), wxStaticText))
            label->SetLabel(copy.getName());
    }
    m_library[static_cast<std::size_t>(selected)] = copy;
    syncAvailableFilters();
}

void Filters::OnFilterAvailDeleteClick(wxCommandEvent&)
{
    int const selected = m_available->GetSelection();
    if (selected == wxNOT_FOUND || static_cast<std::size_t>(selected) >= m_library.size())
        return;
    // Copied before the erase, because the stack is searched by this name after the library entry
    // is gone.
    wxString const name = m_library[static_cast<std::size_t>(selected)].getName();
    m_library.erase(m_library.begin() + selected);
    m_available->Delete(static_cast<unsigned>(selected));
    // The following filter moves into the freed index and is selected, so the buttons can stay
    // enabled. Deleting index 1 of three selects the former index 2; deleting index 2 leaves
    // nothing at that place, and the buttons are disabled.
    if (static_cast<unsigned>(selected) < m_available->GetCount()) {
        m_available->SetSelection(selected);
    } else {
        enableLibraryButtons(false);
    }
    // Deleting a library filter also takes its first match off the active stack.
    int const applied = firstAppliedNamed(name);
    if (applied >= 0)
        removeApplied(applied);
}

void Filters::OnFilterImportClick(wxCommandEvent&)
{
    ImportFiltersWnd importer(m_view->projectManager(), this, 10000, _("Import Filters"), wxDefaultPosition,
                              wxSize(267, 185), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    if (importer.ShowModal() != wxID_OK)
        return;
    std::vector<ActivityFilter> chosen;
    importer.getFilters(chosen);
    // Each filter joins m_library before the next name is chosen, so imported names are also
    // unique among themselves. Two imported filters named "A" become "A" and "A 1" when the
    // library has neither.
    for (ActivityFilter const& filter : chosen) {
        ActivityFilter named(uniqueName(filter.getName()), filter.getMatchesAll());
        std::vector<Criteria const*> criteria;
        filter.getAllCriteria(criteria);
        for (Criteria const* const criterion : criteria)
            named.addCriteria(criterion);
        m_library.push_back(std::move(named));
    }
    syncAvailableFilters();
}

// Also reached by double-clicking the list, so the selection is checked here and not left to the
// disabled button.
void Filters::OnFilterAddActiveClick(wxCommandEvent&)
{
    int const selected = m_available->GetSelection();
    if (selected == wxNOT_FOUND || static_cast<std::size_t>(selected) >= m_library.size()) {
        showMessageBox(_("Please select a filter to add from the Available Filters list"), _("No Filter Selected"),
                       wxOK, this);
        return;
    }
    // A new option starts on all activities with the Include action, which are the first entries
    // of both choices.
    FilterOption const option(m_library[static_cast<std::size_t>(selected)], true, FilterOption::Include);
    m_stack.addFilter(option);
    FieldListCtrl::Row* const row = appendRow(option);
    m_active->setSelection(row->id());
    enableActiveButtons(true);
    m_active->Layout();
}

void Filters::OnFilterActiveDeleteClick(wxCommandEvent&)
{
    if (!m_active->hasSelection()) {
        showMessageBox(_("Please select a filter to remove."), _("No Filter Selected"), wxOK, this);
        return;
    }
    // The index is taken while the row still exists, since the stack is addressed by position and
    // the list by row id.
    unsigned const index = m_active->rowIndex(m_active->selectedId());
    m_stack.removeFilter(static_cast<int>(index));
    m_active->removeSelected();
    // As in removeApplied, a row that becomes the top one gives up its choices.
    if (index == 0 && m_active->rowCount() > 0)
        takeChoices(m_active->row(m_active->rowIndexId(0)));
    if (m_active->rowCount() == 0)
        enableActiveButtons(false);
    m_active->Layout();
}

// Empties the stack and its rows; the filters stay in m_library and can be added again.
void Filters::OnFilterActiveClearClick(wxCommandEvent&)
{
    m_stack.clearFilters();
    m_active->clear();
    enableActiveButtons(false);
}

void Filters::OnFilterActiveMoveupClick(wxCommandEvent&)
{
    if (!m_active->hasSelection()) {
        showMessageBox(_("Please select a filter"), _("No Filter Selected"), wxOK, this);
        return;
    }
    wxString const id = m_active->selectedId();
    unsigned const index = m_active->rowIndex(id);
    // Moving row 1 up swaps it with the top row, so the choices change hands too. With A above B,
    // B loses its choices and A gains them, set from A's option at index 0. This is done before
    // the move, while the indexes still match the options just read.
    if (index == 1) {
        std::vector<FilterOption> options;
        m_stack.getFilters(options);
        takeChoices(m_active->row(id));
        giveChoices(m_active->row(m_active->rowIndexId(0)), options[0]);
    }
    // The row moves only if the stack reports a move, which keeps both in the same order at the
    // ends of the list.
    if (m_stack.moveFilterUp(static_cast<int>(index)))
        m_active->moveRowUp(id);
    m_active->Layout();
}

void Filters::OnFilterActiveMovedownClick(wxCommandEvent&)
{
    if (!m_active->hasSelection()) {
        showMessageBox(_("Please select a filter"), _("No Filter Selected"), wxOK, this);
        return;
    }
    wxString const id = m_active->selectedId();
    unsigned const index = m_active->rowIndex(id);
    std::vector<FilterOption> options;
    m_stack.getFilters(options);
    // Moving the top row down makes row 1 the new top, so that row loses its choices and the moved
    // one gains them from its own option. The size check matters because a single row has no row 1
    // to take them from.
    if (index == 0 && options.size() >= 2) {
        takeChoices(m_active->row(m_active->rowIndexId(1)));
        giveChoices(m_active->row(id), options[0]);
    }
    if (m_stack.moveFilterDown(static_cast<int>(index)))
        m_active->moveRowDown(id);
    m_active->Layout();
}

void Filters::OnFiltersShowSelected(wxCommandEvent&) { m_stack.setMode(AppliedFilters::Show); }

void Filters::OnFiltersHideSelected(wxCommandEvent&) { m_stack.setMode(AppliedFilters::Hide); }

void Filters::OnFiltersHighlightSelected(wxCommandEvent&) { m_stack.setMode(AppliedFilters::Highlight); }

void Filters::OnFiltersSelectSelected(wxCommandEvent&) { m_stack.setMode(AppliedFilters::Select); }

// Finds the row that holds the control which sent the event and returns its position, or -1 if the
// sender is not a control. Callers still check the result against the number of options.
int Filters::rowOfChoice(wxCommandEvent const& event) const
{
    auto* const control = wxDynamicCast(event.GetEventObject(), wxControl);
    if (control == nullptr)
        return -1;
    return static_cast<int>(m_active->rowIndex(m_active->locateControl(control).rowId));
}

void Filters::OnChoiceSampleSelect(wxCommandEvent& event)
{
    int const row = rowOfChoice(event);
    std::vector<FilterOption> options;
    m_stack.getFilters(options);
    if (row < 0 || static_cast<std::size_t>(row) >= options.size())
        return;
    // The options are a local list, so the change takes effect in the dialog's state only once
    // setFilters hands the list back to m_stack.
    options[static_cast<std::size_t>(row)].sampleAll = event.GetSelection() == 0;
    m_stack.setFilters(options);
}

void Filters::OnChoiceSettingsSelect(wxCommandEvent& event)
{
    int const row = rowOfChoice(event);
    std::vector<FilterOption> options;
    m_stack.getFilters(options);
    if (row < 0 || static_cast<std::size_t>(row) >= options.size())
        return;
    // The position is translated through action_of_index, since the FilterOption value need not
    // equal the index in the choice.
    options[static_cast<std::size_t>(row)].action = action_of_index(event.GetSelection());
    m_stack.setFilters(options);
}

// Stores the working copies in the active layout and the project. Without a document or an active
// layout it returns before storing anything, library included.
void Filters::writeBack(wxString const& description)
{
    ProjectDocument* const document = m_view->projectDocument();
    ProjectManager* const project = m_view->projectManager();
    auto const layout = project->getActiveLayout();
    if (document == nullptr || !layout)
        return;
    std::vector<ActivityFilter> stored;
    project->getActivityFilters(stored);
    // Writing back what the project already holds is no change to the document.
    if (filters_state(stored, layout->getAppliedFilters()) == filters_state(m_library, m_stack))
        return;
    layout->setAppliedFilters(m_stack);
    project->setActivityFilters(m_library);
    document->Modify(true);
    ProjectViewUpdateHints hints(0x180C, description);
    // Comes after both stores, so the views are notified when the new filters are in place. The
    // null sender means that no view is left out.
    document->UpdateAllViews(nullptr, &hints);
}

void Filters::OnHelpClick(wxCommandEvent&) { show_manage_help(1020); }

// Skip lets wxDialog's own handler close the window. The working copies are dropped with the
// dialog, but what an earlier Apply stored remains.
void Filters::OnCancelClick(wxCommandEvent& event) { event.Skip(); }

void Filters::OnApplyClick(wxCommandEvent& event)
{
    writeBack(_("applying filters"));
    event.Skip();
}

void Filters::OnOkClick(wxCommandEvent& event)
{
    // The filters are stored before the event is passed on, since the default handling of OK
    // closes the dialog.
    writeBack(_("changing filters"));
    event.Skip();
}
