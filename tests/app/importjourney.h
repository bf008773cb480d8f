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
#include "exchange/dialogs/csvimportdlg.h"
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

// Tools > Import > CSV of the main window with the columns the dialog assigns itself, scheduled at once; the
// project it makes, other than the one given, or null when it makes none. Each notice the import shows is
// kept.
inline ProjectDocument* importCsvScheduled(std::string const& file, wxDocument const* other,
                                           std::vector<wxString>& notices)
{
    wxCommandEvent event(wxEVT_MENU, MainQuorvalFrame::ID_IMPORT_CSV);
    wxTEST_DIALOG(wxGetApp().m_mainFrame->GetEventHandler()->ProcessEvent(event),
                  ChooseFile(wxString::FromUTF8(file), ChosenPath::Expected),
                  PressOk<CsvImportDlg>(
                      [](CsvImportDlg& dialog) { setCheck(dialog, CsvImportDlg::ID_SCHEDULE, true); }),
                  KeepNotice(notices).Optional());
    ProjectDocument* const document = newestOtherThan(other);
    return document == other || document == nullptr || document->GetFirstView() == nullptr ? nullptr
                                                                                           : document;
}

// A Microsoft Project XML calendar week: for each day from Sunday its working times as from and to pairs
// ("08:00:00", "12:00:00", ...), none for a day off; the exceptions given go after the days.
inline std::string xmlWeek(std::vector<std::vector<char const*>> const& days, std::string const& holidays = "")
{
    std::string week = "<WeekDays>";
    for (std::size_t day = 0; day < days.size(); ++day) {
        week += "<WeekDay><DayType>" + std::to_string(day + 1) + "</DayType><DayWorking>" +
                (days[day].empty() ? "0" : "1") + "</DayWorking>";
        if (!days[day].empty()) {
            week += "<WorkingTimes>";
            for (std::size_t t = 0; t + 1 < days[day].size(); t += 2)
                week += std::string("<WorkingTime><FromTime>") + days[day][t] + "</FromTime><ToTime>" +
                        days[day][t + 1] + "</ToTime></WorkingTime>";
            week += "</WorkingTimes>";
        }
        week += "</WeekDay>";
    }
    return week + holidays + "</WeekDays>";
}

} // namespace journey
