// A project that was only looked at (scrolled, zoomed) closes without asking to save; the position it was
// left at still goes into the file with the next save of a real change.
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>
#include <wx/scrolwin.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "viewfixture.h"

namespace {

class LookingOnlyTest : public ViewFixture {
protected:
    void openProject()
    {
        ProjectManager project;
        fill_project(project, 200);
        ASSERT_NE(open(project), nullptr);
        ASSERT_NE(m_view, nullptr);
        m_parent->SetClientSize(1200, 800);
        settle();
    }
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        m_view->ProcessEvent(event);
    }
    void scrollTo(int row)
    {
        ProjectViewVisualWindow* const canvas = m_view->m_visualWindow;
        wxScrollWinEvent down(wxEVT_SCROLLWIN_THUMBRELEASE, row, wxVERTICAL);
        down.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(down);
    }
    bool askedToSave() const
    {
        return std::count(m_captions.begin(), m_captions.end(), wxString("Save Changes?")) != 0;
    }
};

TEST_F(LookingOnlyTest, AScrollAndAZoomAloneAskNoSaveAndTheNextSaveKeepsThePosition)
{
    openProject();
    std::string const file = m_document->GetFilename().ToStdString();
    scrollTo(20);
    command(ProjectView::ID_ZOOM_IN);
    command(ProjectView::ID_ZOOM_OUT);
    EXPECT_TRUE(m_document->PM()->getActiveLayout()->isModified());
    EXPECT_FALSE(m_document->PM()->getActiveLayout()->hasChangesToSave());
    EXPECT_TRUE(m_manager->CloseDocument(m_document));
    settle();
    EXPECT_FALSE(askedToSave());

    // A real change and a scroll after it: the save writes where the chart stood.
    ASSERT_NE(openFile(file), nullptr);
    EXPECT_EQ(m_view->m_visualWindow->GetVisibleRowsBegin(), 0u);
    command(ProjectView::ID_VIEW_RELATIONSHIPS);
    scrollTo(30);
    EXPECT_TRUE(m_document->PM()->getActiveLayout()->hasChangesToSave());
    EXPECT_TRUE(m_document->Save());
    EXPECT_FALSE(m_document->PM()->getActiveLayout()->isModified());
    EXPECT_TRUE(m_manager->CloseDocument(m_document));
    settle();
    EXPECT_FALSE(askedToSave());
    // The file holds where the chart stood, and the layout opens remembering it.
    ASSERT_NE(openFile(file), nullptr);
    auto const& remembered = m_document->PM()->getActiveLayout()->rememberedBarChartView;
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->verticalScroll, 30);

    // A real change unsaved: closing asks.
    command(ProjectView::ID_VIEW_RELATIONSHIPS);
    EXPECT_TRUE(m_manager->CloseDocument(m_document));
    settle();
    EXPECT_TRUE(askedToSave());
}

} // namespace
