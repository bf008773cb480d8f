#include "document/autosave.h"

#include <cstdint>
#include <string>

#include <boost/regex.hpp>
#include <glog/logging.h>
#include <wx/dir.h>
#include <wx/docview.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "document/documentview.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "document/shell.h"
#include "document/statusprogress.h"

namespace {

// Set while a run is in progress: a timer that fires inside a nested event loop must not start another.
bool s_flag = false;

class RunGuard {
public:
    RunGuard() { s_flag = true; }
    ~RunGuard() { s_flag = false; }
};

// FNV-1a: the same key for the same path on every run and every machine.
std::uint32_t pathKey(std::string const& text)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// The status bar of a document's first view, when it has one.
ProjectStatusBar* statusBarOf(wxDocument* document)
{
    auto* const view = dynamic_cast<DocumentView*>(document->GetFirstView());
    return view == nullptr ? nullptr : view->getStatusBar();
}

class Progress {
public:
    explicit Progress(ProjectStatusBar* bar) : m_bar(bar)
    {
        if (m_bar == nullptr)
            return;
        m_bar->showStatusProgress();
        m_bar->setStatusString(_("Auto-saving"));
        m_bar->setStatusProgressMax(100);
        m_bar->setStatusProgressValue(0);
    }
    ~Progress()
    {
        if (m_bar == nullptr)
            return;
        m_bar->setStatusProgressValue(100);
        m_bar->hideStatusProgress();
    }
    void set(int value)
    {
        if (m_bar != nullptr)
            m_bar->setStatusProgressValue(value);
    }

private:
    ProjectStatusBar* m_bar;
};

} // namespace

AutoSaveTimer::~AutoSaveTimer()
{
    Stop();
}

void AutoSaveTimer::Notify()
{
    saveOpenProjects();
}

wxString AutoSaveTimer::autoSaveName(wxDocument const& document)
{
    wxString const path = document.GetFilename();
    if (!document.GetDocumentSaved() || path.empty()) {
        wxString const title = document.GetTitle().empty() ? wxString("unnamed1") : document.GetTitle();
        return wxFileName(title).GetName() + ".qvx";
    }
    wxFileName name(path);
    name.MakeAbsolute();
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    wxString const extension = name.HasExt() ? "." + name.GetExt() : wxString(".qvx");
    return wxString::Format("%s-%08x%s", name.GetName(), pathKey(name.GetFullPath().utf8_string()), extension);
}

AutoSaveTimer::CopyTable AutoSaveTimer::scanFolder(wxString const& folder)
{
    static boost::regex const pattern("(.*)\\.autosave(\\d+)(\\.[^.]*)?");
    CopyTable table;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return table;
    wxString file;
    for (bool more = dir.GetFirst(&file, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more; more = dir.GetNext(&file)) {
        std::string const name = file.utf8_string();
        boost::smatch match;
        if (!boost::regex_match(name, match, pattern))
            continue;
        std::string const digits = match[2];
        // A number too large to count on is somebody else's file.
        if (digits.size() > 10 || std::stoull(digits) > UINT32_MAX)
            continue;
        wxString const project = wxString::FromUTF8(std::string(match[1]) + std::string(match[3]));
        table[project].insert(static_cast<std::uint32_t>(std::stoull(digits)));
    }
    return table;
}

void AutoSaveTimer::saveOpenProjects()
{
    if (s_flag)
        return;
    RunGuard const guard;
    if (m_shell == nullptr || !m_shell->autoSaveEnabled()) {
        LOG(INFO) << "Auto-save disabled. Aborting attempt.";
        return;
    }
    LOG(INFO) << "Starting auto-save";
    wxString const folder = wxString::FromUTF8(m_shell->settingText("autosave.path").value_or(std::string()));
    if (folder.empty()) {
        LOG(ERROR) << "Could not create autosave directory.";
        return;
    }
    if (!wxDirExists(folder)) {
        LOG(INFO) << "autosave directory does not exist. Creating.";
        // Reported in the log; the toolkit's own error box would interrupt the user for a background task.
        wxLogNull const quiet;
        if (!wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
            LOG(ERROR) << "Could not create autosave directory.";
            return;
        }
    }
    CopyTable table = scanFolder(folder);
    wxDocManager* const manager = m_shell->documentManager();
    if (manager != nullptr) {
        for (wxObject* object : manager->GetDocumentsVector()) {
            auto* const document = dynamic_cast<ProjectDocument*>(object);
            if (document == nullptr)
                continue;
            wxString const name = autoSaveName(*document);
            std::string const shown = name.utf8_string();
            LOG(INFO) << "Auto-saving '" << shown << "'";
            if (!document->IsModified()) {
                LOG(INFO) << "Project '" << shown << "' has not been modified so skipping autosave";
                continue;
            }
            Progress progress(statusBarOf(document));
            progress.set(5);
            auto found = table.find(name);
            bool const hadCopies = found != table.end() && !found->second.empty();
            if (hadCopies && *found->second.rbegin() == UINT32_MAX) {
                LOG(ERROR) << "Could not create auto-save: no copy number left for '" << shown << "'";
                continue;
            }
            std::uint32_t const number = hadCopies ? *found->second.rbegin() + 1 : 1;
            wxFileName const parts(name);
            wxString const copyName = wxString::Format("%s.autosave%u%s", parts.GetName(), number,
                                                       parts.HasExt() ? "." + parts.GetExt() : wxString());
            wxString const copyPath = wxFileName(folder, copyName).GetFullPath();
            progress.set(25);
            ProjectManager* const project = document->PM();
            if (!project->serializer().serialize(copyPath, project->m_saveCompressed)) {
                LOG(ERROR) << "Could not create auto-save: \"" << copyPath.utf8_string() << "\"";
                progress.set(95);
                continue;
            }
            LOG(INFO) << "Project '" << shown << "' successfully auto-saved as '" << copyName.utf8_string() << "'";
            progress.set(95);
            std::set<std::uint32_t>& numbers = table[name];
            numbers.insert(number);
            if (!hadCopies)
                continue;
            while (numbers.size() > m_shell->settingNumber("autosave.maximum").value_or(6)) {
                std::uint32_t const oldest = *numbers.begin();
                numbers.erase(numbers.begin());
                wxString const oldName = wxString::Format("%s.autosave%u%s", parts.GetName(), oldest,
                                                          parts.HasExt() ? "." + parts.GetExt() : wxString());
                if (!wxRemoveFile(wxFileName(folder, oldName).GetFullPath()))
                    LOG(ERROR) << "Could not delete old auto-save '" << oldName.utf8_string() << "'";
                else
                    LOG(INFO) << "Deleting old backup '" << oldName.utf8_string() << "' of project '" << shown
                              << "'";
            }
        }
    }
    LOG(INFO) << "Auto-save complete";
}
