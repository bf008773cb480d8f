// The help says what the imports do: the Microsoft Project imports bring no resources or assignments, and the
// page says so.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "exchange/import_mpxml.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "prjconv/prjconv/xml_export.h"
#include "tests/exchange/fakeexchangeui.h"
#include "tests/exchange/fixture.h"
#include "tests/exchange/phasedfile.h"

namespace {

class Accept : public qvlimp::PrjconvImportDialog {
public:
    bool choose(wxString const&, mpp::project_file const&, qvlimp::PrjconvImportChoices&) override
    {
        return true;
    }
};

// The list item of the import page that tells of the Microsoft Project formats.
std::string microsoftProjectItem()
{
    std::ifstream in(std::string(QUORVAL_HELP_DIR) + "/import.html", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string const page = text.str();
    std::size_t const start = page.find("<li><b>Microsoft Project XML</b>");
    if (start == std::string::npos)
        return std::string();
    return page.substr(start, page.find("</li>", start) - start);
}

TEST(HelpPages, TheMicrosoftProjectImportsBringNoResourcesAsTheHelpSays)
{
    mpp::project_file record = exchangetest::phasedRecord(false);
    auto crew = std::make_shared<mpp::project_resource>();
    crew->uid = crew->id = 1;
    crew->name = "Crew";
    record.resources[1] = crew;
    auto work = std::make_shared<mpp::project_assignment>();
    work->uid = 1;
    work->resource_uid = 1;
    work->task_uid = record.tasks.rbegin()->first;
    work->units = 1.0;
    record.tasks.rbegin()->second->assignments[1] = work;
    std::ostringstream xml;
    mpp::exportProjectXml(xml, record);
    exchangetest::TempFolder folder;
    std::string const path = folder.path("crew.xml");
    std::ofstream(path, std::ios::binary) << xml.str();
    ASSERT_NE(xml.str().find("<Name>Crew</Name>"), std::string::npos);

    ScopedFakeExchangeUi fake;
    auto const previous = qvlimp::setPrjconvImportDialog(std::make_shared<Accept>());
    auto project = exchangetest::emptyProject();
    auto options = std::make_shared<qvlimp::MsXmlImportOptions>();
    options->path = wxString::FromUTF8(path);
    EXPECT_TRUE(qvlimp::MsXmlImportEngine(project.get(), options).run());
    qvlimp::setPrjconvImportDialog(previous);
    EXPECT_EQ(project->getActiveLayout()->SP()->activityManager()->resourceLibrary().resourceCount(), 0u);

    std::string const item = microsoftProjectItem();
    ASSERT_FALSE(item.empty());
    EXPECT_NE(item.find("Resources and assignments are not imported"), std::string::npos) << item;
}

} // namespace
