// The tasks' own texts of Microsoft Project files as a user brings them through the real main window: an MPX
// file whose tasks fill all ten text fields and a Microsoft Project XML file with thirty text fields defined
// as extended attributes come in with every text as a value of an activity code of the field's name. The
// project is scheduled, exported to the same format (which writes no codes, and says so) and imported again
// to the same schedule, activity by activity.

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/testing.h>

#include "app/mainquorvalframe.h"
#include "controls/messageboxdialog.h"
#include "document/projectdocument.h"
#include "exchange/dialogs/exportdlg.h"
#include "folderjourney.h"
#include "importjourney.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "prjconv/prjconv/mpx_export.h"
#include "prjconv/prjconv/xml_export.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/exchange/fixture.h"
#include "tests/exchange/phasedfile.h"
#include "tests/support/choosefile.h"

namespace {

// The field IDs Microsoft Project gives the tasks' Text1 to Text30 in its XML files.
std::int32_t const kTextFieldIds[30] = {188743731, 188743734, 188743737, 188743740, 188743743, 188743746,
                                        188743747, 188743748, 188743749, 188743750, 188743997, 188743998,
                                        188743999, 188744000, 188744001, 188744002, 188744003, 188744004,
                                        188744005, 188744006, 188744007, 188744008, 188744009, 188744010,
                                        188744011, 188744012, 188744013, 188744014, 188744015, 188744016};

// The IDs of the phased schedule's tasks, the project's own row aside.
std::vector<int> taskIds()
{
    std::vector<int> ids;
    for (exchangetest::PhasedTask const& task : exchangetest::phasedTasks())
        if (task.id != 0)
            ids.push_back(task.id);
    return ids;
}

// The value of field n (from 1) on a task, or empty where that task leaves the field empty.
struct TextValue {
    int field;
    int task;
    std::string value;
};

// The MPX file: every task fills each of the ten text fields.
std::vector<TextValue> mpxValues()
{
    std::vector<TextValue> values;
    for (int field = 1; field <= 10; ++field)
        for (int task : taskIds())
            values.push_back({field, task, "Area " + std::to_string(field) + "-" + std::to_string(task)});
    return values;
}

// The XML file: each of the thirty fields holds one value, on the tasks in turn.
std::vector<TextValue> xmlValues()
{
    std::vector<int> const ids = taskIds();
    std::vector<TextValue> values;
    for (int field = 1; field <= 30; ++field)
        values.push_back(
            {field, ids[static_cast<std::size_t>(field - 1) % ids.size()], "Zone " + std::to_string(field)});
    return values;
}

std::string mpxOf(std::vector<TextValue> const& values)
{
    mpp::project_file record = exchangetest::phasedRecord(false);
    for (int field = 1; field <= 10; ++field)
        record.extra_task_field_names.push_back("Text" + std::to_string(field));
    for (auto& entry : record.tasks)
        entry.second->extra_fields.assign(10, std::string());
    for (TextValue const& text : values)
        for (auto& entry : record.tasks)
            if (entry.second->id == text.task)
                entry.second->extra_fields[static_cast<std::size_t>(text.field - 1)] = text.value;
    std::ostringstream out;
    mpp::exportProjectMpx(out, record);
    return out.str();
}

std::string xmlOf(std::vector<TextValue> const& values)
{
    mpp::project_file record = exchangetest::phasedRecord(true);
    for (int field = 1; field <= 30; ++field) {
        auto definition = std::make_shared<mpp::extended_attribute_def>();
        definition->field_id = std::to_string(kTextFieldIds[field - 1]);
        definition->field_name = "Text" + std::to_string(field);
        record.extended_attribute_defs[definition->field_id] = definition;
    }
    for (TextValue const& text : values)
        for (auto& entry : record.tasks)
            if (entry.second->id == text.task) {
                mpp::extended_attribute attribute;
                attribute.field_id = kTextFieldIds[text.field - 1];
                attribute.value = text.value;
                entry.second->extended_attributes.push_back(attribute);
            }
    std::ostringstream out;
    mpp::exportProjectXml(out, record);
    return out.str();
}

class TaskTextsJourney : public FolderJourney {
protected:
    TaskTextsJourney() : FolderJourney("task-texts") {}

    ProjectDocument* import(std::string const& file, int menu, wxDocument const* other)
    {
        return journey::importWithDefaults(file, menu, other, m_notices);
    }
    // Tools > Export > (the menu item) of the project with the export's defaults; the notice it shows.
    std::string exportAs(ProjectDocument* document, int menu, std::string const& file)
    {
        std::vector<wxString> notices;
        journey::exportWithDefaults(document, menu, file, notices);
        return notices.empty() ? std::string() : notices.back().utf8_string();
    }

    std::vector<wxString> m_notices;
};

} // namespace

TEST_F(TaskTextsJourney, EveryTextFieldOfTheTasksComesInAsAnActivityCode)
{
    struct Case {
        char const* file;
        int importMenu;
        int exportMenu;
        int fields;
        std::vector<TextValue> values;
        std::string bytes;
    } const cases[] = {
        {"Texts.mpx", MainQuorvalFrame::ID_IMPORT_MPX, 1114, 10, mpxValues(), mpxOf(mpxValues())},
        {"Texts.xml", MainQuorvalFrame::ID_IMPORT_MSXML, 1115, 30, xmlValues(), xmlOf(xmlValues())},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.file);
        std::string const file = path(c.file);
        std::ofstream(file, std::ios::binary) << c.bytes;
        m_notices.clear();
        ProjectDocument* const first = import(file, c.importMenu, nullptr);
        ASSERT_NE(first, nullptr);
        ActivityManager& manager = activities(first);
        std::vector<std::string> codes;
        for (auto const& code : manager.getActivityCodes())
            codes.push_back(code->getCode().utf8_string());
        std::vector<std::string> expected;
        for (int field = 1; field <= c.fields; ++field)
            expected.push_back("Text" + std::to_string(field));
        EXPECT_EQ(codes, expected);
        // Activity and field to the text each has.
        std::map<std::pair<std::string, std::string>, std::string> wanted, assigned;
        for (TextValue const& text : c.values) {
            std::pair<std::string, std::string> const key(std::to_string(text.task),
                                                          "Text" + std::to_string(text.field));
            wanted[key] = text.value;
            assigned[key] = manager.getAssignedCodeValue(key.first, key.second).utf8_string();
        }
        EXPECT_EQ(assigned, wanted);

        std::string const told = exportAs(first, c.exportMenu, path(std::string("Again") + (c.file + 5)));
        EXPECT_NE(told.find(std::to_string(c.fields) + " activity codes and " +
                            std::to_string(c.values.size()) + " code assignments left out"),
                  std::string::npos)
            << told;
        ProjectDocument* const again = import(path(std::string("Again") + (c.file + 5)), c.importMenu, first);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(journey::scheduledDates(activities(again)), journey::scheduledDates(manager));
        closeAll();
    }
}
