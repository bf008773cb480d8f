#pragma once
// The Timescale page of the Format window: the three tiers of the layout's timescale, edited in a working
// copy shown live in a preview strip and written back by the window's OK.

#include <memory>

#include <wx/panel.h>

#include "layout/timescale.h"

class FormatHost;
class TimescaleTier;
class TimescaleWindow;
class wxNotebook;

// The tier at index 0 (top), 1 or 2 (bottom).
Timescale::Tier& timescale_tier(Timescale& timescale, int index);
Timescale::Tier const& timescale_tier(Timescale const& timescale, int index);
bool same_tiers(Timescale const& a, Timescale const& b);
// The units the page offers, in the order of its choices, and the choice index of a unit (-1 when not
// offered).
extern schedule::BaseUnit const kTimescaleUnits[4];
int timescale_unit_index(schedule::BaseUnit unit);

class FormatTimescalesDlg : public wxPanel {
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(FormatTimescalesDlg);

public:
    enum { ID_TIER_BOOK = 10037 };

    FormatTimescalesDlg() = default;
    FormatTimescalesDlg(FormatHost* view, wxWindow* parent, wxWindowID id = wxID_ANY,
                        wxString const& caption = _("Format Timescales"), wxPoint const& pos = wxDefaultPosition,
                        wxSize const& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    bool Create(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size, long style);
    void CreateControls();

    // Brings the preview and the three rows into line with the working copy.
    void setTimescale();
    // The write step: the working copy into the layout, when it differs from it.
    void OnClose();

    FormatHost* view() const { return m_view; }
    std::shared_ptr<Timescale> const& workingCopy() const { return m_timescale; }
    TimescaleWindow* preview() const { return m_preview; }
    TimescaleTier* tier(int index) const { return m_tiers[index]; }

private:
    FormatHost* m_view = nullptr;
    std::shared_ptr<Timescale> m_timescale;
    TimescaleWindow* m_preview = nullptr;
    wxNotebook* m_tierBook = nullptr;
    TimescaleTier* m_tiers[3] = {nullptr, nullptr, nullptr};
};
