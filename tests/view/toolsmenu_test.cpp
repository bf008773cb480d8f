// The Tools menu's Import and Export items of a project window, through an exchange that records what it is
// asked: every export item hands its format to the document, every import item makes a new document that
// runs the import of its format.

#include <fstream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/testing.h>

#include "document/exchangedispatch.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/support/choosefile.h"
#include "view/projectview.h"
#include "viewfixture.h"

namespace {

// Takes the place of the real exchange. It reads and writes no file; it notes the project, format
// and path or parent of each call, so a test can tell which item led to which call.
class RecordingExchange : public ProjectExchange {
public:
    unsigned runImport(ProjectManager* project, ImportFormat format, wxString& path) override
    {
        imports.push_back({project, format, path});
        // The imported project has one activity, so that the new document shows what was imported.
        project->getActiveLayout()->SP()->activityManager()->createActivity(Activity("IMP1"));
        return 1;
    }
    // Reports success without writing anything, so the view goes on as after a finished export.
    bool runExport(ProjectManager* project, ExportFormat format, wxWindow* parent) override
    {
        exports.push_back({project, format, parent});
        return true;
    }

    // The path is copied because it arrives as a reference. The project pointer is only good for
    // comparing while its document is open.
    struct Import {
        ProjectManager* project;
        ImportFormat format;
        wxString path;
    };
    struct Export {
        ProjectManager* project;
        ExportFormat format;
        wxWindow* parent;
    };
    std::vector<Import> imports;
    std::vector<Export> exports;
};

// Opens a project of three activities with the recording exchange in place, sends menu ids to the
// view and finds the document an import has made.
class ToolsMenuTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // The exchange is shared by the whole program, so the one in place is kept and put back in
        // TearDown().
        m_previousExchange = projectExchange();
        setProjectExchange(&m_exchange);
        ProjectManager project;
        fill_project(project, 3);
        ASSERT_NE(open(project), nullptr);
        ASSERT_NE(m_view, nullptr);
    }
    void TearDown() override
    {
        // The base fixture goes first, so the recording exchange stays in place until its teardown
        // is done.
        ViewFixture::TearDown();
        setProjectExchange(m_previousExchange);
    }
    // Hands the menu event straight to the view, with no menu opened, then lets the pending work
    // settle so the checks see the final state.
    void choose(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        m_view->ProcessEvent(event);
        settle();
    }
    // Returns the first document that is not the fixture's own. This is only unambiguous while one
    // import is open, so each test closes the imported document before the next pass. Null if
    // there is none.
    ProjectDocument* importedDocument() const
    {
        for (wxDocument* document : m_manager->GetDocumentsVector())
            if (document != m_document)
                return dynamic_cast<ProjectDocument*>(document);
        return nullptr;
    }

    RecordingExchange m_exchange;
    ProjectExchange* m_previousExchange = nullptr;
};

TEST_F(ToolsMenuTest, EveryExportItemExportsTheViewsProjectInItsFormat)
{
    struct Case {
        int id;
        ExportFormat format;
    };
    Case const cases[] = {{1114, EXPORT_MPX},   {1115, EXPORT_MSXML}, {1116, EXPORT_CSV},
                          {1117, EXPORT_EXCEL}, {1118, EXPORT_XER},   {1119, EXPORT_SDEF},
                          {1120, EXPORT_RELATIONSHIPS}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        // Emptied for each item, so that a size of one means this item exported exactly once.
        m_exchange.exports.clear();
        choose(c.id);
        ASSERT_EQ(m_exchange.exports.size(), 1u);
        EXPECT_EQ(m_exchange.exports[0].format, c.format);
        EXPECT_EQ(m_exchange.exports[0].project, m_document->PM());
        // An export works on the open document and must not create another.
        EXPECT_EQ(m_manager->GetDocumentsVector().size(), 1u);
    }
    EXPECT_TRUE(m_exchange.imports.empty());
}

TEST_F(ToolsMenuTest, ImportItemsWithoutAFileDialogMakeANewDocumentThatImports)
{
    struct Case {
        int id;
        ImportFormat format;
    };
    Case const cases[] = {{1111, IMPORT_CSV}, {1112, IMPORT_XER}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        m_exchange.imports.clear();
        choose(c.id);
        ASSERT_EQ(m_exchange.imports.size(), 1u);
        EXPECT_EQ(m_exchange.imports[0].format, c.format);
        ProjectDocument* const imported = importedDocument();
        ASSERT_NE(imported, nullptr);
        // The import ran into the new project, not into the open one.
        EXPECT_EQ(m_exchange.imports[0].project, imported->PM());
        EXPECT_NE(imported->GetFirstView(), nullptr);
        EXPECT_TRUE(imported->PM()->getActiveLayout()->SP()->activityManager()->getActivityPtr("IMP1"));
        // The counterpart of the line above: IMP1 is in the new project and must not have leaked
        // into the open one.
        EXPECT_FALSE(m_document->PM()->getActiveLayout()->SP()->activityManager()->getActivityPtr("IMP1"));
        // The true forces the closing even if the document would refuse, and so leaves only the
        // fixture's document for the next pass.
        m_manager->CloseDocument(imported, true);
        settle();
    }
    EXPECT_TRUE(m_exchange.exports.empty());
}

TEST_F(ToolsMenuTest, FileImportItemsAskForTheFileAndPassItsPath)
{
    struct Case {
        int id;
        ImportFormat format;
        char const* file;
    };
    Case const cases[] = {{1109, IMPORT_MPX, "plan.mpx"}, {1110, IMPORT_MSXML, "plan.xml"}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        m_exchange.imports.clear();
        wxString const file = path(c.file);
        // The dialog only takes a file that exists.
        std::ofstream(path(c.file)) << "\n";
        // ChooseFile answers the modal dialog in place of a user. The macro also fails the test if
        // the item shows no dialog at all.
        wxTEST_DIALOG(choose(c.id), ChooseFile(file));
        ASSERT_EQ(m_exchange.imports.size(), 1u);
        EXPECT_EQ(m_exchange.imports[0].format, c.format);
        EXPECT_EQ(m_exchange.imports[0].path, file);
        ProjectDocument* const imported = importedDocument();
        ASSERT_NE(imported, nullptr);
        m_manager->CloseDocument(imported, true);
        settle();
    }
}

TEST_F(ToolsMenuTest, ACancelledFileDialogImportsNothingAndLeavesNoDocument)
{
    // The dialog is expected and answered with cancel. The item must then stop before it makes a
    // document, so the count below stays at the one the fixture opened.
    wxTEST_DIALOG(choose(1109), wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL));
    EXPECT_TRUE(m_exchange.imports.empty());
    EXPECT_EQ(m_manager->GetDocumentsVector().size(), 1u);
}

} // namespace
