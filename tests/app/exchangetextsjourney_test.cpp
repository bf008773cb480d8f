// Journeys through the real program where a file's texts meet what the format can hold: a CSV file whose
// relationship lists name activities such as EXC-100 imports through Tools > Import > CSV with one
// unplaceable entry left out and named, and Tools > Export to SDEF, MPX and Excel writes the file and then
// lists what it had to replace or cut.

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <tuple>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checklst.h>
#include <wx/display.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "controls/messageboxdialog.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "exchange/dialogs/csvimportdlg.h"
#include "exchange/dialogs/exportdlg.h"
#include "exchange/dialogs/importdlg.h"
#include "folderjourney.h"
#include "journey.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/exchange/fixture.h"
#include "tests/support/choosefile.h"
#include "view/projectview.h"

namespace {

// Reads the message box the user is shown and closes it.
class ReadMessage : public wxExpectModalBase<MessageBoxDialog> {
public:
    explicit ReadMessage(wxString& shown) : m_shown(shown) {}

protected:
    int OnInvoked(MessageBoxDialog* dialog) const override
    {
        m_shown = dialog->GetTitle() + ": " + dialog->message();
        return wxID_OK;
    }

private:
    wxString& m_shown;
};

class ExchangeTextsJourney : public FolderJourney {
protected:
    ExchangeTextsJourney() : FolderJourney("exchange-texts-journey") {}

    ProjectDocument* open(ProjectManager& project, std::string const& name)
    {
        return journey::saveAndOpen(project, path(name));
    }
};

} // namespace

TEST_F(ExchangeTextsJourney, CsvImportReadsIdsOfAnyCharactersAndNamesTheEntryItLeavesOut)
{
    exchangetest::SampleProject sample;
    ProjectDocument* const document = open(sample.project(), "Open.qvx");
    ASSERT_NE(document, nullptr);
    std::string const csv = path("Site.csv");
    std::ofstream(csv, std::ios::binary) << "Activity ID,Description,Original Duration,Predecessors\n"
                                            "EXC-100,Excavate,5d,\n"
                                            "1.2.3,Shore,2d,EXC-100FS\n"
                                            "A 10,Form,3d,1.2.3SS+2d\n"
                                            "C-MOB-100,Mobilise,1d,\"A 10FF-1d,EXC-100FS,MISSING-9FS\"\n";

    // Tools > Import > CSV, the columns as the header names them.
    wxString shown;
    {
        wxTEST_DIALOG(choose(document, 1111), ChooseFile(wxString::FromUTF8(csv), ChosenPath::Expected),
                      PressOk<CsvImportDlg>(), ReadMessage(shown));
    }
    EXPECT_TRUE(shown.StartsWith("CSV Import: The file was imported")) << shown.utf8_string();
    EXPECT_NE(shown.Find("\"MISSING-9FS\""), wxNOT_FOUND) << shown.utf8_string();
    ProjectDocument* const imported = newestOtherThan(document);
    ASSERT_NE(imported, nullptr);
    ASSERT_NE(imported->GetFirstView(), nullptr);
    ActivityManager& result = activities(imported);
    EXPECT_EQ(result.getActivityCount(), 4u);
    std::vector<Relationship> all;
    result.getAllRelationships(all);
    std::set<std::tuple<std::string, int, std::string, int>> links;
    for (Relationship const& r : all)
        links.emplace(r.getPredecessor()->getId().utf8_string(), static_cast<int>(r.getType()),
                      r.getSuccessor()->getId().utf8_string(), r.getLag().count);
    std::set<std::tuple<std::string, int, std::string, int>> const expected = {
        {"EXC-100", Relationship::FinishToStart, "1.2.3", 0},
        {"1.2.3", Relationship::StartToStart, "A 10", 2},
        {"A 10", Relationship::FinishToFinish, "C-MOB-100", -1},
        {"EXC-100", Relationship::FinishToStart, "C-MOB-100", 0},
    };
    EXPECT_EQ(links, expected);
}

TEST_F(ExchangeTextsJourney, ExportsListWhatTheirFormatsCouldNotHold)
{
    exchangetest::SampleProject sample;
    ActivityManager& am = sample.manager();
    Activity values = sample.activity("A10");
    values.setDescription("Design\nphase one");
    values.setNotes(wxString(wxUniChar('n'), 40000));
    am.setActivity(values, "-1");
    values = sample.activity("A90");
    values.setDescription(wxString::FromUTF8("\xd7\x91\xd7\x93\xd7\x99\xd7\xa7\xd7\x94"));
    am.setActivity(values, "-1");
    sample.project().m_sdefProjectIdentifier = "PR";
    sample.project().m_sdefProjectName = "Sample";
    sample.project().m_sdefContractorName = "Quorval Builders";
    sample.project().m_sdefContractNumber = "C1";
    ProjectDocument* const document = open(sample.project(), "Texts.qvx");
    ASSERT_NE(document, nullptr);

    // Tools > Export > SDEF: the description's line break is a space, and listed.
    wxString shown;
    std::string const sdef = path("Texts.txt");
    {
        wxTEST_DIALOG(choose(document, 1119), PressOk<ExportDlg>(),
                      ChooseFile(wxString::FromUTF8(sdef), ChosenPath::Expected), ReadMessage(shown));
    }
    EXPECT_TRUE(shown.StartsWith("SDEF Export: The file was written")) << shown.utf8_string();
    EXPECT_NE(shown.Find("The description of activity A10 holds line breaks"), wxNOT_FOUND)
        << shown.utf8_string();
    for (std::string const& line : exchangetest::lines(exchangetest::readFile(sdef)))
        EXPECT_NE(line.substr(0, 4), "phas") << line;

    // Tools > Export > MPX: the Hebrew description has no place in Windows-1252.
    shown.clear();
    std::string const mpx = path("Texts.mpx");
    {
        wxTEST_DIALOG(choose(document, 1114), PressOk<ExportDlg>(),
                      ChooseFile(wxString::FromUTF8(mpx), ChosenPath::Expected), ReadMessage(shown));
    }
    EXPECT_TRUE(shown.StartsWith("MPX Export: The file was written")) << shown.utf8_string();
    EXPECT_NE(shown.Find("Activity A90: characters outside"), wxNOT_FOUND) << shown.utf8_string();
    EXPECT_EQ(shown.Find("Activity A10"), wxNOT_FOUND) << shown.utf8_string();

    // Tools > Export > Excel: the notes of 40,000 characters are cut to what a cell holds.
    shown.clear();
    std::string const xlsx = path("Texts.xlsx");
    {
        wxTEST_DIALOG(choose(document, 1117), ChooseFile(wxString::FromUTF8(xlsx), ChosenPath::Expected),
                      ReadMessage(shown));
    }
    EXPECT_TRUE(wxFileExists(wxString::FromUTF8(xlsx)));
    EXPECT_TRUE(shown.StartsWith("Excel Export: The file was written")) << shown.utf8_string();
    EXPECT_NE(shown.Find("of activity A10"), wxNOT_FOUND) << shown.utf8_string();
}

namespace {

// What the program's message box showed: whether it lay on the display with its OK inside, and its text.
struct ShownNotice {
    bool shown = false;
    bool onDisplay = false;
    bool okInside = false;
    int width = 0;
    wxString caption;
    wxString text;
};

// The texts a window shows, lines joined by spaces as the box broke them at spaces.
wxString shownText(wxWindow const& window)
{
    wxString text;
    for (wxWindow const* child : window.GetChildren()) {
        wxString part;
        if (auto const* label = dynamic_cast<wxStaticText const*>(child))
            part = label->GetLabel();
        else if (auto const* field = dynamic_cast<wxTextCtrl const*>(child))
            part = field->GetValue();
        else
            part = shownText(*child);
        if (!part.empty())
            text += (text.empty() ? "" : " ") + part;
    }
    text.Replace("\n", " ");
    return text;
}

class LookAtTheNotice : public wxExpectModalBase<MessageBoxDialog, LookAtTheNotice> {
public:
    explicit LookAtTheNotice(ShownNotice& notice) : m_notice(notice) {}

protected:
    int OnInvoked(MessageBoxDialog* box) const override
    {
        m_notice.shown = true;
        m_notice.caption = box->GetTitle();
        m_notice.text = shownText(*box);
        m_notice.width = box->GetSize().x;
        int const display = wxDisplay::GetFromWindow(box);
        wxRect const area =
            wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
        m_notice.onDisplay = area.Contains(box->GetRect());
        wxWindow const* const ok = box->FindWindow(wxID_OK);
        m_notice.okInside = ok != nullptr && wxRect(box->GetClientSize()).Contains(ok->GetRect());
        return wxID_OK;
    }

private:
    ShownNotice& m_notice;
};

} // namespace

TEST_F(ExchangeTextsJourney, AnExportNoticeNamingALongCalendarFitsTheDisplayWithTheNameCut)
{
    // A calendar named with a long text, as any imported file can bring one, that an activity works on.
    exchangetest::SampleProject sample;
    ActivityManager& am = sample.manager();
    std::string const name = "Night shift " + std::string(4000, 'N');
    auto const night = std::make_shared<schedule::Calendar>(name);
    ASSERT_TRUE(am.addCalendar(night));
    ASSERT_TRUE(am.assignCalendar(&sample.activity("A90"), night));
    ProjectDocument* const document = open(sample.project(), "LongCalendar.qvx");
    ASSERT_NE(document, nullptr);

    // Tools > Export > Microsoft Project XML with that calendar left out of the file: the notice names it.
    std::string const xml = path("LongCalendar.xml");
    ShownNotice notice;
    {
        wxTEST_DIALOG(choose(document, 1115), PressOk<ExportDlg>([&name](ExportDlg& dialog) {
                          auto* const calendars = dynamic_cast<wxCheckListBox*>(dialog.FindWindow(10044));
                          ASSERT_NE(calendars, nullptr);
                          int const item = calendars->FindString(wxString::FromUTF8(name), true);
                          ASSERT_NE(item, wxNOT_FOUND);
                          toggleCalendar(dialog, item, false);
                      }),
                      ChooseFile(wxString::FromUTF8(xml), ChosenPath::Expected), LookAtTheNotice(notice));
    }
    ASSERT_TRUE(notice.shown) << "no notice in the program's message box";
    EXPECT_EQ(notice.caption, "Microsoft Project XML Export");
    EXPECT_TRUE(notice.onDisplay) << notice.width << " pixels wide";
    EXPECT_TRUE(notice.okInside);
    // The name is cut to its first few dozen characters, and said to be cut.
    EXPECT_EQ(notice.text.Find(wxString::FromUTF8(name.substr(0, 200))), wxNOT_FOUND);
    EXPECT_NE(notice.text.Find("calendar \"Night shift NNNN"), wxNOT_FOUND) << notice.text.utf8_string();
    EXPECT_NE(notice.text.Find(wxString::FromUTF8("\u2026\", which was not exported")), wxNOT_FOUND)
        << notice.text.utf8_string();
    EXPECT_NE(notice.text.Find("A90"), wxNOT_FOUND) << notice.text.utf8_string();

    // File > Import > Microsoft Project XML of that file, scheduled: A90 works on the base calendar now.
    std::vector<wxString> messages;
    MessageBoxHandler const previous = journey::keepMessages(messages);
    wxCommandEvent importXml(wxEVT_MENU, MainQuorvalFrame::ID_IMPORT_MSXML);
    wxTEST_DIALOG(wxGetApp().m_mainFrame->GetEventHandler()->ProcessEvent(importXml),
                  ChooseFile(wxString::FromUTF8(xml), ChosenPath::Expected), PressOk<ImportDlg>());
    setMessageBoxHandler(previous);
    ProjectDocument* const imported = newestOtherThan(document);
    ASSERT_NE(imported, nullptr);
    choose(imported, ProjectView::ID_SCHEDULE_NOW);
    ActivityManager& result = activities(imported);
    EXPECT_EQ(result.getActivityCount(), am.getActivityCount());
    EXPECT_EQ(result.lookupCalendar(name), nullptr);
    Activity const* const test = result.getActivityPtr("A90").get();
    ASSERT_NE(test, nullptr);
    ActivityManager::CalendarPtr const calendar = result.assignedCalendar(test);
    EXPECT_EQ((calendar ? calendar : result.getDefaultCalendar())->name(),
              result.getDefaultCalendar()->name());
    EXPECT_FALSE(test->getCurrentFinish().is_special());
}
