// A long CSV import through Tools > Import > CSV of the real main window: the import shows its progress, the
// program keeps handling events while it runs, and a click on the progress's Cancel stops it, leaving no
// project behind and the main window as it was.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/progdlg.h>
#include <wx/testing.h>
#include <wx/timer.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/messagebox.h"
#include "exchange/dialogs/csvimportdlg.h"
#include "journeysupport.h"
#include "realinput.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/support/choosefile.h"

namespace {

// Watches, while the import runs, for the progress the user sees, and once it has been on the screen for a
// few turns of the event loop clicks its Cancel button as the user does.
class CancelTheProgress : public wxTimer {
public:
    void Notify() override
    {
        wxProgressDialog* const progress = shownProgress();
        if (progress == nullptr)
            return;
        title = progress->GetTitle();
        if (++turnsShown != 3)
            return;
        wxWindow* const cancel = progress->FindWindow(wxID_CANCEL);
        if (cancel == nullptr || !cancel->IsShownOnScreen())
            return;
        realinput::click(cancel);
        clicked = true;
    }

    static wxProgressDialog* shownProgress()
    {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* const progress = dynamic_cast<wxProgressDialog*>(window);
            if (progress != nullptr && progress->IsShownOnScreen())
                return progress;
        }
        return nullptr;
    }

    wxString title;
    int turnsShown = 0;
    bool clicked = false;
};

} // namespace

TEST(LongImportJourney, ACsvImportOfManyRowsShowsItsProgressAndStopsAtCancel)
{
    journey::closeAllDocuments();
    // A chain of rows, each row's predecessor the row before, as long schedules are written.
    std::string const path = testHome() + "/chain.csv";
    {
        std::ofstream out(path, std::ios::binary);
        out << "Activity ID,Description,Original Duration,Start Date,Predecessors\n";
        for (int row = 1; row <= 200000; ++row) {
            out << "A" << row << ",Activity number " << row << " of the chain,5d,2024-01-08,";
            if (row > 1)
                out << "A" << row - 1 << "FS";
            out << "\n";
        }
    }
    std::vector<wxString> messages;
    MessageBoxHandler const previous = journey::keepMessages(messages);
    MainQuorvalFrame* const frame = wxGetApp().m_mainFrame;
    realinput::focusTopLevel(frame);
    std::size_t const before = wxGetApp().m_docManager->GetDocumentsVector().size();

    CancelTheProgress watch;
    watch.Start(30);
    wxCommandEvent importCsv(wxEVT_MENU, MainQuorvalFrame::ID_IMPORT_CSV);
    importCsv.SetEventObject(frame);
    wxTEST_DIALOG(frame->GetEventHandler()->ProcessEvent(importCsv),
                  ChooseFile(wxString::FromUTF8(path), ChosenPath::Expected), PressOk<CsvImportDlg>());
    watch.Stop();
    realinput::settle();
    setMessageBoxHandler(previous);

    EXPECT_GE(watch.turnsShown, 3) << "no progress was shown while the rows were read";
    EXPECT_EQ(watch.title, "Importing CSV");
    EXPECT_TRUE(watch.clicked) << "the progress had no Cancel button to click";
    // Cancelled: no project, no message, nothing left on the screen, and the main window takes input again.
    EXPECT_EQ(wxGetApp().m_docManager->GetDocumentsVector().size(), before);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(CancelTheProgress::shownProgress(), nullptr);
    EXPECT_TRUE(frame->IsEnabled());
    std::remove(path.c_str());
}
