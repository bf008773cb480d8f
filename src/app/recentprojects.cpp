#include "app/recentprojects.h"

#include <algorithm>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <glog/logging.h>
#include <wx/app.h>
#include <wx/confbase.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/mstream.h>

#include "document/messagebox.h"
#include "document/projectfileaccess.h"
#include "projectfile/projectcontainer.h"

RecentProjects::RecentProjects()
{
    // "1 Garage.qvx" beside "2 /home/.../Bridge.qvx" tells the user nothing about where Garage is.
    SetMenuPathStyle(wxFH_PATH_SHOW_ALWAYS);
}

wxString RecentProjects::canonicalPath(wxString const& file)
{
    if (file.empty())
        return file;
    wxFileName name(file);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
    boost::system::error_code error;
    boost::filesystem::path const resolved =
        boost::filesystem::canonical(boost::filesystem::path(name.GetFullPath().fn_str().data()), error);
    if (error)
        return name.GetFullPath();
    return wxString(resolved.c_str(), *wxConvFileName);
}

void RecentProjects::setCopyFolders(std::vector<wxString> const& folders)
{
    m_copyFolders.clear();
    for (wxString const& folder : folders) {
        if (!folder.empty())
            m_copyFolders.push_back(canonicalPath(wxFileName::DirName(folder).GetPath()));
    }
}

bool RecentProjects::isCopy(wxString const& canonicalFile) const
{
    // The folder resolved on its own: a file that is not there yet keeps the links of its path.
    wxString const folder = canonicalPath(wxFileName(canonicalFile).GetPath());
    return std::find(m_copyFolders.begin(), m_copyFolders.end(), folder) != m_copyFolders.end();
}

void RecentProjects::AddFileToHistory(wxString const& file)
{
    wxString const path = canonicalPath(file);
    if (isCopy(path))
        return;
    ++m_changing;
    // The toolkit moves a file it already lists to the top, comparing paths as they are spelt.
    wxFileHistory::AddFileToHistory(path);
    --m_changing;
    keep();
}

void RecentProjects::RemoveFileFromHistory(size_t index)
{
    ++m_changing;
    wxFileHistory::RemoveFileFromHistory(index);
    --m_changing;
    keep();
}

namespace {

// Reading a configuration puts environment variables into its values unless told not to; the list's reader
// is given a configuration it does not own, which is left as it was found.
class VariablesKeptAsWritten {
public:
    explicit VariablesKeptAsWritten(wxConfigBase const& config)
        : m_config(const_cast<wxConfigBase&>(config)), m_expanding(config.IsExpandingEnvVars())
    {
        m_config.SetExpandEnvVars(false);
    }
    ~VariablesKeptAsWritten() { m_config.SetExpandEnvVars(m_expanding); }
    VariablesKeptAsWritten(VariablesKeptAsWritten const&) = delete;
    VariablesKeptAsWritten& operator=(VariablesKeptAsWritten const&) = delete;

private:
    wxConfigBase& m_config;
    bool m_expanding;
};

} // namespace

void RecentProjects::Load(wxConfigBase const& config)
{
    ++m_changing;
    {
        VariablesKeptAsWritten const asWritten(config);
        wxFileHistory::Load(config);
    }
    std::vector<wxString> stored;
    for (size_t n = 0; n < GetCount(); ++n)
        stored.push_back(GetHistoryFile(n));
    while (GetCount() > 0)
        RemoveFileFromHistory(GetCount() - 1);
    // Oldest first, so that the most recent ends at the top and a later duplicate gives way to it.
    for (auto entry = stored.rbegin(); entry != stored.rend(); ++entry)
        AddFileToHistory(*entry);
    bool changed = stored.size() != GetCount();
    for (size_t n = 0; !changed && n < GetCount(); ++n)
        changed = stored[n] != GetHistoryFile(n);
    --m_changing;
    if (changed)
        keep();
}

void RecentProjects::keep()
{
    if (m_changing > 0 || m_config == nullptr)
        return;
    Save(*m_config);
    m_config->Flush();
}

namespace {

// The configuration's whole text, as its file holds it.
std::string textOf(wxFileConfig& config)
{
    wxMemoryOutputStream out;
    config.Save(out, wxConvUTF8);
    std::string bytes(out.GetLength(), '\0');
    if (!bytes.empty())
        out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

} // namespace

RecentProjectsFile::RecentProjectsFile(wxString const& path)
    : wxFileConfig(wxEmptyString, wxEmptyString, path, wxEmptyString,
                   wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE, wxConvAuto()),
      m_path(path)
{
    // What the file holds now is not written again; the toolkit's own write at the end is left to this one.
    m_written = textOf(*this);
    DisableAutoSave();
}

RecentProjectsFile::~RecentProjectsFile()
{
    Flush();
}

bool RecentProjectsFile::Flush(bool)
{
    std::string const bytes = textOf(*this);
    if (bytes == m_written)
        return true;
    if (!projectfile::replaceWithOwnFile(std::string(m_path.fn_str()), bytes)) {
        LOG(ERROR) << "Could not write the list of recent projects to " << m_path.utf8_string();
        return false;
    }
    m_written = bytes;
    return true;
}

QuorvalDocManager::QuorvalDocManager() : wxDocManager(0, false)
{
    // Here, not in the toolkit's constructor, so that the list above is the one created.
    Initialize();
}

wxDocTemplate* QuorvalDocManager::SelectDocumentPath(wxDocTemplate** templates, int count, wxString& path,
                                                     long, bool)
{
    path.clear();
    wxString filter;
    for (int n = 0; n < count; ++n) {
        if (!templates[n]->IsVisible())
            continue;
        if (!filter.empty())
            filter << '|';
        filter << templates[n]->GetDescription() << " (" << templates[n]->GetFileFilter() << ")|"
               << templates[n]->GetFileFilter();
    }
    filter << '|' << _("All Files") << " (*)|*";
    wxString const chosen = wxFileSelectorEx(_("Open File"), GetLastDirectory(), wxEmptyString, nullptr,
                                             filter, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (chosen.empty())
        return nullptr;
    SetLastDirectory(wxPathOnly(chosen));
    wxDocTemplate* const found = projectTemplateOf(chosen);
    if (found != nullptr)
        path = chosen;
    return found;
}

wxDocument* QuorvalDocManager::CreateDocument(wxString const& path, long flags)
{
    if ((flags & wxDOC_SILENT) != 0 && (flags & wxDOC_NEW) == 0 && !path.empty() &&
        projectTemplateOf(path) == nullptr)
        return nullptr;
    return wxDocManager::CreateDocument(path, flags);
}

wxDocTemplate* QuorvalDocManager::projectTemplateOf(wxString const& path)
{
    // A file that is gone by now, or cannot be read, is the open's to explain.
    wxDocTemplate* const found = FindTemplateForPath(path);
    if (found == nullptr) {
        // Said what it is: a file of another program's says which import reads it.
        showMessageBox(projectaccess::notAProjectMessage(path, projectaccess::fileStart(path)),
                       _("Open Error"), wxOK | wxICON_EXCLAMATION,
                       wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
    }
    return found;
}
