/*
 * Checks the import options dialog from both ends: what it shows for a converted project file, and
 * what it hands back once answered. The first tests build small files in memory, give them to the
 * dialog with a file name and call syncWithProjectFile, which fills the list, counts and texts.
 * Later ones work the check boxes and press OK, after which the choices are read from the dialog's
 * option map. The last goes through the installed dialog that the import engine uses, with a modal
 * hook playing the user.
 */
#include <memory>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include "exchange/dialogs/importdlg.h"
#include "exchange/dialogs/virtualrowlist.h"
#include "prjconv/prjconv/records.h"
#include "tests/exchange/dialogs/dialogtesting.h"

namespace {

// Each task is stored under its uid, with id and name made from the same number, so a row such as
// "2 - Task 2" can be traced straight back to the list of numbers passed in.
std::unique_ptr<mpp::project_file> fileWithTasks(std::initializer_list<int> uids)
{
    auto file = std::make_unique<mpp::project_file>();
    for (int uid : uids) {
        auto task = std::make_shared<mpp::project_task>();
        task->uid = task->id = uid;
        task->name = "Task " + std::to_string(uid);
        file->tasks[uid] = task;
    }
    return file;
}

// Reads the rows through the list's own count and text calls, so the result is what the control
// would display and not what the file holds.
std::vector<std::string> rows(ImportDlg& dialog)
{
    auto* list = dynamic_cast<VirtualRowList*>(dialog.FindWindow(10049));
    std::vector<std::string> out;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        out.push_back(list->GetString(i).utf8_string());
    return out;
}

} // namespace

// The list and the count show the tasks that become activities: the project's own summary row (task 0 of an
// XML file, or of an MPX file at outline level 0) is none, a task 0 of an MPX file deeper in the outline is.
TEST(ImportDlgTest, TaskListCountsAndTextsFollowTheFileAndItsEnding)
{
    using Rows = std::vector<std::string>;
    struct Case {
        char const* path;
        char const* firstLevel;
        Rows tasks;
        bool mpxTexts;
    };
    // The numbers are given out of order on purpose of the check: the rows expected below rise
    // from 0 or 1 to 2.
    auto file = fileWithTasks({2, 0, 1});
    // Only the names matter to the count and the list, so the calendars themselves can stay null.
    // Standard goes in before Night, yet the list is expected in alphabetical order.
    file->calendars["Standard"] = nullptr;
    file->calendars["Night"] = nullptr;
    // The ending is matched whatever its case, and it settles two separate things. An .xml name
    // drops task 0 at either level, while the .txt name at level 1 keeps it, as .Mpx does. The MPX
    // texts, however, appear for .Mpx alone. So plan.txt gives three rows, a count of "3" and the
    // texts of the other formats.
    for (Case const& c : {Case{"/tmp/plan.xml", "0", {"1 - Task 1", "2 - Task 2"}, false},
                          Case{"/tmp/PLAN.XML", "1", {"1 - Task 1", "2 - Task 2"}, false},
                          Case{"/tmp/plan.Mpx", "0", {"1 - Task 1", "2 - Task 2"}, true},
                          Case{"/tmp/plan.Mpx", "1", {"0 - Task 0", "1 - Task 1", "2 - Task 2"}, true},
                          Case{"/tmp/plan.txt", "1", {"0 - Task 0", "1 - Task 1", "2 - Task 2"}, false}}) {
        file->tasks.at(0)->outline_level = c.firstLevel;
        ImportDlg dialog(nullptr);
        dialog.m_fileName = c.path;
        // The dialog holds a plain pointer, so the file has to outlive it. Name and file must both
        // be set before the sync, which takes its decisions from the two together.
        dialog.m_projectFile = file.get();
        dialog.syncWithProjectFile();
        EXPECT_EQ(rows(dialog), c.tasks) << c.path;
        EXPECT_EQ(dialog.taskCountLabel()->GetLabel(), wxString::Format("%zu", c.tasks.size())) << c.path;
        EXPECT_EQ(dialog.calendarCountLabel()->GetLabel(), "2");
        EXPECT_EQ(dialog.getCalendarImportList(), (std::vector<wxString>{"Night", "Standard"}));
        auto const& texts = dialog.informationTexts();
        // Texts 0 and 4 belong to MPX, 1 and 6 to the other endings; each pair has to be hidden
        // when the other is shown.
        EXPECT_EQ(texts[0]->IsShown(), c.mpxTexts) << c.path;
        EXPECT_EQ(texts[1]->IsShown(), !c.mpxTexts) << c.path;
        EXPECT_EQ(texts[4]->IsShown(), c.mpxTexts) << c.path;
        EXPECT_EQ(texts[6]->IsShown(), !c.mpxTexts) << c.path;
        EXPECT_TRUE(texts[4]->GetLabel().StartsWith("The MPX format changes all Finish Milestones to tasks.  "));
    }
}

TEST(ImportDlgTest, ProjectNameFromTitleOrRecordedName)
{
    struct Case {
        char const* title;
        char const* name;
        char const* shown;
    };
    // A title wins over the recorded name; without one, the name loses its .xml ending in either
    // case, and a name without an ending stays whole. The ampersand is doubled because a wxWidgets
    // label takes a single one as the mark of a shortcut key.
    for (Case const& c : {Case{"Road & Rail", "x.xml", "Road && Rail"}, Case{"", "Plan.xml", "Plan"},
                          Case{"", "Plan.XML", "Plan"}, Case{"", "Plan", "Plan"}}) {
        auto file = fileWithTasks({});
        file->title = c.title;
        file->name = c.name;
        ImportDlg dialog(nullptr);
        dialog.m_fileName = "/tmp/p.xml";
        dialog.m_projectFile = file.get();
        dialog.syncWithProjectFile();
        EXPECT_EQ(dialog.projectNameLabel()->GetLabel(), c.shown) << c.name;
        EXPECT_EQ(dialog.calendarCountLabel()->GetLabel(), "0");
        EXPECT_TRUE(dialog.getCalendarImportList().empty());
    }
}

TEST(ImportDlgTest, TaskBoxesRememberRelationshipsAndReachTheChoices)
{
    ImportDlg dialog(nullptr);
    auto* relationships = checkBox(dialog, 10047);
    EXPECT_TRUE(checkBox(dialog, 10046)->GetValue());
    EXPECT_TRUE(relationships->GetValue());
    EXPECT_TRUE(dialog.m_scheduleAfterImport->GetValue());
    // Relationships is unticked first, so that switching tasks off and on again can show whether
    // the earlier answer was kept or reset to the ticked state the dialog opens with.
    setCheck(dialog, 10047, false);
    setCheck(dialog, 10046, false);
    EXPECT_FALSE(relationships->IsEnabled());
    setCheck(dialog, 10046, true);
    EXPECT_FALSE(relationships->GetValue());
    // Tasks are off again when OK is pressed, so the option map is filled while the relationships
    // box is disabled, and both entries must still be there and false.
    setCheck(dialog, 10046, false);
    EXPECT_TRUE(pressOk(dialog));
    EXPECT_FALSE(dialog.m_options.at(IMEX_TASKS));
    EXPECT_FALSE(dialog.m_options.at(IMEX_TASK_RELATIONSHIPS));
    EXPECT_EQ(dialog.m_options.size(), 92u);
    EXPECT_TRUE(dialog.m_options.at(IMEX_CALENDARS));
    EXPECT_FALSE(dialog.overrideBaseCalendar());
}

namespace {

class AnswerImportDlg : public wxExpectModalBase<ImportDlg> {
public:
    AnswerImportDlg(bool relationships, bool schedule, int result = wxID_OK)
        : m_relationships(relationships), m_schedule(schedule), m_result(result)
    {
    }

protected:
    int OnInvoked(ImportDlg* dialog) const override
    {
        // Both boxes are set before the result is looked at, so a cancelled dialog has changed
        // controls too; only the press of OK is left out.
        setCheck(*dialog, 10047, m_relationships);
        setCheck(*dialog, 10048, m_schedule);
        if (m_result == wxID_OK) {
            EXPECT_TRUE(pressOk(*dialog));
        }
        return m_result;
    }

private:
    bool m_relationships;
    bool m_schedule;
    int m_result;
};

} // namespace

TEST(ImportDlgTest, InstalledDialogHandsTheEngineTheChoices)
{
    auto file = fileWithTasks({1});
    file->calendars["Standard"] = nullptr;
    ToolkitPrjconvImportDialog installed(nullptr);
    qvlimp::PrjconvImportChoices choices = qvlimp::PrjconvImportChoices::forFile(*file);
    bool chosen = false;
    {
        // Both boxes open ticked, so answering with false makes the values below the user's answer
        // and not the dialog's starting state.
        wxTEST_DIALOG(chosen = installed.choose("/tmp/a.mpx", *file, choices), AnswerImportDlg(false, false));
    }
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(choices.options.at(IMEX_TASKS));
    EXPECT_FALSE(choices.options.at(IMEX_TASK_RELATIONSHIPS));
    EXPECT_FALSE(choices.scheduleAfterImport);
    EXPECT_FALSE(choices.overrideBaseCalendar);
    EXPECT_EQ(choices.calendars, (std::vector<wxString>{"Standard"}));
    {
        // Here only the return value is checked: ticked boxes do not turn a cancelled dialog into
        // an accepted one.
        wxTEST_DIALOG(chosen = installed.choose("/tmp/a.mpx", *file, choices),
                      AnswerImportDlg(true, true, wxID_CANCEL));
    }
    EXPECT_FALSE(chosen);
}
