#pragma once

// The program's message box. The toolkit's native box is as wide as its message only, so a window manager
// shortens a title longer than a short message ("Finis… ching"); this one is also as wide as its title needs
// in the title bar. It is built whole when constructed, so that what looks at it before it runs (a test's
// modal hook) sees the box the user sees.
//
// A message of any length gives a box that fits the display with its buttons on it: a short message is shown
// whole as wrapped text; a longer one shows its first line as text and the rest in a scrolled text that
// holds at most kHeldCharacters of it, in lines of at most kLineCharacters, and says where it was cut.

#include <cstddef>

#include <wx/dialog.h>

class wxTextCtrl;

class MessageBoxDialog : public wxDialog {
public:
    // Lines wrap at about this many characters, as in the toolkit's box.
    static constexpr std::size_t kLineCharacters = 60;
    // A message of at most this many wrapped lines and characters is shown whole as text.
    static constexpr std::size_t kShownLines = 40;
    static constexpr std::size_t kShownCharacters = 3000;
    // The most of a longer message the scrolled text holds.
    static constexpr std::size_t kHeldCharacters = 30000;
    // The most of a title shown.
    static constexpr std::size_t kCaptionCharacters = 100;

    // style: the message box styles (wxOK, wxCANCEL, wxYES_NO, wxNO_DEFAULT, wxCANCEL_DEFAULT, wxHELP, an
    // icon); without an icon a question shows the question icon and anything else the information icon;
    // wxICON_NONE shows none.
    MessageBoxDialog(wxWindow* parent, wxString const& message, wxString const& caption, long style);

    // The width a title bar needs for the caption and the window manager's buttons beside it.
    static int titleBarWidth(wxWindow const* window, wxString const& caption);

    // How a message is split between the text and the scrolled text (empty when the text shows it whole).
    struct Parts {
        wxString text;
        wxString scrolled;
    };
    static Parts partsOf(wxString const& message);

    // The scrolled text of a long message; null when the message is shown whole.
    wxTextCtrl* scrolledText() const { return m_scrolled; }
    // The message as it was given, before it was broken into lines or cut.
    wxString const& message() const { return m_message; }

    // Shows the box and answers as the toolkit's message box function does: wxOK, wxYES, wxNO, wxCANCEL or
    // wxHELP.
    int showAndAnswer();

    // The answer for the button the box was closed with.
    static int answerFor(int buttonId);

private:
    void onButton(wxCommandEvent& event);
    // Keeps the box within the client area of the display it opens on.
    void fitDisplay();

    wxTextCtrl* m_scrolled = nullptr;
    wxString m_message;
};
