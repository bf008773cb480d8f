#pragma once

// One problem report (a crash report or feedback): files gathered in a private temporary folder, packed into
// one zip and sent to the maker's report server as a multipart form upload over the program's HTTP client.
// The zip is readable by its owner only and is deleted once the upload is over, whatever its result.
//
// Order of use: construct; list files (the add... operations and the toolkit's AddFile); submit() once;
// delete the report, which removes its folder and everything in it, whether the report was sent or not.

#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <wx/arrstr.h>
#include <wx/debugrpt.h>

#include "app/httpclient.h"

// Where a report finds what it sends.
struct ReportSources {
    // The logging library's folder and the name of this program's log files (the program's short name).
    std::string logFolder;
    std::string programName;
    // The crash records of this program.
    std::string crashFolder;
    // The auto-save copies.
    std::string autosaveFolder;
};

class QuorvalDebugReport : public wxDebugReportCompress {
public:
    QuorvalDebugReport();
    ~QuorvalDebugReport() override;

    // Writes the text as UTF-8 into a file of the report folder and lists it; nothing when it cannot be
    // written.
    void addCrashReportTextFile(wxString const& description, wxString const& fileName, wxString const& text);
    // "version.txt": the running version.
    void addCrashReportVersion();
    // The newest logs of this program (their tails) and its newest crash records.
    void addCrashReportLogs();
    // The newest auto-save copy of each of the named projects (auto-save names, as the auto-saver gives
    // them), newest first, at most three.
    void addCrashReportProjects(std::vector<wxString> const& projects);
    // Whether a file of that name is listed already.
    bool isListed(wxString const& name) const;
    // Lists a copy of at most the last maxBytes of the file, under its own name (once).
    bool addFileTail(boost::filesystem::path const& file, wxString const& description,
                     std::uintmax_t maxBytes);

    // Zips and sends what is listed: true only when the server answered with status 200. Unlike the
    // toolkit's Process(), a failed or stopped upload keeps the folder in the report's hands (its deletion
    // removes it, with the user's notes and copies of projects) and shows nothing: the caller tells the user.
    bool submit();
    // Makes the zip, uploads it and deletes it; true only when the server answered with status 200.
    bool DoProcess() override;
    // Shows reply lines from a server in a window, as text.
    bool OnServerReply(wxArrayString const& lines);

    // A random multipart boundary.
    static std::string createBoundary();
    // The request head and the body around the zip, as the upload writes them.
    static std::string uploadHead(HttpEndpoint const& server, std::string const& userAgent,
                                  std::string const& boundary, std::uint64_t contentLength);
    static std::string partHead(std::string const& boundary, std::string const& zipName);
    static std::string partTail(std::string const& boundary);

    ReportSources m_sources;
    HttpEndpoint m_server;
    HttpLimits m_limits;
    // Called while the zip is uploaded; false stops the upload.
    HttpProgress m_progress;
    std::string m_userAgent = "Quorval";
    std::string m_version = "0.0.0.0";
    // The logs are sent cut to their last bytes.
    std::uintmax_t m_logTailBytes = 1024 * 1024;
    // Where the zip of the last upload was written (removed again after the upload).
    wxString m_zipPath;
};

// The newest n files of a folder whose names match a pattern in full, newest first; ties by name. A missing
// or unreadable folder, or files that vanish meanwhile, give a shorter list.
std::vector<boost::filesystem::path> mostRecentFiles(std::string const& folder, std::string const& pattern,
                                                     unsigned long n);
// This program's own INFO logs (by name and by owner), its crash records, the auto-save copies.
std::vector<boost::filesystem::path> mostRecentLogs(ReportSources const& sources, unsigned long n);
std::vector<boost::filesystem::path> mostRecentCrashLogs(ReportSources const& sources, unsigned long n);
std::vector<boost::filesystem::path> mostRecentAutosaves(ReportSources const& sources, unsigned long n);
// Whether a was written later than b (whole seconds).
bool write_time_recent(boost::filesystem::path const& a, boost::filesystem::path const& b);
