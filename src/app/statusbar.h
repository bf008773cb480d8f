#pragma once

// The status bar of every project frame: plain text fields, a progress panel (label, gauge, Cancel) for
// long operations on the GUI thread, and a panel with the date under the pointer.

#include <wx/statusbr.h>

#include "document/statusprogress.h"

class wxBoxSizer;
class wxButton;
class wxGauge;
class wxStaticBitmap;
class wxStaticText;

class QuorvalStatusBar : public wxStatusBar, public ProjectStatusBar {
    wxDECLARE_EVENT_TABLE();

public:
    QuorvalStatusBar(wxWindow* parent, wxWindowID id, long style, wxString const& name);

    void showStatusProgress() override;
    void hideStatusProgress() override;
    void setStatusString(wxString text) override;
    void setStatusProgressMax(int max) override;
    void setStatusProgressValue(int value) override;
    void enableStatusProgressCancel();
    void disableStatusProgressCancel();
    // Nothing can be cancelled from here: the request is cleared and the answer is always no.
    bool checkCancel() override;
    void onProgressCancelClick(wxCommandEvent& event);

    void setMouseDate(wxView* view, boost::posix_time::ptime const& time) override;
    void hideMouseDate() override;
    bool mouseDateShown() const override;
    void clearFields() override;

    void OnSize(wxSizeEvent& event);

    wxGauge* m_progressGauge = nullptr;
    wxButton* m_progressCancel = nullptr;
    bool m_cancelRequested = false;
    wxStaticText* m_progressText = nullptr;
    wxWindow* m_progressPanel = nullptr;
    wxBoxSizer* m_progressSizer = nullptr;
    wxWindow* m_mouseDatePanel = nullptr;
    wxStaticBitmap* m_mouseDateIcon = nullptr;
    wxStaticText* m_mouseDateText = nullptr;
    bool m_busy = false;

private:
    // Repaints a window at once unless a repaint is already running.
    void paintNow(wxWindow* window);
};
