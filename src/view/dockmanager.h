#pragma once

// The pane layout of one project frame: the chart and table in the centre, the editing panes docked around
// them. The code selector and the activity editor each keep a dock row to themselves.

#include <functional>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

// How a docked pane starts: where it docks, its sizes (width x height) and whether it is shown.
struct DockPaneSetup {
    char const* name;
    char const* caption;
    int direction;
    int layer;
    int position;
    wxSize best;
    wxSize minimum;
    wxSize maximum;
    wxSize floating;
    bool floatingAtStart;
    bool shownAtStart;
    // The activity editor docks at the bottom only (or floats).
    bool dockableLeftRight;
};

// The panes of a project frame in the order they are added, the centre pane excluded.
std::vector<DockPaneSetup> const& dockPaneSetups();
// How the pane of that name starts; the name must be one of dockPaneSetups().
DockPaneSetup const& dockPaneSetupOf(char const* name);
// Whether a name is one of the frame's panes, the centre pane included.
bool isKnownDockPane(wxString const& name);
// The pane information of a docked pane as it starts; the activity editor's height comes from its content.
wxAuiPaneInfo dockPaneInfo(DockPaneSetup const& pane);

// Where a floating pane of that size opens beside a point of the screen: below and to the right of it, or on
// the side where it fits, kept within the area (the main window) as far as it fits there.
wxPoint floatingPaneBeside(wxRect const& area, wxPoint const& point, wxSize const& size);

class DockManager : public wxAuiManager {
public:
    DockManager();

    // Refuses drops that would put another pane into the dock row of the code selector or the activity
    // editor, and drops of those two anywhere but where no dock exists yet.
    bool ProcessDockResult(wxAuiPaneInfo& target, wxAuiPaneInfo const& newPos) override;

    // Called after the code selector was moved to another side or floated or docked again: its controls
    // are rebuilt for the new place.
    std::function<void()> m_codeSelectorMoved;

    // The dock that holds the pane (docked above or below the centre) takes its height from its panes' best
    // sizes again at the next Update, as a new dock does; otherwise a dock keeps the height it was first
    // given, whatever its panes need later.
    void refitDockHeight(wxAuiPaneInfo const& pane);

    // Takes up to `excess` pixels of height from the docks above and below the centre that hold none of the
    // panes named in `keep`, each down to its minimum (its panes' minimum heights, caption and borders, as
    // the last layout found them); the height taken, which the next Update lays out.
    int lowerDocks(int excess, std::vector<wxString> const& keep);

    // The least width of the docks above and below the centre: the widest row of panes side by side, each
    // at the least width it starts with, its borders, and the sashes between them, as the last layout found
    // them.
    int leastRowWidth() const;

    // The docks as the last layout left them (the toolkit keeps them to itself).
    wxAuiDockInfoArray const& docks() const { return m_docks; }

private:
    // Draws the captions, sashes, borders and buttons that meet the DC's clip, and skips the rest: a repaint
    // of the chart alone repaints the frame beneath it too, but none of the decoration shows there.
    void onRender(wxAuiManagerEvent& event);

    // Whether the drop position joins the dock row that pane sits in.
    static bool joinsRowOf(wxAuiPaneInfo const& pane, wxAuiPaneInfo const& newPos);
    bool dockExistsAt(wxAuiPaneInfo const& newPos) const;
};
