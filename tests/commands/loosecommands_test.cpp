/*
 * Runs the commands for loose texts and images against the active layout and checks both the
 * project and what the context shows as selected. Most cases use expectExactRoundTrip, which ends
 * after an Undo, so the checks that follow it describe the undone state unless the test calls
 * redo(). Ids are handed out from 0 in the order of adding, and the expected numbers rest on that.
 */
#include <gtest/gtest.h>
#include <wx/image.h>

#include "commands/looseimagecreatecommand.h"
#include "commands/looseimagedeletecommand.h"
#include "commands/looseimagemanipcommand.h"
#include "commands/looseimagesizecommand.h"
#include "commands/loosetextcreatecommand.h"
#include "commands/loosetextdeletecommand.h"
#include "commands/loosetextmanipcommand.h"
#include "layout/layout.h"
#include "layout/looseimage.h"
#include "tests/commands/commandfixture.h"
#include "tests/support/logcapture.h"

namespace {

class LooseCommandTest : public CommandTest {
protected:
    // With the same words and line, two calls give equal texts; the refused change further down
    // needs that.
    LooseText text(wxString const& words, int line = 2) const
    {
        return LooseText(words, at(2024, 7, 3), line, nullptr, LooseObject::TopLeft);
    }

    // The pixels are made in memory at width by 10, so width alone is enough to tell two images
    // apart.
    LooseImage image(int width = 20, int line = 1) const
    {
        return LooseImage(wxFileName("site.png"), wxImage(width, 10), at(2024, 7, 2), line, wxSize(0, 0),
                          LooseObject::TopLeft);
    }
};

TEST_F(LooseCommandTest, InsertingATextSelectsItAndUndoHidesTheEditorWhenNothingWasSelected)
{
    // The pane starts open so that the final check can see Undo close it.
    m_context.shownPanes.insert("loosetext");
    expectExactRoundTrip(new LooseTextCreateCommand(text("Crane here"), &m_context));
    // The selection was -1 before the insert, and Undo has to bring that back and not pick another
    // text.
    EXPECT_EQ(m_context.looseText, -1);
    EXPECT_FALSE(m_context.isDockPaneShown("loosetext"));
    EXPECT_EQ(m_context.hints.back().flags, 0x100u);
    EXPECT_EQ(m_context.calls.back(), "modify") << "the loose commands update the views first";
}

TEST_F(LooseCommandTest, UndoingAnInsertSelectsTheTextSelectedBefore)
{
    // This text gets id 0, so the inserted one gets 1. With a text to fall back on, Undo selects 0
    // and leaves the pane open.
    layout()->addLooseText(text("first"));
    m_context.looseText = 0;
    m_context.shownPanes.insert("loosetext");
    ASSERT_TRUE(submit(new LooseTextCreateCommand(text("second"), &m_context)));
    EXPECT_EQ(m_context.looseText, 1);
    ASSERT_TRUE(undo());
    EXPECT_EQ(m_context.looseText, 0);
    EXPECT_TRUE(m_context.isDockPaneShown("loosetext"));
}

TEST_F(LooseCommandTest, ADeletedTextReturnsUnderItsOwnIdWhileItIsFree)
{
    // Fills ids 0 to 7, which puts the deleted id 3 in the middle and makes 8 the next one.
    for (int i = 0; i <= 7; ++i)
        layout()->addLooseText(text(wxString::Format("t%d", i), i));
    expectExactRoundTrip(new LooseTextDeleteCommand(3, &m_context));
    EXPECT_EQ(layout()->getLooseText(3).getText(), "t3");
    EXPECT_EQ(m_context.looseText, 3);
    // Once its id is taken, it returns under the next free id, which Redo then deletes.
    ASSERT_TRUE(redo());
    // The newcomer arrives as 8. Copying it to 3 and deleting 8 leaves id 3 taken and 8 free, so
    // Undo has to bring t3 back as 8.
    layout()->addLooseText(text("newcomer"));
    layout()->looseTexts()[3] = layout()->looseTexts().at(8);
    layout()->deleteLooseText(8);
    ASSERT_TRUE(undo());
    EXPECT_EQ(layout()->getLooseText(8).getText(), "t3");
    ASSERT_TRUE(redo());
    EXPECT_FALSE(layout()->hasLooseText(8));
    LogCapture logs;
    // No text has id 42, so the command fails and logs an error.
    EXPECT_FALSE(submit(new LooseTextDeleteCommand(42, &m_context)));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Invalid loose text delete command"));
}

TEST_F(LooseCommandTest, ChangingATextRoundTripsAndARefusedChangeFails)
{
    layout()->addLooseText(text("before"));
    expectExactRoundTrip(new LooseTextManipCommand(text("after", 5), 0, &m_context));
    LogCapture logs;
    LooseText undated = text("undated");
    undated.setAnchorDate(boost::posix_time::not_a_date_time);
    EXPECT_FALSE(submit(new LooseTextManipCommand(undated, 0, &m_context)));
    EXPECT_FALSE(submit(new LooseTextManipCommand(text("before"), 0, &m_context))) << "nothing changes";
}

TEST_F(LooseCommandTest, InsertingAnImageSelectsItAndUndoSelectsThePreviousOne)
{
    layout()->addLooseImage(image());
    layout()->addLooseImage(image());
    layout()->addLooseImage(image());
    // The three images have ids 0 to 2 and the last is selected. The inserted one becomes 3: Undo
    // goes back to 2 and Redo selects 3 again.
    m_context.looseImage = 2;
    expectExactRoundTrip(new LooseImageCreateCommand(image(40), &m_context));
    EXPECT_EQ(m_context.looseImage, 2);
    ASSERT_TRUE(redo());
    EXPECT_EQ(m_context.looseImage, 3);
}

TEST_F(LooseCommandTest, AnInvalidImageIsRefusedAndNeverTakesARealImagesId)
{
    layout()->addLooseImage(image());
    ProjectState const before = state();
    LogCapture logs;
    // A default wxImage has no pixel data, which makes this image invalid.
    LooseImage broken(wxFileName("broken.png"), wxImage(), at(2024, 7, 2), 1, wxSize(0, 0),
                      LooseObject::TopLeft);
    EXPECT_FALSE(submit(new LooseImageCreateCommand(broken, &m_context)));
    EXPECT_TRUE(sameState(before, state()));
    // Id 0 belongs to the real image, so a selection of 0 here would mean the refused one had been
    // given its id.
    EXPECT_EQ(m_context.looseImage, -1);
    EXPECT_FALSE(submit(new LooseImageManipCommand(broken, 0, &m_context)));
    // A command whose Do fails is deleted by the processor and not stored, so there is nothing to
    // undo.
    EXPECT_FALSE(m_processor.CanUndo());
}

TEST_F(LooseCommandTest, DeletingMovingAndResizingImagesRoundTrip)
{
    layout()->addLooseImage(image());
    layout()->addLooseImage(image(30));
    expectExactRoundTrip(new LooseImageManipCommand(image(20, 6), 0, &m_context));
    // Held in a variable so that its name can be read before the processor takes it over.
    auto* resize = new LooseImageSizeCommand(image(60), 1, &m_context);
    EXPECT_EQ(resize->GetName(), "Resize Image");
    expectExactRoundTrip(resize);
    expectExactRoundTrip(new LooseImageDeleteCommand(0, &m_context));
    EXPECT_EQ(m_context.looseImage, 0) << "the image is back under its id, selected";
}

} // namespace
