#pragma once

// Tools > Import as the journeys through Microsoft Project files take it: the file chosen, the import's
// dialog answered with OK (its defaults schedule the project), each notice the import shows kept; and Tools >
// Export the same way.

#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "controls/messageboxdialog.h"
#include "document/projectdocument.h"
#include "exchange/dialogs/exportdlg.h"
#include "exchange/dialogs/importdlg.h"
#include "journeysupport.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/support/choosefile.h"

namespace journey {

// Tools > Import > (the menu item) of the main window for the file, with the import's defaults; the project
// it makes, other than the one given, or null when it makes none.
inline ProjectDocument* importWithDefaults(std::string const& file, int menu, wxDocument const* other,
                                           std::vector<wxString>& notices)
{
    wxCommandEvent event(wxEVT_MENU, menu);
    wxTEST_DIALOG(wxGetApp().m_mainFrame->GetEventHandler()->ProcessEvent(event),
                  ChooseFile(wxString::FromUTF8(file), ChosenPath::Expected), PressOk<ImportDlg>(),
                  KeepNotice(notices).Optional());
    ProjectDocument* const document = newestOtherThan(other);
    return document == other || document == nullptr || document->GetFirstView() == nullptr ? nullptr
                                                                                           : document;
}

// Tools > Export > (the menu item) of the project to the file, with the export's defaults; each notice the
// export shows is kept.
inline void exportWithDefaults(wxDocument* document, int menu, std::string const& file,
                               std::vector<wxString>& notices)
{
    wxTEST_DIALOG(choose(document, menu), PressOk<ExportDlg>(),
                  ChooseFile(wxString::FromUTF8(file), ChosenPath::Expected), KeepNotice(notices).Optional());
}

} // namespace journey
