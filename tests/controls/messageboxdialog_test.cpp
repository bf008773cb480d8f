#include "controls/messageboxdialog.h"

#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

namespace {

class MessageBoxDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "boxes", wxDefaultPosition, wxSize(600, 400));
        m_frame->Show();
    }
    void TearDown() override { m_frame->Destroy(); }

    // Runs the box and, once it is up, does what the user does.
    static int answerAfter(MessageBoxDialog& box, int pressedId)
    {
        box.CallAfter([&box, pressedId] {
            if (pressedId == wxID_NONE) {
                box.Close(); // the title bar's close button, as Escape does
                return;
            }
            wxWindow* const button = box.FindWindow(pressedId);
            ASSERT_NE(button, nullptr) << pressedId;
            wxCommandEvent click(wxEVT_BUTTON, pressedId);
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
        });
        return box.showAndAnswer();
    }

    wxFrame* m_frame = nullptr;
};

TEST_F(MessageBoxDialogTest, AnswersAsTheToolkitsBoxAndClosingAnswersSafely)
{
    struct Case {
        long style;
        int pressed;
        int answer;
    };
    for (Case const& c :
         {Case{wxOK, wxID_OK, wxOK}, Case{wxOK, wxID_NONE, wxOK}, Case{wxYES_NO, wxID_YES, wxYES},
          Case{wxYES_NO, wxID_NO, wxNO}, Case{wxYES_NO, wxID_NONE, wxNO},
          Case{wxYES_NO | wxCANCEL, wxID_NONE, wxCANCEL}, Case{wxYES_NO | wxCANCEL, wxID_CANCEL, wxCANCEL},
          Case{wxOK | wxCANCEL, wxID_NONE, wxCANCEL}, Case{wxOK | wxCANCEL, wxID_OK, wxOK},
          Case{wxYES_NO | wxHELP, wxID_HELP, wxHELP}}) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " pressed " << c.pressed);
        MessageBoxDialog box(m_frame, "Save the changes?", "Question", c.style);
        EXPECT_EQ(answerAfter(box, c.pressed), c.answer);
    }
}

TEST_F(MessageBoxDialogTest, IsWideEnoughForItsTitleAndWrapsALongMessage)
{
    MessageBoxDialog titled(m_frame, "Done", "Finished Searching", wxOK);
    EXPECT_GE(titled.GetSize().x, MessageBoxDialog::titleBarWidth(&titled, "Finished Searching"));

    wxString longMessage = wxString('x', 30);
    for (int word = 0; word < 200; ++word)
        longMessage += " word";
    MessageBoxDialog wrapped(m_frame, longMessage, "Note", wxOK);
    EXPECT_LT(wrapped.GetSize().x, 100 * wrapped.GetCharWidth());
    EXPECT_GT(wrapped.GetSize().y, 5 * wrapped.GetCharHeight());
}

// Messages of any length give a box that lies on the display with its buttons inside it; what does not fit as
// text is in a scrolled text that holds a cut part of it and says so.
TEST_F(MessageBoxDialogTest, AnyMessageFitsTheDisplayWithItsButtons)
{
    wxString shortLines;
    for (int line = 0; line < 10000; ++line)
        shortLines += wxString::Format("Line %d\n", line);
    wxString words;
    while (words.length() < 1000000)
        words += "calendar ";
    wxString const name = "Calendar \"" + wxString('n', 700000) + "\" cannot count days";
    wxString listed = "The dates of 10000 activities would lie outside the years 1400 to 9999:";
    for (int id = 0; id < 10000; ++id)
        listed += wxString::Format("\nA%d", id);

    struct Case {
        char const* what;
        wxString message;
        bool scrolled;
        wxString shownAsText; // the text shown above the scrolled text, when there is one
    };
    for (Case const& c :
         {Case{"a short message", "Save the changes?", false, ""},
          Case{"10,000 short lines", shortLines, true, "Line 0"}, Case{"1 MB of words", words, true, ""},
          Case{"a name of 700,000 characters", name, true, ""},
          Case{"a heading and a long list", listed, true, listed.BeforeFirst('\n')}}) {
        SCOPED_TRACE(c.what);
        MessageBoxDialog box(m_frame, c.message, "Scheduling Error", wxYES_NO | wxCANCEL);
        box.Layout();
        int const display = wxDisplay::GetFromWindow(m_frame);
        wxRect const area =
            wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
        wxRect const rect = box.GetRect();
        EXPECT_TRUE(area.Contains(rect)) << "box " << rect.x << "," << rect.y << " " << rect.width << "x"
                                         << rect.height << " on " << area.width << "x" << area.height;
        for (int id : {wxID_YES, wxID_NO, wxID_CANCEL}) {
            wxWindow const* const button = box.FindWindow(id);
            ASSERT_NE(button, nullptr) << id;
            EXPECT_TRUE(wxRect(box.GetClientSize()).Contains(button->GetRect())) << id;
        }
        wxTextCtrl const* const scrolled = box.scrolledText();
        ASSERT_EQ(scrolled != nullptr, c.scrolled);
        if (scrolled == nullptr)
            continue;
        wxString const held = scrolled->GetValue();
        // The characters held, their line breaks and the line that says where they were cut.
        EXPECT_LE(held.length(), MessageBoxDialog::kHeldCharacters +
                                     MessageBoxDialog::kHeldCharacters / MessageBoxDialog::kLineCharacters +
                                     200);
        EXPECT_NE(c.message.find(held.BeforeFirst('\n')), wxString::npos) << held.Left(100);
        // In lines a text control lays out at once.
        for (wxString const& line : wxSplit(held, '\n', '\0'))
            EXPECT_LE(line.length(), MessageBoxDialog::kLineCharacters) << line;
        EXPECT_NE(held.Find("The message is cut here"), wxNOT_FOUND);
        MessageBoxDialog::Parts const parts = MessageBoxDialog::partsOf(c.message);
        EXPECT_EQ(parts.text, c.shownAsText);
    }
}

TEST_F(MessageBoxDialogTest, LongWordsAndTitlesAreBrokenToFit)
{
    // A message short enough to show whole still wraps a path or name of no spaces.
    wxString const path = "/home/user/" + wxString('p', 500) + ".qvx";
    MessageBoxDialog box(m_frame, "Could not save " + path, "Save Error", wxOK);
    EXPECT_EQ(box.scrolledText(), nullptr);
    EXPECT_LT(box.GetSize().x, 150 * box.GetCharWidth());

    // A title is cut to what a title bar shows.
    MessageBoxDialog titled(m_frame, "Done", wxString('T', 5000), wxOK);
    EXPECT_LE(titled.GetTitle().length(), MessageBoxDialog::kCaptionCharacters + 1);
    EXPECT_LE(titled.GetSize().x, titled.GetCharWidth() * 300);
}

} // namespace
