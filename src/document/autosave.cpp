#include "document/autosave.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "document/shell.h"
#include "document/statusprogress.h"
#include "document/useridentity.h"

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

// The word between a copy's project name and its number.
char const* copyWord(AutoSaveTimer::CopyKind kind)
{
    return kind == AutoSaveTimer::CopyKind::Crash ? "crash" : "autosave";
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

std::uint32_t AutoSaveTimer::newDocumentKey()
{
    static std::uint32_t made = 0;
    ProcessIdentity const process = currentProcess();
    auto const now = std::chrono::system_clock::now().time_since_epoch();
    return pathKey(process.boot + " " + std::to_string(process.pid) + " " + std::to_string(process.started) +
                   " " + std::to_string(++made) + " " +
                   std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

wxString AutoSaveTimer::copyName(wxString const& name, std::uint32_t number, CopyKind kind)
{
    wxFileName const parts(name);
    return wxString::Format("%s.%s%u%s", parts.GetName(), copyWord(kind), number,
                            parts.HasExt() ? "." + parts.GetExt() : wxString());
}

wxString AutoSaveTimer::autoSaveName(wxDocument const& document)
{
    wxString const path = document.GetFilename();
    if (!document.GetDocumentSaved() || path.empty()) {
        wxString const title = document.GetTitle().empty() ? wxString("unnamed1") : document.GetTitle();
        auto const* const project = dynamic_cast<ProjectDocument const*>(&document);
        if (project == nullptr)
            return wxFileName(title).GetName() + ".qvx";
        return wxString::Format("%s-n%08x.qvx", wxFileName(title).GetName(), project->autoSaveKey());
    }
    wxFileName name(path);
    name.MakeAbsolute();
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    wxString const extension = name.HasExt() ? "." + name.GetExt() : wxString(".qvx");
    return wxString::Format("%s-%08x%s", name.GetName(), pathKey(name.GetFullPath().utf8_string()), extension);
}

std::optional<std::pair<wxString, std::uint32_t>> AutoSaveTimer::parseCopyName(wxString const& fileName,
                                                                               CopyKind kind)
{
    boost::regex const pattern(std::string("(.*)\\.") + copyWord(kind) + "(\\d+)(\\.[^.]*)?");
    std::string const name = fileName.utf8_string();
    boost::smatch match;
    if (!boost::regex_match(name, match, pattern))
        return std::nullopt;
    std::string const digits = match[2];
    // A number too large to count on is somebody else's file.
    if (digits.size() > 10 || std::stoull(digits) > UINT32_MAX)
        return std::nullopt;
    return std::make_pair(wxString::FromUTF8(std::string(match[1]) + std::string(match[3])),
                          static_cast<std::uint32_t>(std::stoull(digits)));
}

AutoSaveTimer::CopyTable AutoSaveTimer::scanFolder(wxString const& folder, CopyKind kind)
{
    CopyTable table;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return table;
    wxString file;
    for (bool more = dir.GetFirst(&file, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more; more = dir.GetNext(&file)) {
        if (auto const copy = parseCopyName(file, kind))
            table[copy->first].insert(copy->second);
    }
    return table;
}

std::string AutoSaveTimer::linkAsCopy(std::string const& file, wxString const& folder, wxString const& name,
                                      std::uint32_t number, CopyKind kind)
{
    for (;; ++number) {
        std::string const target = wxFileName(folder, copyName(name, number, kind)).GetFullPath().utf8_string();
        if (::link(file.c_str(), target.c_str()) == 0)
            return target;
        if (errno != EEXIST || number == UINT32_MAX)
            return std::string();
    }
}

void AutoSaveTimer::tellFailure(wxString const& what)
{
    if (m_failureTold)
        return;
    m_failureTold = true;
    showMessageBox(what + "\n\n" +
                       _("Until this is mended, unsaved changes are not kept as auto-save copies: save your "
                         "projects with File > Save."),
                   _("Auto-Save Error"), wxOK | wxICON_EXCLAMATION,
                   m_shell != nullptr ? m_shell->mainWindow() : nullptr);
}

std::vector<AutoSaveTimer::KeptCopy> AutoSaveTimer::newestCopies() const
{
    std::vector<KeptCopy> kept;
    wxDocManager* const manager = m_shell != nullptr ? m_shell->documentManager() : nullptr;
    if (manager == nullptr)
        return kept;
    for (wxObject* object : manager->GetDocumentsVector()) {
        auto* const document = dynamic_cast<ProjectDocument*>(object);
        if (document == nullptr || !document->IsModified())
            continue;
        auto const found = m_newest.find(document);
        if (found == m_newest.end())
            continue;
        wxString const file = document->GetDocumentSaved() ? document->GetFilename() : wxString();
        kept.push_back({file.empty() ? document->GetTitle() : file, found->second});
    }
    return kept;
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
    // Whatever this run came to, those who keep track of the newest copies hear of it.
    struct AfterRun {
        std::function<void()> const& call;
        ~AfterRun()
        {
            if (call)
                call();
        }
    } const afterRun{m_afterRun};
    wxDocManager* const manager = m_shell->documentManager();
    std::vector<ProjectDocument*> documents;
    if (manager != nullptr) {
        for (wxObject* object : manager->GetDocumentsVector()) {
            if (auto* const document = dynamic_cast<ProjectDocument*>(object))
                documents.push_back(document);
        }
    }
    // A document closed since the last run has no newest copy any more (its address may be a new one's).
    for (auto kept = m_newest.begin(); kept != m_newest.end();) {
        if (std::find(documents.begin(), documents.end(), kept->first) == documents.end())
            kept = m_newest.erase(kept);
        else
            ++kept;
    }
    bool const anyModified =
        std::any_of(documents.begin(), documents.end(),
                    [](ProjectDocument const* document) { return document->IsModified(); });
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
            if (anyModified)
                tellFailure(
                    wxString::Format(_("Quorval could not make the auto-save folder \"%s\"."), folder));
            return;
        }
    }
    CopyTable table = scanFolder(folder);
    // The files the user has open are the user's, whatever their names.
    std::set<wxString> openFiles;
    for (ProjectDocument const* document : documents) {
        if (!document->GetFilename().empty())
            openFiles.insert(wxFileName(document->GetFilename()).GetFullPath());
    }
    for (ProjectDocument* const document : documents) {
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
            tellFailure(wxString::Format(
                _("Quorval could not write an auto-save copy of %s: no copy number is left."),
                document->GetUserReadableName()));
            continue;
        }
        std::uint32_t const number = hadCopies ? *found->second.rbegin() + 1 : 1;
        wxString const newName = copyName(name, number);
        wxString const copyPath = wxFileName(folder, newName).GetFullPath();
        progress.set(25);
        ProjectManager* const project = document->PM();
        if (!project->serializer().serialize(copyPath, project->m_saveCompressed)) {
            LOG(ERROR) << "Could not create auto-save: \"" << copyPath.utf8_string() << "\"";
            tellFailure(wxString::Format(_("Quorval could not write an auto-save copy of %s to \"%s\"."),
                                         document->GetUserReadableName(), copyPath));
            progress.set(95);
            continue;
        }
        m_failureTold = false;
        m_newest[document] = copyPath;
        LOG(INFO) << "Project '" << shown << "' successfully auto-saved as '" << newName.utf8_string() << "'";
        progress.set(95);
        std::set<std::uint32_t>& numbers = table[name];
        numbers.insert(number);
        if (!hadCopies)
            continue;
        while (numbers.size() > m_shell->settingNumber("autosave.maximum").value_or(6)) {
            std::uint32_t const oldest = *numbers.begin();
            numbers.erase(numbers.begin());
            wxString const oldName = copyName(name, oldest);
            wxString const oldPath = wxFileName(folder, oldName).GetFullPath();
            if (openFiles.count(oldPath) != 0) {
                LOG(INFO) << "Keeping '" << oldName.utf8_string() << "': it is open as a project";
                continue;
            }
            if (!wxRemoveFile(oldPath))
                LOG(ERROR) << "Could not delete old auto-save '" << oldName.utf8_string() << "'";
            else
                LOG(INFO) << "Deleting old backup '" << oldName.utf8_string() << "' of project '" << shown
                          << "'";
        }
    }
    LOG(INFO) << "Auto-save complete";
}
