// The operations a layout offers the network drawing, its tools and commands: loose texts and images,
// zoom, node dates and the network formatting.

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/font.h>
#include <wx/image.h>

#include "layout/layout.h"
#include "layout/looseimage.h"
#include "style/attributetexts.h"
#include "tests/support/logcapture.h"

namespace {

using boost::posix_time::ptime;
using boost::posix_time::time_from_string;

// Stands in for the date wherever a test doesn't care which one it is. It has to be a real date,
// because a default ptime is not-a-date-time and the layout refuses texts that carry one.
ptime const kAnchor = time_from_string("2024-03-04 00:00:00");

// The formatting test compares the returned pointers and not the fonts behind them, so two calls
// with the same size have to yield the same font object.
wxFont const* operationsFont(int points)
{
    return findListFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                        "DejaVu Sans");
}

LooseText text(wxString const& words, ptime const& date = kAnchor, int line = 1)
{
    return LooseText(words, date, line, operationsFont(8), LooseObject::TopLeft);
}

// The picture is built in memory at the given size. The zero wxSize leaves the picture's own size
// in force: one built 80 wide is read back 80 wide at a zoom of 1.
LooseImage operationsImage(int width = 40, int height = 30)
{
    wxImage picture(width, height);
    return LooseImage(wxFileName("logo.png"), picture, kAnchor, 2, wxSize(0, 0), LooseObject::TopLeft);
}

// The constructor clears the modified flag, so a test that later finds it set knows that one of
// its own calls did it. Tests that need to see a second change clear it again in between.
class LayoutOperationsTest : public ::testing::Test {
protected:
    LayoutOperationsTest() : m_layout(std::make_shared<LayoutData>("L", nullptr))
    {
        m_layout->setModified(false);
    }

    std::shared_ptr<LayoutData> m_layout;
};

// ---- Loose texts

TEST_F(LayoutOperationsTest, LooseTextIdsAreTheLargestPlusOneSoOnlyTheLastDeletedIdComesBack)
{
    EXPECT_EQ(0, m_layout->addLooseText(text("a")));
    EXPECT_TRUE(m_layout->isModified());
    EXPECT_EQ(1, m_layout->addLooseText(text("b")));
    EXPECT_EQ(2, m_layout->addLooseText(text("c")));

    // Ids 0 and 2 are left, so the next id is 2 + 1 = 3 and the gap at 1 stays open.
    EXPECT_TRUE(m_layout->deleteLooseText(1));
    EXPECT_EQ(3, m_layout->addLooseText(text("d")));
    // Now the largest id itself goes. The largest is 2 again, so 3 is handed out a second time,
    // and an id kept from before would now lead to text "e".
    EXPECT_TRUE(m_layout->deleteLooseText(3));
    EXPECT_EQ(3, m_layout->addLooseText(text("e")));
    EXPECT_FALSE(m_layout->hasLooseText(1));
    EXPECT_TRUE(m_layout->hasLooseText(3));
    EXPECT_EQ("e", m_layout->getLooseText(3).getText());
}

TEST_F(LayoutOperationsTest, TextsWithoutADateAndUnknownIdsAreRefusedWithTheirLogLines)
{
    LogCapture log;
    // Adding refuses an undated text with -1 and logs nothing, while the setter below writes an
    // error for the same mistake.
    EXPECT_EQ(-1, m_layout->addLooseText(text("undated", ptime())));
    EXPECT_EQ(0u, log.size());
    EXPECT_FALSE(m_layout->isModified());

    // The date is checked before the id.
    EXPECT_FALSE(m_layout->setLooseText(7, text("undated", ptime())));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Invalid datetime while setting loose text"));
    EXPECT_FALSE(m_layout->setLooseText(7, text("dated")));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Could not find requested loose text: 7"));
    EXPECT_FALSE(m_layout->deleteLooseText(7));
    // Asking for an unknown text throws, so callers check hasLooseText first or catch. An unknown
    // image gives a null pointer instead.
    EXPECT_THROW(m_layout->getLooseText(7), std::runtime_error);
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Invalid loose text requested. Id: 7"));
    EXPECT_FALSE(m_layout->isModified());
    EXPECT_TRUE(m_layout->looseTexts().empty());
}

TEST_F(LayoutOperationsTest, TextsEnterAndLeaveAsCopiesAndSettingChangesTheStoredObject)
{
    LooseText original = text("first");
    int const id = m_layout->addLooseText(original);
    original.setText("changed outside");
    EXPECT_EQ("first", m_layout->getLooseText(id).getText());

    LayoutData::LooseTexts before;
    m_layout->getAllLooseTexts(before);
    // The raw address is kept to prove two things: the map handed out holds a different object,
    // and setLooseText later writes into this same object instead of putting a new one in its
    // place.
    LooseText const* stored = m_layout->looseTexts().at(id).get();
    EXPECT_NE(stored, before.at(id).get());

    LooseText moved = text("moved", kAnchor + boost::gregorian::days(3), 5);
    moved.setColour(wxColour(1, 2, 3));
    // Adding the text has already set the flag, so it must be cleared for the check after
    // setLooseText to mean anything.
    m_layout->setModified(false);
    EXPECT_TRUE(m_layout->setLooseText(id, moved));
    EXPECT_TRUE(m_layout->isModified());
    EXPECT_EQ(stored, m_layout->looseTexts().at(id).get());
    EXPECT_TRUE(m_layout->getLooseText(id) == moved);
    // The copy handed out earlier is the caller's own.
    EXPECT_EQ("first", before.at(id)->getText());
}

TEST_F(LayoutOperationsTest, GettingAllTextsReplacesEntriesOfTheSameIdAndKeepsTheOthers)
{
    m_layout->addLooseText(text("zero"));
    LayoutData::LooseTexts texts;
    // The caller's map starts with ids 0 and 5 while the layout knows only id 0. Entry 0 is
    // overwritten and 5 survives, so a caller who wants exactly the layout's texts has to pass an
    // empty map.
    texts[0] = std::make_shared<LooseText>(text("caller's zero"));
    texts[5] = std::make_shared<LooseText>(text("caller's five"));
    m_layout->getAllLooseTexts(texts);
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ("zero", texts.at(0)->getText());
    EXPECT_EQ("caller's five", texts.at(5)->getText());
}

// ---- Loose images

TEST_F(LayoutOperationsTest, InvalidImagesAndUnknownIdsAreRefusedWithTheirLogLines)
{
    // A default wxImage holds no pixels, and that is what makes this loose image invalid.
    LooseImage const broken(wxFileName("gone.png"), wxImage(), kAnchor, 1, wxSize(0, 0),
                            LooseObject::TopLeft);
    LogCapture log;
    EXPECT_EQ(-1, m_layout->addLooseImage(broken));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Attempt to add invalid loose image"));
    // Id 0 is unknown too, yet the message is about the image: validity is checked before the id.
    // The next call needs a valid image to reach the id check.
    EXPECT_FALSE(m_layout->setLooseImage(0, broken));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Attempt to set invalid loose image"));
    EXPECT_FALSE(m_layout->setLooseImage(4, operationsImage()));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Could not find requested loose image: 4"));
    EXPECT_FALSE(m_layout->deleteLooseImage(4));
    EXPECT_EQ(nullptr, m_layout->getLooseImage(4));
    EXPECT_FALSE(m_layout->isModified());
    EXPECT_TRUE(m_layout->looseImages().empty());
}

TEST_F(LayoutOperationsTest, ImagesLeaveAsTheStoredObjectAndSettingInstallsANewOne)
{
    EXPECT_EQ(0, m_layout->addLooseImage(operationsImage()));
    EXPECT_EQ(1, m_layout->addLooseImage(operationsImage(80, 60)));
    EXPECT_TRUE(m_layout->isModified());

    // Holding the shared pointer keeps the old object alive after it is replaced, so that its
    // width can still be read below.
    std::shared_ptr<LooseImage> const held = m_layout->getLooseImage(1);
    LayoutData::LooseImages all;
    m_layout->getAllLooseImages(all);
    EXPECT_EQ(held, all.at(1));

    // The copy is rescaled from 80 to 40 wide. The held object has to stay at 80, which shows that
    // neither the copying nor the setting reaches back into it.
    LooseImage resized = *held;
    resized.Rescale(40);
    m_layout->setModified(false);
    EXPECT_TRUE(m_layout->setLooseImage(1, resized));
    EXPECT_TRUE(m_layout->isModified());
    // Texts are changed in place, but an image is exchanged for a new object. Whoever still holds
    // the earlier pointer goes on seeing the old picture and must ask again by id.
    EXPECT_NE(held, m_layout->getLooseImage(1));
    EXPECT_EQ(80, held->getImage(1).GetWidth());
    EXPECT_EQ(40, m_layout->getLooseImage(1)->getImage(1).GetWidth());

    EXPECT_TRUE(m_layout->deleteLooseImage(1));
    EXPECT_EQ(1, m_layout->addLooseImage(operationsImage()));
    // Texts and images are numbered independently.
    EXPECT_EQ(0, m_layout->addLooseText(text("first text")));
}

TEST_F(LayoutOperationsTest, ACopiedLayoutOwnsItsOwnLooseObjects)
{
    int const textId = m_layout->addLooseText(text("shared?"));
    int const imageId = m_layout->addLooseImage(operationsImage());
    auto const copy = m_layout->branch("Copy");
    // Setting a text changes the stored object in place, so if the branch shared its objects with
    // the original, these words would show up there as well.
    EXPECT_TRUE(copy->setLooseText(textId, text("only in the copy")));
    EXPECT_TRUE(copy->deleteLooseImage(imageId));
    EXPECT_EQ("shared?", m_layout->getLooseText(textId).getText());
    EXPECT_NE(nullptr, m_layout->getLooseImage(imageId));
}

// ---- Zoom

TEST_F(LayoutOperationsTest, ZoomIsClampedPerViewKindAndTheDrawingZoomIsAlwaysOne)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // The last two fields are the real zooms of both kinds after the call. The rows run in order
    // on one layout, so a value set by one row is still expected in the next.
    struct Case {
        double zoom;
        ViewLayout kind;
        double returned;
        double barChart;
        double network;
    } const cases[] = {
        {5.0, BAR_CHART_VIEW, 4.0, 4.0, 1.0},
        {0.1, NETWORK_VIEW, 0.2, 4.0, 0.2},
        {3.0, static_cast<ViewLayout>(7), 3.0, 4.0, 0.2},
        {nan, BAR_CHART_VIEW, 0.2, 0.2, 0.2},
        {2.0, NETWORK_VIEW, 2.0, 0.2, 2.0},
    };
    m_layout->setModified(false);
    for (Case const& c : cases) {
        // Zooms are held between 0.2 and 4.0: 5.0 becomes 4.0, 0.1 becomes 0.2, and not-a-number
        // ends at the lower bound. The unknown kind 7 gets its 3.0 back but changes neither of the
        // two stored zooms.
        EXPECT_EQ(c.returned, m_layout->setZoomLevel(c.zoom, c.kind)) << c.zoom;
        EXPECT_EQ(c.barChart, m_layout->getRealZoomLevel(BAR_CHART_VIEW)) << c.zoom;
        EXPECT_EQ(c.network, m_layout->getRealZoomLevel(NETWORK_VIEW)) << c.zoom;
    }
    // Reading the unknown kind gives 2.0, the same as the network zoom after the last row, and not
    // the 3.0 that was set under it.
    EXPECT_EQ(2.0, m_layout->getRealZoomLevel(static_cast<ViewLayout>(7)));
    EXPECT_EQ(1.0, m_layout->getZoomLevel(NETWORK_VIEW));
    EXPECT_EQ(1.0, m_layout->getZoomLevel(BAR_CHART_VIEW));
    EXPECT_FALSE(m_layout->isModified());
}

TEST_F(LayoutOperationsTest, TheCurrentViewKindStandsForMinusOne)
{
    m_layout->setZoomLevel(3.0, BAR_CHART_VIEW);
    m_layout->setZoomLevel(1.5, NETWORK_VIEW);
    // A new layout starts in the bar chart view, so its zoom is the one read until currentView
    // changes.
    EXPECT_EQ(3.0, m_layout->getRealZoomLevel(CURRENT_VIEW));
    m_layout->currentView = NETWORK_VIEW;
    EXPECT_EQ(1.5, m_layout->getRealZoomLevel(CURRENT_VIEW));
    // With no kind given the setter works on the current view, now the network, and leaves the bar
    // chart at 3.0.
    EXPECT_EQ(0.5, m_layout->setZoomLevel(0.5));
    EXPECT_EQ(0.5, m_layout->getRealZoomLevel(NETWORK_VIEW));
    EXPECT_EQ(3.0, m_layout->getRealZoomLevel(BAR_CHART_VIEW));
}

// ---- Node dates

TEST_F(LayoutOperationsTest, NodeDatesAreShownHiddenAndReadPerActivityAndKind)
{
    NodeDateOptions const shown{true, NodeDateOptions::Left, operationsFont(9), wxColour(10, 20, 30)};
    EXPECT_TRUE(m_layout->getNetworkStartNodeDate("A") == HiddenNodeDate);

    m_layout->showNetworkStartNodeDate("A", shown);
    EXPECT_TRUE(m_layout->isModified());
    EXPECT_TRUE(m_layout->getNetworkStartNodeDate("A") == shown);
    EXPECT_FALSE(m_layout->getNetworkStartNodeDate("A") == HiddenNodeDate);
    // The finish date of the same activity stays hidden.
    EXPECT_TRUE(m_layout->getNetworkFinishNodeDate("A") == HiddenNodeDate);

    NodeDateOptions notShown = shown;
    // Showing a date whose options say it is not shown removes the entry instead of storing it, so
    // the map holds no hidden dates and a missing entry reads as HiddenNodeDate.
    notShown.shown = false;
    m_layout->showNetworkFinishNodeDate("A", shown);
    m_layout->showNetworkFinishNodeDate("A", notShown);
    EXPECT_EQ(0u, m_layout->networkFinishNodeDates.count("A"));
    EXPECT_TRUE(m_layout->getNetworkFinishNodeDate("A") == HiddenNodeDate);

    m_layout->setModified(false);
    // Nothing is stored for this activity, but hiding sets the modified flag all the same.
    m_layout->hideNetworkFinishNodeDate("NONE");
    EXPECT_TRUE(m_layout->isModified());
    m_layout->hideNetworkStartNodeDate("A");
    EXPECT_TRUE(m_layout->getNetworkStartNodeDate("A") == HiddenNodeDate);
    EXPECT_TRUE(m_layout->networkStartNodeDates.empty());
}

// ---- Network formatting

TEST_F(LayoutOperationsTest, NetworkFormattingHasNewLayoutValuesAndItsSettersLeaveTheFlag)
{
    EXPECT_EQ(wxColour(0, 174, 250), m_layout->getNetworkCompletedDurationColor());
    EXPECT_EQ(wxColour(174, 250, 0), m_layout->getNetworkNonCriticalDurationColor());
    EXPECT_EQ(40u, m_layout->getNetworkLineHeight());
    ASSERT_NE(nullptr, m_layout->getNetworkDescriptionFont());
    EXPECT_EQ(7, m_layout->getNetworkDescriptionFont()->GetPointSize());
    EXPECT_EQ(7, m_layout->getNetworkNodeFont()->GetPointSize());

    // These setters leave the modified flag alone, unlike those for texts, images and node dates.
    // A caller that relies on the flag has to set it itself.
    m_layout->setNetworkDescriptionFont(operationsFont(11));
    m_layout->setNetworkNodeFont(operationsFont(12));
    m_layout->setNetworkCompletedDurationColor(wxColour(1, 2, 3));
    m_layout->setNetworkNonCriticalDurationColor(wxColour(4, 5, 6));
    m_layout->setNetworkLineHeight(55);
    EXPECT_EQ(operationsFont(11), m_layout->getNetworkDescriptionFont());
    EXPECT_EQ(operationsFont(12), m_layout->getNetworkNodeFont());
    EXPECT_EQ(wxColour(1, 2, 3), m_layout->getNetworkCompletedDurationColor());
    EXPECT_EQ(wxColour(4, 5, 6), m_layout->getNetworkNonCriticalDurationColor());
    EXPECT_EQ(55u, m_layout->getNetworkLineHeight());
    EXPECT_FALSE(m_layout->isModified());
}

} // namespace
