/*
 * Sets up and takes down the surroundings a document test needs: a temporary folder, a document
 * manager with the project template, the fake shell and a message box handler that answers from a
 * queue. The helpers then write, open, close and inspect files by names relative to that folder.
 * The shell and the handler are installed globally, so TearDown has to undo both after the last
 * document is closed.
 */
#include "documentfixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <boost/filesystem/operations.hpp>
#include <sys/stat.h>

#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "document/projecttemplate.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

wxIMPLEMENT_DYNAMIC_CLASS(RecordingView, wxView);

void DocumentFixture::SetUp()
{
    char name[] = "/tmp/quorval-document-XXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs a writable array and not a
    // string literal.
    ASSERT_NE(::mkdtemp(name), nullptr);
    m_folder = name;
    m_manager = new wxDocManager(0, true);
    // Not a leak: the template registers itself with the manager, which deletes it.
    new ProjectTemplate(m_manager, "Quorval Project (XML)", "*.qvx", "", "qvx", "Quorval Project Doc",
                        "Quorval Project View", CLASSINFO(ProjectDocument), CLASSINFO(RecordingView));
    m_shell.manager = m_manager;
    m_shell.autosavePath = m_folder + "/autosaves";
    setApplicationShell(&m_shell);
    m_previousHandler = setMessageBoxHandler([this](wxString const& message, wxString const& caption, long,
                                                    wxWindow*) {
        m_messages.push_back({message, caption});
        if (m_answers.empty())
            return static_cast<int>(wxOK);
        int const answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
}

void DocumentFixture::TearDown()
{
    // Whatever is still open closes without saving.
    m_answers.assign(100, wxNO);
    // The call returns a vector of its own, so closing documents does not disturb the loop.
    // Forcing the close keeps a document from staying open.
    for (wxDocument* document : m_manager->GetDocumentsVector())
        m_manager->CloseDocument(document, true);
    delete m_manager;
    setApplicationShell(nullptr);
    setMessageBoxHandler(m_previousHandler);
    boost::system::error_code error;
    boost::filesystem::remove_all(m_folder, error);
}

std::string DocumentFixture::writeProject(std::string const& name, int activities, bool compressed)
{
    ProjectManager project;
    project.m_title = "Fixture";
    auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
    for (int n = 0; n < activities; ++n)
        storepoint->activityManager()->createActivity(Activity(wxString::Format("A%d", 1000 + n * 10)));
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so compiles
    // only in a void function.
    EXPECT_TRUE(project.serializer().serialize(wxString(path(name)), compressed));
    return path(name);
}

bool DocumentFixture::exists(std::string const& name) const
{
    struct stat entry {};
    // lstat does not follow links, so a symbolic link counts as existing even when its target is
    // gone.
    return ::lstat(path(name).c_str(), &entry) == 0;
}

std::string DocumentFixture::readFile(std::string const& name) const
{
    // A missing file reads as an empty string, just like an empty one; use exists() to tell them
    // apart.
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void DocumentFixture::writeFile(std::string const& name, std::string const& text) const
{
    std::ofstream(path(name), std::ios::binary) << text;
}

ProjectDocument* DocumentFixture::open(std::string const& file)
{
    // Null when no document was created or it is of another class, so callers check the result.
    return dynamic_cast<ProjectDocument*>(m_manager->CreateDocument(wxString(file), wxDOC_SILENT));
}

void DocumentFixture::close(ProjectDocument* document)
{
    // Not forced, unlike in TearDown: the document may ask about unsaved changes and stay open,
    // depending on the queued answer.
    m_manager->CloseDocument(document, false);
}

RecordingView* DocumentFixture::viewOf(ProjectDocument* document) const
{
    return dynamic_cast<RecordingView*>(document->GetFirstView());
}

bool DocumentFixture::shown(wxString const& caption) const
{
    for (auto const& message : m_messages) {
        if (message.caption == caption)
            return true;
    }
    return false;
}
