#include "app/desktopfolder.h"

#include <functional>

#include <glog/logging.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "document/messagebox.h"

namespace {

// Runs `failed` when the opener ends with a failure, then goes (the toolkit keeps it until then).
class FolderOpenerProcess : public wxProcess {
public:
    explicit FolderOpenerProcess(std::function<void()> failed) : m_failed(std::move(failed)) {}

    void OnTerminate(int /*pid*/, int status) override
    {
        if (status != 0) {
            LOG(WARNING) << "The desktop's opener could not show a folder (exit status " << status << ")";
            m_failed();
        }
        delete this;
    }

private:
    std::function<void()> m_failed;
};

// `failed` runs at once when there is no opener or it cannot be started, or later when it ends with a failure.
void showFolderOnDesktop(wxString const& folder, std::function<void()> const& failed)
{
    wxString path;
    wxString opener;
    if (!wxGetEnv("PATH", &path) || !wxFindFileInPath(&opener, path, "xdg-open")) {
        failed();
        return;
    }
    // An absolute path never reads as one of the opener's options.
    wxFileName name = wxFileName::DirName(folder);
    name.MakeAbsolute();
    wxString const shown = name.GetPath();
    wchar_t const* const argv[] = {opener.wc_str(), shown.wc_str(), nullptr};
    auto* const process = new FolderOpenerProcess(failed);
    if (wxExecute(argv, wxEXEC_ASYNC, process) == 0) {
        delete process;
        failed();
    }
}

} // namespace

void showFolderOrSayWhere(wxString const& folder, wxString const& where, wxString const& caption,
                          wxWindow* parent)
{
    wxWeakRef<wxWindow> const over(parent);
    showFolderOnDesktop(folder, [folder, where, caption, over] {
        LOG(WARNING) << "No program could show the folder " << folder.utf8_string();
        showMessageBox(_("The folder could not be shown: no file manager is available.") + " " +
                           wxString::Format(where, folder),
                       caption, wxOK | wxICON_INFORMATION, over.get());
    });
}
