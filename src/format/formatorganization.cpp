/*
 * Keeps an editable copy of the layout's code levels, shows it as a list with one row of controls
 * per level, and writes the result back. The constructor copies the levels, Create builds the
 * controls, syncCodes lines the copy up with the storepoint's codes, and setListControl then makes
 * the rows. From there on, row position and index in m_levels must stay equal, as the row handlers
 * find their level by the position of the control that sent the event. onOK compares the copy with
 * the layout and submits a moved order as a command.
 */
#include "format/formatorganization.h"

#include <stdexcept>

#include <glog/logging.h>
#include <wx/checkbox.h>
#include <wx/cmdproc.h>
#include <wx/fontdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "controls/colorbutton.h"
#include "controls/fieldlistctrl.h"
#include "controls/fontbutton.h"
#include "commands/activitycodesreordercommand.h"
#include "commands/commandcontext.h"
#include "format/formathost.h"
#include "layout/layout.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "style/fonts.h"

wxIMPLEMENT_DYNAMIC_CLASS(FormatOrganization, wxPanel);

// The table covers just the two fixed buttons; the row controls get their handlers through Bind in
// setListControl, as their ids are handed out at run time.
wxBEGIN_EVENT_TABLE(FormatOrganization, wxPanel)
    EVT_BUTTON(ID_UP, FormatOrganization::OnFodBtnupClick)
    EVT_BUTTON(ID_DOWN, FormatOrganization::OnFodBtndownClick)
wxEND_EVENT_TABLE()

namespace {

// Two null pointers count as equal and one null as different; otherwise the fonts are compared by
// value, so two pointers to like fonts do not read as a change.
bool sameFont(wxFont const* a, wxFont const* b)
{
    return a == b || (a && b && *a == *b);
}

// The same levels in another sequence count as different. A property that becomes editable on this
// page has to be compared here as well, or onOK would miss its change.
bool sameLevels(std::vector<CodeOptions> const& a, std::vector<CodeOptions> const& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].code() != b[i].code() || a[i].isShown() != b[i].isShown() ||
            a[i].backgroundColor() != b[i].backgroundColor() || a[i].fontColor() != b[i].fontColor() ||
            !sameFont(a[i].font(), b[i].font()))
            return false;
    }
    return true;
}

// Null when the layout has no storepoint or the storepoint has no manager. The raw pointer does
// not extend the manager's life, so it is for use within the call.
ActivityManager const* activeManager(LayoutData const& layout)
{
    Storepoint const* storepoint = layout.SP();
    return storepoint ? storepoint->activityManager().get() : nullptr;
}

} // namespace

// Matches by name, position by position, and takes each old level at most once. With levels A, B,
// C and codes C, A, D the result is C, A and a new D; B is not carried over. The result has as
// many entries as codes, in their order. levels comes in by value, so the caller's vector is
// untouched unless it is moved in.
std::vector<CodeOptions> order_code_levels(std::vector<CodeOptions> levels, std::vector<wxString> const& codes,
                                           std::vector<std::weak_ptr<ActivityCode>> const& links)
{
    std::vector<OrganizationColors> const& pool = LayoutData::organizationColors();
    // Marks levels already handed out. With codes A, A and two levels A, the second code gets the
    // second level; with a single level A it gets a new one.
    std::vector<bool> taken(levels.size(), false);
    std::vector<CodeOptions> ordered;
    ordered.reserve(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        std::size_t found = levels.size();
        for (std::size_t j = 0; j < levels.size() && found == levels.size(); ++j)
            if (!taken[j] && levels[j].code() == codes[i])
                found = j;
        if (found != levels.size()) {
            taken[found] = true;
            ordered.push_back(levels[found]);
            continue;
        }
        CodeOptions level;
        level.setLink(i < links.size() ? links[i] : std::weak_ptr<ActivityCode>());
        // The remainder wraps the position around the pool: with 6 pairs, code position 8 takes
        // pair 2. The check for an empty pool also keeps the remainder from dividing by zero.
        if (!pool.empty()) {
            level.setBackgroundColor(pool[i % pool.size()].bandColour);
            level.setFontColor(pool[i % pool.size()].textColour);
        }
        level.setFont(wxTheFontList->FindOrCreateFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                                                      wxFONTWEIGHT_BOLD, false, ARIAL_FACE_NAME));
        level.setShown(true);
        ordered.push_back(level);
    }
    return ordered;
}

FormatOrganization::FormatOrganization(FormatHost* view, wxWindow* parent, wxWindowID id, wxPoint const& pos,
                                       wxSize const& size, long style)
    : m_view(view)
{
    // The levels have to be copied before Create, because CreateControls calls syncCodes, which
    // reorders them.
    if (m_view)
        if (std::shared_ptr<LayoutData> const layout = m_view->formatLayout())
            m_levels = layout->getCodeOptions();
    Create(parent, id, pos, size, style);
}

bool FormatOrganization::Create(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size,
                                long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    wxPanel::Create(parent, id, pos, size, style, "panel");
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void FormatOrganization::CreateControls()
{
    int const border = ConvertDialogToPixels(wxSize(3, 0)).x;
    auto* page = new wxBoxSizer(wxVERTICAL);
    SetSizer(page);

    auto* organization = new wxStaticBoxSizer(wxVERTICAL, this, _("Organization"));
    page->Add(organization, 1, wxEXPAND | wxALL, border);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    organization->Add(row, 1, wxEXPAND);
    m_list = new FieldListCtrl(organization->GetStaticBox(), ID_LIST, wxDefaultPosition,
                               ConvertDialogToPixels(wxSize(67, 62)), wxBORDER_THEME);
    row->Add(m_list, 1, wxEXPAND | wxALL, border);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    row->Add(buttons, 0);
    buttons->Add(new wxButton(organization->GetStaticBox(), ID_UP, _("Up"), wxDefaultPosition, wxDefaultSize,
                              wxBU_EXACTFIT),
                 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);
    buttons->Add(new wxButton(organization->GetStaticBox(), ID_DOWN, _("Down"), wxDefaultPosition,
                              wxDefaultSize, wxBU_EXACTFIT),
                 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);

    auto* network = new wxStaticBoxSizer(wxVERTICAL, this, _("Network Diagram Code Visibility"));
    page->Add(network, 0, wxEXPAND | wxALL, border);
    m_labels = new wxCheckBox(network->GetStaticBox(), ID_LABELS, _("Labels"));
    m_outlines = new wxCheckBox(network->GetStaticBox(), ID_OUTLINES, _("Outlines"));
    m_backgrounds = new wxCheckBox(network->GetStaticBox(), ID_BACKGROUNDS, _("Backgrounds"));
    for (wxCheckBox* box : {m_labels, m_outlines, m_backgrounds}) {
        box->SetValue(false);
        network->Add(box, 0, wxALL, border);
    }

    // syncCodes settles m_levels before setListControl makes a row for each entry; in the other
    // order the rows would not match the levels.
    syncCodes();
    setListControl();
    if (std::shared_ptr<LayoutData> const layout = m_view ? m_view->formatLayout() : nullptr) {
        m_labels->SetValue(layout->networkLabelsVisible);
        m_outlines->SetValue(layout->networkOutlinesVisible);
        m_backgrounds->SetValue(layout->networkBackgroundsVisible);
    }
}

// Without a layout, storepoint or manager the levels stay as copied. Otherwise m_levels is moved
// into order_code_levels and replaced by its result, so the settings of a level whose code still
// exists are kept.
bool FormatOrganization::syncCodes()
{
    std::shared_ptr<LayoutData> const layout = m_view ? m_view->formatLayout() : nullptr;
    ActivityManager const* manager = layout ? activeManager(*layout) : nullptr;
    if (!manager)
        return true;
    std::vector<wxString> names;
    std::vector<std::weak_ptr<ActivityCode>> links;
    for (auto const& code : manager->getActivityCodes()) {
        names.push_back(code->getCode());
        links.push_back(code);
    }
    m_levels = order_code_levels(std::move(m_levels), names, links);
    return true;
}

bool FormatOrganization::setListControl()
{
    using Column = FieldListCtrl::ColumnDefinition;
    m_list->setColumns({Column{"Code", "Code", true, 0, 1, -1}, Column{"Font Face", "Font", true, 2, 1, -1},
                        Column{"Font", "", false, 1, 1, -1}, Column{"Color", "Color", false, 1, 1, -1},
                        Column{"Shown", "Shown", false, 1, 1, 50}});
    for (CodeOptions const& level : m_levels) {
        // Rows are known by position: two codes of one name still get a row each.
        FieldListCtrl::Row* row = m_list->addRow();
        wxWindow* parent = row->controlParent();
        row->insertColumnControl("Code", new wxStaticText(parent, wxID_ANY, level.code()));
        auto* face = new wxStaticText(parent, wxID_ANY, level.font() ? level.font()->GetFaceName() : wxString());
        if (level.font()) {
            wxFont shown = face->GetFont();
            shown.SetFaceName(level.font()->GetFaceName());
            face->SetFont(shown);
        }
        row->insertColumnControl("Font Face", face);
        // Takes three ids a row, counting from ID_FIRST_ROW_CONTROL: the first row has 15000 for
        // the font, 15001 for the colour and 15002 for the check box, and the second starts at
        // 15003.
        int const id = m_nextControlId;
        m_nextControlId += 3;
        auto* font = new FontButton(parent, id, wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW,
                                    wxDefaultValidator, "button");
        row->insertColumnControl("Font", font);
        auto* colour = new ColorButton(parent, id + 1, level.backgroundColor(), wxDefaultPosition, wxSize(40, 22),
                                       wxBU_AUTODRAW, wxDefaultValidator, "button");
        row->insertColumnControl("Color", colour);
        auto* shown = new wxCheckBox(parent, id + 2, " ");
        shown->SetValue(level.isShown());
        row->insertColumnControl("Shown", shown);
        Bind(wxEVT_BUTTON, &FormatOrganization::onFontClick, this, id);
        Bind(wxEVT_BUTTON, &FormatOrganization::onColorClick, this, id + 1);
        Bind(wxEVT_CHECKBOX, &FormatOrganization::onShowClick, this, id + 2);
    }
    m_list->Layout();
    return true;
}

// Asks the list which row holds the control now rather than deriving it from the id, which would
// be wrong after a move. An object that is no wxControl, a runtime_error from the list or an index
// beyond m_levels gives -1, which the handlers treat as nothing to do.
int FormatOrganization::levelOfControl(wxObject* object) const
{
    auto* control = wxDynamicCast(object, wxControl);
    if (!control)
        return -1;
    try {
        FieldListCtrl::Position const position = m_list->locateControl(control);
        int const index = static_cast<int>(m_list->rowIndex(position.rowId));
        return index < static_cast<int>(m_levels.size()) ? index : -1;
    } catch (std::runtime_error const&) {
        return -1;
    }
}

// Swaps two neighbours in m_levels and moves the list's row the same way, which keeps both in
// step. From row 2, step -1 swaps entries 2 and 1; from row 0 the target is -1 and nothing
// happens, so m_reordered is not set either.
void FormatOrganization::moveSelected(int step)
{
    if (!m_list->hasSelection())
        return;
    wxString const id = m_list->selectedId();
    int const at = static_cast<int>(m_list->rowIndex(id));
    int const to = at + step;
    if (to < 0 || to >= static_cast<int>(m_levels.size()))
        return;
    std::swap(m_levels[at], m_levels[to]);
    m_reordered = true;
    if (step < 0)
        m_list->moveRowUp(id);
    else
        m_list->moveRowDown(id);
}

void FormatOrganization::OnFodBtnupClick(wxCommandEvent&)
{
    moveSelected(-1);
}

void FormatOrganization::OnFodBtndownClick(wxCommandEvent&)
{
    moveSelected(+1);
}

void FormatOrganization::onShowClick(wxCommandEvent& event)
{
    int const level = levelOfControl(event.GetEventObject());
    if (level >= 0)
        m_levels[level].setShown(event.IsChecked());
}

void FormatOrganization::onColorClick(wxCommandEvent& event)
{
    int const level = levelOfControl(event.GetEventObject());
    auto* button = wxDynamicCast(event.GetEventObject(), ColorButton);
    if (level < 0 || !button)
        return;
    button->showColorDialog();
    m_levels[level].setBackgroundColor(button->m_color);
}

void FormatOrganization::onFontClick(wxCommandEvent& event)
{
    int const level = levelOfControl(event.GetEventObject());
    if (level < 0)
        return;
    CodeOptions& options = m_levels[level];
    wxFontData data;
    if (options.font())
        data.SetInitialFont(*options.font());
    data.SetColour(options.fontColor());
    wxFontDialog dialog(this, data);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxFont const chosen = dialog.GetFontData().GetChosenFont();
    // setFont takes a pointer, so the font comes from wxTheFontList, which owns it; chosen itself
    // is gone when the handler returns.
    options.setFont(wxTheFontList->FindOrCreateFont(chosen.GetPointSize(), chosen.GetFamily(), chosen.GetStyle(),
                                                    chosen.GetWeight(), chosen.GetUnderlined(),
                                                    chosen.GetFaceName()));
    options.setFontColor(dialog.GetFontData().GetColour());
    // Maps the level's index back to a row id to reach the static text. By this point font and
    // colour are already stored, so a missing label costs only the display and is logged.
    FieldListCtrl::Row* row = m_list->row(m_list->rowIndexId(level));
    auto* face = row ? wxDynamicCast(row->control("Font Face"), wxStaticText) : nullptr;
    if (!face) {
        LOG(ERROR) << "Could not find font face static text control";
        return;
    }
    face->SetLabel(chosen.GetFaceName());
}

// The layout's levels and flags are written first, then the order is submitted, and the code pane
// is synced last, once both steps are done.
void FormatOrganization::onOK()
{
    std::shared_ptr<LayoutData> const layout = m_view ? m_view->formatLayout() : nullptr;
    if (!layout)
        return;
    bool changed = false;
    if (!sameLevels(layout->getCodeOptions(), m_levels)) {
        layout->setCodeOptions(m_levels);
        changed = true;
    }
    bool const labels = m_labels->GetValue();
    bool const outlines = m_outlines->GetValue();
    bool const backgrounds = m_backgrounds->GetValue();
    if (layout->networkLabelsVisible != labels || layout->networkOutlinesVisible != outlines ||
        layout->networkBackgroundsVisible != backgrounds) {
        layout->networkLabelsVisible = labels;
        layout->networkOutlinesVisible = outlines;
        layout->networkBackgroundsVisible = backgrounds;
        changed = true;
    }
    if (changed) {
        layout->setModified(true);
        m_view->formatContext()->modify(true);
    }
    // The code order is the storepoint's, saved with the project: one step the user can undo.
    if (m_reordered) {
        std::vector<wxString> order;
        for (CodeOptions const& level : m_levels)
            order.push_back(level.code());
        // The processor owns the command from here on, so nothing deletes it here.
        if (wxCommandProcessor* processor = m_view->formatCommandProcessor())
            processor->Submit(new ActivityCodesReorderCommand(m_view->formatContext(), order));
    }
    // The code pane's boxes show the grouping levels; left as they were, the pane's next Enter or value pick
    // would write the old levels back over the ones just set.
    if (CommandContext* const context = m_view->formatContext())
        context->syncActivityEditorCodes(true);
}
