/*
 * Lets the user edit a project's activity codes and their values in a two-level tree and applies
 * the result as one command. The constructor loads the names from the edited storepoint, and the
 * tree is filled with rows that carry their loaded names as client data. Adding, renaming, moving,
 * deleting, spell checking and importing then work on the tree, while deletions of loaded rows are
 * also noted in two lists. On OK the tree and those lists are checked, turned into change sets and
 * submitted to the view's command processor; Cancel leaves the project's codes as they were.
 */
#include "editing/codelibrary.h"

#include <glog/logging.h>
#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/filedlg.h>
#include <wx/icon.h>
#include <wx/imaglist.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>

#include "document/dialogcreation.h"
#include "document/messagebox.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "document/shell.h"
#include "editing/editingview.h"
#include "editing/spellcheckdialog.h"
#include "editing/spellcheckrun.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "style/bitmapmanager.h"

// clang-format off
wxBEGIN_EVENT_TABLE(CodeLibrary, wxDialog)
    EVT_BUTTON(CodeLibrary::ID_ADD_CODE, CodeLibrary::OnAddCodeClick)
    EVT_BUTTON(CodeLibrary::ID_ADD_VALUE, CodeLibrary::OnAddValueClick)
    EVT_BUTTON(CodeLibrary::ID_EDIT, CodeLibrary::OnEditClick)
    EVT_BUTTON(CodeLibrary::ID_DELETE, CodeLibrary::OnDeleteClick)
    EVT_BUTTON(CodeLibrary::ID_MOVE_UP, CodeLibrary::OnMoveUpClick)
    EVT_BUTTON(CodeLibrary::ID_MOVE_DOWN, CodeLibrary::OnMoveDownClick)
    EVT_BUTTON(CodeLibrary::ID_SPELL_CHECK, CodeLibrary::OnSpellCheckClick)
    EVT_BUTTON(CodeLibrary::ID_IMPORT, CodeLibrary::OnImportClick)
    EVT_BUTTON(wxID_OK, CodeLibrary::OnOkClick)
    EVT_BUTTON(wxID_HELP, CodeLibrary::OnHelpClick)
    EVT_TREELIST_SELECTION_CHANGED(CodeLibrary::ID_TREE, CodeLibrary::onTreeSelectionChange)
wxEND_EVENT_TABLE()
    // clang-format on

    namespace
{

    // Indexes into the image list that CreateControls builds, so both must keep the same order:
    // the first two pictures are for code rows, the third for value rows.
    constexpr int kCodeClosed = 0;
    constexpr int kCodeOpen = 1;
    constexpr int kValue = 2;

    wxString activitiesText(unsigned long count)
    {
        return wxString::Format("%lu activities", count);
    }

} // namespace

// The names are loaded before Create because CreateControls fills the tree from them. Without a
// view or an edited storepoint the lists stay empty and the dialog starts with an empty tree.
CodeLibrary::CodeLibrary(EditingView* view, wxWindow* parent, int id, wxString const& caption,
                         wxPoint const& pos, wxSize const& size, long style)
    : m_view(view)
{
    Storepoint const* const storepoint = view != nullptr ? view->editedStorepoint() : nullptr;
    if (storepoint != nullptr) {
        ActivityManager::CodeOrdering values;
        storepoint->activityManager()->getActivityCodes(m_loadedCodes, values);
        for (auto const& [code, names] : values)
            m_loadedValues[code] = names;
    }
    Create(parent, id, caption, pos, size, style);
}

CodeLibrary::~CodeLibrary() = default;

bool CodeLibrary::Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos,
                         wxSize const& size, long style)
{
    return createDialog(this, parent, id, caption, pos, size, style, true, [this] { CreateControls(); });
}

// Filling the tree and setting the button states come last, since they use the tree and the button
// members assigned above them.
void CodeLibrary::CreateControls()
{
    int const one = ConvertDialogToPixels(wxSize(1, 0)).x;
    int const three = ConvertDialogToPixels(wxSize(3, 0)).x;
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* const main = new wxBoxSizer(wxHORIZONTAL);
    top->Add(main, 1, wxEXPAND);
    m_tree = new wxTreeListCtrl(this, ID_TREE, wxDefaultPosition, ConvertDialogToPixels(wxSize(217, 215)),
                                wxTL_SINGLE);
    m_tree->AppendColumn(_("Name"), 200, wxALIGN_LEFT, wxCOL_RESIZABLE);
    m_tree->AppendColumn(_("Used By"), 80, wxALIGN_LEFT, wxCOL_RESIZABLE);
    auto* const images = new wxImageList(16, 16);
    for (char const* name : {"folder_open_table_png", "folder_open_table_png", "table_insert_row_png"}) {
        wxBitmap const& picture = theBitmapManager.getBitmap(name);
        // A blank picture takes the place of one that cannot be loaded. Leaving it out would shift
        // the indexes of the pictures after it.
        images->Add(picture.IsOk() ? picture : wxBitmap(16, 16));
    }
    // AssignImageList, unlike SetImageList, makes the tree the owner of the list, so it is not
    // deleted here.
    m_tree->AssignImageList(images);
    main->Add(m_tree, 1, wxEXPAND | wxALL, three);

    auto* const buttons = new wxBoxSizer(wxVERTICAL);
    main->Add(buttons, 0, wxEXPAND | wxALL, one);
    // Places the buttons from top to bottom in the order of the calls. The results for Spell Check
    // and Import are not kept, because their state does not follow the selection.
    auto const button = [&](int buttonId, wxString const& label, int border) {
        auto* const made = new wxButton(this, buttonId, label);
        buttons->Add(made, 0, wxEXPAND | wxALL, border);
        return made;
    };
    m_addCode = button(ID_ADD_CODE, _("Add Code"), one);
    m_addValue = button(ID_ADD_VALUE, _("Add Value"), one);
    buttons->Add(4, 4);
    m_edit = button(ID_EDIT, _("Edit"), three);
    buttons->Add(4, 4);
    m_delete = button(ID_DELETE, _("Delete"), one);
    buttons->Add(4, 4);
    m_moveUp = button(ID_MOVE_UP, _("Move Up"), one);
    m_moveDown = button(ID_MOVE_DOWN, _("Move Down"), one);
    buttons->AddStretchSpacer(1);
    button(ID_SPELL_CHECK, _("Spell Check"), one);
    button(ID_IMPORT, _("Import..."), one);

    auto* const tip = new wxBoxSizer(wxHORIZONTAL);
    top->Add(tip, 0, wxEXPAND | wxALL, three);
    wxBitmap const& information = theBitmapManager.getBitmap("dialog_information_png");
    tip->Add(new wxStaticBitmap(this, wxID_STATIC, information.IsOk() ? information : wxBitmap(22, 22),
                                wxDefaultPosition, ConvertDialogToPixels(wxSize(22, 22))),
             0, wxALIGN_CENTER_VERTICAL | wxALL, three);
    auto* const text =
        new wxStaticText(this, wxID_STATIC,
                         _("Tip: The Activity Code display order for the current layout can be "
                           "changed in the Format Organization window"));
    // Without wrapping, the tip would ask for the width of its whole text on one line and widen
    // the dialog.
    text->Wrap(ConvertDialogToPixels(wxSize(250, 0)).x);
    tip->Add(text, 1, wxALIGN_CENTER_VERTICAL | wxALL, three);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxEXPAND | wxLEFT | wxRIGHT, three);

    auto* const standard = new wxStdDialogButtonSizer;
    standard->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    standard->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    standard->AddButton(new wxButton(this, wxID_HELP, _("&Help")));
    standard->Realize();
    top->Add(standard, 0, wxEXPAND | wxALL, three);

    // Bound to the inner window because that one has the keyboard focus, and key events do not
    // travel up to the parent as command events do.
    m_tree->GetView()->Bind(wxEVT_KEY_DOWN, &CodeLibrary::onTreeKeyDown, this);
    fillTreeWithCodes();
    updateButtonStates();
}

// Rebuilds the tree from the loaded names, not from the user's edits, and counts the use of each
// value anew. The counts are kept in m_usage, so that rows added later can show them without
// asking the activity manager again.
void CodeLibrary::fillTreeWithCodes()
{
    m_tree->DeleteAllItems();
    m_usage.clear();
    Storepoint const* const storepoint = m_view != nullptr ? m_view->editedStorepoint() : nullptr;
    ActivityManager const* const manager =
        storepoint != nullptr ? storepoint->activityManager().get() : nullptr;
    for (wxString const& code : m_loadedCodes) {
        // The client data keeps the name as it was loaded, while the row's text may be edited.
        // Comparing the two shows a rename; a row without data is one added in this dialog. The
        // tree owns the data and deletes it with the row.
        wxTreeListItem const row = m_tree->AppendItem(m_tree->GetRootItem(), code, kCodeClosed, kCodeOpen,
                                                      new CodeValueTreeItemData(code, ""));
        m_tree->SetItemText(row, 1, wxString());
        for (wxString const& value : m_loadedValues[code]) {
            unsigned long const count =
                manager != nullptr ? manager->getMatchingCodedActivities(std::make_pair(code, value)).size()
                                   : 0;
            m_usage[std::make_pair(code, value)] = count;
            wxTreeListItem const child =
                m_tree->AppendItem(row, value, kValue, kValue, new CodeValueTreeItemData(code, value));
            m_tree->SetItemText(child, 1, activitiesText(count));
        }
        m_tree->Expand(row);
    }
}

// ---- The tree

CodeValueTreeItemData const* CodeLibrary::dataOf(wxTreeListItem const& item) const
{
    // Gives null for a row added or imported in this dialog, as such rows get no client data;
    // callers must test for it.
    return dynamic_cast<CodeValueTreeItemData const*>(m_tree->GetItemData(item));
}

// Codes are the direct children of the hidden root, values lie one level deeper. The validity test
// must come first, since the tree may not be asked for the parent of an invalid item.
bool CodeLibrary::isCodeRow(wxTreeListItem const& item) const
{
    return item.IsOk() && m_tree->GetItemParent(item) == m_tree->GetRootItem();
}

// Answers a separate list in display order, direct children only, so a caller can change row texts
// while it goes through the list.
std::vector<wxTreeListItem> CodeLibrary::children(wxTreeListItem const& parent) const
{
    std::vector<wxTreeListItem> items;
    for (wxTreeListItem item = m_tree->GetFirstChild(parent); item.IsOk();
         item = m_tree->GetNextSibling(item))
        items.push_back(item);
    return items;
}

// The tree control only steps forward, so this walks the siblings from the first one. Among A, B
// and C, the answer for C is B; for A it is an invalid item, because nothing has been passed yet.
wxTreeListItem CodeLibrary::previousSibling(wxTreeListItem const& item) const
{
    wxTreeListItem previous;
    for (wxTreeListItem const& sibling : children(m_tree->GetItemParent(item))) {
        if (sibling == item)
            return previous;
        previous = sibling;
    }
    return wxTreeListItem();
}

// Looks the count up under the names as loaded. A pair the project did not hold gives 0, while a
// loaded value that was deleted and then imported again shows its count once more.
wxString CodeLibrary::usageText(wxString const& code, wxString const& value) const
{
    auto const found = m_usage.find(std::make_pair(code, value));
    return activitiesText(found != m_usage.end() ? found->second : 0);
}

// Takes the lowest free number among the names now shown: with "New Code 1" and "New Code 3" in
// the tree the answer is "New Code 2". The loop ends because the tree holds a finite number of
// rows.
wxString CodeLibrary::findUniqueCodeName() const
{
    for (int n = 1;; ++n) {
        wxString const name = wxString::Format(_("New Code %d"), n);
        if (!isExistingCode(name))
            return name;
    }
}

// Names need to differ only within one code, so two codes can each have a "New Value 1".
wxString CodeLibrary::findUniqueValueName(wxTreeListItem const& code) const
{
    std::vector<wxTreeListItem> const values = children(code);
    for (int n = 1;; ++n) {
        wxString const name = wxString::Format(_("New Value %d"), n);
        bool const taken = std::any_of(values.begin(), values.end(), [&](wxTreeListItem const& value) {
            return m_tree->GetItemText(value) == name;
        });
        if (!taken)
            return name;
    }
}

bool CodeLibrary::isExistingCode(wxString const& code) const
{
    return findCodeId(code).IsOk();
}

// The search goes on after a code of that name without the value, because editing can leave two
// code rows with the same name for a while.
bool CodeLibrary::isExistingCodeValue(wxString const& code, wxString const& value) const
{
    for (wxTreeListItem const& row : children(m_tree->GetRootItem())) {
        if (m_tree->GetItemText(row) != code)
            continue;
        for (wxTreeListItem const& child : children(row)) {
            if (m_tree->GetItemText(child) == value)
                return true;
        }
    }
    return false;
}

// Compares the names shown now, not the loaded ones: a renamed code is found under its new name
// only. The first match from the top wins.
wxTreeListItem CodeLibrary::findCodeId(wxString const& code) const
{
    for (wxTreeListItem const& row : children(m_tree->GetRootItem())) {
        if (m_tree->GetItemText(row) == code)
            return row;
    }
    return wxTreeListItem();
}

wxTreeListItem CodeLibrary::findCodeValueId(wxString const& code, wxString const& value) const
{
    for (wxTreeListItem const& row : children(m_tree->GetRootItem())) {
        if (m_tree->GetItemText(row) != code)
            continue;
        for (wxTreeListItem const& child : children(row)) {
            if (m_tree->GetItemText(child) == value)
                return child;
        }
    }
    return wxTreeListItem();
}

// Has to run after each change to the selection or to the order of rows. Only values can be moved,
// and only within their code: of the values A, B and C, A can go down, C can go up and B both
// ways.
void CodeLibrary::updateButtonStates()
{
    wxTreeListItem const selected = m_tree->GetSelection();
    bool const any = selected.IsOk();
    m_addValue->Enable(any);
    m_edit->Enable(any);
    m_delete->Enable(any);
    bool const value = any && !isCodeRow(selected);
    m_moveUp->Enable(value && previousSibling(selected).IsOk());
    m_moveDown->Enable(value && m_tree->GetNextSibling(selected).IsOk());
}

void CodeLibrary::onTreeSelectionChange(wxTreeListEvent&)
{
    updateButtonStates();
}

// ---- Editing the tree

void CodeLibrary::OnAddCodeClick(wxCommandEvent&)
{
    // The new code goes directly below the selected code, or below the code that owns the selected
    // value; with nothing selected it goes to the end. It gets no client data, which marks it as
    // new when the changes are worked out.
    wxTreeListItem const selected = m_tree->GetSelection();
    wxTreeListItem const root = m_tree->GetRootItem();
    wxString const name = findUniqueCodeName();
    wxTreeListItem added;
    if (selected.IsOk()) {
        wxTreeListItem const code = isCodeRow(selected) ? selected : m_tree->GetItemParent(selected);
        added = m_tree->InsertItem(root, code, name, kCodeClosed, kCodeOpen);
    } else {
        added = m_tree->AppendItem(root, name, kCodeClosed, kCodeOpen);
    }
    m_tree->SetItemText(added, 1, wxString());
    m_tree->Select(added);
    updateButtonStates();
}

// With a code selected, the value is added as its last one; with a value selected, it is inserted
// right below that value under the same code.
void CodeLibrary::OnAddValueClick(wxCommandEvent&)
{
    wxTreeListItem const selected = m_tree->GetSelection();
    if (!selected.IsOk())
        return;
    wxTreeListItem added;
    if (isCodeRow(selected)) {
        wxString const name = findUniqueValueName(selected);
        added = m_tree->AppendItem(selected, name, kValue, kValue);
        m_tree->SetItemText(added, 1, usageText(m_tree->GetItemText(selected), name));
        m_tree->Expand(selected);
    } else {
        wxTreeListItem const code = m_tree->GetItemParent(selected);
        added = m_tree->InsertItem(code, selected, findUniqueValueName(code), kValue, kValue);
        m_tree->SetItemText(added, 1, activitiesText(0));
    }
    m_tree->Select(added);
    updateButtonStates();
}

// Changes only the text shown. The client data keeps the loaded name, so the rename can still be
// recognised on OK, and an empty or duplicate name is not turned away at this point.
void CodeLibrary::OnEditClick(wxCommandEvent&)
{
    wxTreeListItem const selected = m_tree->GetSelection();
    if (!selected.IsOk())
        return;
    wxTextEntryDialog ask(this, _("Name"),
                          isCodeRow(selected) ? _("Edit Activity Code") : _("Edit Activity Code Value"),
                          m_tree->GetItemText(selected), wxOK | wxCANCEL | wxCENTRE);
    if (ask.ShowModal() == wxID_OK)
        m_tree->SetItemText(selected, 0, ask.GetValue());
}

void CodeLibrary::OnDeleteClick(wxCommandEvent&)
{
    doOnDelete();
}

void CodeLibrary::onTreeKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_DELETE)
        doOnDelete();
    // Passes every key on, Delete included, so that the tree's own keyboard handling still gets
    // it.
    event.Skip();
}

// The order matters: the neighbour is found while the row is still in place, and the loaded names
// are noted before DeleteItem frees the client data that holds them.
void CodeLibrary::doOnDelete()
{
    wxTreeListItem const selected = m_tree->GetSelection();
    if (!selected.IsOk())
        return;
    // The selection moves to the row below, else to the one above: deleting B from A, B, C selects
    // C, and deleting C selects B. When the last sibling goes, nothing stays selected.
    wxTreeListItem next = m_tree->GetNextSibling(selected);
    if (!next.IsOk())
        next = previousSibling(selected);
    if (next.IsOk())
        m_tree->Select(next);
    else
        m_tree->Unselect(selected);
    // Only rows that came from the project are noted, and under their loaded names even when they
    // were renamed here. A row added in this dialog simply disappears.
    if (CodeValueTreeItemData const* const data = dataOf(selected)) {
        if (isCodeRow(selected)) {
            // The values still under a deleted code are noted with it. Those deleted earlier are
            // already in the list and no longer in the tree, so none is noted twice.
            for (wxTreeListItem const& child : children(selected)) {
                if (CodeValueTreeItemData const* const value = dataOf(child))
                    m_deletedValues[data->code()].push_back(value->value());
            }
            m_deletedCodes.push_back(data->code());
        } else {
            // Filed under the loaded name of the code, so the entry still fits when the code
            // itself was renamed in the tree.
            m_deletedValues[data->code()].push_back(data->value());
        }
    }
    m_tree->DeleteItem(selected);
    updateButtonStates();
}

void CodeLibrary::OnMoveUpClick(wxCommandEvent&)
{
    move(true);
}

void CodeLibrary::OnMoveDownClick(wxCommandEvent&)
{
    move(false);
}

// The tree control has no call to move a row, so the value is deleted and inserted again at its
// new place with its texts, data and selection restored.
void CodeLibrary::move(bool up)
{
    wxTreeListItem const selected = m_tree->GetSelection();
    if (!selected.IsOk() || isCodeRow(selected))
        return;
    wxTreeListItem const code = m_tree->GetItemParent(selected);
    wxTreeListItem after;
    if (up) {
        wxTreeListItem const above = previousSibling(selected);
        if (!above.IsOk())
            return;
        // Rows are inserted after another row, so moving up means going after the one two places
        // above. In A, B, C, moving C up puts it after A; moving B up finds no such row, and
        // wxTLI_FIRST puts it at the top.
        after = previousSibling(above);
    } else {
        after = m_tree->GetNextSibling(selected);
        if (!after.IsOk())
            return;
    }
    wxString const name = m_tree->GetItemText(selected, 0);
    wxString const usedBy = m_tree->GetItemText(selected, 1);
    CodeValueTreeItemData const* const data = dataOf(selected);
    // Copied because DeleteItem destroys the original. Without the copy, a moved value would lose
    // its loaded name and look like a new one. A value added in this dialog has no data and stays
    // that way.
    wxClientData* const copy = data != nullptr ? new CodeValueTreeItemData(*data) : nullptr;
    m_tree->Unselect(selected);
    m_tree->DeleteItem(selected);
    wxTreeListItem const moved =
        m_tree->InsertItem(code, after.IsOk() ? after : wxTLI_FIRST, name, kValue, kValue, copy);
    m_tree->SetItemText(moved, 1, usedBy);
    m_tree->Select(moved);
    updateButtonStates();
}

// ---- Spell check and import

void CodeLibrary::OnSpellCheckClick(wxCommandEvent&)
{
    ApplicationShell* const shell = applicationShell();
    // The engine is asked for only once the shell reports it ready; without a shell, or before
    // that, the pointer is null.
    wxSpellCheckEngineInterface* const engine =
        shell != nullptr && shell->spellCheckerReady() ? shell->spellCheckEngine() : nullptr;
    if (report_spelling_engine_missing(engine, this) || m_view == nullptr)
        return;
    engine->SetSpellCheckUserInterface(
        new SpellCheckDialog(this, engine, m_view, false, 10000, _("Spell Checker"), wxDefaultPosition,
                             wxSize(267, 154), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER));
    // Held by reference, because the flag belongs to the view that the spelling dialog is given as
    // well, and it must be read afresh after each word. It is cleared first, so that an earlier
    // cancelled run does not stop this one at once.
    bool& cancelled = m_view->spellCheckCancelled();
    cancelled = false;
    for (wxTreeListItem const& code : children(m_tree->GetRootItem())) {
        // The result is written only after the flag has been tested, so the name at which the user
        // cancels keeps its text. Corrections made before that stay in the tree.
        wxString const checked = engine->CheckSpelling(m_tree->GetItemText(code));
        if (cancelled)
            break;
        m_tree->SetItemText(code, 0, checked);
        m_tree->Expand(code);
        for (wxTreeListItem const& value : children(code)) {
            wxString const name = m_tree->GetItemText(value);
            wxString const corrected = engine->CheckSpelling(name);
            if (cancelled)
                break;
            if (corrected != name)
                m_tree->SetItemText(value, 0, corrected);
        }
        // The break above leaves only the loop over the values; this one ends the loop over the
        // codes.
        if (cancelled)
            break;
    }
    // Reached after a cancelled run too, so the engine does not keep the dialog made for this run
    // as its user interface.
    engine->SetSpellCheckUserInterface(nullptr);
    if (!cancelled)
        showMessageBox(_("Spelling check finished."), _("Message"), wxOK | wxCENTRE, this);
}

void CodeLibrary::OnImportClick(wxCommandEvent&)
{
    wxFileDialog choose(this, _("Choose a file"), wxEmptyString, wxEmptyString,
                        _("Quorval files (*.qvx)|*.qvx"), wxFD_OPEN);
    if (choose.ShowModal() != wxID_OK)
        return;
    importFrom(choose.GetPath());
}

// Merges the codes and values of another project's active storepoint into the tree by name; rows
// already there are kept and none is removed. The other project is read into a manager of its own,
// which is gone before the tree is changed. Answers false when the file could not be read.
bool CodeLibrary::importFrom(wxString const& path)
{
    std::vector<wxString> codes;
    ActivityManager::CodeOrdering values;
    bool read = false;
    {
        // The enclosing block destroys the progress window before an error message can appear.
        wxProgressDialog progress(_("Loading Project"), _("Loading ..."), 11, this,
                                  wxPD_APP_MODAL | wxPD_AUTO_HIDE);
        progress.SetSize(250, -1);
        int step = 0;
        try {
            ProjectManager other;
            read = other.serializer().deserialize(
                path,
                [&](std::string const& text) {
                    ++step;
                    // The file may report more steps than the window's range of 11, and a value
                    // above the maximum is not allowed: a 14th step is shown as 11.
                    progress.Update(std::min(step, 11), wxString::FromUTF8(text));
                },
                ProjectSerializer::IdToUuid());
            // A file that was read but has no active layout or storepoint leaves both lists empty.
            // It still counts as a success, and the tree stays as it is.
            std::shared_ptr<LayoutData> const layout = read ? other.getActiveLayout() : nullptr;
            if (layout && layout->getActiveStorepoint())
                layout->getActiveStorepoint()->activityManager()->getActivityCodes(codes, values);
        } catch (std::exception const& e) {
            // An exception ends up as the same message as an unreadable file and does not leave
            // the event handler; only the log holds its text.
            LOG(ERROR) << "Code library import of '" << path.utf8_string() << "' failed: " << e.what();
            read = false;
        } catch (...) {
            LOG(ERROR) << "Code library import of '" << path.utf8_string() << "' failed";
            read = false;
        }
    }
    // Leaves before the first change to the tree, so a failed import has no partial result, even
    // when some names had been collected.
    if (!read) {
        showMessageBox(_("The file could not be opened for importing"), _("Import Error"),
                       wxOK | wxICON_ERROR, this);
        return false;
    }
    for (wxString const& code : codes) {
        // Matched by the name shown now, so importing a name the user has just typed adds to that
        // row. A code not found is appended without client data and so counts as new.
        wxTreeListItem row = findCodeId(code);
        if (!row.IsOk())
            row = m_tree->AppendItem(m_tree->GetRootItem(), code, kCodeClosed, kCodeOpen);
        m_tree->SetItemText(row, 1, wxString());
        m_tree->SetItemImage(row, kCodeClosed, kCodeOpen);
        for (wxString const& value : values[code]) {
            wxTreeListItem child;
            // Looking for the value first keeps a second import of the same file from adding its
            // values again.
            for (wxTreeListItem const& existing : children(row)) {
                if (m_tree->GetItemText(existing) == value) {
                    child = existing;
                    break;
                }
            }
            if (!child.IsOk())
                child = m_tree->AppendItem(row, value, kValue, kValue);
            m_tree->SetItemText(child, 1, usageText(code, value));
        }
    }
    return true;
}

// ---- The change sets and OK

CodeLibraryRows CodeLibrary::rows() const
{
    // Copies the tree into plain rows for the check and for the change sets, in display order,
    // which carries the order of the values. A code loaded as "Area" and retyped as "Zone" gives
    // "Area" in loaded and "Zone" in shown; a row added here leaves loaded at its default.
    CodeLibraryRows result;
    for (wxTreeListItem const& code : children(m_tree->GetRootItem())) {
        CodeLibraryCodeRow row;
        if (CodeValueTreeItemData const* const data = dataOf(code))
            row.loaded = data->code();
        row.shown = m_tree->GetItemText(code, 0);
        row.usedBy = m_tree->GetItemText(code, 1);
        for (wxTreeListItem const& value : children(code)) {
            CodeLibraryValueRow child;
            if (CodeValueTreeItemData const* const data = dataOf(value))
                child.loaded = data->value();
            child.shown = m_tree->GetItemText(value, 0);
            child.usedBy = m_tree->GetItemText(value, 1);
            row.values.push_back(child);
        }
        result.push_back(row);
    }
    return result;
}

// This and the getters below work the changes out anew from the tree on each call, so their
// answers fit together only while the tree is not edited in between.
ActivityCodesManipCommand::NameMap CodeLibrary::getRenamedCodes() const
{
    return code_library_changes(rows(), m_deletedCodes, m_deletedValues).renamedCodes;
}

ActivityCodesManipCommand::ValueRenames CodeLibrary::getRenamedValues() const
{
    return code_library_changes(rows(), m_deletedCodes, m_deletedValues).renamedValues;
}

ActivityCodesManipCommand::Names CodeLibrary::getNewCodes() const
{
    return code_library_changes(rows(), m_deletedCodes, m_deletedValues).newCodes;
}

ActivityCodesManipCommand::NamesByCode CodeLibrary::getNewValues() const
{
    return code_library_changes(rows(), m_deletedCodes, m_deletedValues).newValues;
}

ActivityCodesManipCommand::NamesByCode CodeLibrary::getCodeValueOrdering() const
{
    return code_library_changes(rows(), m_deletedCodes, m_deletedValues).valueOrdering;
}

ActivityCodesManipCommand::Descriptions CodeLibrary::getCodeDescriptions() const
{
    return code_library_changes(rows(), m_deletedCodes, m_deletedValues).codeDescriptions;
}

ActivityCodesManipCommand::ValueDescriptions CodeLibrary::getValueDescriptions() const
{
    return code_library_changes(rows(), m_deletedCodes, m_deletedValues).valueDescriptions;
}

// One copy of the tree serves both the check and the changes, so what is submitted is exactly what
// was checked. A problem is shown and the dialog stays open with all edits in place.
void CodeLibrary::OnOkClick(wxCommandEvent& event)
{
    CodeLibraryRows const tree = rows();
    wxString const problem = code_library_problem(tree);
    if (!problem.empty()) {
        showMessageBox(problem, _("Code Library"), wxOK | wxICON_WARNING, this);
        return;
    }
    if (m_view != nullptr) {
        CodeLibraryChanges const changes = code_library_changes(tree, m_deletedCodes, m_deletedValues);
        // One command carries all the changes, so a single undo takes them back together; the true
        // asks the processor to keep it in its history. The processor takes ownership of the
        // command.
        m_view->editingCommandProcessor()->Submit(
            new ActivityCodesManipCommand(m_view->editingContext(), changes.renamedCodes,
                                          changes.renamedValues, changes.deletedCodes, changes.deletedValues,
                                          changes.newCodes, changes.newValues, changes.codeDescriptions,
                                          changes.valueDescriptions, changes.valueOrdering),
            true);
    }
    // Lets the base class close the dialog with wxID_OK, which happens only after the command has
    // been submitted.
    event.Skip();
}

void CodeLibrary::OnHelpClick(wxCommandEvent&)
{
    if (ApplicationShell* const shell = applicationShell())
        shell->displayHelpSection(1018);
}

wxBitmap CodeLibrary::GetBitmapResource(wxString const& name)
{
    return theBitmapManager.getBitmap(name);
}

wxIcon CodeLibrary::GetIconResource(wxString const&)
{
    return wxNullIcon;
}
