#pragma once

// Answers a file chooser with a path. The toolkit's chooser takes the path in its own time, so the answer
// waits until the chooser gives it back.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/testing.h>
#include <wx/utils.h>

// Whether the test fails when the chooser never gives the path back.
enum class ChosenPath { Unchecked, Expected };

class ChooseFile : public wxExpectModalBase<wxFileDialog, ChooseFile> {
public:
    explicit ChooseFile(wxString path, ChosenPath check = ChosenPath::Unchecked)
        : m_path(std::move(path)), m_check(check)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        dialog->SetPath(m_path);
        for (int turn = 0; turn < 500 && dialog->GetPath() != m_path; ++turn) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        if (m_check == ChosenPath::Expected) {
            EXPECT_EQ(dialog->GetPath(), m_path);
        }
        return wxID_OK;
    }

private:
    wxString m_path;
    ChosenPath m_check;
};
