/*
 * Holds what export engines share: the manager, which is not owned, the shared options, a prepare
 * step that accepts by default, and the choice of a target file.
 */
#include "exchangeoptions/exportengine.h"

#include "exchangeoptions/exchangeui.h"
#include "model/utils.h"

namespace qvlexp {

ExportEngine::ExportEngine(ProjectManager const* manager, std::shared_ptr<ExportOptions> options)
    : m_manager(manager), m_options(std::move(options))
{
}

ExportEngine::~ExportEngine() = default;

bool ExportEngine::prepare()
{
    return true;
}

ExportOptions* ExportEngine::options() const
{
    return m_options.get();
}

bool chooseExportFile(wxString const& title, wxString const& wildcard, wxString const& extension,
                      wxString& fileName)
{
    // A separate variable keeps the caller's name unchanged on cancel, whatever the dialog does to
    // its path.
    wxString chosen;
    if (!exchangeUi().chooseSaveFile(title, wildcard, chosen)) {
        return false;
    }
    fileName = addExtensionIfMissing(chosen, extension);
    return true;
}

} // namespace qvlexp
