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
class DesktopOpenerProcess : public wxProcess {
public:
    explicit DesktopOpenerProcess(std::function<void()> failed) : m_failed(std::move(failed)) {}

    void OnTerminate(int /*pid*/, int status) override
    {
        if (status != 0) {
            LOG(WARNING) << "The desktop's opener could not show what it was given (exit status " << status << ")";
            m_failed();
        }
        delete this;
    }

private:
    std::function<void()> m_failed;
};

// Hands the target (a folder's absolute path or a web address, never read as one of the opener's options) to
// the desktop's opener. `failed` runs at once when there is no opener or it cannot be started, or later when
// it ends with a failure.
void openOnDesktop(wxString const& target, std::function<void()> const& failed)
{
    wxString path;
    wxString opener;
    if (!wxGetEnv("PATH", &path) || !wxFindFileInPath(&opener, path, "xdg-open")) {
        failed();
        return;
    }
    wchar_t const* const argv[] = {opener.wc_str(), target.wc_str(), nullptr};
    auto* const process = new DesktopOpenerProcess(failed);
    if (wxExecute(argv, wxEXEC_ASYNC, process) == 0) {
        delete process;
        failed();
    }
}

// Opens the target on the desktop; when that fails, the user is told `told` in a box with the caption over
// the parent (when it is still there).
void openOrTell(wxString const& target, wxString const& told, wxString const& caption, wxWindow* parent)
{
    wxWeakRef<wxWindow> const over(parent);
    openOnDesktop(target, [target, told, caption, over] {
        LOG(WARNING) << "No program could show " << target.utf8_string();
        showMessageBox(told, caption, wxOK | wxICON_INFORMATION, over.get());
    });
}

} // namespace

void showFolderOrSayWhere(wxString const& folder, wxString const& where, wxString const& caption,
                          wxWindow* parent)
{
    wxFileName name = wxFileName::DirName(folder);
    name.MakeAbsolute();
    openOrTell(name.GetPath(),
               _("The folder could not be shown: no file manager is available.") + " " +
                   wxString::Format(where, folder),
               caption, parent);
}

void showPageOrSayWhere(wxString const& address, wxString const& caption, wxWindow* parent)
{
    openOrTell(address,
               _("The page could not be opened: no web browser is available.") + " " +
                   wxString::Format(_("Its address is\n\n%s"), address),
               caption, parent);
}
