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
#include <wx/calctrl.h>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/gauge.h>
#include <wx/propgrid/propgrid.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/uilocale.h>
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
#include "editing/edituserdefinedfields.h"
#include "journeysupport.h"
#include "layout/activityfilter.h"
#include "layout/layout.h"
#include "manage/beginupdate.h"
#include "manage/editfilterwnd.h"
#include "manage/filters.h"
#include "manage/findactivity.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "onscreen.h"
#include "projectsettings/projectinfo.h"
#include "projectsettings/updateonscheddlg.h"
#include "realinput.h"
#include "view/customchildframe.h"
#include "view/dockmanager.h"
#include "view/panes.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "visualizer/timescale.h"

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

// Deletes the last digit of the date the field shows, with End and Backspace: the field keeps the rest,
// which is no date.
void deleteLastDigit(DateField* field)
{
    wxString const before = field->text();
    enterField(field);
    pressKey(WXK_END);
    pressKey(WXK_BACK);
    EXPECT_EQ(field->text(), before.Left(before.length() - 1));
    EXPECT_FALSE(field->holdsDate());
}

// The day as the field shows it, in the user's short form.
wxString shown(DateField* field, gr::date day)
{
    return wx_from_ptime(pt::ptime(day)).Format(field->format());
}

// The short form every date of the program is shown in (a two-digit year), and the same with the century.
wxString shortDateForm()
{
    wxString form = wxUILocale::GetCurrent().GetInfo(wxLOCALE_SHORT_DATE_FMT);
    form.Replace("%Y", "%y");
    return form;
}

wxString centuryDateForm()
{
    wxString form = shortDateForm();
    form.Replace("%y", "%Y");
    return form;
}

// Whether a text typed on the way to the whole date is a date: the whole one, and the short form the
// program shows, whose year has two digits (01/18/20 is 2020).
bool typedDate(wxString const& typed, wxString const& whole)
{
    return typed == whole || typed == whole.Left(whole.length() - 2);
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
        // A date and an amount of the user's own, and D100's budget of 12,000.00.
        UserDefinedFieldLibrary library;
        UserDefinedField const due("Due", UserDefinedType::Date);
        UserDefinedField const price("Price", UserDefinedType::Currency);
        library.insert(due);
        library.insert(price);
        m_due = due.id();
        m_price = price.id();
        storepoint->activityManager()->setUserDefinedFieldsLibrary(library);
        for (char const* id : {"D100", "D110"}) {
            Activity activity(id, schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(5, schedule::Days));
            if (std::string(id) == "D100") {
                activity.setCost(currency_t(12000000));
                activity.setUserDefinedData(m_price, UserDefinedValue(currency_t(12000500)));
            }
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
    // View > User Defined Fields: the pane beside the chart.
    void showUserDefinedFields()
    {
        wxAuiPaneInfo& pane = m_view->dockManager().GetPane(pane_user_defined);
        ASSERT_TRUE(pane.IsOk());
        pane.Show(true);
        m_view->dockManager().Update();
        settleDates();
    }
    // Selects the field's text and types the whole date over it key by key: the field holds a date exactly
    // while the text is one, in either form.
    void retype(DateField* date, wxString const& whole)
    {
        enterField(date);
        pressKey('A', wxMOD_CONTROL);
        typeKeys(date, whole, [&](wxString const& typed) {
            EXPECT_EQ(date->holdsDate(), typedDate(typed, whole)) << typed;
        });
    }
    // The constraint type chosen in the editor, as its list sends the choice.
    void chooseConstraint(wxString const& text)
    {
        ASSERT_NO_FATAL_FAILURE(journey::chooseConstraint(editor(), text));
        settleDates();
    }
    wxString focusedActivity() const
    {
        Activity const* const focused = m_view->focusedSelectedActivity();
        return focused != nullptr ? focused->getId() : wxString();
    }
    std::size_t commands() const { return m_document->GetCommandProcessor()->GetCommands().GetCount(); }
    std::size_t invalidDateMessages() const
    {
        std::size_t count = 0;
        for (wxString const& message : m_messages)
            count += message.StartsWith("Invalid Date: ") ? 1 : 0;
        return count;
    }

    std::vector<wxString> m_messages;
    boost::uuids::uuid m_due;
    boost::uuids::uuid m_price;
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
        bool const complete = typedDate(typed, whole);
        // Until the year is whole, in either form, the field holds no date and says so.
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
    ASSERT_NO_FATAL_FAILURE(chooseConstraint(_("Start no earlier")));
    DateField* const date = editor().m_constraintDate;
    ASSERT_TRUE(date->IsShownOnScreen());
    wxString const whole = shown(date, gr::date(2027, 1, 18));
    enterField(date);
    pressKey('A', wxMOD_CONTROL);
    typeKeys(date, whole, [&](wxString const& typed) {
        EXPECT_EQ(date->holdsDate(), typedDate(typed, whole)) << typed;
        EXPECT_EQ(invalidLook(editor().m_constraintLabel), !typedDate(typed, whole)) << typed;
    });
    EXPECT_EQ(date->text(), whole);
    press(&editor(), EditActivity::ID_ENTER);
    Constraint const constraint = activity("D110")->getConstraint();
    EXPECT_EQ(constraint.type, StartNoEarlier);
    EXPECT_EQ(constraint.date.date(), gr::date(2027, 1, 18));
    EXPECT_TRUE(invalidDateMessages() == 0u);
}

TEST_F(DateFieldsJourney, BeginUpdateTakesADeletedDigitAndRefusesTheRestWithAMessage)
{
    wxTEST_DIALOG(command(ProjectView::ID_BEGIN_UPDATE),
                  OnScreen<BeginUpdateDlg>([this](BeginUpdateDlg* dialog) {
                      DateField* const date = dialog->picker();
                      deleteLastDigit(date);
                      // The gauge still shows the last whole date.
                      EXPECT_TRUE(dialog->gauge()->IsEnabled());
                      press(dialog, wxID_OK);
                      EXPECT_EQ(invalidDateMessages(), 1u);
                      EXPECT_TRUE(dialog->IsShown()) << "a part of a date must not end the dialog";
                      // A whole date again, typed digit by digit: Begin Update takes it.
                      retype(date, shown(date, gr::date(2027, 1, 18)));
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
                      deleteLastDigit(date);
                      // Typing into the date chose it.
                      EXPECT_TRUE(dialog->m_picked->GetValue());
                      press(dialog, wxID_OK);
                      EXPECT_EQ(invalidDateMessages(), 1u);
                      EXPECT_TRUE(dialog->IsShown()) << "a part of a date must not end the dialog";
                      retype(date, shown(date, gr::date(2026, 3, 20)));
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

// View > User Defined Fields, a click on the value of a Date field, the date typed one key at a time: nothing
// is judged while it is typed, Enter stores it; a part of a date entered is refused once, with the form the
// field takes.
TEST_F(DateFieldsJourney, AUserDefinedDateIsTypedKeyByKeyAndJudgedOnlyWhenEntered)
{
    pick("D100");
    showUserDefinedFields();
    EditUserDefinedFieldsDialog* const pane = m_view->userDefinedFieldsPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->IsShownOnScreen());
    wxPGProperty* const due = pane->m_grid->GetPropertyByLabel("Due");
    ASSERT_NE(due, nullptr);
    // A click on the value: the row's editor takes the keyboard.
    ASSERT_TRUE(pane->m_grid->SelectProperty(due, true));
    settleDates();
    auto* const field = wxDynamicCast(pane->m_grid->GetEditorControl(), DateField);
    ASSERT_NE(field, nullptr);
    wxString const whole = shown(field, gr::date(2027, 3, 15));
    enterField(field);
    pressKey('A', wxMOD_CONTROL);
    typeKeys(field, whole, [&](wxString const& typed) {
        EXPECT_TRUE(m_messages.empty()) << "judged while typed: " << typed;
        EXPECT_EQ(field->text(), typed);
    });
    EXPECT_TRUE(m_messages.empty());
    std::size_t const before = m_document->GetCommandProcessor()->GetCommands().GetCount();
    pressKey(WXK_RETURN);
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    boost::optional<UserDefinedValue> const stored = activity("D100")->userDefinedData(m_due);
    ASSERT_TRUE(stored) << "the typed date was not stored";
    ASSERT_NE(boost::get<pt::ptime>(&*stored), nullptr);
    EXPECT_EQ(boost::get<pt::ptime>(*stored), pt::ptime(gr::date(2027, 3, 15)));
    EXPECT_EQ(m_document->GetCommandProcessor()->GetCommands().GetCount(), before + 1);

    // A part of a date, entered: one refusal that names a whole date, and the stored date stays.
    ASSERT_TRUE(pane->m_grid->SelectProperty(due, true));
    settleDates();
    auto* const again = wxDynamicCast(pane->m_grid->GetEditorControl(), DateField);
    ASSERT_NE(again, nullptr);
    wxString const partial = shown(again, gr::date(2027, 4, 1)).Left(whole.length() - 1);
    enterField(again);
    pressKey('A', wxMOD_CONTROL);
    typeKeys(again, partial, [&](wxString const& typed) { EXPECT_TRUE(m_messages.empty()) << typed; });
    pressKey(WXK_RETURN);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages.front().Find("\"" + partial + "\" is not a date"), wxNOT_FOUND)
        << m_messages.front();
    EXPECT_NE(m_messages.front().Find(wxString::Format("%d", wxDateTime::Today().GetYear())), wxNOT_FOUND)
        << "the example names no year with its century: " << m_messages.front();
    EXPECT_EQ(boost::get<pt::ptime>(*activity("D100")->userDefinedData(m_due)),
              pt::ptime(gr::date(2027, 3, 15)));
}

// Tools > Filters, New, Add New, "Current Start": the value takes a date with its century.
TEST_F(DateFieldsJourney, TheFilterValueTakesADateWithItsCentury)
{
    wxTEST_DIALOG(command(1105), OnScreen<Filters>([this](Filters* dialog) {
                      wxTEST_DIALOG(journey::sendButton(*dialog, Filters::ID_AVAIL_NEW),
                                    OnScreen<EditFilterWnd>([this](EditFilterWnd* editor) {
                                        editor->nameText()->SetValue("From February");
                                        journey::sendButton(*editor, EditFilterWnd::ID_ADD_NEW);
                                        settleDates();
                                        FieldListCtrl& list = *editor->criteriaList();
                                        FieldListCtrl::Row* row = list.row(list.rowIndexId(0));
                                        auto* const fieldChoice =
                                            wxDynamicCast(row->control("Field"), wxChoice);
                                        int const item = fieldChoice->FindString("Current Start", true);
                                        EXPECT_NE(item, wxNOT_FOUND);
                                        fieldChoice->SetSelection(item);
                                        wxCommandEvent chosen(wxEVT_CHOICE, fieldChoice->GetId());
                                        chosen.SetEventObject(fieldChoice);
                                        chosen.SetInt(item);
                                        fieldChoice->ProcessWindowEvent(chosen);
                                        settleDates();
                                        row = list.row(list.rowIndexId(0));
                                        auto* const value = wxDynamicCast(row->control("Value 1"), DateField);
                                        EXPECT_NE(value, nullptr);
                                        if (value == nullptr)
                                            return static_cast<int>(wxID_CANCEL);
                                        wxString const typed =
                                            wxDateTime(1, wxDateTime::Feb, 2027).Format(centuryDateForm());
                                        enterField(value);
                                        pressKey('A', wxMOD_CONTROL);
                                        typeKeys(value, typed, [](wxString const&) {});
                                        press(editor, wxID_OK);
                                        EXPECT_TRUE(m_messages.empty()) << m_messages.front();
                                        return static_cast<int>(wxID_OK);
                                    }));
                      press(dialog, wxID_OK);
                      return static_cast<int>(wxID_OK);
                  }));
    std::vector<ActivityFilter> library;
    m_document->PM()->getActivityFilters(library);
    ActivityFilter const* made = nullptr;
    for (ActivityFilter const& filter : library)
        made = filter.getName() == "From February" ? &filter : made;
    ASSERT_NE(made, nullptr);
    std::vector<Criteria const*> criteria;
    made->getAllCriteria(criteria);
    ASSERT_EQ(criteria.size(), 1u);
    ASSERT_EQ(criteria.front()->getType(), CriteriaType::DateTime);
    EXPECT_EQ(static_cast<DateTimeCriteria const*>(criteria.front())->getValue1(),
              pt::ptime(gr::date(2027, 2, 1)));
}

// Schedule > Update on Schedule takes the date in the short form every date of the program is shown in.
TEST_F(DateFieldsJourney, UpdateOnScheduleTakesTheShortFormOfADate)
{
    wxTEST_DIALOG(command(ProjectView::ID_UPDATE_ON_SCHEDULE),
                  OnScreen<UpdateOnSchedDlg>([this](UpdateOnSchedDlg* dialog) {
                      DateField* const date = dialog->m_picker;
                      wxString const typed = wxDateTime(20, wxDateTime::Mar, 2026).Format(shortDateForm());
                      EXPECT_EQ(typed.length(), 8u) << typed;
                      enterField(date);
                      pressKey('A', wxMOD_CONTROL);
                      typeKeys(date, typed, [](wxString const&) {});
                      press(dialog, wxID_OK);
                      EXPECT_TRUE(m_messages.empty()) << m_messages.front();
                      return static_cast<int>(wxID_OK);
                  }));
    EXPECT_EQ(m_document->PM()->getActiveLayout()->SP()->dataDate(), pt::ptime(gr::date(2026, 3, 20)));
}

// The editor's Start keeps the width of a whole date while a date is typed into it, and the row beside it
// stays where it is, for this activity and the next.
TEST_F(DateFieldsJourney, TheStartKeepsItsWidthWhileADateIsTyped)
{
    pick("D100");
    DateField* const start = editor().m_start;
    wxTextCtrl* const text = textOf(start);
    ASSERT_NE(text, nullptr);
    int const width = text->GetSize().GetWidth();
    int const finishLabel = editor().m_finishLabel->GetPosition().x;
    wxString const whole = shown(start, gr::date(2026, 2, 2));
    EXPECT_GE(width, text->GetTextExtent(whole).GetWidth()) << "a whole date does not fit";
    enterField(start);
    pressKey('A', wxMOD_CONTROL);
    typeKeys(start, whole, [&](wxString const& typed) {
        settleDates();
        EXPECT_EQ(text->GetSize().GetWidth(), width) << typed;
        EXPECT_EQ(editor().m_finishLabel->GetPosition().x, finishLabel) << typed;
    });
    pressKey(WXK_ESCAPE);
    pick("D110");
    EXPECT_EQ(text->GetSize().GetWidth(), width);
    EXPECT_EQ(editor().m_finishLabel->GetPosition().x, finishLabel);
}

// A date pasted with blanks around it is the date; a pasted text that is no date stays as pasted and is
// refused with the message when the user enters it, never replaced by the date the field held.
TEST_F(DateFieldsJourney, APastedDateIsTakenWithoutItsBlanksAndANonDateIsRefused)
{
    pick("D100");
    DateField* const start = editor().m_start;
    pt::ptime const loaded = activity("D100")->getCurrentStart();
    wxString const whole = shown(start, gr::date(2026, 2, 25));
    enterField(start);
    pressKey('A', wxMOD_CONTROL);
    textOf(start)->WriteText(" " + whole + " ");
    settleDates();
    // The keyboard leaves for the Description.
    editor().m_description->SetFocus();
    settleDates();
    EXPECT_EQ(start->text().Strip(wxString::both), whole);
    EXPECT_TRUE(start->holdsDate());
    press(&editor(), EditActivity::ID_ENTER);
    EXPECT_EQ(activity("D100")->getCurrentStart(), pt::ptime(gr::date(2026, 2, 25)));
    EXPECT_TRUE(m_messages.empty());

    // A text that is no date, pasted: it stays, and Return refuses it with the message.
    pick("D100");
    enterField(start);
    pressKey('A', wxMOD_CONTROL);
    textOf(start)->WriteText("next Tuesday");
    settleDates();
    editor().m_description->SetFocus();
    settleDates();
    EXPECT_EQ(start->text(), "next Tuesday");
    EXPECT_FALSE(start->holdsDate());
    enterField(start);
    pressKey(WXK_RETURN);
    ASSERT_EQ(invalidDateMessages(), 1u);
    EXPECT_NE(m_messages.back().Find("\"next Tuesday\" is not a date"), wxNOT_FOUND) << m_messages.back();
    EXPECT_EQ(activity("D100")->getCurrentStart(), pt::ptime(gr::date(2026, 2, 25)));
    EXPECT_NE(loaded, pt::ptime(gr::date(2026, 2, 25)));
}

// Money is shown as money: a Currency field of the user's own in the program's money text, and the Budget
// whole in its field.
TEST_F(DateFieldsJourney, MoneyIsShownAsMoneyAndWhole)
{
    pick("D100");
    showUserDefinedFields();
    wxPGProperty* const price = m_view->userDefinedFieldsPane()->m_grid->GetPropertyByLabel("Price");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->GetValueAsString(), "$12,000.50");
    wxTextCtrl* const budget = editor().m_budget;
    EXPECT_EQ(budget->GetValue(), "12000.00");
    EXPECT_GE(budget->GetClientSize().GetWidth(), budget->GetTextExtent("12000.00").GetWidth())
        << "the amount does not fit its field";
}

// Alt+Down drops the calendar of every date field down, the activity editor's as the others': the table
// stays on the activity and nothing is stored.
TEST_F(DateFieldsJourney, AltDownOpensTheCalendarOfEveryDateField)
{
    pick("D100");
    ASSERT_NO_FATAL_FAILURE(chooseConstraint(_("Start no earlier")));
    showUserDefinedFields();
    wxPropertyGrid* const grid = m_view->userDefinedFieldsPane()->m_grid;
    wxPGProperty* const due = grid->GetPropertyByLabel("Due");
    ASSERT_NE(due, nullptr);
    struct Field {
        char const* name;
        std::function<DateField*()> open;
    };
    Field const fields[] = {
        {"Start", [this] { return editor().m_start; }},
        {"Finish", [this] { return editor().m_finish; }},
        {"Constraint", [this] { return editor().m_constraintDate; }},
        {"Due",
         [&] {
             grid->SelectProperty(due, true);
             settleDates();
             return wxDynamicCast(grid->GetEditorControl(), DateField);
         }},
    };
    for (Field const& each : fields) {
        SCOPED_TRACE(each.name);
        DateField* const field = each.open();
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->IsShownOnScreen());
        wxString const before = field->text();
        enterField(field);
        pressKey(WXK_DOWN, wxMOD_ALT);
        EXPECT_TRUE(field->calendarShown());
        EXPECT_EQ(focusedActivity(), "D100");
        EXPECT_EQ(commands(), 0u);
        pressKey(WXK_ESCAPE);
        EXPECT_FALSE(field->calendarShown());
        EXPECT_EQ(field->text(), before);
    }
    EXPECT_EQ(focusedActivity(), "D100");
    EXPECT_TRUE(m_messages.empty());
}

// The calendar is walked with the keyboard: the arrows move the highlighted day, Page Down and Page Up the
// month, and nothing is chosen until Enter; Escape closes it with the field as it was. In the activity
// editor, where Down otherwise stores the edit and moves to the next activity, and in a dialog.
TEST_F(DateFieldsJourney, TheKeyboardWalksTheCalendarAndOnlyEnterChooses)
{
    pick("D100");
    DateField* const start = editor().m_start;
    wxString const before = start->text();
    wxDateTime const loaded = start->GetValue();
    pt::ptime const stored = activity("D100")->getCurrentStart();
    auto const highlighted = [start] {
        auto* const calendar = dynamic_cast<wxCalendarCtrlBase*>(start->calendar());
        return calendar != nullptr ? calendar->GetDate() : wxDateTime(wxInvalidDateTime);
    };
    enterField(start);
    realinput::click(start->calendarButton());
    settleDates();
    ASSERT_TRUE(start->calendarShown());
    EXPECT_TRUE(highlighted().IsSameDate(loaded));
    struct Step {
        int key;
        wxDateSpan moved; // from the loaded day
    };
    Step const steps[] = {{WXK_DOWN, wxDateSpan::Week()},
                          {WXK_DOWN, wxDateSpan::Weeks(2)},
                          {WXK_UP, wxDateSpan::Week()},
                          {WXK_RIGHT, wxDateSpan::Days(8)},
                          {WXK_PAGEDOWN, wxDateSpan::Days(8) + wxDateSpan::Month()},
                          {WXK_PAGEUP, wxDateSpan::Days(8)},
                          {WXK_LEFT, wxDateSpan::Week()}};
    for (Step const& step : steps) {
        pressKey(step.key);
        ASSERT_TRUE(start->calendarShown()) << "a key closed the calendar: " << step.key;
        EXPECT_TRUE(highlighted().IsSameDate(loaded + step.moved)) << step.key;
        EXPECT_EQ(start->text(), before) << step.key;
        EXPECT_EQ(focusedActivity(), "D100") << step.key;
        EXPECT_FALSE(editor().isModified()) << step.key;
    }
    pressKey(WXK_ESCAPE);
    EXPECT_FALSE(start->calendarShown());
    EXPECT_EQ(start->text(), before);
    EXPECT_FALSE(editor().isModified());

    // Up a week and Enter: the field shows that day, the edit waits for the editor's Enter.
    realinput::click(start->calendarButton());
    settleDates();
    ASSERT_TRUE(start->calendarShown());
    pressKey(WXK_UP);
    pressKey(WXK_RETURN);
    EXPECT_FALSE(start->calendarShown());
    wxDateTime const chosen = loaded - wxDateSpan::Week();
    EXPECT_EQ(start->text(), chosen.Format(start->format()));
    EXPECT_EQ(activity("D100")->getCurrentStart(), stored);
    EXPECT_EQ(focusedActivity(), "D100");
    press(&editor(), EditActivity::ID_ENTER);
    EXPECT_EQ(activity("D100")->getCurrentStart(), ptime_from_wx(chosen));

    // Schedule > Begin Update: Enter in the calendar chooses the day and leaves the dialog open.
    wxTEST_DIALOG(command(ProjectView::ID_BEGIN_UPDATE),
                  OnScreen<BeginUpdateDlg>([this](BeginUpdateDlg* dialog) {
                      DateField* const date = dialog->picker();
                      wxDateTime const shownDay = date->GetValue();
                      enterField(date);
                      realinput::click(date->calendarButton());
                      settleDates();
                      EXPECT_TRUE(date->calendarShown());
                      pressKey(WXK_DOWN);
                      EXPECT_TRUE(date->calendarShown());
                      EXPECT_TRUE(date->GetValue().IsSameDate(shownDay));
                      pressKey(WXK_RETURN);
                      EXPECT_FALSE(date->calendarShown());
                      EXPECT_TRUE(date->GetValue().IsSameDate(shownDay + wxDateSpan::Week()));
                      EXPECT_TRUE(dialog->IsShown());
                      return static_cast<int>(wxID_CANCEL);
                  }));
    EXPECT_TRUE(m_messages.empty());
}

// A date typed into the editor's Start is judged when it is entered: while it is typed, the Original
// Duration keeps what the activity has, whatever a part of the date reads as (the short form of another
// century); Tab takes the whole date and shows the duration it makes, which Enter stores.
TEST_F(DateFieldsJourney, TheStartTypedIsJudgedWhenEnteredNotWhileTyped)
{
    pick("D100");
    DateField* const start = editor().m_start;
    wxTextCtrl* const duration = editor().m_originalDuration;
    wxString const loaded = duration->GetValue();
    // A day later: the finish stays, the duration shrinks.
    gr::date const target = activity("D100")->getCurrentStart().date() + gr::days(1);
    wxString const whole = shown(start, target);
    enterField(start);
    pressKey('A', wxMOD_CONTROL);
    typeKeys(start, whole, [&](wxString const& typed) { EXPECT_EQ(duration->GetValue(), loaded) << typed; });
    EXPECT_EQ(start->text(), whole);
    pressKey(WXK_TAB);
    wxString const entered = duration->GetValue();
    EXPECT_NE(entered, loaded);
    press(&editor(), EditActivity::ID_ENTER);
    EXPECT_EQ(activity("D100")->getCurrentStart(), pt::ptime(target));
    EXPECT_EQ(wxString::Format("%d", activity("D100")->getOriginalDuration().count), entered);
    EXPECT_TRUE(m_messages.empty());
}

} // namespace

namespace {

// The last day a date field takes, typed where a user sets dates. As the editor's Finish it is taken: the bar
// runs to the end of the dates, and the chart scrolled to its end draws it. As a constraint date that the
// work after it cannot fit, the schedule refuses it naming the date and why. As Begin Update's date it
// becomes the proposed data date, drawn at the chart's end.
// Run beside the other journeys at the ends of the dates, apart from the many date fields' own.
class LastDayFieldsJourney : public DateFieldsJourney {};

TEST_F(LastDayFieldsJourney, TheLastDayOfTheDatesIsTakenAndDrawnOrRefusedWithTheReason)
{
    auto const drawnToTheEnd = [this] {
        for (wxEventType const where : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM}) {
            wxScrollWinEvent scroll(where, 0, wxHORIZONTAL);
            scroll.SetEventObject(m_view->m_visualWindow);
            m_view->m_visualWindow->GetEventHandler()->ProcessEvent(scroll);
            for (wxWindow* window : {static_cast<wxWindow*>(m_view->m_visualWindow),
                                     static_cast<wxWindow*>(m_view->m_timescaleWindow)}) {
                window->Refresh();
                window->Update();
            }
            settleDates();
        }
    };
    gr::date const last(9999, 12, 31);
    pick("D100");
    pt::ptime const start = activity("D100")->getCurrentStart();
    retype(editor().m_finish, shown(editor().m_finish, last));
    press(&editor(), EditActivity::ID_ENTER);
    EXPECT_EQ(activity("D100")->getCurrentStart(), start);
    EXPECT_EQ(activity("D100")->getCurrentLast().date(), last);
    drawnToTheEnd();
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();

    pick("D110");
    ASSERT_NO_FATAL_FAILURE(chooseConstraint(_("Start no earlier")));
    retype(editor().m_constraintDate, shown(editor().m_constraintDate, last));
    press(&editor(), EditActivity::ID_ENTER);
    command(ProjectView::ID_SCHEDULE_NOW);
    settleDates();
    ASSERT_EQ(invalidDateMessages(), 1u) << (m_messages.empty() ? wxString() : m_messages.front());
    EXPECT_NE(m_messages.back().Find(shown(editor().m_constraintDate, last)), wxNOT_FOUND)
        << m_messages.back();
    EXPECT_NE(m_messages.back().Find("outside the years 1400 to 9999"), wxNOT_FOUND) << m_messages.back();
    drawnToTheEnd();
    m_messages.clear();
    // The refused constraint stays typed, and every command waits for it until the user gives it up.
    ASSERT_TRUE(editor().isModified());
    press(&editor(), EditActivity::ID_CANCEL);
    ASSERT_FALSE(editor().isModified());

    wxTEST_DIALOG(command(ProjectView::ID_BEGIN_UPDATE),
                  OnScreen<BeginUpdateDlg>([this, last](BeginUpdateDlg* dialog) {
                      retype(dialog->picker(), shown(dialog->picker(), last));
                      press(dialog, wxID_OK);
                      return static_cast<int>(wxID_OK);
                  }));
    EXPECT_EQ(m_document->PM()->getActiveLayout()->SP()->proposedDataDate(), pt::ptime(last));
    drawnToTheEnd();
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
}

} // namespace
