#include "controls/messageboxdialog.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include "controls/displayfit.h"

namespace {

long boxButtons(long style)
{
    long const buttons = style & (wxOK | wxCANCEL | wxYES_NO | wxHELP | wxNO_DEFAULT | wxCANCEL_DEFAULT);
    return (buttons & (wxOK | wxYES_NO)) != 0 ? buttons : buttons | wxOK;
}

long boxIcon(long style)
{
    if ((style & wxICON_MASK) != 0)
        return style & wxICON_MASK;
    return (style & wxYES) != 0 ? wxICON_QUESTION : wxICON_INFORMATION;
}

std::size_t const kLine = MessageBoxDialog::kLineCharacters;

// The lines the text takes once wrapped at kLine characters; counting stops once past `enough`.
std::size_t wrappedLines(wxString const& text, std::size_t enough)
{
    std::size_t lines = 0;
    std::size_t length = 0;
    for (wxUniChar const c : text) {
        if (c == '\n') {
            lines += std::max<std::size_t>(1, (length + kLine - 1) / kLine);
            length = 0;
            if (lines > enough)
                return lines;
        } else {
            ++length;
        }
    }
    return lines + std::max<std::size_t>(1, (length + kLine - 1) / kLine);
}

// The toolkit wraps text at spaces only: a word longer than two lines (a name, a path, digits) is broken so
// that it cannot widen the box beyond the display.
wxString breakLongWords(wxString const& text)
{
    std::size_t const longest = 2 * kLine;
    wxString broken;
    broken.reserve(text.length());
    std::size_t run = 0;
    for (wxUniChar const c : text) {
        if (c == ' ' || c == '\n' || c == '\t') {
            run = 0;
        } else if (run == longest) {
            broken += '\n';
            run = 0;
        }
        if (c != ' ' && c != '\n' && c != '\t')
            ++run;
        broken += c;
    }
    return broken;
}

// The text with every line longer than kLine characters broken into lines of at most that many, at a space
// where there is one. A text control lays out each paragraph whole whenever it lays out at all, in a time
// that grows much faster than the paragraph: thousands of characters without a line break would keep the
// box from coming up for minutes.
wxString wrapped(wxString const& text)
{
    wxString out;
    out.reserve(text.length() + text.length() / kLine + 1);
    wxString line;
    auto const flush = [&out, &line] {
        while (line.length() > kLine) {
            std::size_t cut = line.find_last_of(' ', kLine);
            std::size_t skip = 1;
            if (cut == wxString::npos || cut < kLine / 2) {
                cut = kLine;
                skip = 0;
            }
            out += line.substr(0, cut);
            out += '\n';
            line.erase(0, cut + skip);
        }
        out += line;
        line.clear();
    };
    for (wxUniChar const c : text) {
        if (c == '\n') {
            flush();
            out += '\n';
        } else {
            line += c;
        }
    }
    flush();
    return out;
}

// The text cut to at most `most` characters, at a line's or word's end near the cut where there is one, with
// a last line that says how much was left out.
wxString cutText(wxString const& text, std::size_t most)
{
    if (text.length() <= most)
        return text;
    std::size_t cut = most;
    std::size_t const gap = text.find_last_of(wxS("\n "), most);
    if (gap != wxString::npos && gap + 2 * kLine >= most)
        cut = gap;
    return text.substr(0, cut) + "\n\n" +
           wxString::Format(_("(The message is cut here: %zu more characters are not shown.)"),
                            text.length() - cut);
}

} // namespace

MessageBoxDialog::Parts MessageBoxDialog::partsOf(wxString const& message)
{
    if (message.length() <= kShownCharacters && wrappedLines(message, kShownLines) <= kShownLines)
        return Parts{breakLongWords(message), wxString()};
    // The first line says what the message is about, when it is a sentence rather than the whole.
    Parts parts;
    std::size_t const end = message.find('\n');
    std::size_t const firstLine = end == wxString::npos ? message.length() : end;
    wxString rest = message;
    if (end != wxString::npos && firstLine <= 5 * kLine) {
        parts.text = breakLongWords(message.substr(0, firstLine));
        std::size_t const next = message.find_first_not_of('\n', end);
        rest = next == wxString::npos ? wxString() : message.substr(next);
    }
    parts.scrolled = wrapped(cutText(rest, kHeldCharacters));
    return parts;
}

MessageBoxDialog::MessageBoxDialog(wxWindow* parent, wxString const& message, wxString const& caption,
                                   long style)
    : wxDialog(parent, wxID_ANY,
               caption.length() > kCaptionCharacters ? caption.substr(0, kCaptionCharacters) + wxS("\u2026")
                                                     : caption,
               wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_message(message)
{
    wxRect const area = workAreaOf(this, parent);
    Parts parts = partsOf(message);
    // A message shown whole that would still be taller than the display goes into the scrolled text.
    if (parts.scrolled.empty() &&
        static_cast<int>(wrappedLines(parts.text, kShownLines) + 8) * GetCharHeight() > area.height)
        parts = Parts{wxString(), wrapped(cutText(message, kHeldCharacters))};

    auto* const top = new wxBoxSizer(wxVERTICAL);
    auto* const iconAndText = new wxBoxSizer(wxHORIZONTAL);
    // wxICON_NONE asks for no icon at all, as in the toolkit's box.
    long const iconStyle = boxIcon(style);
    wxBitmap const icon = iconStyle == wxICON_NONE ? wxBitmap() : wxArtProvider::GetMessageBoxIcon(iconStyle);
    if (icon.IsOk())
        iconAndText->Add(new wxStaticBitmap(this, wxID_ANY, icon), wxSizerFlags().Top().Border(wxRIGHT, 20));
    auto* const texts = new wxBoxSizer(wxVERTICAL);
    if (!parts.text.empty())
        texts->Add(CreateTextSizer(parts.text, static_cast<int>(kLine) * GetCharWidth()), wxSizerFlags());
    if (!parts.scrolled.empty()) {
        m_scrolled = new wxTextCtrl(this, wxID_ANY, parts.scrolled, wxDefaultPosition, wxDefaultSize,
                                    wxTE_MULTILINE | wxTE_READONLY);
        m_scrolled->SetMinSize(wxSize(static_cast<int>(kLine + 4) * GetCharWidth(), 20 * GetCharHeight()));
        // Tab and the first focus go to the buttons, so that Return still answers the box.
        m_scrolled->DisableFocusFromKeyboard();
        texts->Add(m_scrolled, wxSizerFlags(1).Expand().Border(parts.text.empty() ? 0 : wxTOP, 10));
    }
    iconAndText->Add(texts, wxSizerFlags(1).Center());
    top->Add(iconAndText, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT | wxTOP, 10));
    long const buttons = boxButtons(style);
    if (wxSizer* const row = CreateSeparatedButtonSizer(buttons))
        top->Add(row, wxSizerFlags().Expand().Border(wxALL, 10));
    // Escape and the close button answer Cancel where there is one, No to a question without it (the safe
    // answer) and OK to a notice.
    if ((buttons & wxCANCEL) == 0)
        SetEscapeId((buttons & wxYES_NO) != 0 ? wxID_NO : wxID_OK);
    Bind(wxEVT_BUTTON, &MessageBoxDialog::onButton, this);
    // Once on the screen the box comes to the front with the keyboard, centred on the window it belongs to: a
    // window shown before it, or put on the screen later by a window manager, must not hide the question that
    // blocks it, and a window manager must not leave it in a corner.
    openCentredWithKeyboard(this);

    top->SetMinSize(wxSize(std::min(titleBarWidth(this, GetTitle()), area.width), -1));
    SetSizerAndFit(top);
    fitDisplay();
    Centre(); // on the display when there is no parent
    centreOnOwner(this, parent);
}

void MessageBoxDialog::fitDisplay()
{
    wxSize const room = roomOf(this, GetParent());
    wxSize size = GetSize();
    if (m_scrolled != nullptr && size.y > room.y) {
        // The scrolled text gives up the height the box lacks, down to a few lines.
        wxSize text = m_scrolled->GetMinSize();
        text.y = std::max(3 * GetCharHeight(), text.y - (size.y - room.y));
        m_scrolled->SetMinSize(text);
        SetMinSize(wxDefaultSize);
        Fit();
        size = GetSize();
    }
    if (size.x > room.x || size.y > room.y) {
        size.DecTo(room);
        SetMinSize(size);
        SetSize(size);
    }
}

int MessageBoxDialog::titleBarWidth(wxWindow const* window, wxString const& caption)
{
    wxFont font = window->GetFont();
    font.MakeBold();
    int width = 0;
    int height = 0;
    window->GetTextExtent(caption, &width, &height, nullptr, nullptr, &font);
    // Beside the title the window manager puts the window's menu, minimise, maximise and close buttons, each
    // a square about twice the title's height, and margins at both ends.
    return width + 5 * 2 * height;
}

int MessageBoxDialog::showAndAnswer()
{
    return answerFor(ShowModal());
}

int MessageBoxDialog::answerFor(int buttonId)
{
    switch (buttonId) {
    case wxID_OK:
        return wxOK;
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    case wxID_HELP:
        return wxHELP;
    default:
        return wxCANCEL;
    }
}

void MessageBoxDialog::onButton(wxCommandEvent& event)
{
    int const id = event.GetId();
    if (id == wxID_YES || id == wxID_NO || id == wxID_HELP) {
        EndModal(id);
        return;
    }
    event.Skip();
}
