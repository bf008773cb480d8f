/*
 * Declares a dialog that works on a Layout by value. The expected order is to construct it with a
 * parent, call setData, show it, and call getData if the user accepted. With the default
 * constructor, Create must come before any of these.
 */
#pragma once

// What the resource utilisation graph draws and in which colours: allocation bars, their over-allocation,
// the maximum line and the accumulation curve, and the base unit of the bars and of the curve.

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/icon.h>

#include "layout/resourcegraphlayout.h"

class ColorButton;
class wxCheckBox;
class wxChoice;
class wxStaticText;

class ConfigureResourceGraph : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(ConfigureResourceGraph);
    wxDECLARE_EVENT_TABLE();

public:
    // The event table connects handlers through these values, so they must stay distinct within
    // the dialog; their numeric order has no bearing on the layout.
    enum {
        ID_OVER_COLOUR = 10001, ID_BARS = 10002, ID_MAXIMUM = 10003, ID_MAXIMUM_COLOUR = 10004, ID_CURVE = 10005,
        ID_BARS_COLOUR = 10006, ID_OVER = 10007, ID_CURVE_COLOUR = 10008, ID_ALLOCATION_BASE = 10009,
        ID_ACCUMULATION_BASE = 10010
    };

    ConfigureResourceGraph();
    ConfigureResourceGraph(wxWindow* parent, wxWindowID id = wxID_ANY,
                           wxString const& caption = _("Configure Resource Graph"),
                           wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxSize(267, 185),
                           long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    // Run by both constructors before Create. Calling it on a built dialog would drop the pointers
    // to its controls.
    void Init();
    void CreateControls();

    // Overwrites whatever the controls show, then brings their enabled state into line.
    void setData(ResourceUtilizationGraph::Layout const& layout);
    ResourceUtilizationGraph::Layout getData() const;

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const&) { return wxNullBitmap; }
    wxIcon GetIconResource(wxString const&) { return wxNullIcon; }

    void OnAllocationBarsClick(wxCommandEvent& event);
    void OnAllocationColorClick(wxCommandEvent& event);
    void OnAllocationOverClick(wxCommandEvent& event);
    void OnAllocationOverColorClick(wxCommandEvent& event);
    void OnMaximumAllocationClick(wxCommandEvent& event);
    void OnMaximumAllocationColorClick(wxCommandEvent& event);
    void OnAccumulationCurveClick(wxCommandEvent& event);
    void OnAccumulationCurveColorClick(wxCommandEvent& event);

    // The controls are child windows, which wxWidgets destroys along with the dialog, so these
    // pointers do not own them and need no delete.
    wxCheckBox* m_bars;
    ColorButton* m_barsColour;
    wxCheckBox* m_over;
    ColorButton* m_overColour;
    wxCheckBox* m_maximum;
    ColorButton* m_maximumColour;
    wxStaticText* m_allocationBaseLabel;
    wxChoice* m_allocationBase;
    wxCheckBox* m_curve;
    ColorButton* m_curveColour;
    wxStaticText* m_accumulationBaseLabel;
    wxChoice* m_accumulationBase;

private:
    // These rules read the checkboxes, so they must run after a change to the ticks, whether by
    // click or by setData.
    void applyAllocationRules();
    void applyCurveRules();
};
