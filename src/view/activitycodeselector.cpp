/*
 * Shows one row per activity code, with a check box for the code's visibility and a combo for its
 * value, and applies edits to the selected activities and the active layout. setActivityCodes
 * supplies the codes and syncCodes builds or refreshes the rows; setData then reads the selection,
 * and setSelectedCodeValues displays and remembers its values. Edits arrive at enter, which
 * submits a command for changed values and writes visibility to the layout. Rows must exist before
 * setData, since values are put only into combos already there.
 */
#include "view/activitycodeselector.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

#include <boost/optional.hpp>
#include <glog/logging.h>
#include <wx/accel.h>
#include <wx/aui/framemanager.h>
#include <wx/checkbox.h>
#include <wx/cmdproc.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/wrapsizer.h>

#include "commands/multiactivitycodeassigncommand.h"
#include "controls/lowpanescroll.h"
#include "document/projectdocument.h"
#include "layout/codeoptions.h"
#include "layout/layout.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/codeassignments.h"
#include "model/storepoint.h"
#include "view/activityselection.h"
#include "view/panes.h"
#include "view/projectview.h"
#include "view/tablewindows.h"

wxBEGIN_EVENT_TABLE(ActivityCodeSelector, wxScrolledWindow)
    EVT_KEY_DOWN(ActivityCodeSelector::onKeyDown)
    EVT_CLOSE(ActivityCodeSelector::OnClose)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(CodeCombo, wxComboBox)
    EVT_KEY_DOWN(CodeCombo::onKeyDown)
    EVT_COMBOBOX(wxID_ANY, CodeCombo::onComboSelected)
    EVT_TEXT_ENTER(wxID_ANY, CodeCombo::onTextEnter)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(CodeShownCheckBox, wxPanel)
    EVT_KEY_DOWN(CodeShownCheckBox::onKeyDown)
    EVT_CHECKBOX(wxID_ANY, CodeShownCheckBox::onCheckBox)
wxEND_EVENT_TABLE()

namespace {

// Bound to each row's panel under that panel's ID. Skipping the event lets the key go on to
// further handling.
void passOn(wxKeyEvent& event)
{
    event.Skip();
}

} // namespace

// ---- CodeCombo

CodeCombo::CodeCombo(ActivityCodeSelector* selector, ProjectView* view, wxWindow* parent, wxWindowID id,
                     wxString const& value, wxPoint const& pos, wxSize const& size)
    : wxComboBox(parent, id, value, pos, size, 0, nullptr, wxTE_PROCESS_ENTER), m_view(view),
      m_selector(selector)
{
}

CodeCombo::~CodeCombo() = default;

// Escape abandons the view's activity edit and is not skipped, so the combo does not handle it as
// well. Without a view it is an ordinary key.
void CodeCombo::onKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && m_view != nullptr) {
        m_view->editActCancel();
        return;
    }
    event.Skip();
}

void CodeCombo::onComboSelected(wxCommandEvent& event)
{
    // ChangeValue sets the text without sending a text event, so the chosen entry is what GetValue
    // returns when enter reads the combos.
    ChangeValue(event.GetString());
    m_selector->enter(false);
}

// This event arrives only because the constructor passes wxTE_PROCESS_ENTER.
void CodeCombo::onTextEnter(wxCommandEvent&)
{
    m_selector->enter(false);
}

// ---- CodeShownCheckBox

CodeShownCheckBox::CodeShownCheckBox(ActivityCodeSelector* selector, ProjectView* view, wxWindow* parent,
                                     wxWindowID id, wxString const& label, wxPoint const& pos,
                                     wxSize const& size)
    : wxPanel(parent, id, pos, size, wxTAB_TRAVERSAL | wxBORDER_NONE), m_view(view), m_selector(selector)
{
    auto* const sizer = new wxBoxSizer(wxHORIZONTAL);
    // The box itself has no label. The visible text is a separate control, which setTextColor can
    // colour on its own.
    m_check = new wxCheckBox(this, wxID_ANY, wxString());
    m_label = new wxStaticText(this, wxID_ANY, label);
    sizer->Add(m_check, 0, wxALIGN_CENTER_VERTICAL, 0);
    sizer->Add(m_label, 0, wxALIGN_CENTER_VERTICAL, 0);
    SetSizerAndFit(sizer);
    // Mouse events do not travel up to the parent window, so the panel has to listen on the label
    // itself.
    m_label->Bind(wxEVT_LEFT_DOWN, &CodeShownCheckBox::onTextClick, this);
}

CodeShownCheckBox::~CodeShownCheckBox() = default;

// SetValue sends no check box event, so filling a row from the layout does not set off enter.
void CodeShownCheckBox::setShown(bool shown)
{
    m_check->SetValue(shown);
}

bool CodeShownCheckBox::getShown() const
{
    return m_check->GetValue();
}

void CodeShownCheckBox::setTextColor(wxColour const& colour)
{
    m_label->SetForegroundColour(colour);
}

void CodeShownCheckBox::onKeyDown(wxKeyEvent& event)
{
    int const key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        // Not forced: a changed check mark was already applied when it was clicked, so Return only
        // has combo edits left to apply.
        m_selector->enter(false);
        return;
    }
    if (key == WXK_ESCAPE && m_view != nullptr) {
        m_view->editActCancel();
        return;
    }
    event.Skip();
}

void CodeShownCheckBox::onCheckBox(wxCommandEvent&)
{
    // Forced because isModified looks only at the combo texts; a change of visibility alone would
    // otherwise be dropped.
    m_selector->enter(true);
}

void CodeShownCheckBox::onTextClick(wxMouseEvent&)
{
    // Toggling by program sends no event, so enter has to be called here, as onCheckBox does for a
    // click on the box.
    m_check->SetValue(!m_check->GetValue());
    m_selector->enter(true);
}

// ---- CodeCtrl

void CodeCtrl::Create(ActivityCodeSelector* selector, ProjectView* view)
{
    // Creating a row again replaces it. Destroying the outer panel takes the controls inside
    // along, and the pointers to them are all set anew below.
    if (m_panel != nullptr)
        m_panel->Destroy();
    m_panel =
        new wxPanel(selector, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
    // This colour shows as a thin frame around the row, because the inner panel is added with a
    // border of 1 on all sides.
    m_panel->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVEBORDER));
    m_panelSizer = new wxBoxSizer(wxHORIZONTAL);
    m_panel->SetSizer(m_panelSizer);

    m_innerPanel =
        new wxPanel(m_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
    wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    // Stays invalid unless the layout has options for this code, and the IsOk test below then
    // leaves the label in its normal colour.
    wxColour text;
    if (auto const layout = view != nullptr ? view->activeLayout() : nullptr) {
        for (CodeOptions const& options : layout->getCodeOptions()) {
            if (options.code() == m_code) {
                background = options.backgroundColor();
                text = options.fontColor();
                break;
            }
        }
    }
    m_innerPanel->SetBackgroundColour(background);
    m_panelSizer->Add(m_innerPanel, 1, wxEXPAND | wxALL, 1);
    m_innerSizer = new wxBoxSizer(wxHORIZONTAL);
    m_innerPanel->SetSizer(m_innerSizer);

    m_chkShown = new CodeShownCheckBox(selector, view, m_innerPanel, wxID_ANY, m_code, wxDefaultPosition,
                                       wxDefaultSize);
    if (text.IsOk())
        m_chkShown->setTextColor(text);
    // In a pane docked at the top or bottom the check box keeps its natural width and only the
    // combo stretches. Elsewhere, floating or at a side, the two share the spare width equally.
    int proportion = 1;
    if (view != nullptr) {
        // The pane information is not valid when the dock manager does not know this window, hence
        // the IsOk test before the rest is read.
        wxAuiPaneInfo const& pane = view->dockManager().GetPane(selector);
        if (pane.IsOk() && !pane.IsFloating() &&
            (pane.dock_direction == wxAUI_DOCK_TOP || pane.dock_direction == wxAUI_DOCK_BOTTOM))
            proportion = 0;
    }
    m_innerSizer->Add(m_chkShown, proportion, wxALL | wxALIGN_CENTER_VERTICAL, 3);
    m_cmbValues =
        new CodeCombo(selector, view, m_innerPanel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize);
    m_innerSizer->Add(m_cmbValues, 1, wxALL | wxALIGN_CENTER_VERTICAL, 3);
}

// Fills the combo and m_valueTexts with the same entries in the same order, so that an index from
// valueIndex can be used to select in the combo. The two special entries always come last: with
// two values they stand at positions 2 and 3, and with none at 0 and 1.
void CodeCtrl::setValues(std::vector<wxString> const& values)
{
    wxASSERT_MSG(m_cmbValues != nullptr, "Value combobox NULL");
    if (m_cmbValues == nullptr)
        return;
    m_cmbValues->Clear();
    for (wxString const& value : values)
        m_cmbValues->Append(value);
    m_cmbValues->Append(ActivityCode::s_noneString);
    m_cmbValues->Append(ActivityCode::s_unassignedString);
    m_valueTexts = values;
    m_valueTexts.push_back(ActivityCode::s_noneString);
    m_valueTexts.push_back(ActivityCode::s_unassignedString);
}

// Returns the position of the first entry equal to the text, ignoring case, or wxNOT_FOUND. It
// searches the stored copy of the texts and does not ask the combo.
int CodeCtrl::valueIndex(wxString const& text) const
{
    for (std::size_t n = 0; n < m_valueTexts.size(); ++n) {
        if (m_valueTexts[n].IsSameAs(text, false))
            return static_cast<int>(n);
    }
    return wxNOT_FOUND;
}

// Works from the innermost controls outwards: destroying a panel first would take its children
// along and leave the remaining pointers dangling. The result is true only when all four windows
// existed and each agreed to go, so a second call returns false.
bool CodeCtrl::Destroy()
{
    bool ok = true;
    for (wxWindow* window : {static_cast<wxWindow*>(m_cmbValues), static_cast<wxWindow*>(m_chkShown),
                             static_cast<wxWindow*>(m_innerPanel), static_cast<wxWindow*>(m_panel)}) {
        if (window != nullptr)
            ok = window->Destroy() && ok;
        else
            ok = false;
    }
    // Cleared pointers are what the null checks elsewhere rely on to recognise a row without
    // controls.
    m_cmbValues = nullptr;
    m_chkShown = nullptr;
    m_innerPanel = nullptr;
    m_panel = nullptr;
    return ok;
}

// ---- ActivityCodeSelector

ActivityCodeSelector::ActivityCodeSelector(ProjectView* view, wxWindow* parent, wxWindowID id,
                                           wxPoint const& pos, wxSize const& size, long style,
                                           wxString const& name)
    : wxScrolledWindow(parent, id, pos, size, style | wxVSCROLL, name), m_view(view)
{
    m_selectedCodeValues.max_load_factor(1.0f);
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    m_sizer = new wxWrapSizer(wxHORIZONTAL);
    SetSizerAndFit(m_sizer);
    // On a low display the pane may be given less than its rows: each row keeps its height, out of sight
    // until the pane is scrolled to it, instead of being squeezed to a line.
    scrollWhenLow(this);
    // Gives this pane the view's keyboard shortcuts, so they also work while the focus is in here.
    if (m_view != nullptr && m_view->m_accelerators)
        SetAcceleratorTable(*m_view->m_accelerators);
}

ActivityCodeSelector::~ActivityCodeSelector() = default;

// The order list decides which codes get a row and where; a code found only in the values gets
// none.
void ActivityCodeSelector::setActivityCodes(CodeValues const& values, std::vector<wxString> const& order)
{
    m_codeValues = values;
    m_codeOrder = order;
    syncCodes();
}

void ActivityCodeSelector::syncCodes()
{
    // Detaches the rows without deleting their windows. They are added again below, which is how a
    // new code order takes effect while existing controls survive.
    m_sizer->Clear(false);
    // Rows of codes that are gone (deleted or renamed) go with them.
    for (auto it = m_codeCtrls.begin(); it != m_codeCtrls.end();) {
        if (std::find(m_codeOrder.begin(), m_codeOrder.end(), it->first) == m_codeOrder.end()) {
            // The windows must be destroyed before the entry is erased, for the entry holds the
            // pointers to them.
            it->second.Destroy();
            it = m_codeCtrls.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<CodeOptions> options;
    if (auto const layout = m_view != nullptr ? m_view->activeLayout() : nullptr)
        options = layout->getCodeOptions();
    for (wxString const& code : m_codeOrder) {
        auto const values = m_codeValues.find(code);
        std::vector<wxString> const none;
        // A code without listed values still gets a row, whose combo then offers just the two
        // special entries.
        std::vector<wxString> const& list = values != m_codeValues.end() ? values->second : none;
        auto found = m_codeCtrls.find(code);
        if (found == m_codeCtrls.end()) {
            found = m_codeCtrls.emplace(code, CodeCtrl(code)).first;
            found->second.Create(this, m_view);
            // The counter moves on for each new row, so every panel created here has its own ID
            // and its key handler answers to that panel.
            found->second.m_panel->SetId(m_nextKeyId);
            found->second.m_panel->Bind(wxEVT_KEY_DOWN, &passOn, m_nextKeyId);
            ++m_nextKeyId;
            found->second.setValues(list);
            auto const option = std::find_if(options.begin(), options.end(),
                                             [&](CodeOptions const& o) { return o.code() == code; });
            // Visibility is read from the layout only when a row is new; an existing row keeps its
            // check mark. A code without options in the layout starts unchecked.
            found->second.m_chkShown->setShown(option != options.end() && option->isShown());
        } else {
            found->second.setValues(list);
        }
        m_sizer->Add(found->second.m_panel, 1, wxEXPAND | wxALL, 3);
    }
    // The label exists only while there are no codes. It was detached with everything else above,
    // so it must be added again even when it already exists.
    if (m_codeOrder.empty()) {
        if (m_noCodesLabel == nullptr)
            m_noCodesLabel = new wxStaticText(this, wxID_ANY, _("No codes"));
        m_sizer->Add(m_noCodesLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    } else if (m_noCodesLabel != nullptr) {
        m_noCodesLabel->Destroy();
        m_noCodesLabel = nullptr;
    }
    fitScrolledPane(this);
    Layout();
}

// Works out how high the wrapped rows would be at a given width, without laying anything out. At
// width 200, items of 90 by 30, 90 by 40 and 90 by 30 put two in the first line (180) and wrap the
// third: 40 + 30 = 70.
int ActivityCodeSelector::rowsHeightAt(int width)
{
    int height = 0, rowWidth = 0, rowHeight = 0;
    for (wxSizerItem* const item : m_sizer->GetChildren()) {
        if (!item->IsShown())
            continue;
        // Borders included, as the layout counts them.
        wxSize const size = item->CalcMin();
        // The first item of a line is accepted whatever its width, so an item wider than the pane
        // gets a line of its own and no empty line is counted.
        if (rowWidth > 0 && rowWidth + size.GetWidth() > width) {
            height += rowHeight;
            rowWidth = 0;
            rowHeight = 0;
        }
        rowWidth += size.GetWidth();
        rowHeight = std::max(rowHeight, size.GetHeight());
    }
    // The last line is never closed inside the loop and is added here; with no visible items the
    // result is 0.
    return height + rowHeight;
}

// Removes the rows but leaves m_codeValues and m_codeOrder alone, so syncCodes can build them
// again. The sizer is emptied first, so it holds no items for windows that are being destroyed.
void ActivityCodeSelector::clearControls()
{
    m_sizer->Clear(false);
    for (auto& entry : m_codeCtrls)
        entry.second.Destroy();
    m_codeCtrls.clear();
    if (m_noCodesLabel != nullptr) {
        m_noCodesLabel->Destroy();
        m_noCodesLabel = nullptr;
    }
}

// The pointer leads into the map and is good only until syncCodes or clearControls removes the
// row; null means the code has no row.
CodeCtrl const* ActivityCodeSelector::row(wxString const& code) const
{
    auto const found = m_codeCtrls.find(code);
    return found != m_codeCtrls.end() ? &found->second : nullptr;
}

// Three cases end in setSelectedCodeValues: without a selection an empty map makes every combo
// show the unassigned text, one activity shows its own values, and several show what they have in
// common, with an empty text for a code whose values differ.
void ActivityCodeSelector::setData()
{
    CodeTexts values;
    std::shared_ptr<ActivitySelection> const selection =
        m_view != nullptr ? m_view->getActivitySelection() : nullptr;
    // The selection refers to its manager weakly. Locking keeps the manager alive for this method,
    // and one that is already gone is treated like having no selection.
    std::shared_ptr<ActivityManager> const manager = selection ? selection->source().lock() : nullptr;
    if (!selection || !manager || selection->empty()) {
        setSelectedCodeValues(values);
        return;
    }
    if (selection->activityCount() == 1) {
        // The focused activity may be null even though one is selected, in which case the only
        // member is used.
        Activity const* const only =
            selection->getFocused() != nullptr ? selection->getFocused() : *selection->members().begin();
        for (auto const& assigned : manager->getAssignedCodes(only->getId()))
            values.emplace(assigned.first, assigned.second);
        setSelectedCodeValues(values);
        return;
    }
    // Every code any selected activity has is compared across all of them, a missing value counting as a
    // value of its own: a code shows a value only when every selected activity has that value. The answer does
    // not depend on the order the activities are taken in, so they are compared as the selection holds them,
    // by the table's numbers for codes and values: a Select All of a big schedule hands over every activity.
    CodeAssignmentTable const& table = manager->getAllActivityCodeAssignments();
    // Stands in for an activity without assignments. It is static because rowOf returns a
    // reference, which must not lead to a temporary.
    static CodeAssignmentTable::Row const noCodes;
    // The walk hint saves a search of the table's IDs whenever the next member got its row next.
    CodeAssignmentTable::Slot next = 0;
    auto rowOf = [&table, &next](Activity const* activity) -> CodeAssignmentTable::Row const& {
        CodeAssignmentTable::Row const* const row = table.row(activity->getId(), next);
        return row != nullptr ? *row : noCodes;
    };
    // Returns no value when the activity lacks the code, so a missing assignment stays distinct
    // from every value number, 0 included.
    auto valueIn = [](CodeAssignmentTable::Row const& row, CodeAssignmentTable::Slot code) {
        auto const found = std::find_if(row.begin(), row.end(), [code](auto const& pair) { return pair.first == code; });
        return found != row.end() ? boost::optional<CodeAssignmentTable::Slot>(found->second) : boost::none;
    };
    ActivitySelection::Members const& members = selection->members();
    // Compares the codes of the activities from begin to end, which holds at least one.
    auto compare = [&](auto begin, auto end) {
        // The first activity is the yardstick: if every other one agrees with it, they all agree
        // with each other, so one pass is enough.
        CodeAssignmentTable::Row const& first = rowOf(*begin);
        std::map<CodeAssignmentTable::Slot, bool> mixed;
        for (auto const& assigned : first)
            mixed[assigned.first] = false;
        // Once every code of the schedule shows mixed values, no further activity can change what is shown: a
        // big selection of varied activities stops comparing after a few rather than looking up every row.
        std::vector<CodeAssignmentTable::Slot> shown;
        // A code unknown to the table can never be entered in mixed, so counting it would keep
        // allMixed from ever being true.
        for (auto const& code : manager->getActivityCodes()) {
            if (boost::optional<CodeAssignmentTable::Slot> const slot = table.codeSlot(code->getCode()))
                shown.push_back(*slot);
        }
        auto allMixed = [&mixed, &shown] {
            return std::all_of(shown.begin(), shown.end(), [&mixed](CodeAssignmentTable::Slot code) {
                auto const found = mixed.find(code);
                return found != mixed.end() && found->second;
            });
        };
        // The count makes allMixed run when the 16th, 32nd and later such activities after the
        // first are reached, before they are compared.
        std::size_t compared = 0;
        for (auto member = std::next(begin); member != end; ++member) {
            // Checked now and then: the check walks the codes.
            if (++compared % 16 == 0 && allMixed())
                break;
            CodeAssignmentTable::Row const& codes = rowOf(*member);
            // Finds codes whose value differs from the first activity's and codes the first does
            // not have at all. If the first has X = 1 and this one X = 1 and Y = 2, Y becomes
            // mixed and X stays common.
            for (auto const& assigned : codes) {
                boost::optional<CodeAssignmentTable::Slot> const known = valueIn(first, assigned.first);
                if (!known || *known != assigned.second)
                    mixed[assigned.first] = true;
            }
            // The opposite case, which the loop above cannot see: a code the first activity has
            // and this one lacks.
            for (auto const& assigned : first) {
                if (!valueIn(codes, assigned.first))
                    mixed[assigned.first] = true;
            }
        }
        // A code not marked as mixed is certain to be in the first activity's row, since any other
        // was marked when met. That is why the result of valueIn can be dereferenced without a
        // check.
        for (auto const& code : mixed)
            values.emplace(table.codeName(code.first),
                           code.second ? wxString() : table.valueName(*valueIn(first, code.first)));
    };
    // A selection of the whole schedule is walked in the schedule's own order, which the table's rows follow,
    // so that the walk hint finds each row without a search of the IDs.
    if (members.size() == manager->activityCount())
        compare(manager->activitiesBegin(), manager->activitiesEnd());
    else
        compare(members.begin(), members.end());
    setSelectedCodeValues(values);
}

// Treats two kinds of absence differently: a code missing from the map shows the unassigned text,
// while one present with an empty text, meaning mixed values, leaves its combo blank. The calls
// that change the combos send no events, so showing a selection does not lead to enter.
void ActivityCodeSelector::setSelectedCodeValues(CodeTexts const& values)
{
    for (auto& entry : m_codeCtrls) {
        CodeCombo* const combo = entry.second.m_cmbValues;
        if (combo == nullptr)
            continue;
        auto const found = values.find(entry.first);
        wxString const text = found != values.end() ? found->second : ActivityCode::s_unassignedString;
        int const item = !text.empty() ? entry.second.valueIndex(text) : wxNOT_FOUND;
        // A combo showing that value chosen from its list already (any typing or other text unchooses it)
        // is left as it is.
        if (item != wxNOT_FOUND) {
            if (combo->GetSelection() != item)
                combo->SetSelection(item);
        } else {
            combo->ChangeValue(text);
        }
    }
    // Becomes the baseline that isModified measures later edits against.
    m_selectedCodeValues = values;
}

// Blank combos are left out. A code with mixed values is thus not touched when the others are
// applied, and emptying a field counts as no entry rather than as a value.
ActivityCodeSelector::CodeTexts ActivityCodeSelector::getSelectedActivityCodes() const
{
    CodeTexts texts;
    for (auto const& entry : m_codeCtrls) {
        if (entry.second.m_cmbValues == nullptr)
            continue;
        wxString const text = entry.second.m_cmbValues->GetValue();
        if (!text.empty())
            texts.emplace(entry.first, text);
    }
    return texts;
}

bool ActivityCodeSelector::isModified() const
{
    for (auto const& text : getSelectedActivityCodes()) {
        auto const remembered = m_selectedCodeValues.find(text.first);
        // A code that was not remembered, like one with mixed values, is compared as empty, so any
        // text now in its combo counts as a change.
        wxString const before = remembered != m_selectedCodeValues.end() ? remembered->second : wxString();
        if (text.second != before)
            return true;
    }
    return false;
}

// Applies the pane in two independent steps: combo texts go to the selected activities through a
// command, then the check marks go to the active layout. force lets the second step be reached
// when no text has changed.
void ActivityCodeSelector::enter(bool force)
{
    if (!isModified() && !force)
        return;
    if (m_view == nullptr || m_view->projectDocument() == nullptr)
        return;
    m_view->updateFreeze();
    // The destructor pairs updateThaw with the updateFreeze above however the method is left, an
    // exception included.
    struct Thaw {
        ProjectView* view;
        ~Thaw() { view->updateThaw(); }
    } const thaw{m_view};

    CodeTexts const texts = getSelectedActivityCodes();
    std::shared_ptr<ActivitySelection> const selection = m_view->getActivitySelection();
    std::shared_ptr<ActivityManager> const manager = selection ? selection->source().lock() : nullptr;
    if (manager && !texts.empty()) {
        std::vector<Activity const*> const activities = m_view->selectedActivities();
        // Looks at the real assignments of each activity, so no command is submitted when all of
        // them already have the shown values. One difference is enough to stop looking.
        bool differs = false;
        for (Activity const* activity : activities) {
            ActivityManager::CodeValueMap const current = manager->getAssignedCodes(activity->getId());
            for (auto const& text : texts) {
                auto const found = current.find(text.first);
                // A missing assignment is read as the unassigned text, the same text the combo
                // shows for it, so the two compare as equal.
                wxString const value =
                    found != current.end() ? found->second : ActivityCode::s_unassignedString;
                if (value != text.second) {
                    differs = true;
                    break;
                }
            }
            if (differs)
                break;
        }
        if (differs) {
            // Set when a typed value is not yet among the known ones. The two special texts are
            // skipped because setValues adds them to the combo itself and they need not be in
            // m_codeValues.
            bool newValues = false;
            for (auto const& text : texts) {
                if (text.second == ActivityCode::s_unassignedString ||
                    text.second == ActivityCode::s_noneString)
                    continue;
                auto const known = m_codeValues.find(text.first);
                if (known == m_codeValues.end() ||
                    std::find(known->second.begin(), known->second.end(), text.second) == known->second.end())
                    newValues = true;
            }
            // Every text that is not blank goes along, not just the changed ones, and is meant for
            // all selected activities.
            MultiActivityCodeAssignCommand::CodeValues const values(texts.begin(), texts.end());
            // The command processor takes ownership of the command and deletes it; true asks it to
            // keep the command in its history.
            m_view->projectDocument()->GetCommandProcessor()->Submit(
                new MultiActivityCodeAssignCommand(activities, values, m_view), true);
            if (newValues)
                m_view->syncActivityEditorCodes(false);
            // The selection cannot be null here, because the manager tested above was obtained
            // through it.
            m_view->scrollToActivity(selection->getFocused(), false);
        }
    }

    // This step does not depend on the selection, so visibility can be changed with no activity
    // selected. It writes to the layout directly, not through the command processor.
    auto const layout = m_view->activeLayout();
    if (layout && !m_codeCtrls.empty()) {
        std::vector<CodeOptions> options = layout->getCodeOptions();
        bool changed = false;
        for (auto const& entry : m_codeCtrls) {
            if (entry.second.m_chkShown == nullptr)
                continue;
            bool const shown = entry.second.m_chkShown->getShown();
            for (CodeOptions& option : options) {
                if (option.code() == entry.first) {
                    // The old state has to be compared before setShown overwrites it. Codes the
                    // layout has no options for are passed over.
                    changed = changed || option.isShown() != shown;
                    option.setShown(shown);
                }
            }
        }
        // Without this test each entry of a value would mark the layout as modified and refresh
        // all views.
        if (changed) {
            layout->setCodeOptions(options);
            layout->setModified(true);
            m_view->updateAllViews(UH_SCROLL_TO_SELECTION | UH_REFRESH_ALL | UH_REORGANIZE,
                                   "changing activity code visibility");
        }
    }

    // Focus returns to the table only when it was in a code combo, so a user working through the
    // check boxes stays there. With nothing focused the cast gives null and nothing happens.
    wxWindow* const focus = wxWindow::FindFocus();
    if (dynamic_cast<CodeCombo*>(focus) != nullptr && m_view->m_listView != nullptr)
        m_view->m_listView->SetFocus();
}

void ActivityCodeSelector::onKeyDown(wxKeyEvent& event)
{
    event.Skip();
}

void ActivityCodeSelector::OnClose(wxCloseEvent& event)
{
    // Refusing is allowed only when the event says so. The pane is then toggled through the view,
    // so the window itself is not destroyed by the close request.
    if (event.CanVeto())
        event.Veto();
    if (m_view != nullptr)
        m_view->toggleDockPane(pane_code_selector);
}
