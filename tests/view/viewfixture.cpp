/*
 * Sets up and takes down the surroundings a project view needs in a test. SetUp makes a temporary
 * folder, a document manager with the project template and a parent frame, then installs the shell
 * and the recording handlers. Opening a project goes through a file and the document manager, and
 * the view gets its frame and tool bar from the shell. TearDown undoes this in an order that lets
 * windows go before the things they use.
 */
#include "viewfixture.h"

#include <cstdlib>

#include <boost/filesystem/operations.hpp>
#include <wx/app.h>
#include <wx/toolbar.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/customchildframe.h"
#include "view/menupictures.h"
#include "view/projectview.h"

wxFrame* ViewShell::createChildFrame(wxDocument* document, wxView* view)
{
    return new CustomMDIChildFrame(dynamic_cast<ProjectDocument*>(document), dynamic_cast<ProjectView*>(view),
                                   parent, wxID_ANY, "Plan", wxDefaultPosition, wxSize(1080, 768),
                                   wxDEFAULT_FRAME_STYLE, "frame");
}

wxToolBar* ViewShell::createProjectToolbar(wxFrame* frame)
{
    wxToolBar* const bar = frame->CreateToolBar(-1, wxID_ANY, "toolbar");
    wxBitmap const picture(16, 16);
    // Ids 1023 to 1029 are check tools and the rest plain buttons; the kind matters because only a
    // tool that can be toggled holds a checked state.
    for (int id : {1023, 1024, 1025, 1026, 1027, 1028, 1029, 1101, 1136, 1147, 1148, 1149})
        bar->AddTool(id, wxString::Format("%d", id), picture, wxNullBitmap,
                     id >= 1023 && id <= 1029 ? wxITEM_CHECK : wxITEM_NORMAL);
    // Radio tools added one after another form a single group, so a different kind of tool between
    // them would split it.
    for (int id : {1150, 1151, 1152, 1153})
        bar->AddTool(id, wxString::Format("%d", id), picture, wxNullBitmap, wxITEM_RADIO);
    return bar;
}

// Ids go up in tens from A1000, so three activities are A1000, A1010 and A1020; with zero the
// storepoint stays empty.
void fill_project(ProjectManager& project, int activities)
{
    project.m_title = "Plan";
    auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
    for (int n = 0; n < activities; ++n)
        storepoint->activityManager()->createActivity(Activity(wxString::Format("A%d", 1000 + n * 10)));
}

void ViewFixture::SetUp()
{
    preload_blank_menu_pictures();
    // A writable array, since mkdtemp replaces the X characters in place with the name it made.
    char name[] = "/tmp/quorval-view-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    m_folder = name;
    m_manager = new wxDocManager(0, true);
    // The template registers itself with the manager, which owns and deletes it.
    new wxDocTemplate(m_manager, "Quorval Project (XML)", "*.qvx", "", "qvx", "Quorval Project Doc",
                      "Quorval Project View", CLASSINFO(ProjectDocument), CLASSINFO(ProjectView));
    m_parent = new wxDocMDIParentFrame(m_manager, nullptr, wxID_ANY, "Quorval", wxDefaultPosition,
                                       wxSize(1200, 900));
    m_parent->Show();
    m_shell.parent = m_parent;
    m_shell.manager = m_manager;
    // Must be in place before a document is opened, as the view's frame comes from the shell.
    setApplicationShell(&m_shell);
    // Answers no to every question, so no test waits for a click. The handler holds a pointer to
    // this fixture, so TearDown has to put the previous one back.
    m_previousHandler = setMessageBoxHandler([this](wxString const&, wxString const& caption, long, wxWindow*) {
        m_captions.push_back(caption);
        return static_cast<int>(wxNO);
    });
    m_notifier = std::make_shared<RecordingNotifier>();
    m_previousNotifier = setModelNotifier(m_notifier);
}

void ViewFixture::TearDown()
{
    // The vector is a copy, so closing documents does not disturb the loop. Forcing closes even a
    // document that refuses.
    for (wxDocument* document : m_manager->GetDocumentsVector())
        m_manager->CloseDocument(document, true);
    settle();
    m_parent->Destroy();
    // Destroying the frame is deferred; it has to be really gone before the manager it points to
    // is deleted.
    settle();
    delete m_manager;
    setApplicationShell(nullptr);
    setMessageBoxHandler(m_previousHandler);
    setModelNotifier(m_previousNotifier);
    boost::system::error_code error;
    // Passing an error code keeps a failed clean-up from throwing.
    boost::filesystem::remove_all(m_folder, error);
}

ProjectDocument* ViewFixture::open(ProjectManager& project, std::string const& name)
{
    EXPECT_TRUE(project.serializer().serialize(wxString(path(name)), false));
    return openFile(path(name));
}

ProjectDocument* ViewFixture::openFile(std::string const& file)
{
    m_document = dynamic_cast<ProjectDocument*>(m_manager->CreateDocument(wxString(file), wxDOC_SILENT));
    // A file that fails to open leaves both pointers null, which openProject checks.
    m_view = m_document != nullptr ? dynamic_cast<ProjectView*>(m_document->GetFirstView()) : nullptr;
    settle();
    return m_document;
}

void ViewFixture::settle()
{
    // Handling one event can queue others, so several rounds are run; the fixed count keeps a
    // handler that always asks for more from looping forever.
    for (int round = 0; round < 3; ++round) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}
