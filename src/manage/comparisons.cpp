/*
 * Edits which storepoints are shown beside the active one, with their order, colours and display
 * names. The dialog works on m_working, a copy of the layout's comparisons, and keeps three things
 * in step: entry i of m_working belongs to row i of the list, and m_available holds the project's
 * storepoints not in it, in the order of the choice box. Colours go into the copy as soon as they
 * are picked, while names stay in the text boxes until OK. OK writes the copy into the layout and
 * refreshes the views; Cancel drops it.
 */
#include "manage/comparisons.h"

#include <algorithm>
#include <stdexcept>

#include <glog/logging.h>
#include <wx/brush.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/colorbutton.h"
#include "controls/fieldlistctrl.h"
#include "columns/identitycolumns.h"
#include "document/dialogcreation.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/updatehints.h"
#include "manage/managehelp.h"
#include "model/storepoint.h"
#include "style/bardrawinginfo.h"
#include "style/bitmapmanager.h"
#include "view/projectview.h"

namespace {

// Keys under which addRow files a row's controls and OnOkClick finds the name box again. They stay
// untranslated; the headings are translated on their own in CreateControls.
wxString const kActiveColumn = "Active";
wxString const kColorColumn = "Color";
wxString const kDisplayNameColumn = "Display Name";
wxString const kStorepointColumn = "Storepoint";

} // namespace

wxColour default_comparison_colour(LayoutData const& layout)
{
    // Used when the layout has no bar of that name or the bar has no usable brush.
    wxColour const fallback(174, 250, 0);
    for (auto const& bar : layout.bars()) {
        if (bar->getName() != "Bar Activity")
            continue;
        wxBrush const* const brush = bar->getCenterBarInfo().getBarBrush();
        return brush != nullptr && brush->IsOk() ? brush->GetColour() : fallback;
    }
    LOG(WARNING) << "Layout '" << layout.name().utf8_string()
                 << "' has no bar 'Bar Activity'; comparisons take the default bar colour";
    return fallback;
}

std::deque<ComparedStorepoint> comparisons_cleared(std::deque<ComparedStorepoint> const& comparisons,
                                                   std::shared_ptr<Storepoint> const& active,
                                                   wxColour const& colour)
{
    if (!active)
        return {};
    // The active entry is kept as it stands, with its own colour and name: from A, B and C with B
    // active, B alone remains.
    for (ComparedStorepoint const& entry : comparisons) {
        if (entry.storepoint == active)
            return {entry};
    }
    // A damaged file can leave the active storepoint without its entry; the layout needs one.
    LOG(WARNING) << "The active storepoint '" << active->name().utf8_string()
                 << "' had no comparison entry; giving it one";
    return {ComparedStorepoint(active, colour, active->name())};
}

wxIMPLEMENT_DYNAMIC_CLASS(ComparisonWnd, wxDialog);

// The colour buttons are made at run time, one to a row, so a range of ids leads them to one
// handler.
wxBEGIN_EVENT_TABLE(ComparisonWnd, wxDialog)
    EVT_BUTTON(ID_ADD, ComparisonWnd::OnAddClick)
    EVT_BUTTON(ID_MOVE_UP, ComparisonWnd::OnMoveUpClick)
    EVT_BUTTON(ID_MOVE_DOWN, ComparisonWnd::OnMoveDownClick)
    EVT_BUTTON(ID_REMOVE, ComparisonWnd::OnRemoveClick)
    EVT_BUTTON(ID_CLEAR, ComparisonWnd::OnClearClick)
    EVT_BUTTON(wxID_OK, ComparisonWnd::OnOkClick)
    EVT_BUTTON(wxID_HELP, ComparisonWnd::OnHelpClick)
    EVT_COMMAND(ID_LIST, qvkEVT_COMMAND_FIELDLIST_ROW_SELECTED, ComparisonWnd::OnShownSelected)
    EVT_COMMAND_RANGE(ID_FIRST_COLOR, ID_LAST_COLOR, wxEVT_BUTTON, ComparisonWnd::OnColorClick)
wxEND_EVENT_TABLE()

ComparisonWnd::ComparisonWnd() = default;

ComparisonWnd::ComparisonWnd(ProjectView* view, wxWindow* parent, wxWindowID id, wxString const& caption,
                             wxPoint const& pos, wxSize const& size, long style)
    : m_view(view)
{
    // m_working and the default colour have to be set before Create, which builds the rows from
    // them.
    if (auto const active = layout()) {
        m_working = active->getComparisons();
        m_defaultColour = default_comparison_colour(*active);
    } else {
        m_defaultColour = wxColour(174, 250, 0);
    }
    Create(parent, id, caption, pos, size, style);
}

std::shared_ptr<LayoutData> ComparisonWnd::layout() const
{
    // Looked up on each call rather than stored, so the answer follows the project's current
    // layout; it is null without a view, a project or an active layout.
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    return project != nullptr ? project->getActiveLayout() : nullptr;
}

std::shared_ptr<Storepoint> ComparisonWnd::activeStorepoint() const
{
    auto const active = layout();
    return active ? active->getActiveStorepoint() : nullptr;
}

bool ComparisonWnd::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                           wxSize const& size, long style)
{
    if (!createDialog(this, parent, id, caption, pos, size, style, true, [this] { CreateControls(); },
                      "ComparisonWnd"))
        return false;
    syncAvailableStorepoints();
    for (ComparedStorepoint const& comparison : m_working)
        addRow(comparison);
    updateButtons(selectedIndex());
    auto const active = layout();
    auto const& matcher = active ? active->comparisonMatcher() : nullptr;
    // Index 1 is the ID choice; a missing matcher or one with another label shows as UUID.
    m_match->SetSelection(matcher && wxString(matcher->defaultLabel()) == "ID" ? 1 : 0);
    return true;
}

void ComparisonWnd::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    auto* const chooser = new wxBoxSizer(wxHORIZONTAL);
    m_choice = new wxChoice(this, ID_CHOICE);
    chooser->Add(m_choice, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_add = new wxButton(this, ID_ADD, _("Add"));
    chooser->Add(m_add, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(chooser, 0, wxGROW | wxALL, 0);

    auto* const middle = new wxBoxSizer(wxHORIZONTAL);
    m_list = new FieldListCtrl(this, ID_LIST, wxDefaultPosition, wxSize(380, 160), wxSIMPLE_BORDER);
    m_list->setColumns({
        {kActiveColumn, _("Active"), false, 1, 1, -2},
        {kColorColumn, _("Color"), false, 1, 1, -2},
        {kDisplayNameColumn, _("Display Name"), false, 1, 1, -2},
        {kStorepointColumn, _("Storepoint"), true, 0, 1, -1},
    });
    middle->Add(m_list, 1, wxGROW | wxALL, 5);
    auto* const buttons = new wxBoxSizer(wxVERTICAL);
    m_moveUp = new wxButton(this, ID_MOVE_UP, _("Move Up"));
    buttons->Add(m_moveUp, 0, wxGROW | wxALL, 5);
    m_moveDown = new wxButton(this, ID_MOVE_DOWN, _("Move Down"));
    buttons->Add(m_moveDown, 0, wxGROW | wxALL, 5);
    m_remove = new wxButton(this, ID_REMOVE, _("Remove"));
    buttons->Add(m_remove, 0, wxGROW | wxALL, 5);
    buttons->AddStretchSpacer();
    m_clear = new wxButton(this, ID_CLEAR, _("Clear"));
    buttons->Add(m_clear, 0, wxGROW | wxALL, 5);
    middle->Add(buttons, 0, wxGROW | wxALL, 0);
    top->Add(middle, 1, wxGROW | wxALL, 0);

    // OnOkClick and Create go by the position in this array, so a new order here needs changes
    // there.
    wxString const choices[] = {_("&UUID"), _("&ID")};
    m_match = new wxRadioBox(this, ID_MATCH, _("Match activities by"), wxDefaultPosition, wxDefaultSize, 2,
                             choices, 1, wxRA_SPECIFY_ROWS);
    m_match->SetSelection(0);
    top->Add(m_match, 0, wxGROW | wxALL, 5);

    auto* const tip = new wxBoxSizer(wxHORIZONTAL);
    wxBitmap const& information = theBitmapManager.getBitmap("dialog_information_png");
    tip->Add(new wxStaticBitmap(this, wxID_STATIC, information.IsOk() ? information : wxBitmap(16, 16)), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    tip->Add(new wxStaticText(this, wxID_STATIC,
                              _("Tip: Only the Active storepoint is modifiable.  Inactive storepoints are "
                                "read-only.")),
             1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(tip, 0, wxGROW | wxALL, 0);
    top->Add(new wxStaticLine(this, ID_LINE), 0, wxGROW | wxALL, 5);

    auto* const row = new wxStdDialogButtonSizer;
    row->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    row->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    row->AddButton(new wxButton(this, wxID_HELP, _("&Help")));
    row->Realize();
    top->Add(row, 0, wxGROW | wxALL, 5);
    SetSizer(top);
}

void ComparisonWnd::syncAvailableStorepoints()
{
    // The list and the choice box are cleared and refilled together, because OnAddClick uses the
    // selected position as an index into m_available.
    m_available.clear();
    m_choice->Clear();
    ProjectManager* const project = m_view != nullptr ? m_view->projectManager() : nullptr;
    if (project != nullptr) {
        for (auto const& storepoint : project->storepoints()) {
            // Storepoints are matched by identity, not by name, so two with the same name stay
            // apart.
            bool const compared =
                std::any_of(m_working.begin(), m_working.end(),
                            [&](ComparedStorepoint const& entry) { return entry.storepoint == storepoint; });
            if (!compared)
                m_available.push_back(storepoint);
        }
    }
    // Equal creation times keep the project's order, so the choice reads the same every time.
    std::stable_sort(m_available.begin(), m_available.end(),
                     [](auto const& a, auto const& b) { return a->creationTime() < b->creationTime(); });
    for (auto const& storepoint : m_available)
        m_choice->Append(storepoint->name());
    m_choice->Enable(!m_available.empty());
    m_add->Enable(!m_available.empty());
}

wxString ComparisonWnd::addRow(ComparedStorepoint const& comparison)
{
    FieldListCtrl::Row* const row = m_list->addRow();
    wxWindow* const parent = row->controlParent();
    // The first test keeps an entry without a storepoint from matching when there is no active one
    // either: two null pointers compare equal.
    bool const active = comparison.storepoint && comparison.storepoint == activeStorepoint();
    row->insertColumnControl(kActiveColumn, new wxStaticText(parent, wxID_ANY, active ? _("Active") : wxString()));
    // The active row shows the layout's default bar colour instead of the entry's own, and its
    // button is disabled, so that colour cannot be changed here.
    auto* const colour = new ColorButton(parent, getFreeButtonId(), active ? m_defaultColour : comparison.colour,
                                         wxDefaultPosition, wxSize(35, 20), wxBU_AUTODRAW, wxDefaultValidator,
                                         "button");
    colour->SetBackgroundColour(*wxWHITE);
    colour->Enable(!active);
    row->insertColumnControl(kColorColumn, colour);
    row->insertColumnControl(kDisplayNameColumn,
                             new wxTextCtrl(parent, ID_DISPLAY_NAME, comparison.listName, wxDefaultPosition,
                                            wxDefaultSize, 0, wxDefaultValidator, "text"));
    row->insertColumnControl(kStorepointColumn,
                             new wxStaticText(parent, wxID_ANY,
                                              comparison.storepoint ? comparison.storepoint->name() : wxString()));
    return row->id();
}

int ComparisonWnd::getFreeButtonId()
{
    // Two rows may not share an id, since OnColorClick finds the clicked button by it; the search
    // starts after the id given out last.
    ++m_buttonId;
    while (FindWindow(m_buttonId) != nullptr) {
        if (m_buttonId >= ID_LAST_COLOR)
            m_buttonId = ID_FIRST_COLOR;
        ++m_buttonId;
    }
    return m_buttonId;
}

int ComparisonWnd::selectedIndex() const
{
    // The result doubles as an index into m_working; -1 means that no row is selected.
    return m_list->hasSelection() ? static_cast<int>(m_list->rowIndex(m_list->selectedId())) : -1;
}

void ComparisonWnd::disableRowButtons()
{
    m_moveUp->Disable();
    m_moveDown->Disable();
    m_remove->Disable();
    m_clear->Enable(m_working.size() > 1);
}

void ComparisonWnd::updateButtons(int row)
{
    // Starts with the row buttons off, so a negative row needs no more work. With three entries,
    // row 0 can move down only, row 1 both ways and row 2 up only; the active storepoint can move
    // but not be removed.
    disableRowButtons();
    if (row < 0)
        return;
    int const count = static_cast<int>(m_working.size());
    m_moveUp->Enable(row > 0);
    m_moveDown->Enable(row < count - 1);
    m_remove->Enable(row < count && m_working[row].storepoint != activeStorepoint());
}

void ComparisonWnd::OnAddClick(wxCommandEvent&)
{
    // GetSelection gives -1 when nothing is chosen, which must not reach the index below.
    int const chosen = m_choice->GetSelection();
    if (m_available.empty() || chosen < 0 || chosen >= static_cast<int>(m_available.size()))
        return;
    std::shared_ptr<Storepoint> const storepoint = m_available[chosen];
    m_working.emplace_back(storepoint, m_defaultColour, storepoint->name());
    m_list->setSelection(addRow(m_working.back()));
    // Runs after the entry has joined m_working, so that the storepoint leaves the choice box.
    syncAvailableStorepoints();
    updateButtons(static_cast<int>(m_working.size()) - 1);
}

void ComparisonWnd::OnMoveUpClick(wxCommandEvent&)
{
    int const i = selectedIndex();
    if (i <= 0)
        return;
    // Entry and row change places together. A name typed but not yet stored travels with its row,
    // so OnOkClick still reads it into the right entry.
    std::swap(m_working[i], m_working[i - 1]);
    m_list->moveRowUp(m_list->selectedId());
    updateButtons(i - 1);
}

void ComparisonWnd::OnMoveDownClick(wxCommandEvent&)
{
    int const i = selectedIndex();
    if (i < 0 || i >= static_cast<int>(m_working.size()) - 1)
        return;
    std::swap(m_working[i], m_working[i + 1]);
    m_list->moveRowDown(m_list->selectedId());
    updateButtons(i + 1);
}

void ComparisonWnd::OnRemoveClick(wxCommandEvent&)
{
    int const i = selectedIndex();
    // The test for the active storepoint repeats what updateButtons does with the button, so the
    // active entry stays even if a click arrives.
    if (i < 0 || i >= static_cast<int>(m_working.size()) || m_working[i].storepoint == activeStorepoint())
        return;
    m_working.erase(m_working.begin() + i);
    m_list->removeSelected();
    syncAvailableStorepoints();
    // Asks the list anew, as the old index may now stand for another row or for none.
    if (selectedIndex() >= 0)
        updateButtons(selectedIndex());
    else
        disableRowButtons();
}

void ComparisonWnd::OnClearClick(wxCommandEvent&)
{
    // The row is built again from the remaining entry, so the list and m_working both end with at
    // most one.
    m_working = comparisons_cleared(m_working, activeStorepoint(), m_defaultColour);
    m_list->clear();
    if (!m_working.empty())
        m_list->setSelection(addRow(m_working.front()));
    syncAvailableStorepoints();
    updateButtons(m_working.empty() ? -1 : 0);
}

void ComparisonWnd::OnColorClick(wxCommandEvent& event)
{
    event.Skip();
    auto* const button = dynamic_cast<ColorButton*>(FindWindow(event.GetId()));
    if (button == nullptr || !button->showColorDialog())
        return;
    try {
        // The row is found from the button itself, not from the selection, so the colour reaches
        // the entry whose button was clicked, whichever row is selected.
        unsigned const i = m_list->rowIndex(m_list->locateControl(button).rowId);
        if (i < m_working.size())
            m_working[i].colour = button->m_color;
    } catch (std::runtime_error const& error) {
        LOG(ERROR) << "Colour button outside the comparison rows: " << error.what();
    }
    button->Refresh();
}

void ComparisonWnd::OnOkClick(wxCommandEvent& event)
{
    // The names have been left in the text boxes until now; row i supplies the name of entry i.
    for (std::size_t i = 0; i < m_working.size(); ++i) {
        FieldListCtrl::Row* const row = m_list->row(m_list->rowIndexId(static_cast<unsigned>(i)));
        if (auto* const text = dynamic_cast<wxTextCtrl*>(row->control(kDisplayNameColumn)))
            m_working[i].listName = text->GetValue();
    }
    if (auto const active = layout()) {
        active->setComparisons(m_working, nullptr);
        // Takes no arguments and works on the layout, so the new comparisons must be in place
        // first.
        active->syncComparisonBars();
        switch (m_match->GetSelection()) {
        case 0:
            active->setComparisonMatcher(std::make_shared<UuidColumn>());
            break;
        case 1:
            active->setComparisonMatcher(std::make_shared<IdColumn>());
            break;
        default:
            break;
        }
        // m_view cannot be null here, since layout returns a layout only with a view.
        if (ProjectDocument* const document = m_view->projectDocument()) {
            // The null sender below means that no view is left out; the hint lives on the stack,
            // for the length of the call.
            ProjectViewUpdateHints update(0x180C, "changing comparisons");
            document->UpdateAllViews(nullptr, &update);
        }
    }
    event.Skip();
}

void ComparisonWnd::OnHelpClick(wxCommandEvent&)
{
    show_manage_help(HelpSection);
}

// The event's integer is taken as the row index; a negative one turns the row buttons off.
void ComparisonWnd::OnShownSelected(wxCommandEvent& event) { updateButtons(event.GetInt()); }
