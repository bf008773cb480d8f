#pragma once

// The application's side of importing and exporting: the engines' questions, files, messages and
// progress as the toolkit's dialogs on the main frame, and the dispatch the project document runs its
// imports and exports through.

#include <memory>

#include "document/exchangedispatch.h"
#include "exchangeoptions/exchangeui.h"

class wxWindow;

class ToolkitExchangeUi : public ExchangeUi {
public:
    explicit ToolkitExchangeUi(wxWindow* parent) : m_parent(parent) {}

    void showError(wxString const& caption, wxString const& text) override;
    void showMessage(wxString const& caption, wxString const& text) override;
    bool askYesNo(wxString const& caption, wxString const& text) override;
    bool chooseSaveFile(wxString const& title, wxString const& wildcard, wxString& path) override;
    bool chooseOpenFile(wxString const& title, wxString const& wildcard, wxString& path) override;
    std::unique_ptr<ExchangeProgress> beginProgress(wxString const& title, wxString const& message,
                                                   int maximum) override;
    std::unique_ptr<ExchangeProgress> beginCancellableProgress(wxString const& title, wxString const& message,
                                                              int maximum) override;

private:
    wxWindow* m_parent;
};

// Runs the engines: MPX and MS Project XML read the file the document chose, the other formats ask their
// own questions; exports of the formats with options run with what the export options dialog answers.
class EngineDispatch : public ProjectExchange {
public:
    unsigned runImport(ProjectManager* project, ImportFormat format, wxString& path) override;
    bool runExport(ProjectManager* project, ExportFormat format, wxWindow* parent) override;
};
