// A long CSV import through Tools > Import > CSV of the real main window: the import shows its progress, the
// program keeps handling events while it runs, and a click on the progress's Cancel stops it, leaving no
// project behind and the main window as it was. A file of rows without dates, whose activities all start
// together, answers Cancel at every step after its rows too, and let go it finishes.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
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
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "exchange/dialogs/csvimportdlg.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"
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

// Rows without dates, each row's predecessor the row before, as a list of work is often written before it is
// scheduled: every activity starts on the same day, so that all of them overlap.
std::string writeUndatedChain(int rows)
{
    std::string const path = testHome() + "/undated-chain.csv";
    std::ofstream out(path, std::ios::binary);
    out << "Activity ID,Description,Original Duration,Predecessors\n";
    for (int row = 1; row <= rows; ++row) {
        out << "A" << row << ",Activity number " << row << " of the chain,5d,";
        if (row > 1)
            out << "A" << row - 1 << "FS";
        out << "\n";
    }
    return path;
}

int const kUndatedRows = 200000;

// Watches the progress of the import and clicks its Cancel, as the user does, once it shows the step of that
// message; notes when the click was handled.
class CancelAtStep : public wxTimer {
public:
    explicit CancelAtStep(wxString step) : m_step(std::move(step)) {}

    void Notify() override
    {
        wxProgressDialog* const progress = CancelTheProgress::shownProgress();
        noteTurn(std::chrono::steady_clock::now(),
                 progress != nullptr ? progress->GetMessage() : wxString("(no progress)"));
        if (progress == nullptr || clicked)
            return;
        steps.insert(progress->GetMessage());
        if (progress->GetMessage() != m_step)
            return;
        wxWindow* const cancel = progress->FindWindow(wxID_CANCEL);
        if (cancel == nullptr || !cancel->IsShownOnScreen())
            return;
        realinput::click(cancel);
        clicked = true;
        clickedAt = std::chrono::steady_clock::now();
    }

    // The longest the program went without handling events (and so without hearing a click), as a timer of
    // the event loop sees it; the last turn counts up to the time given.
    double longestQuiet(std::chrono::steady_clock::time_point end)
    {
        noteTurn(end, "(the import returned)");
        return m_longestQuiet;
    }
    // The progress messages shown before and after that longest quiet.
    wxString const& quietAt() const { return m_quietAt; }

    std::set<wxString> steps;
    bool clicked = false;
    std::chrono::steady_clock::time_point clickedAt;

private:
    void noteTurn(std::chrono::steady_clock::time_point now, wxString const& message)
    {
        double const quiet = std::chrono::duration<double>(now - m_lastTurn).count();
        if (m_turned && quiet > m_longestQuiet) {
            m_longestQuiet = quiet;
            m_quietAt = m_lastMessage + " -> " + message;
        }
        m_turned = true;
        m_lastTurn = now;
        m_lastMessage = message;
    }

    wxString m_step;
    wxString m_lastMessage;
    wxString m_quietAt;
    bool m_turned = false;
    std::chrono::steady_clock::time_point m_lastTurn;
    double m_longestQuiet = 0.0;
};

// File > Import > CSV of the file, the columns as its header names them.
void importThroughTheWindow(std::string const& path)
{
    MainQuorvalFrame* const frame = wxGetApp().m_mainFrame;
    wxCommandEvent importCsv(wxEVT_MENU, MainQuorvalFrame::ID_IMPORT_CSV);
    importCsv.SetEventObject(frame);
    wxTEST_DIALOG(frame->GetEventHandler()->ProcessEvent(importCsv),
                  ChooseFile(wxString::FromUTF8(path), ChosenPath::Expected), PressOk<CsvImportDlg>());
}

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

TEST(LongImportJourney, AnUndatedChainAnswersCancelAtEveryStepAfterItsRows)
{
    journey::closeAllDocuments();
    std::string const path = writeUndatedChain(kUndatedRows);
    MainQuorvalFrame* const frame = wxGetApp().m_mainFrame;
    realinput::focusTopLevel(frame);
    std::size_t const before = wxGetApp().m_docManager->GetDocumentsVector().size();
    // Making the relationships, then laying the activities out on the network diagram's lines.
    for (wxString const step : {"Making relationships", "Grouping network lines"}) {
        SCOPED_TRACE(step.utf8_string());
        std::vector<wxString> messages;
        MessageBoxHandler const previous = journey::keepMessages(messages);
        CancelAtStep watch(step);
        watch.Start(30);
        importThroughTheWindow(path);
        auto const returned = std::chrono::steady_clock::now();
        watch.Stop();
        realinput::settle();
        setMessageBoxHandler(previous);

        ASSERT_TRUE(watch.clicked) << "the import never showed this step; it showed: " << [&watch] {
            std::string shown;
            for (wxString const& seen : watch.steps)
                shown += "\"" + seen.utf8_string() + "\" ";
            return shown;
        }();
        // Stopped at once: a second after the click, give or take a busy machine.
        EXPECT_LT(std::chrono::duration<double>(returned - watch.clickedAt).count(), 3.0);
        // Nothing half made: no project, no message, no progress left, and the main window takes input.
        EXPECT_EQ(wxGetApp().m_docManager->GetDocumentsVector().size(), before);
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_EQ(CancelTheProgress::shownProgress(), nullptr);
        EXPECT_TRUE(frame->IsEnabled());
    }
    std::remove(path.c_str());
}

TEST(LongImportJourney, AnUndatedChainLetGoFinishesWithEveryActivityOnItsLine)
{
    journey::closeAllDocuments();
    std::string const path = writeUndatedChain(kUndatedRows);
    std::vector<wxString> messages;
    MessageBoxHandler const previous = journey::keepMessages(messages);
    realinput::focusTopLevel(wxGetApp().m_mainFrame);
    // Notes how long the program goes without handling events; no step is cancelled.
    CancelAtStep watch("(no step is cancelled)");
    watch.Start(30);
    auto const started = std::chrono::steady_clock::now();
    importThroughTheWindow(path);
    auto const returned = std::chrono::steady_clock::now();
    watch.Stop();
    double const seconds = std::chrono::duration<double>(returned - started).count();
    double const quiet = watch.longestQuiet(returned);
    realinput::settle();
    setMessageBoxHandler(previous);
    std::remove(path.c_str());

    // Bounded: a file of this size took hours while every activity tried every line before it.
    EXPECT_LT(seconds, 60.0);
    // Events handled all along, so that a Cancel would have been heard at once.
    EXPECT_LT(quiet, 3.0) << "between " << watch.quietAt().utf8_string();
    EXPECT_TRUE(messages.empty()) << messages.front();
    auto const documents = wxGetApp().m_docManager->GetDocumentsVector();
    ASSERT_EQ(documents.size(), 1u);
    auto* const document = dynamic_cast<ProjectDocument*>(documents.front());
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->GetFirstView(), nullptr);
    ProjectManager::LayoutPtr const layout = document->PM()->getActiveLayout();
    ActivityManager const& manager = *layout->SP()->activityManager();
    EXPECT_EQ(manager.getActivityCount(), static_cast<std::size_t>(kUndatedRows));
    std::vector<Relationship> relationships;
    manager.getAllRelationships(relationships);
    EXPECT_EQ(relationships.size(), static_cast<std::size_t>(kUndatedRows - 1));
    // All of them overlap: each has a line of its own, in the order of their IDs from line 2.
    EXPECT_EQ(layout->networkLines.size(), static_cast<std::size_t>(kUndatedRows));
    EXPECT_EQ(layout->getHighestNetworkLine(), kUndatedRows + 1);
    for (int row : {1, 2, 10, 99999, kUndatedRows}) {
        auto const line = layout->networkLines.find(wxString::Format("A%d", row));
        ASSERT_NE(line, layout->networkLines.end()) << row;
        EXPECT_EQ(line->second, row + 1) << row;
    }
    journey::closeAllDocuments();
}
