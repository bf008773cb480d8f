#pragma once

// The Scheduling Options dialog: the scheduling method (Status on Current with its out-of-sequence logic, or
// Status on Master with what it ignores) and contiguous or interruptible durations, edited on a copy of one
// layout's options that the caller reads back.

#include <wx/dialog.h>

#include "model/common.h"

class wxCheckBox;
class wxRadioBox;
class wxRadioButton;

class SchedulingOptionsDialog : public wxDialog {
public:
    enum {
        ID_STATUS_ON_CURRENT = 10001,
        ID_RETAINED_LOGIC = 10002,
        ID_PROGRESS_OVERRIDE = 10003,
        ID_STATUS_ON_MASTER = 10004,
        ID_IGNORE_DATA_DATE = 10005,
        ID_IGNORE_ACTUALS = 10006,
        ID_IGNORE_CONSTRAINTS = 10007,
        ID_DURATIONS = 10008,
    };

    SchedulingOptionsDialog() = default;
    SchedulingOptionsDialog(SchedulingOptions const& options, wxWindow* parent, wxWindowID id,
                            wxString const& caption, wxPoint const& pos = wxDefaultPosition,
                            wxSize const& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption,
                wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxDefaultSize,
                long style = wxDEFAULT_DIALOG_STYLE);
    void CreateControls();

    void OnUpdateviewsSocSelected(wxCommandEvent& event);
    void OnUpdateviewsSomSelected(wxCommandEvent& event);

    // The options as the controls show them now; the Ignore boxes count whether or not they can be used.
    SchedulingOptions schedulingOptions() const;

    static bool ShowToolTips() { return true; }

    wxRadioButton* m_statusOnCurrent = nullptr;
    wxRadioButton* m_retainedLogic = nullptr;
    wxRadioButton* m_progressOverride = nullptr;
    wxRadioButton* m_statusOnMaster = nullptr;
    wxCheckBox* m_ignoreDataDate = nullptr;
    wxCheckBox* m_ignoreActuals = nullptr;
    wxCheckBox* m_ignoreConstraints = nullptr;
    wxRadioBox* m_durations = nullptr;

private:
    void load(SchedulingOptions const& options);
    // Status on Current uses the out-of-sequence logic, Status on Master the Ignore boxes.
    void enableForMethod(bool statusOnCurrent);
};
