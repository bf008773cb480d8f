#pragma once

// Answers a file chooser with a path. The toolkit's chooser takes the path in its own time, so the answer
// waits until the chooser gives it back.

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/testing.h>
#include <wx/utils.h>

class ChooseFile : public wxExpectModalBase<wxFileDialog, ChooseFile> {
public:
    explicit ChooseFile(wxString path) : m_path(std::move(path)) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        dialog->SetPath(m_path);
        for (int turn = 0; turn < 500 && dialog->GetPath() != m_path; ++turn) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        return wxID_OK;
    }

private:
    wxString m_path;
};
