#pragma once

// Sending reports to the maker: Help > Send Feedback, and the crash report that the program shows in a
// fresh process after a fatal error. Both ask the user first (nothing leaves without Send), pack a report
// and upload it while a progress window offers Cancel, then say how it went.

#include <string>
#include <vector>

#include <wx/string.h>

#include "app/httpclient.h"
#include "app/quorvalcrashreport.h"

class wxDocManager;
class wxDocument;
class wxWindow;

// What a report needs from the application.
struct ReportContext {
    ReportSources sources;
    HttpEndpoint server;
    // A large report may take minutes to upload on a slow line; the server's answer comes within seconds.
    HttpLimits limits{std::chrono::milliseconds(15000), std::chrono::milliseconds(300000), 64 * 1024,
                      std::chrono::milliseconds(30000)};
    std::string userAgent = "Quorval";
    std::string version = "0.0.0.0";
};

// The names under which the open projects go into a report: each document's file name (".qvx" added when
// it has no extension; an unsaved document by its title), made unique with " (2)", " (3)" ... in the
// documents' order.
std::vector<wxString> reportProjectNames(std::vector<wxDocument*> const& documents);

// Help > Send Feedback: the dialog over the parent, then the report with the documents of the manager.
// True when a report was sent.
bool sendFeedback(wxWindow* parent, wxDocManager* documents, ReportContext const& context);

// The crash report for a crash record written by the fatal-signal handling: the dialog, then the report
// with the record, and on request the newest auto-save copies of the projects the record names. True when
// a report was sent.
bool generateCrashReport(wxString const& recordPath, ReportContext const& context);

// The auto-save names of the projects a crash record's text lists.
std::vector<wxString> crashRecordProjects(std::string const& recordText);
