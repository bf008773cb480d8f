// What the Microsoft Project imports show the user in words and figures, through the real main window: the
// Import Options page counts and lists the tasks that become activities (the project's own summary row is
// none), and a length in hours beside lengths in days shows its unit in the table.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "controls/messageboxdialog.h"
#include "document/projectdocument.h"
#include "exchange/dialogs/importdlg.h"
#include "exchange/dialogs/virtualrowlist.h"
#include "exchange/mppvalues.h"
#include "folderjourney.h"
#include "model/activitymanager.h"
#include "prjconv/prjconv/mpx_export.h"
#include "prjconv/prjconv/xml_export.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/exchange/fixture.h"
#include "tests/exchange/phasedfile.h"
#include "tests/support/choosefile.h"

namespace {

// The Import Options page as the user reads it: the count of tasks and the rows of "Available tasks".
struct OptionsPage {
    wxString count;
    std::vector<wxString> rows;
};

// Reads the page, then presses OK (the project is scheduled).
class ReadOptionsPage : public wxExpectModalBase<ImportDlg> {
public:
    explicit ReadOptionsPage(OptionsPage& page) : m_page(page) {}

protected:
    int OnInvoked(ImportDlg* dialog) const override
    {
        m_page.count = dialog->taskCountLabel()->GetLabel();
        auto* const list = dynamic_cast<VirtualRowList*>(dialog->FindWindow(10049));
        EXPECT_NE(list, nullptr);
        for (std::size_t row = 0; list != nullptr && row < list->GetCount(); ++row)
            m_page.rows.push_back(list->GetString(row));
        EXPECT_TRUE(pressOk(*dialog));
        return wxID_OK;
    }

private:
    OptionsPage& m_page;
};

class ImportWordsJourney : public FolderJourney {
protected:
    ImportWordsJourney() : FolderJourney("import-words") {}

    // Tools > Import > (the menu item) of the main window for the file; the page as shown, and the project.
    ProjectDocument* import(std::string const& file, int menu, OptionsPage& page)
    {
        std::vector<wxString> notices;
        wxCommandEvent event(wxEVT_MENU, menu);
        wxTEST_DIALOG(wxGetApp().m_mainFrame->GetEventHandler()->ProcessEvent(event),
                      ChooseFile(wxString::FromUTF8(file), ChosenPath::Expected), ReadOptionsPage(page),
                      KeepNotice(notices).Optional());
        ProjectDocument* const document = newestOtherThan(nullptr);
        return document == nullptr || document->GetFirstView() == nullptr ? nullptr : document;
    }
    std::string write(char const* name, std::string const& bytes)
    {
        std::string const file = path(name);
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
};

} // namespace

// The phased file's own summary row (ID 0) starts every task list Microsoft Project writes; the import makes
// nothing of it, and the page neither counts nor lists it.
TEST_F(ImportWordsJourney, TheImportOptionsPageCountsAndListsTheTasksThatBecomeActivities)
{
    struct Case {
        char const* file;
        int menu;
        std::string bytes;
    } const cases[] = {
        {"Phased.mpx", MainQuorvalFrame::ID_IMPORT_MPX, exchangetest::phasedMpx()},
        {"Phased.xml", MainQuorvalFrame::ID_IMPORT_MSXML, exchangetest::phasedXml(true)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.file);
        OptionsPage page;
        ProjectDocument* const document = import(write(c.file, c.bytes), c.menu, page);
        ASSERT_NE(document, nullptr);
        std::size_t const made = activities(document).getActivityCount();
        EXPECT_EQ(made, exchangetest::phasedTasks().size() - 1);
        EXPECT_EQ(page.count.utf8_string(), std::to_string(made));
        EXPECT_EQ(page.rows.size(), made);
        // The list gives each task by its unique ID and name: the first is the first phase.
        EXPECT_TRUE(!page.rows.empty() && page.rows.front().EndsWith(" - Design phase"))
            << (page.rows.empty() ? std::string() : page.rows.front().utf8_string());
        closeAll();
    }
}

// Twelve working days and thirty-six elapsed hours, one above the other in the table: the hours say so.
TEST_F(ImportWordsJourney, ALengthInHoursShowsItsUnitBesideLengthsInDays)
{
    mpp::project_file record = exchangetest::phasedRecord(false);
    record.tasks.clear();
    auto task = [&](int id, char const* name, mpp::duration_t length, int day) {
        auto made = std::make_shared<mpp::project_task>();
        made->id = made->uid = id;
        made->name = name;
        made->outline_level = "1";
        made->duration = made->remaining_duration = length;
        made->start = qvlexch::fileTime(exchangetest::at(2027, 3, day, 8));
        record.tasks[id] = made;
    };
    task(1, "Frame", mpp::duration_t{false, 12 * 8 * 3600, false}, 1);
    task(2, "Cure", mpp::duration_t{true, 36 * 3600, false}, 17);
    std::ostringstream mpx;
    mpp::exportProjectMpx(mpx, record);
    OptionsPage page;
    ProjectDocument* const document =
        import(write("Lengths.mpx", mpx.str()), MainQuorvalFrame::ID_IMPORT_MPX, page);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(journey::cellText(*document, "Original\nDuration", "1").utf8_string(), "12");
    EXPECT_EQ(journey::cellText(*document, "Original\nDuration", "2").utf8_string(), "36 h");
    closeAll();
}
