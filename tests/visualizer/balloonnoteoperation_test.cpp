/*
 * Checks where a balloon note is placed, how its buttons are laid out and which mouse regions it
 * records. Constructing an RO_BalloonNote already does that work: it picks a placement, writes a
 * default back into the note's style and adds regions to the list, so a test can build a Balloon
 * and read the fields of op. Drawing is a separate step, checked through pixels. The last test
 * builds the operation by hand, because its note has to belong to a notepad that deletes it.
 */
#include "visualizer/balloonnoteoperation.h"

#include <memory>

#include <gtest/gtest.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/pen.h>

#include "document/balloonnotes.h"
#include "style/fonts.h"
#include "tests/support/logcapture.h"
#include "tests/visualizer/canvas.h"
#include "visualizer/mouseregion.h"

namespace {

wxFont const* textFont()
{
    return wxTheFontList->FindOrCreateFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                                           ARIAL_FACE_NAME);
}

struct Balloon {
    explicit Balloon(int style, double x = 400, double y = 300, double left = 0, double right = 800)
        : note(static_cast<BalloonNoteType>(1), style)
    {
        note.setTitle("Title");
        note.setText("A few words of advice for the scheduler.");
        op = std::make_unique<RO_BalloonNote>(
            canvas.cr(), &note, x, y, 5, 25, 100, textFont(), regions,
            wxThePenList->FindOrCreatePen(wxColour(0, 0, 0), 1, wxPENSTYLE_SOLID),
            wxTheBrushList->FindOrCreateBrush(wxColour(255, 255, 225)), left, right);
    }
    Canvas canvas{800, 600};
    BalloonNote note;
    MouseRegionList regions;
    // Declared last so that it is destroyed first, while the canvas, note and region list it was
    // built from still exist.
    std::unique_ptr<RO_BalloonNote> op;
};

TEST(RO_BalloonNote, PlacesAboveByDefaultAndFallsBackInTurn)
{
    Balloon centred(0);
    EXPECT_EQ(BN_ABOVE, centred.note.getStyle() & BN_PLACEMENT_MASK) << "a note without placement gets 'above'";
    // With the origin at 400 and integer division, 365 / 2 is 182, so the note starts at x 218.
    // Its bottom edge lies 25 above the origin, at 275.
    EXPECT_EQ(365, centred.op->m_rect.width);
    EXPECT_EQ(400 - 365 / 2, centred.op->m_rect.x);
    EXPECT_EQ(300 - centred.op->m_rect.height - 25, centred.op->m_rect.y);
    EXPECT_EQ(5, centred.op->m_tail);

    Balloon allFour(BN_ABOVE | BN_BELOW | BN_LEFT | BN_RIGHT);
    EXPECT_EQ(400 - 5, allFour.op->m_rect.x) << "placement 2: above, extending right";
    EXPECT_EQ(7, allFour.op->m_tail);

    // From (10, 10) a note above would leave the canvas, so it goes below and extends right: x is
    // 10 - 5 and y is 10 + 25.
    Balloon corner(0, 10, 10);
    EXPECT_EQ(wxPoint(5, 35), corner.op->m_rect.GetPosition());
    EXPECT_EQ(3, corner.op->m_tail);
}

TEST(RO_BalloonNote, ANoteThatFitsNowhereStaysInViewAndPointsAtItsOrigin)
{
    LogCapture log;
    // The only placement asked for is to the left, and 3 units of room cannot hold the note.
    Balloon nowhere(BN_LEFT, 3, 5);
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Couldn't position balloon note."));
    EXPECT_GT(nowhere.op->m_rect.x, 0);
    EXPECT_GT(nowhere.op->m_rect.y, 5);
    EXPECT_NE(0, nowhere.op->m_tail);
}

// A note beside an edge of the visible chart (the chart scrolled to 200 on the left) is moved in, its buttons
// with it, as far as it must to lie wholly inside; the tail still points at its origin.
TEST(RO_BalloonNote, ANoteBesideAnEdgeOfTheVisibleChartMovesInWhole)
{
    struct Case {
        char const* edge;
        double originX;
        double left;
        double right;
    } const cases[] = {{"right", 780, 0, 800}, {"left", 210, 200, 1000}};
    for (Case const& each : cases) {
        SCOPED_TRACE(each.edge);
        // A centred note wider than 40 would cross 800 from an origin at 780, and one wider than
        // 20 would cross 200 from 210, so both cases force a shift.
        Balloon note(BN_STOP | BN_SKIP | BN_RECHECK, each.originX, 300, each.left, each.right);
        wxRect const body = note.op->m_rect;
        EXPECT_GT(body.GetLeft(), each.left);
        // wxRect's GetRight() is the last column inside the rectangle, so one is added to get the
        // outer edge.
        EXPECT_LT(body.GetRight() + 1, each.right);
        ASSERT_EQ(note.op->m_buttons.size(), 3u);
        for (RO_BalloonNote::ButtonPosition const& button : note.op->m_buttons) {
            EXPECT_GE(button.x, body.GetLeft()) << button.label;
            EXPECT_LE(button.x + button.labelWidth + 10, body.GetRight()) << button.label;
        }
        EXPECT_EQ(note.op->m_originX, static_cast<int>(each.originX));
        EXPECT_NE(note.op->m_tail, 0);
    }
}

TEST(RO_BalloonNote, LaysButtonsOutRightAlignedInBitOrderAndRecordsTheirRegions)
{
    Balloon note(BN_STOP | BN_SKIP | BN_RECHECK);
    auto const& buttons = note.op->m_buttons;
    ASSERT_EQ(3u, buttons.size());
    EXPECT_EQ("Recheck", buttons[0].label);
    EXPECT_EQ("Skip", buttons[1].label);
    EXPECT_EQ("Stop", buttons[2].label);
    // The label width is cut to a whole number before 15 is added. A label 30.7 wide at x 100 puts
    // the next button at 145.
    for (std::size_t i = 1; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i - 1].x + int(buttons[i - 1].labelWidth) + 15, buttons[i].x) << i;
    wxRect const& body = note.op->m_rect;
    EXPECT_LE(buttons.back().x + buttons.back().labelWidth + 10, body.x + body.width - 5 + 1);

    note.regions.endList();
    // Three buttons and the note's body.
    ASSERT_EQ(4u, note.regions.size());
    dpoint const inButton{buttons[1].x + 4.0, buttons[1].y + 5.0};
    MouseRegion* hit = note.regions.findIntersectingRegion(inButton, MR_ANY);
    ASSERT_NE(nullptr, hit);
    // The type is asserted first because the static_cast below checks nothing itself.
    ASSERT_EQ(MR_NOTEBUTTON, hit->m_type);
    EXPECT_EQ(BN_SKIP, static_cast<MR_BalloonNoteButton*>(hit)->m_button);
    MouseRegion* body2 = note.regions.findIntersectingRegion(dpoint{body.x + 20.0, body.y + 10.0}, MR_ANY);
    ASSERT_NE(nullptr, body2);
    EXPECT_EQ(MR_BALLOONNOTE, body2->m_type);
}

TEST(RO_BalloonNote, WithoutButtonsIsOnlyItsTextHighAndDrawsItsBody)
{
    Balloon plain(0);
    Balloon buttons(BN_OK);
    EXPECT_GT(buttons.op->m_rect.height, plain.op->m_rect.height + 12);
    EXPECT_EQ(1u, plain.regions.size());
    plain.op->draw(plain.canvas.cr());
    wxRect const& body = plain.op->m_rect;
    EXPECT_TRUE(plain.canvas.is(body.x + body.width - 20, body.y + body.height - 4, 255, 255, 225));
    // The body ends at y 275, so a filled pixel at 280 can only belong to the tail.
    EXPECT_TRUE(plain.canvas.is(400, 300 - 20, 255, 255, 225)) << "the tail reaches towards the origin";
}

TEST(MouseRegionList, DropsTheRegionsOfNotesTheNotepadDeletes)
{
    Activity const* none = nullptr;
    BalloonNotepad pad;
    auto* note = new BN_CPM(none, CPM_OPEN_START, 0);
    pad.pushBalloonNote(note);
    Canvas canvas{800, 600};
    MouseRegionList regions;
    // The list has to follow the notepad before the notes are cleared, or it could not learn of
    // the deletion.
    regions.followNotepad(pad);
    RO_BalloonNote op(canvas.cr(), note, 400, 300, 5, 25, 100, textFont(), regions,
                      wxThePenList->FindOrCreatePen(wxColour(0, 0, 0), 1, wxPENSTYLE_SOLID),
                      wxTheBrushList->FindOrCreateBrush(wxColour(255, 255, 225)), 0, 800);
    // A region that belongs to no note: it must be the one left after the clearing.
    regions.push_back(new MR_Rectangle(0, 0, 5, 5, 10));
    regions.endList();
    EXPECT_EQ(5u, regions.size());
    pad.clearCPMNotes();
    EXPECT_EQ(1u, regions.size());
    // The note is gone by now, so only the operation's own rectangle is read, not the note it was
    // given.
    EXPECT_EQ(nullptr, regions.findIntersectingRegion(dpoint{op.m_rect.x + 20.0, op.m_rect.y + 10.0}, MR_ANY));
}

} // namespace
