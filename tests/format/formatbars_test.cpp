// The Bars page of the Format window: the styles in a grid, a sample bar whose regions show the controls of
// one part of the selected style, edits on deep copies that OK writes and Cancel drops.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/image.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include "controls/colorbutton.h"
#include "format/formatbars.h"
#include "style/defaultbars.h"
#include "tests/format/formatfixture.h"
#include "tests/support/grabwindow.h"
#include "tests/support/pickcolour.h"
#include "view/projectviewvisualwindow.h"

namespace {

using TextType = BarDrawingInfo::TextInfo::TextType;
using EndpointType = BarDrawingInfo::EndpointInfo::EndpointType;
using BarType = BarDrawingInfo::BarInfo::BarType;
using NonWork = BarDrawingInfo::BarInfo::NonWorkBehavior;

// Drives the page by setting controls and sending the matching events straight to them. The
// handlers run before each helper returns, so a test can check the result on its next line.
class BarsPageTest : public OptionsWindowTest {
protected:
    // Only the event is sent; the page learns the chosen row from it, with no mouse or keyboard
    // input involved.
    static void selectRow(FormatBars* page, int row)
    {
        wxGridEvent event(page->m_grid->GetId(), wxEVT_GRID_SELECT_CELL, page->m_grid, row, 0);
        page->m_grid->ProcessWindowEvent(event);
    }
    static void clickRegion(FormatBars* page, int region)
    {
        // Regions count from 1 but the buttons from 0: region 1 is button 0 and has the id
        // ID_REGION_FIRST itself.
        press(page->m_regionButtons[region - 1], FormatBars::ID_REGION_FIRST + region - 1);
    }
    // Acts as the arrows do. SetValue alone does not send wxEVT_SPINCTRL, so the event is built by
    // hand with the new value in it.
    static void spin(wxSpinCtrl* control, int value)
    {
        control->SetValue(value);
        wxSpinEvent event(wxEVT_SPINCTRL, control->GetId());
        event.SetEventObject(control);
        event.SetPosition(value);
        control->ProcessWindowEvent(event);
    }
    // Acts as typing does: the same value arrives as a text event, which the page treats
    // differently from the arrows when the value is 0.
    static void typeIn(wxSpinCtrl* control, int value)
    {
        control->SetValue(value);
        wxCommandEvent event(wxEVT_TEXT, control->GetId());
        event.SetEventObject(control);
        control->ProcessWindowEvent(event);
    }
    // The list holds pointers, so a plain copy would follow later edits to the styles. The deep
    // copy stays as a snapshot to compare with.
    BarStyleList layoutCopy() const { return copy_bar_styles(layout().bars()); }
};

TEST_F(BarsPageTest, GridListsTheStylesAndTheBoxAppearsAtTheFirstSelection)
{
    std::unique_ptr<OptionsWindow> const w = window(FORMAT_BARS);
    EXPECT_EQ(w->selectedPage(), FORMAT_BARS);
    FormatBars* page = w->m_bars;
    // An ASSERT, because the loop below uses the grid's row number as an index into the layout's
    // styles.
    ASSERT_EQ(page->m_grid->GetNumberRows(), static_cast<int>(layout().bars().size()));
    for (int row = 0; row < page->m_grid->GetNumberRows(); ++row)
        EXPECT_EQ(page->m_grid->GetCellValue(row, 0), layout().bars()[row]->getName());
    EXPECT_EQ(page->m_grid->GetColLabelValue(2), "Appearance");
    EXPECT_FALSE(page->m_sample->IsShown());
    EXPECT_EQ(page->m_textType->GetCount(), 18u);
    // The other tests choose entry 1 of this list and expect the Id text type.
    EXPECT_EQ(page->m_textType->GetString(1), "Activity ID");

    selectRow(page, 0);
    EXPECT_TRUE(page->m_sample->IsShown());
    // The hint stays up after a style is selected and goes away only once a region is clicked.
    EXPECT_TRUE(page->m_hint->IsShown());

    // Each region shows its own group and nothing else.
    struct Case {
        int region;
        bool text, endpoint, centre;
    };
    // Goes from text to endpoint to centre, so each change of group also shows that the former
    // group is hidden again.
    for (Case const& c : {Case{FormatBars::REGION_TOP_LEFT, true, false, false},
                          Case{FormatBars::REGION_BOTTOM_RIGHT, true, false, false},
                          Case{FormatBars::REGION_LEFT_ENDPOINT, false, true, false},
                          Case{FormatBars::REGION_RIGHT_ENDPOINT, false, true, false},
                          Case{FormatBars::REGION_CENTER_BAR, false, false, true}}) {
        clickRegion(page, c.region);
        EXPECT_EQ(page->currentRegion(), c.region);
        EXPECT_FALSE(page->m_hint->IsShown()) << c.region;
        EXPECT_EQ(page->m_textType->IsShown(), c.text) << c.region;
        EXPECT_EQ(page->m_endpointShow->IsShown(), c.endpoint) << c.region;
        EXPECT_EQ(page->m_centerShow->IsShown(), c.centre) << c.region;
    }
}

TEST_F(BarsPageTest, EditsReachOnlyTheWorkingCopyUntilOkWhichWritesAndMarksOnce)
{
    BarStyleList const before = layoutCopy();
    // Rows 0 and 1 are both used below.
    ASSERT_GE(before.size(), 2u);
    ASSERT_EQ(before[0]->getName(), "Bar Activity");
    // The endpoint must start without a type, otherwise ticking Show would not exercise the
    // creation of a pen and brush.
    ASSERT_EQ(before[0]->getRightEndpointInfo().getType(), EndpointType::None);
    {
        // Cancel after edits on every part leaves the layout and its marks as they were.
        std::unique_ptr<OptionsWindow> const w = window(FORMAT_BARS);
        FormatBars* page = w->m_bars;
        selectRow(page, 0);
        clickRegion(page, FormatBars::REGION_TOP_LEFT);
        choose(page->m_textType, 1);
        clickRegion(page, FormatBars::REGION_RIGHT_ENDPOINT);
        changeTo(page->m_endpointShow, wxEVT_CHECKBOX, true);
        clickRegion(page, FormatBars::REGION_CENTER_BAR);
        spin(page->m_centerHeight, 4);
        // Proves that the edits did arrive in the working copies; without it, the unchanged layout
        // after Cancel would say nothing.
        EXPECT_FALSE(same_bar_styles(page->workingBars(), layout().bars()));
        press(w.get(), wxID_CANCEL);
    }
    // Checked after the window is destroyed, so a write during its destruction would be caught
    // too.
    EXPECT_TRUE(same_bar_styles(layout().bars(), before));
    EXPECT_FALSE(layout().isModified());
    EXPECT_FALSE(m_document->IsModified());

    // Starts after the cancelled window has gone, so the updates counted at the end belong to the
    // confirmed one.
    LogCapture log;
    {
        std::unique_ptr<OptionsWindow> const w = window(FORMAT_BARS);
        FormatBars* page = w->m_bars;
        selectRow(page, 0);
        clickRegion(page, FormatBars::REGION_TOP_LEFT);
        choose(page->m_textType, 1);
        EXPECT_EQ(page->currentBar()->getTopLeftTextInfo().getType(), TextType::Id);

        // Show on an endpoint with neither pen nor brush gives a black pen and the button's colour.
        clickRegion(page, FormatBars::REGION_RIGHT_ENDPOINT);
        // Set while the endpoint is still off; the colour is picked up when Show is ticked.
        page->m_endpointColor->setColor(wxColour(10, 20, 30));
        changeTo(page->m_endpointShow, wxEVT_CHECKBOX, true);
        // A copy of the endpoint's values at this moment; the later checks fetch the info again to
        // see newer edits.
        BarDrawingInfo::EndpointInfo end = page->currentBar()->getRightEndpointInfo();
        EXPECT_EQ(end.getType(), EndpointType::Vector);
        ASSERT_NE(end.getVectorPen(), nullptr);
        EXPECT_EQ(end.getVectorPen()->GetColour(), *wxBLACK);
        EXPECT_EQ(end.getVectorPen()->GetWidth(), 1);
        ASSERT_NE(end.getVectorBrush(), nullptr);
        EXPECT_EQ(end.getVectorBrush()->GetColour(), wxColour(10, 20, 30));

        // A typed 0 is ignored; the arrows may set it.
        spin(page->m_endpointSize, 7);
        typeIn(page->m_endpointSize, 0);
        EXPECT_EQ(page->currentBar()->getRightEndpointInfo().getSize(), wxSize(7, 7));
        spin(page->m_endpointSize, 0);
        EXPECT_EQ(page->currentBar()->getRightEndpointInfo().getSize(), wxSize(0, 0));
        spin(page->m_endpointSize, 9);
        // Entry 3 of the shape list, counted from 0, is the inverted triangle.
        choose(page->m_endpointShape, 3);
        EXPECT_EQ(page->currentBar()->getRightEndpointInfo().getVectorShape(),
                  BarDrawingInfo::EndpointInfo::VectorShape::InvertedTriangle);

        // Choosing another style keeps the region and shows that style's part at once.
        selectRow(page, 1);
        EXPECT_EQ(page->currentRegion(), FormatBars::REGION_RIGHT_ENDPOINT);
        // The box has to follow the newly selected style: ticked if that style's right endpoint
        // has a type, clear if it has none.
        EXPECT_EQ(page->m_endpointShow->GetValue(),
                  before[1]->getRightEndpointInfo().getType() != EndpointType::None);
        // Going back to the first style shows the 9 set earlier, so changing rows does not drop
        // pending edits.
        selectRow(page, 0);
        EXPECT_EQ(page->m_endpointSize->GetValue(), 9);

        // Centre bar: necking on then off, height, and a colour only when the dialog is confirmed.
        clickRegion(page, FormatBars::REGION_CENTER_BAR);
        changeTo(page->m_necking, wxEVT_CHECKBOX, true);
        EXPECT_EQ(page->currentBar()->getCenterBarInfo().getNonWorkBehavior(), NonWork::Neck);
        changeTo(page->m_necking, wxEVT_CHECKBOX, false);
        // Clearing the box stores Ignored, whatever the behaviour was before necking was switched
        // on.
        EXPECT_EQ(page->currentBar()->getCenterBarInfo().getNonWorkBehavior(), NonWork::Ignored);
        spin(page->m_centerHeight, 12);
        // Kept as a pointer: after the cancelled dialog the very same brush must still be in
        // place, not merely one of equal colour.
        wxBrush const* brush = page->currentBar()->getCenterBarInfo().getBarBrush();
        // wxTEST_DIALOG answers the colour dialog in place of a user, and reports a failure if the
        // button opens no dialog.
        wxTEST_DIALOG(press(page->m_centerColor, FormatBars::ID_CENTER_COLOR),
                      PickColour(wxColour(1, 2, 3), wxID_CANCEL));
        EXPECT_EQ(page->currentBar()->getCenterBarInfo().getBarBrush(), brush);
        wxTEST_DIALOG(press(page->m_centerColor, FormatBars::ID_CENTER_COLOR), PickColour(wxColour(1, 2, 3), wxID_OK));
        ASSERT_NE(page->currentBar()->getCenterBarInfo().getBarBrush(), nullptr);
        EXPECT_EQ(page->currentBar()->getCenterBarInfo().getBarBrush()->GetColour(), wxColour(1, 2, 3));

        // The last look before OK: after all these edits the layout still equals the snapshot.
        EXPECT_TRUE(same_bar_styles(layout().bars(), before));
        press(w.get(), wxID_OK);
    }
    // getBar finds the style by name and throws when there is none, so the reference is valid
    // here.
    BarDrawingInfo const& written = *layout().getBar("Bar Activity");
    EXPECT_EQ(written.getTopLeftTextInfo().getType(), TextType::Id);
    EXPECT_EQ(written.getRightEndpointInfo().getSize(), wxSize(9, 9));
    EXPECT_EQ(written.getCenterBarInfo().getBarHeight(), 12);
    EXPECT_EQ(written.getCenterBarInfo().getBarBrush()->GetColour(), wxColour(1, 2, 3));
    EXPECT_TRUE(layout().isModified());
    EXPECT_TRUE(m_document->IsModified());
    // The whole list is compared, so a second update for the same OK would fail the test.
    EXPECT_EQ(updates(log), (std::vector<std::string>{"Beginning update (all formats window update)"}));
    // The page's copies are the layout's no longer: a second window starts from what was written.
    BarStyleList const saved = layoutCopy();

    // The host was built on the current view, which closing the document takes away, so it has to
    // go first.
    m_host.reset();
    ASSERT_TRUE(m_document->Save());
    // Copied out before the document is closed, as m_document cannot be asked afterwards.
    std::string const file = m_document->GetFilename().ToStdString();
    m_manager->CloseDocument(m_document, true);
    // Lets pending events run before the file is opened again.
    settle();
    ASSERT_NE(openFile(file), nullptr);
    // layout() looks the layout up through m_view at each call, so this reads the reopened file.
    // The snapshot does not depend on the closed document.
    EXPECT_TRUE(same_bar_styles(layout().bars(), saved));
}

TEST_F(BarsPageTest, ResetReplacesEveryStyleOnOkAndLeavesARowOfTheNewListCurrent)
{
    // A style of the user's own and an edited default.
    BarDrawingInfo own("Mine", "my own style");
    layout().appendBar(own);
    // The centre info is edited as a local copy, so it reaches the style only through
    // setCenterBarInfo.
    BarDrawingInfo::BarInfo centre = layout().getBar("Bar Activity")->getCenterBarInfo();
    centre.setBarHeight(3);
    layout().getBar("Bar Activity")->setCenterBarInfo(centre);
    // Clears the mark after the preparation, so that isModified() below tells only what the window
    // did.
    layout().setModified(false);
    {
        std::unique_ptr<OptionsWindow> const w = window(FORMAT_BARS);
        FormatBars* page = w->m_bars;
        // Pressed with no row selected first; a reset must work without a current style.
        press(page->m_reset, FormatBars::ID_RESET);
        // Never shown before, the configuration box stays hidden.
        EXPECT_FALSE(page->m_sample->IsShown());
        EXPECT_EQ(page->m_grid->GetNumberRows(), static_cast<int>(defaultBars().size()));
        // The old styles are replaced, so the current bar must point into the new list; row 0 is
        // taken.
        ASSERT_EQ(page->currentBar(), page->barAt(0));
        press(w.get(), wxID_CANCEL);
    }
    // An absent name would throw, so this shows that Cancel kept the user's own style.
    EXPECT_NO_THROW(layout().getBar("Mine"));
    EXPECT_FALSE(layout().isModified());
    {
        std::unique_ptr<OptionsWindow> const w = window(FORMAT_BARS);
        FormatBars* page = w->m_bars;
        selectRow(page, 0);
        press(page->m_reset, FormatBars::ID_RESET);
        // No row is selected after the reset, so the height goes to whichever style the reset made
        // current.
        clickRegion(page, FormatBars::REGION_CENTER_BAR);
        spin(page->m_centerHeight, 6);
        press(w.get(), wxID_OK);
    }
    EXPECT_THROW(layout().getBar("Mine"), std::runtime_error);
    ASSERT_EQ(layout().bars().size(), defaultBars().size());
    // 6 rather than the earlier 3 or the default: the edit was made on the reset list and was
    // written with it.
    EXPECT_EQ(layout().getBar("Bar Activity")->getCenterBarInfo().getBarHeight(), 6);
    // Starts at 1 because style 0 carries the height edited after the reset.
    for (std::size_t i = 1; i < defaultBars().size(); ++i)
        EXPECT_TRUE(same_bar_style(*layout().bars()[i], *defaultBars()[i])) << i;
    EXPECT_TRUE(layout().isModified());
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(BarsPageTest, SampleAndAppearanceCellDrawTheStyleInItsColours)
{
    std::unique_ptr<OptionsWindow> const w = window(FORMAT_BARS);
    FormatBars* page = w->m_bars;
    selectRow(page, 0);
    clickRegion(page, FormatBars::REGION_CENTER_BAR);
    // Sized and laid out by hand, the page first and then the sample inside it, so that the
    // regions have an area to draw in.
    page->SetSize(600, 600);
    page->Layout();
    page->m_sample->Layout();
    page->drawBar();
    BarDrawingInfo const& style = *page->currentBar();
    wxColour const fill = style.getCenterBarInfo().getBarBrush()->GetColour();

    wxImage const centre = page->drawRegion(FormatBars::REGION_CENTER_BAR);
    ASSERT_TRUE(centre.IsOk());
    // The middle pixel lies inside the bar, away from edges and borders.
    int const cx = centre.GetWidth() / 2, cy = centre.GetHeight() / 2;
    EXPECT_EQ(wxColour(centre.GetRed(cx, cy), centre.GetGreen(cx, cy), centre.GetBlue(cx, cy)), fill);
    // Not checked by the test; the picture is left in the temporary folder to look at.
    centre.SaveFile(::testing::TempDir() + "bar_sample_centre.png", wxBITMAP_TYPE_PNG);

    // The cell: the same fill in the middle, the background at the ends, and a cell lower than the bar
    // shrinks it instead of cutting it.
    for (int height : {20, 9}) {
        // The cell is 80 wide, so column 40 runs through the middle of the bar and column 2 lies
        // outside it.
        wxImage const cell = GridCellBarRenderer::drawCell(page, style, wxSize(80, height), *wxWHITE);
        ASSERT_TRUE(cell.IsOk()) << height;
        EXPECT_EQ(wxColour(cell.GetRed(40, height / 2), cell.GetGreen(40, height / 2), cell.GetBlue(40, height / 2)),
                  fill)
            << height;
        EXPECT_EQ(wxColour(cell.GetRed(2, height / 2), cell.GetGreen(2, height / 2), cell.GetBlue(2, height / 2)),
                  *wxWHITE)
            << height;
        // The second row from the top and from the bottom. At height 20 these are rows 1 and 18,
        // which stay white above and below the bar; at height 9 they are rows 1 and 7, which the
        // shrunken bar covers.
        for (int y : {1, height - 2}) {
            bool const covered = wxColour(cell.GetRed(40, y), cell.GetGreen(40, y), cell.GetBlue(40, y)) != *wxWHITE;
            EXPECT_EQ(covered, height < 11) << height << " at " << y;
        }
    }
    // Cells with no area draw nothing rather than dividing by zero.
    EXPECT_FALSE(GridCellBarRenderer::drawCell(page, style, wxSize(80, 0), *wxWHITE).IsOk());
    EXPECT_FALSE(GridCellBarRenderer::drawCell(page, style, wxSize(0, 20), *wxWHITE).IsOk());
}


// The lengths of the unbroken runs of a colour down one column of a picture, top to bottom.
std::vector<int> colourRuns(wxImage const& image, int x, wxColour const& colour)
{
    std::vector<int> runs;
    bool inside = false;
    for (int y = 0; y < image.GetHeight(); ++y) {
        bool const hit = wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) == colour;
        // A new run starts at 0 and is counted up by the same pixel below, so no run is shorter
        // than 1 and back() has an entry whenever there is a hit.
        if (hit && !inside)
            runs.push_back(0);
        if (hit)
            ++runs.back();
        inside = hit;
    }
    return runs;
}

TEST_F(BarsPageTest, SampleShowsTheBarAsTheChartDrawsIt)
{
    // The chart's bars in a style of their own colour, so that no other drawing shares it.
    wxColour const fill(20, 140, 90);
    // This is the layout's own style, not a copy, so the change shows in the chart and in the
    // copies the window takes later.
    auto const style = layout().getBar("Bar Activity");
    BarDrawingInfo::BarInfo centre = style->getCenterBarInfo();
    // The brush list keeps the brush alive, so the style can hold the plain pointer beyond this
    // test's scope.
    centre.setBarBrush(wxTheBrushList->FindOrCreateBrush(fill, wxBRUSHSTYLE_SOLID));
    style->setCenterBarInfo(centre);
    m_parent->SetClientSize(1200, 800);
    settle();
    wxWindow* const chart = m_view->m_visualWindow;
    chart->Refresh();
    // Refresh only marks the window as needing a repaint; Update paints it now, ahead of the grab.
    chart->Update();
    settle();
    cairo_surface_t* const grabbed = grab_window(chart);
    ASSERT_NE(grabbed, nullptr);
    // The surface goes through a PNG file because wxImage can load that directly.
    cairo_surface_write_to_png(grabbed, (::testing::TempDir() + "bar_chart.png").c_str());
    wxImage const drawn(::testing::TempDir() + "bar_chart.png", wxBITMAP_TYPE_PNG);
    // The grabbed surface belongs to the caller and is released once the picture has been read
    // back.
    cairo_surface_destroy(grabbed);
    ASSERT_TRUE(drawn.IsOk());

    std::unique_ptr<OptionsWindow> const w = window(FORMAT_BARS);
    FormatBars* page = w->m_bars;
    selectRow(page, 0);
    // Row 0 must be the style recoloured above, or the two pictures would show different bars.
    ASSERT_EQ(page->currentBar()->getName(), "Bar Activity");
    page->SetSize(600, 600);
    page->Layout();
    page->m_sample->Layout();
    page->drawBar();
    wxImage const sample = page->drawRegion(FormatBars::REGION_CENTER_BAR);
    ASSERT_TRUE(sample.IsOk());
    sample.SaveFile(::testing::TempDir() + "bar_sample.png", wxBITMAP_TYPE_PNG);

    // Through the middle of the sample and through the columns of the chart's bars: the fill is as high in
    // both, within the one pixel an edge may fall on differently. Sightlines cross the chart's short bars,
    // so some of their columns show less of the fill, never more.
    std::vector<int> const shown = colourRuns(sample, sample.GetWidth() / 2, fill);
    // Exactly one run means that nothing cuts the sample bar in its middle column.
    ASSERT_EQ(shown.size(), 1u);
    // With a bar of 2 pixels or less, the one-pixel tolerance below would accept nearly anything.
    ASSERT_GT(shown[0], 2);
    int whole = 0;
    for (int x = 0; x < drawn.GetWidth(); ++x) {
        for (int run : colourRuns(drawn, x, fill)) {
            // Only the upper limit holds for each run. If the sample is 10 high, 11 passes and 12
            // fails, while a 4 left by a sightline is allowed.
            EXPECT_LE(run, shown[0] + 1) << "column " << x;
            // Counts the runs of full height, which for a sample of 10 are those from 9 to 11.
            whole += std::abs(run - shown[0]) <= 1 ? 1 : 0;
        }
    }
    // Without this, a chart showing none of the colour would pass, as the loop would have nothing
    // to compare.
    EXPECT_GT(whole, 0);
}

} // namespace
