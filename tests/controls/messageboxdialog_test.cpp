#include "controls/messageboxdialog.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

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

} // namespace
