// A project saved with its chart scrolled down opens again at the same place: the rows and columns it was
// left at, and the pixels above the first row that the paints start from, after every first update the new
// view goes through (organising, the scroll bars, the panes' sizes, the sash).
#include <gtest/gtest.h>
#include <wx/scrolwin.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "viewfixture.h"

namespace {

class ReopenScrollTest : public ViewFixture {
protected:
    ProjectViewVisualWindow& canvas() { return *m_view->m_visualWindow; }
    void scroll(int orientation, int position)
    {
        wxScrollWinEvent event(wxEVT_SCROLLWIN_THUMBRELEASE, position, orientation);
        event.SetEventObject(&canvas());
        canvas().GetEventHandler()->ProcessEvent(event);
    }
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        m_view->ProcessEvent(event);
    }
};

TEST_F(ReopenScrollTest, AReopenedProjectShowsTheRowAndColumnItWasSavedAt)
{
    ProjectManager project;
    fill_project(project, 300);
    ASSERT_NE(open(project), nullptr);
    ASSERT_NE(m_view, nullptr);
    m_parent->SetClientSize(1200, 800);
    settle();
    std::string const file = m_document->GetFilename().ToStdString();

    // A real change, so that the save writes, then the chart scrolled down and right.
    command(ProjectView::ID_VIEW_RELATIONSHIPS);
    scroll(wxVERTICAL, 120);
    scroll(wxHORIZONTAL, 1);
    settle();
    std::size_t const row = canvas().GetVisibleRowsBegin();
    std::size_t const column = canvas().GetVisibleColumnsBegin();
    int const pixels = canvas().getScrollPixelsVert();
    ASSERT_EQ(row, 120u);
    ASSERT_EQ(column, 1u);
    ASSERT_GT(pixels, 0);
    ASSERT_TRUE(m_document->Save());
    ASSERT_TRUE(m_manager->CloseDocument(m_document));
    settle();

    ASSERT_NE(openFile(file), nullptr);
    ASSERT_NE(m_view, nullptr);
    auto const& remembered = m_document->PM()->getActiveLayout()->rememberedBarChartView;
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->verticalScroll, 120);
    m_parent->SetClientSize(1200, 800);
    settle();
    EXPECT_EQ(canvas().GetVisibleRowsBegin(), row);
    EXPECT_EQ(canvas().getScrollUnitsVert(), row);
    EXPECT_EQ(canvas().getScrollPixelsVert(), pixels);
    EXPECT_EQ(canvas().GetVisibleColumnsBegin(), column);
    EXPECT_EQ(canvas().getScrollUnitsHoriz(), column);
}

} // namespace
