// Journeys through the real main window with the keyboard in every date field a user meets while updating
// a schedule: the activity editor's Start and its constraint date, Schedule > Begin Update and Schedule >
// Update on Schedule. The keys go through the display one at a time, as a user types them: the year is typed
// digit by digit and a digit is deleted again, and every text on the way (01/18/2, 01/18/20, 01/18/202) is
// taken without harm; a text that is no date is refused with a message, and the whole date is stored.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/combo.h>
#include <wx/docview.h>
#include <wx/gauge.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/quorvalapp.h"
#include "apptest.h"
#include "controls/datefield.h"
#include "document/messagebox.h"
#include "document/newproject.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/editactivity.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "manage/beginupdate.h"
#include "manage/findactivity.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "projectsettings/projectinfo.h"
#include "projectsettings/updateonscheddlg.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

void settleDates(int turns = 10)
{
    for (int turn = 0; turn < turns; ++turn) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

// No window manager runs on the test display: the window takes the keyboard focus itself.
void takeKeyboard(wxWindow* window)
{
    auto* const top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
    ASSERT_NE(top, nullptr);
    top->Raise();
    gdk_window_focus(gtk_widget_get_window(top->GetHandle()), GDK_CURRENT_TIME);
    settleDates(30);
}

wxTextCtrl* textOf(DateField* field)
{
    return field->entry();
}

// Puts the keyboard into the field's text, all of it selected.
void enterField(DateField* field)
{
    takeKeyboard(field);
    wxTextCtrl* const text = textOf(field);
    ASSERT_NE(text, nullptr);
    text->SetFocus();
    settleDates();
    wxWindow* const focus = wxWindow::FindFocus();
    ASSERT_TRUE(focus != nullptr && (focus == field || field->IsDescendant(focus)))
        << "the date field did not get the keyboard: "
        << (focus != nullptr ? focus->GetClassInfo()->GetClassName() : L"nothing");
}

// Presses the keys of the text one at a time; after each, the check sees the field's text so far.
void typeKeys(DateField* field, wxString const& keys, std::function<void(wxString const& typed)> const& check)
{
    wxUIActionSimulator keyboard;
    for (wxUniChar const key : keys) {
        ASSERT_TRUE(keyboard.Char(static_cast<int>(key.GetValue())));
        settleDates(3);
        check(field->text());
    }
}

void pressKey(int code, int modifiers = wxMOD_NONE)
{
    wxUIActionSimulator keyboard;
    ASSERT_TRUE(keyboard.Char(code, modifiers));
    settleDates(5);
}

// The day as the field shows it, in the user's short form.
wxString shown(DateField* field, gr::date day)
{
    return wx_from_ptime(pt::ptime(day)).Format(field->format());
}

class DateFieldsJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::keepMessages(m_messages);
        m_path = testHome() + "/DateFields.qvx";
        ProjectManager project;
        project.m_title = "Date fields";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        storepoint->setProjectStart(pt::ptime(gr::date(2026, 3, 2)));
        storepoint->setDataDate(pt::ptime(gr::date(2026, 3, 2)));
        storepoint->setProposedDataDate(pt::ptime(gr::date(2026, 3, 2)));
        for (char const* id : {"D100", "D110"}) {
            Activity activity(id, schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(5, schedule::Days));
            storepoint->activityManager()->createActivity(activity);
        }
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        ASSERT_NO_FATAL_FAILURE(journey::openProject(m_path, m_document, m_view));
        settleDates();
    }
    void TearDown() override
    {
        if (m_document != nullptr) {
            m_document->Modify(false);
            wxGetApp().m_docManager->CloseDocument(m_document, true);
        }
        settleDates();
        setMessageBoxHandler(m_previous);
    }

    Activity const* activity(char const* id) const { return *manager().getActivityPtr(id); }
    void pick(char const* id)
    {
        m_view->clearSelection();
        m_view->selectActivity(activity(id));
        m_view->setFocusedActivity(activity(id));
        m_view->syncActivitySelection();
        settleDates();
    }
    EditActivity& editor() const { return *m_view->m_editActivity; }
    bool invalidLook(wxStaticText* label) const
    {
        return label->GetForegroundColour() == editor().m_labelColourInvalid;
    }
    void press(wxWindow* dialog, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog->FindWindow(id));
        dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
        settleDates();
    }
    std::size_t invalidDateMessages() const
    {
        std::size_t count = 0;
        for (wxString const& message : m_messages)
            count += message.StartsWith("Invalid Date: ") ? 1 : 0;
        return count;
    }

    std::vector<wxString> m_messages;
};

TEST_F(DateFieldsJourney, TheEditorsStartTakesAYearTypedDigitByDigitAndRefusesAPartOfOne)
{
    pick("D100");
    DateField* const start = editor().m_start;
    ASSERT_TRUE(start->IsShownOnScreen());
    // A start a month earlier: a date the editor takes (a start after the finish it would refuse).
    pt::ptime const loaded = activity("D100")->getCurrentStart();
    gr::date const target = loaded.date() - gr::days(30);
    wxString const whole = shown(start, target);
    ASSERT_EQ(whole.length(), 10u) << whole;
    enterField(start);
    pressKey('A', wxMOD_CONTROL);
    std::vector<wxString> seen;
    typeKeys(start, whole, [&](wxString const& typed) {
        seen.push_back(typed);
        bool const complete = typed == whole;
        // Until the last digit of the year the field holds no date and says so.
        EXPECT_EQ(start->holdsDate(), complete) << typed;
        EXPECT_EQ(invalidLook(editor().m_startLabel), !complete) << typed;
        EXPECT_EQ(editor().m_enter->IsEnabled(), complete) << typed;
    });
    ASSERT_EQ(seen.size(), whole.length());
    EXPECT_EQ(seen.back(), whole);
    EXPECT_EQ(ptime_from_wx(start->GetValue()), pt::ptime(target));
    // The activity itself is untouched until the edit is entered.
    EXPECT_EQ(activity("D100")->getCurrentStart(), loaded);

    // A digit deleted again: a year of three digits is no date of a schedule.
    pressKey(WXK_BACK);
    EXPECT_EQ(start->text(), whole.Left(whole.length() - 1));
    EXPECT_FALSE(start->holdsDate());
    EXPECT_TRUE(invalidLook(editor().m_startLabel));
    EXPECT_FALSE(editor().m_enter->IsEnabled());
    // Return refuses the part of a date with a message and keeps the activity.
    EXPECT_EQ(invalidDateMessages(), 0u);
    pressKey(WXK_RETURN);
    ASSERT_EQ(invalidDateMessages(), 1u) << m_messages.size();
    EXPECT_NE(m_messages.back().Find("\"" + whole.Left(whole.length() - 1) + "\" is not a date"), wxNOT_FOUND)
        << m_messages.back();
    EXPECT_EQ(activity("D100")->getCurrentStart(), loaded);
    EXPECT_EQ(m_document->GetCommandProcessor()->GetCommands().GetCount(), 0u);

    // The digit typed again makes the whole date, which Enter stores.
    enterField(start);
    textOf(start)->SetInsertionPointEnd();
    typeKeys(start, whole.Right(1), [](wxString const&) {});
    EXPECT_TRUE(start->holdsDate());
    EXPECT_FALSE(invalidLook(editor().m_startLabel));
    ASSERT_TRUE(editor().m_enter->IsEnabled());
    press(&editor(), EditActivity::ID_ENTER);
    EXPECT_EQ(activity("D100")->getCurrentStart(), pt::ptime(target));
    EXPECT_TRUE(m_document->IsModified());
    ASSERT_TRUE(m_document->GetCommandProcessor()->Undo());
    EXPECT_EQ(activity("D100")->getCurrentStart(), loaded);
    EXPECT_EQ(invalidDateMessages(), 1u);
}

TEST_F(DateFieldsJourney, TheConstraintDateTakesAYearTypedDigitByDigit)
{
    pick("D110");
    // Constraint "Start no earlier", then its date.
    wxChoice* const type = editor().m_constraintType;
    int const item = type->FindString(_("Start no earlier"));
    ASSERT_NE(item, wxNOT_FOUND);
    type->SetSelection(item);
    wxCommandEvent chosen(wxEVT_CHOICE, EditActivity::ID_CONSTRAINT_TYPE);
    chosen.SetEventObject(type);
    chosen.SetInt(item);
    type->GetEventHandler()->ProcessEvent(chosen);
    settleDates();
    DateField* const date = editor().m_constraintDate;
    ASSERT_TRUE(date->IsShownOnScreen());
    wxString const whole = shown(date, gr::date(2027, 1, 18));
    enterField(date);
    pressKey('A', wxMOD_CONTROL);
    typeKeys(date, whole, [&](wxString const& typed) {
        EXPECT_EQ(date->holdsDate(), typed == whole) << typed;
        EXPECT_EQ(invalidLook(editor().m_constraintLabel), typed != whole) << typed;
    });
    EXPECT_EQ(date->text(), whole);
    press(&editor(), EditActivity::ID_ENTER);
    Constraint const constraint = activity("D110")->getConstraint();
    EXPECT_EQ(constraint.type, StartNoEarlier);
    EXPECT_EQ(constraint.date.date(), gr::date(2027, 1, 18));
    EXPECT_TRUE(invalidDateMessages() == 0u);
}

// Runs a modal dialog of the menus on the screen instead of its modal loop, so that the keyboard reaches it.
template <class Dialog> class OnScreen : public wxExpectModalBase<Dialog, OnScreen<Dialog>> {
public:
    explicit OnScreen(std::function<int(Dialog*)> run) : m_run(std::move(run)) {}

protected:
    int OnInvoked(Dialog* dialog) const override
    {
        dialog->Show();
        settleDates(20);
        int const result = m_run(dialog);
        // Shown without its modal loop, the dialog ends by hiding itself.
        bool const ended = !dialog->IsShown();
        dialog->Hide();
        return ended ? result : wxID_CANCEL;
    }

private:
    std::function<int(Dialog*)> m_run;
};

TEST_F(DateFieldsJourney, BeginUpdateTakesADeletedDigitAndRefusesTheRestWithAMessage)
{
    wxTEST_DIALOG(
        command(ProjectView::ID_BEGIN_UPDATE), OnScreen<BeginUpdateDlg>([this](BeginUpdateDlg* dialog) {
            DateField* const date = dialog->picker();
            wxString const before = date->text();
            enterField(date);
            pressKey(WXK_END);
            pressKey(WXK_BACK);
            EXPECT_EQ(date->text(), before.Left(before.length() - 1));
            EXPECT_FALSE(date->holdsDate());
            // The gauge still shows the last whole date.
            EXPECT_TRUE(dialog->gauge()->IsEnabled());
            press(dialog, wxID_OK);
            EXPECT_EQ(invalidDateMessages(), 1u);
            EXPECT_TRUE(dialog->IsShown()) << "a part of a date must not end the dialog";
            // A whole date again, typed digit by digit: Begin Update takes it.
            wxString const whole = shown(date, gr::date(2027, 1, 18));
            enterField(date);
            pressKey('A', wxMOD_CONTROL);
            typeKeys(date, whole,
                     [&](wxString const& typed) { EXPECT_EQ(date->holdsDate(), typed == whole) << typed; });
            press(dialog, wxID_OK);
            EXPECT_EQ(invalidDateMessages(), 1u);
            return static_cast<int>(wxID_OK);
        }));
    EXPECT_TRUE(m_document->PM()->isUpdateMode());
    EXPECT_EQ(m_document->PM()->getActiveLayout()->SP()->proposedDataDate(),
              pt::ptime(gr::date(2027, 1, 18)));
}

TEST_F(DateFieldsJourney, UpdateOnScheduleTakesADeletedDigitAndRefusesTheRestWithAMessage)
{
    wxTEST_DIALOG(command(ProjectView::ID_UPDATE_ON_SCHEDULE),
                  OnScreen<UpdateOnSchedDlg>([this](UpdateOnSchedDlg* dialog) {
                      DateField* const date = dialog->m_picker;
                      wxString const before = date->text();
                      enterField(date);
                      pressKey(WXK_END);
                      pressKey(WXK_BACK);
                      EXPECT_EQ(date->text(), before.Left(before.length() - 1));
                      EXPECT_FALSE(date->holdsDate());
                      // Typing into the date chose it.
                      EXPECT_TRUE(dialog->m_picked->GetValue());
                      press(dialog, wxID_OK);
                      EXPECT_EQ(invalidDateMessages(), 1u);
                      EXPECT_TRUE(dialog->IsShown()) << "a part of a date must not end the dialog";
                      wxString const whole = shown(date, gr::date(2026, 3, 20));
                      enterField(date);
                      pressKey('A', wxMOD_CONTROL);
                      typeKeys(date, whole, [&](wxString const& typed) {
                          EXPECT_EQ(date->holdsDate(), typed == whole) << typed;
                      });
                      EXPECT_EQ(dialog->m_pickedPreview->GetLabel(),
                                m_document->PM()->formatDateTime(pt::ptime(gr::date(2026, 3, 20))));
                      press(dialog, wxID_OK);
                      EXPECT_EQ(invalidDateMessages(), 1u);
                      return static_cast<int>(wxID_OK);
                  }));
    EXPECT_EQ(m_document->PM()->getActiveLayout()->SP()->dataDate(), pt::ptime(gr::date(2026, 3, 20)));
    EXPECT_TRUE(m_document->IsModified());
}

// The other dialogs with a date field: a part of a date typed into it is refused with a message when the
// dialog would take it, and the dialog stays open; nothing in the project changes.
TEST_F(DateFieldsJourney, EveryOtherDateDialogRefusesAPartOfADate)
{
    // Types the text as the keyboard does, into the field's entry, and presses the button.
    auto const refuses = [this](wxDialog* dialog, DateField* field, int button) {
        wxString const partial = field->text().Left(field->text().length() - 1);
        field->entry()->SetValue(partial);
        EXPECT_FALSE(field->holdsDate());
        std::size_t const before = invalidDateMessages();
        press(dialog, button);
        EXPECT_EQ(invalidDateMessages(), before + 1) << dialog->GetTitle();
        EXPECT_NE(m_messages.back().Find("\"" + partial + "\" is not a date"), wxNOT_FOUND)
            << m_messages.back();
        EXPECT_TRUE(dialog->IsShown()) << dialog->GetTitle();
    };
    std::size_t const commands = m_document->GetCommandProcessor()->GetCommands().GetCount();
    pt::ptime const dataDate = m_document->PM()->getActiveLayout()->SP()->dataDate();

    wxTEST_DIALOG(command(1031), OnScreen<ProjectInfo>([&](ProjectInfo* dialog) {
                      refuses(dialog, dialog->m_dataDate, wxID_OK);
                      return static_cast<int>(wxID_CANCEL);
                  }));
    wxTEST_DIALOG(command(1043), OnScreen<FindActDlg>([&](FindActDlg* dialog) {
                      dialog->searchBy()->SetSelection(static_cast<int>(FindBy::EarlyStart));
                      wxCommandEvent chosen(wxEVT_RADIOBOX, FindActDlg::ID_SEARCH_BY);
                      chosen.SetEventObject(dialog->searchBy());
                      chosen.SetInt(static_cast<int>(FindBy::EarlyStart));
                      dialog->searchBy()->GetEventHandler()->ProcessEvent(chosen);
                      refuses(dialog, dialog->picker(), FindActDlg::ID_SEARCH);
                      return static_cast<int>(wxID_CANCEL);
                  }));
    wxTEST_DIALOG(wxGetApp().m_docManager->CreateDocument(wxString(), wxDOC_NEW),
                  OnScreen<NewProject>([&](NewProject* dialog) {
                      refuses(dialog, dialog->m_projectStart, wxID_OK);
                      return static_cast<int>(wxID_CANCEL);
                  }));
    EXPECT_EQ(m_document->GetCommandProcessor()->GetCommands().GetCount(), commands);
    EXPECT_EQ(m_document->PM()->getActiveLayout()->SP()->dataDate(), dataDate);
    EXPECT_EQ(wxGetApp().m_docManager->GetDocumentsVector().size(), 1u);
}

} // namespace
