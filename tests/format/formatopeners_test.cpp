// The ways into the Format window that are not the Format menu: a double click on the timescale strip.

#include <gtest/gtest.h>

#include "tests/format/formatfixture.h"
#include "visualizer/timescale.h"

namespace {

TEST_F(OptionsWindowTest, ADoubleClickOnTheTimescaleOpensTheTimescalePageWithoutAParent)
{
    std::vector<int> pages;
    std::vector<wxWindow*> parents;
    formatWindowOpener() = [&](ProjectView&, wxWindow* parent, int page) {
        pages.push_back(page);
        parents.push_back(parent);
    };
    ASSERT_NE(m_view->m_timescaleWindow, nullptr);
    wxMouseEvent twice(wxEVT_LEFT_DCLICK);
    twice.SetEventObject(m_view->m_timescaleWindow);
    m_view->m_timescaleWindow->ProcessWindowEvent(twice);
    formatWindowOpener() = nullptr;
    EXPECT_EQ(pages, (std::vector<int>{FORMAT_TIMESCALE}));
    EXPECT_EQ(parents, (std::vector<wxWindow*>{nullptr}));
}

} // namespace
