#pragma once

// The program's message box. The toolkit's native box is as wide as its message only, so a window manager
// shortens a title longer than a short message ("Finis… ching"); this one is also as wide as its title needs
// in the title bar. It is built whole when constructed, so that what looks at it before it runs (a test's
// modal hook) sees the box the user sees.

#include <wx/dialog.h>

class MessageBoxDialog : public wxDialog {
public:
    // style: the message box styles (wxOK, wxCANCEL, wxYES_NO, wxNO_DEFAULT, wxCANCEL_DEFAULT, wxHELP, an
    // icon); without an icon a question shows the question icon and anything else the information icon.
    MessageBoxDialog(wxWindow* parent, wxString const& message, wxString const& caption, long style);

    // The width a title bar needs for the caption and the window manager's buttons beside it.
    static int titleBarWidth(wxWindow const* window, wxString const& caption);

    // Shows the box and answers as the toolkit's message box function does: wxOK, wxYES, wxNO, wxCANCEL or
    // wxHELP.
    int showAndAnswer();

    // The answer for the button the box was closed with.
    static int answerFor(int buttonId);

private:
    void onButton(wxCommandEvent& event);
};
