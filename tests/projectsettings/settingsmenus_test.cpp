// The view's menu items of the settings dialogs when no dialogs are installed: each says so and changes
// nothing.
#include <gtest/gtest.h>

#include "tests/projectsettings/settingsfixture.h"
#include "view/projectview.h"
#include "view/viewdialogs.h"

namespace {

// Clears the installed settings dialogs, runs six menu commands in a loop and then checks the
// collected messages, the document's modified flag and the undo count together.
class SettingsMenusTest : public SettingsFixture {};

TEST_F(SettingsMenusTest, WithoutTheDialogsEachItemSaysSoAndChangesNothing)
{
    openProject();
    // Cleared only after the project is open, since the fixture installs the real dialogs during
    // its set-up.
    viewDialogs().settings = nullptr;
    std::vector<int> const items{
        ProjectView::ID_FILE_PROJECT_INFO,  ProjectView::ID_CPM_CHECKER_SETTINGS,
        ProjectView::ID_UPDATE_ON_SCHEDULE, ProjectView::ID_SCHEDULING_OPTIONS,
        ProjectView::ID_INFO_CALENDARS,     ProjectView::ID_INFO_USER_DEFINED_FIELDS};
    for (int id : items) {
        ProjectViewUpdateHints const hints = hintOf([this, id] { menu(id); });
        EXPECT_EQ(hints.m_flags, 0u) << id;
    }
    // One message box per item: a silent item or a doubled box breaks the count. The captions
    // below must come in the order of the items list.
    ASSERT_EQ(m_messages.size(), items.size());
    for (Message const& message : m_messages)
        EXPECT_EQ(message.text,
                  "The calendar, scheduling and project settings dialogs are not installed in this program.");
    EXPECT_EQ(messageCaptions(),
              (std::vector<wxString>{"Project Info", "CPM Checker Settings", "Update on Schedule",
                                     "Scheduling Options", "Calendar Creator", "User Defined Fields"}));
    EXPECT_FALSE(modified());
    EXPECT_EQ(commandCount(), 0u);
}

} // namespace
