#pragma once

// The print preview window of a project view, with the program's own control bar. Its printouts point at
// the view, so the open previews are known by view and close before the view's project does.

#include <vector>

#include <wx/prntbase.h>

class PrintPreviewControlBar;
class ProjectView;

class QuorvalPreviewFrame : public wxPreviewFrame {
public:
    QuorvalPreviewFrame(ProjectView* view, wxPrintPreviewBase* preview, wxWindow* parent,
                        wxString const& title = _("Print Preview"), wxPoint const& pos = wxDefaultPosition,
                        wxSize const& size = wxSize(1280, 720), long style = wxDEFAULT_FRAME_STYLE,
                        wxString const& name = "frame");
    ~QuorvalPreviewFrame() override;

    void CreateControlBar() override;

    ProjectView* view() const { return m_view; }
    PrintPreviewControlBar* controlBar() const;
    wxPrintPreviewBase* preview() const { return m_printPreview; }

    // The previews still open on the view (closed ones wait only for their window to go).
    static std::vector<QuorvalPreviewFrame*> openOn(ProjectView const* view);
    // Closes them at once; their previews and printouts are deleted before this returns.
    static void closeAllOn(ProjectView const* view);

private:
    void onClose(wxCloseEvent& event);
    void forget();

    ProjectView* m_view;
};
