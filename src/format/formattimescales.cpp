/*
 * Edits a working copy of the layout's timescale through a preview and three tier tabs, and stores
 * it back only if a tier differs. The constructor fills the copy before calling Create, because
 * CreateControls hands its shared pointer to the preview and then loads the tabs from it through
 * setTimescale. OnClose compares the copy with the layout through same_tiers and, on a difference,
 * replaces the layout's timescale and updates the views. Tiers are addressed by index and units by
 * their position in kTimescaleUnits.
 */
#include "format/formattimescales.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fontpicker.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "controls/colorbutton.h"
#include "commands/commandcontext.h"
#include "document/updatehints.h"
#include "format/formathost.h"
#include "format/timescaletier.h"
#include "layout/layout.h"
#include "visualizer/timescale.h"

wxIMPLEMENT_CLASS(FormatTimescalesDlg, wxPanel);

// Must keep the order of the words appended in CreateControls, since the choice is set by
// position: Weeks is index 2 in both.
schedule::BaseUnit const kTimescaleUnits[4] = {schedule::Years, schedule::Months, schedule::Weeks,
                                               schedule::Days};

int timescale_unit_index(schedule::BaseUnit unit)
{
    for (int i = 0; i < 4; ++i)
        if (kTimescaleUnits[i] == unit)
            return i;
    // Equals wxNOT_FOUND, so setTimescale leaves the tier's choice without a selection for such a
    // unit.
    return -1;
}

Timescale::Tier& timescale_tier(Timescale& timescale, int index)
{
    // Any index other than 0 and 1 yields the bottom tier.
    return index == 0 ? timescale.top : index == 1 ? timescale.middle : timescale.bottom;
}

Timescale::Tier const& timescale_tier(Timescale const& timescale, int index)
{
    return index == 0 ? timescale.top : index == 1 ? timescale.middle : timescale.bottom;
}

bool same_tiers(Timescale const& a, Timescale const& b)
{
    for (int i = 0; i < 3; ++i) {
        Timescale::Tier const& x = timescale_tier(a, i);
        Timescale::Tier const& y = timescale_tier(b, i);
        // A hidden tier's unit, colours and font count too, so changing one of them is still a
        // difference to be written.
        if (x.shown != y.shown || x.unit != y.unit || x.backgroundColour != y.backgroundColour ||
            x.font != y.font || x.fontColour != y.fontColour)
            return false;
    }
    return true;
}

FormatTimescalesDlg::FormatTimescalesDlg(FormatHost* view, wxWindow* parent, wxWindowID id, wxString const&,
                                         wxPoint const& pos, wxSize const& size, long style)
    : m_view(view)
{
    // Without a layout the page starts from the default timescale for days, so m_timescale is set
    // either way.
    std::shared_ptr<LayoutData> const layout = view->formatLayout();
    m_timescale = std::make_shared<Timescale>(layout ? *layout->timescale()
                                                     : LayoutData::defaultTimescale(schedule::Days));
    Create(parent, id, pos, size, style);
}

bool FormatTimescalesDlg::Create(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size,
                                 long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    // Stops the controls' command events at this panel instead of letting them travel up to the
    // parent windows.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxPanel::Create(parent, id, pos, size, style);
    CreateControls();
    // Takes the minimum size from the contents, so it has to follow CreateControls, which installs
    // the sizer.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre();
    return true;
}

void FormatTimescalesDlg::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    sizer->Add(new wxStaticText(this, wxID_STATIC, _("Timescale preview")), 0, wxLEFT | wxRIGHT | wxTOP,
               ConvertDialogToPixels(wxSize(3, 0)).x);
    auto* previewRow = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(previewRow, 0, wxEXPAND | wxLEFT, ConvertDialogToPixels(wxSize(5, 0)).x);
    m_preview = new TimescaleWindow(this, *m_view->formatVisualizer(), m_timescale, wxID_ANY, wxDefaultPosition,
                                    wxDefaultSize, wxBORDER_SIMPLE, "timescalepreview");
    previewRow->Add(m_preview, 1, wxEXPAND | wxALL, ConvertDialogToPixels(wxSize(3, 0)).x);
    sizer->Add(new wxStaticText(this, wxID_STATIC, _("Timescale format")), 0, wxLEFT | wxRIGHT | wxTOP,
               ConvertDialogToPixels(wxSize(3, 0)).x);
    auto* bookRow = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(bookRow, 1, wxEXPAND | wxLEFT, ConvertDialogToPixels(wxSize(5, 0)).x);
    m_tierBook = new wxNotebook(this, ID_TIER_BOOK, wxDefaultPosition, wxDefaultSize, wxBK_TOP);
    bookRow->Add(m_tierBook, 1, wxEXPAND | wxALL, ConvertDialogToPixels(wxSize(3, 0)).x);

    wxString const labels[3] = {_("Tier 1"), _("Tier 2"), _("Tier 3")};
    for (int i = 0; i < 3; ++i) {
        m_tiers[i] = new TimescaleTier(this, i, m_tierBook);
        m_tierBook->AddPage(m_tiers[i], labels[i], i == 0);
        wxString const words[4] = {_("Years"), _("Months"), _("Weeks"), _("Days")};
        for (wxString const& word : words)
            m_tiers[i]->m_unit->Append(word);
    }
    // Comes last because it uses the preview and all three tabs, and selects among unit words that
    // must already be appended.
    setTimescale();
}

void FormatTimescalesDlg::setTimescale()
{
    m_preview->updateFromTimescale();
    for (int i = 0; i < 3; ++i) {
        Timescale::Tier const& tier = timescale_tier(*m_timescale, i);
        TimescaleTier* row = m_tiers[i];
        row->m_show->SetValue(tier.shown);
        // Chosen by position: the words are translatable.
        row->m_unit->SetSelection(timescale_unit_index(tier.unit));
        row->m_foreground->setColor(tier.fontColour);
        row->m_background->setColor(tier.backgroundColour);
        // With no usable font the picker keeps what it shows.
        if (tier.font && tier.font->IsOk())
            row->m_font->SetSelectedFont(*tier.font);
        row->Refresh(true);
    }
    Layout();
    m_preview->setXScroll(0);
}

void FormatTimescalesDlg::OnClose()
{
    std::shared_ptr<LayoutData> const layout = m_view->formatLayout();
    // Without a layout there is nowhere to write, and an equal copy ends here with no view update
    // and no modified mark.
    if (!layout || same_tiers(*layout->timescale(), *m_timescale))
        return;
    layout->setTimescale(*m_timescale);
    CommandContext* const context = m_view->formatContext();
    context->updateAllViews(UH_REFRESH_ALL, "formatting timescale");
    m_view->formatTimescaleChanged();
    // The document is marked only if the layout reports itself modified once the new timescale is
    // in.
    if (layout->isModified())
        context->modify(true);
}
