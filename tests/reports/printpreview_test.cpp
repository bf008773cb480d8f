// The print preview of a real project view: its control bar moves across the page grid and keeps its labels
// and buttons in step, zooms, closes, and goes before the project it shows.

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/print.h>
#include <wx/stattext.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "reports/printpreviewcontrolbar.h"
#include "reports/quorvalpreviewframe.h"
#include "reports/quorvalprintout.h"
#include "reports/reportdialogsgroup.h"
#include "style/art.h"
#include "tests/view/viewfixture.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "view/viewdialogs.h"

namespace {

// Puts its own ReportDialogsGroup into the shared viewDialogs() for the length of a test, so that
// the view's menu commands reach real dialogs. The pointer found there is kept and put back, since
// the holder outlives the fixture and m_group does not.
class PreviewTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        initTangoGraphics();
        m_previous = viewDialogs().reports;
        viewDialogs().reports = &m_group;
    }

    // The order matters. Previews close first, while their view still exists, and settle() lets
    // the pending window work run with m_group still installed. Only then is the old pointer
    // restored and the base fixture torn down. A test that closes the project itself has to null
    // m_view, which is what the guard looks at.
    void TearDown() override
    {
        if (m_view != nullptr)
            QuorvalPreviewFrame::closeAllOn(m_view);
        settle();
        viewDialogs().reports = m_previous;
        ViewFixture::TearDown();
    }

    // A plan printed on the given pages wide, with enough activities for the given page rows.
    void openPlan(int activities, int pagesWide)
    {
        ProjectManager project;
        fill_project(project, activities);
        // A failed ASSERT leaves this helper only, which is why it returns void; the checks in the
        // calling test still run.
        ASSERT_NE(open(project), nullptr);
        settle();
        PageLayoutSettings settings;
        settings.setToDefaults(&m_view->project());
        settings.setFitPages(pagesWide);
        m_view->activeLayout()->setPageLayoutSettings(settings);
    }

    // Sends the menu command straight to the view and takes the last frame listed for it, so a
    // second call returns the second preview although the first is still open. Returns null when
    // the command opened none.
    QuorvalPreviewFrame* preview()
    {
        wxCommandEvent event(wxEVT_MENU, ProjectView::ID_FILE_PRINT_PREVIEW);
        m_view->ProcessEvent(event);
        auto const open = QuorvalPreviewFrame::openOn(m_view);
        return open.empty() ? nullptr : open.back();
    }

    // Hands the event to the bar's own handler, so the move runs before this returns and runs even
    // if the button is disabled. The test relies on that when it asks for a move past the edge of
    // the grid.
    static void click(PrintPreviewControlBar& bar, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(bar.FindWindow(id));
        bar.ProcessWindowEvent(event);
    }

    // One reading of the bar, copied out, so that the six checks made on it all describe the same
    // moment.
    struct Shown {
        wxString current, last;
        bool up, down, left, right;
    };
    static Shown shown(PrintPreviewControlBar& bar)
    {
        return {bar.m_currentPageLabel->GetLabel(), bar.m_lastPageLabel->GetLabel(), bar.m_upButton->IsEnabled(),
                bar.m_downButton->IsEnabled(), bar.m_leftButton->IsEnabled(), bar.m_rightButton->IsEnabled()};
    }

    ReportDialogsGroup m_group;
    ReportDialogs* m_previous = nullptr;
};

// Enough activities for two page rows on the preview's default landscape page.
constexpr int kTwoRows = 60;

// A macro and not a function, so a failure names the line of the test that used it. The trailing
// underscores are needed: a parameter called current would also replace the member name in
// s.current. The do-while makes it one statement.
#define EXPECT_SHOWN(bar, current_, last_, up_, down_, left_, right_)                                            \
    do {                                                                                                       \
        Shown const s = shown(bar);                                                                            \
        EXPECT_EQ(s.current, current_);                                                                        \
        EXPECT_EQ(s.last, last_);                                                                              \
        EXPECT_EQ(s.up, up_) << "Up";                                                                          \
        EXPECT_EQ(s.down, down_) << "Down";                                                                    \
        EXPECT_EQ(s.left, left_) << "Left";                                                                    \
        EXPECT_EQ(s.right, right_) << "Right";                                                                 \
    } while (false)

// Pages are numbered down each column before the next column begins. With two rows, page 1 is 1A,
// 2 is 2A, 3 is 1B and 4 is 2B, so Down adds 1 and Right adds the row count: 1 to 2, then 2 to 4.
TEST_F(PreviewTest, MovesAcrossATwoByTwoGridWithLabelsAndButtonsInStep)
{
    openPlan(kTwoRows, 2);
    QuorvalPreviewFrame* const frame = preview();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle(), "Print Preview");
    EXPECT_FALSE(m_view->m_frame->IsEnabled()) << "only the view's frame waits for the preview";
    PrintPreviewControlBar* const bar = frame->controlBar();
    ASSERT_NE(bar, nullptr);
    auto* const printout = dynamic_cast<QuorvalPrintout*>(frame->preview()->GetPrintout());
    ASSERT_NE(printout, nullptr);
    // Stops here if the plan does not fill two rows, because the labels and page numbers expected
    // below hold only for a grid of two by two.
    ASSERT_EQ(printout->rows(), 2);
    ASSERT_EQ(printout->pageCount(), 4);

    EXPECT_SHOWN(*bar, "1A", "2B", false, true, false, true);
    click(*bar, PrintPreviewControlBar::ID_DOWN);
    EXPECT_EQ(frame->preview()->GetCurrentPage(), 2);
    EXPECT_SHOWN(*bar, "2A", "2B", true, false, false, true);
    click(*bar, PrintPreviewControlBar::ID_RIGHT);
    EXPECT_EQ(frame->preview()->GetCurrentPage(), 4);
    EXPECT_SHOWN(*bar, "2B", "2B", true, false, true, false);
    // A move that cannot go anywhere stays put.
    click(*bar, PrintPreviewControlBar::ID_DOWN);
    EXPECT_EQ(frame->preview()->GetCurrentPage(), 4);
    click(*bar, PrintPreviewControlBar::ID_UP);
    // Up from page 4 gives page 3, the top of the second column, so only Down and Left are left
    // open.
    EXPECT_SHOWN(*bar, "1B", "2B", false, true, true, false);
    click(*bar, PrintPreviewControlBar::ID_LEFT);
    EXPECT_EQ(frame->preview()->GetCurrentPage(), 1);
    EXPECT_SHOWN(*bar, "1A", "2B", false, true, false, true);

    EXPECT_EQ(bar->m_zoomChoice->GetStringSelection(), "70%");
    // Setting a wxChoice from code sends no event, so the choice event is built by hand below,
    // with the new index in it as a user's pick would have.
    bar->m_zoomChoice->SetStringSelection("150%");
    wxCommandEvent zoom(wxEVT_CHOICE, wxID_PREVIEW_ZOOM);
    zoom.SetEventObject(bar->m_zoomChoice);
    zoom.SetInt(bar->m_zoomChoice->GetSelection());
    bar->ProcessWindowEvent(zoom);
    EXPECT_EQ(frame->preview()->GetZoom(), 150);

    // The frame must be off the list and the view's frame enabled as soon as the close is handled,
    // before settle() runs. The frame and bar pointers are not used after this.
    click(*bar, wxID_PREVIEW_CLOSE);
    EXPECT_TRUE(QuorvalPreviewFrame::openOn(m_view).empty());
    EXPECT_TRUE(m_view->m_frame->IsEnabled());
    settle();
}

// Three activities on one page width make a single page, so the first label is also the last and
// all four directions are closed.
TEST_F(PreviewTest, AOnePagePrintoutOffersNoMoves)
{
    openPlan(3, 1);
    QuorvalPreviewFrame* const frame = preview();
    ASSERT_NE(frame, nullptr);
    EXPECT_SHOWN(*frame->controlBar(), "1A", "1A", false, false, false, false);
}

TEST_F(PreviewTest, EachPreviewsBarFollowsItsOwnPrintoutOnly)
{
    openPlan(kTwoRows, 2);
    QuorvalPreviewFrame* const first = preview();
    ASSERT_NE(first, nullptr);
    // A copy, so the change to three pages wide reaches the layout only through
    // setPageLayoutSettings().
    PageLayoutSettings settings = m_view->activeLayout()->pageLayout;
    settings.setFitPages(3);
    m_view->activeLayout()->setPageLayoutSettings(settings);
    // The first preview left this frame disabled, so the test enables it by hand before asking for
    // another while the first is still open.
    m_view->m_frame->Enable();
    QuorvalPreviewFrame* const second = preview();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    // Two rows by three columns end at row 2, column C.
    EXPECT_EQ(second->controlBar()->m_lastPageLabel->GetLabel(), "2C");
    // The second preview's layout never reaches the first bar, and closing the first leaves the second
    // listening to its own printout.
    EXPECT_EQ(first->controlBar()->m_lastPageLabel->GetLabel(), "2B");
    first->Close(true);
    settle();
    auto* const printout = dynamic_cast<QuorvalPrintout*>(second->preview()->GetPrintout());
    ASSERT_NE(printout, nullptr);
    settings.setFitPages(1);
    m_view->activeLayout()->setPageLayoutSettings(settings);
    // Laying out this printout directly is what carries the new width to its bar; no button is
    // clicked. One column of two rows ends at 2A, and with no column to the right the button goes
    // off.
    printout->Layout();
    EXPECT_EQ(second->controlBar()->m_lastPageLabel->GetLabel(), "2A");
    EXPECT_FALSE(second->controlBar()->m_rightButton->IsEnabled());
}

TEST_F(PreviewTest, ClosingTheProjectClosesItsPreviewFirst)
{
    openPlan(kTwoRows, 2);
    ASSERT_NE(preview(), nullptr);
    // Without this count, the empty list checked after the close could also mean that no preview
    // had ever been listed.
    ASSERT_EQ(QuorvalPreviewFrame::openOn(m_view).size(), 1u);
    // Kept because the lookup after the close still needs the pointer value; the test itself does
    // not dereference it then.
    ProjectView* const view = m_view;
    ASSERT_TRUE(m_manager->CloseDocument(m_document, true));
    EXPECT_TRUE(QuorvalPreviewFrame::openOn(view).empty());
    // The closed project's view and document must not be reached from TearDown, whose guard skips
    // closing previews when m_view is null.
    m_view = nullptr;
    m_document = nullptr;
    settle();
}

TEST_F(PreviewTest, MenuItemsSayWhenPrintingIsNotInstalled)
{
    openPlan(3, 1);
    // With no report dialogs installed, each of the four commands has to answer with a message of
    // its own instead of opening anything.
    viewDialogs().reports = nullptr;
    for (int id : {ProjectView::ID_FILE_PAGE_SETUP, ProjectView::ID_FILE_PRINT_PREVIEW,
                   ProjectView::ID_FILE_PAGE_LAYOUT, ProjectView::ID_FILE_PRINT}) {
        wxCommandEvent event(wxEVT_MENU, id);
        m_view->ProcessEvent(event);
    }
    viewDialogs().reports = &m_group;
    // The whole list is compared, so each caption must appear once, in the order of the ids above,
    // with no extra message.
    std::vector<wxString> const expected = {"Page Setup", "Print Preview", "Page Layout", "Print"};
    EXPECT_EQ(m_captions, expected);
    EXPECT_TRUE(QuorvalPreviewFrame::openOn(m_view).empty());
}

} // namespace
