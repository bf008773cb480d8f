/*
 * Gathers version text, the ends of logs and crash records, and saved project copies into a
 * wxWidgets debug report, then posts it as one zip in a multipart form. The free functions pick
 * candidates from a folder, newest first, and the add methods put them into the report directory
 * and list them there. Submitting zips the listed files, wraps the zip between a part head and a
 * part tail, and counts only a status of 200 as sent. Whatever is to go along has to be added
 * before submitting. The zip's path is kept while the file may exist, so that the destructor can
 * remove one left by an early return.
 */
#include "app/quorvalcrashreport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>

#include <boost/filesystem/operations.hpp>
#include <boost/regex.hpp>
#include <glog/logging.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "document/copynames.h"

namespace fs = boost::filesystem;

namespace {

// Puts a backslash before each character with a meaning in a regular expression, so that a program
// name matches only itself: "a.b" becomes "a\.b" and no longer matches "axb".
std::string escapeRegex(std::string const& text)
{
    static std::string const special = "\\^$.|?*+()[]{}";
    std::string out;
    for (char c : text) {
        if (special.find(c) != std::string::npos)
            out += '\\';
        out += c;
    }
    return out;
}

// Works byte by byte on UTF-8, which is sound because the bytes of a multi-byte character are all
// above the ASCII range and cannot equal a mark replaced here. One pass also keeps the "&" of a
// new entity from being escaped again: "a<b" gives "a&lt;b".
std::string htmlEscape(wxString const& text)
{
    std::string out;
    for (char c : text.utf8_string()) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

// Whether the file holds the text anywhere, read in pieces.
bool fileContains(std::string const& path, std::string const& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::string window;
    std::vector<char> chunk(64 * 1024);
    while (file) {
        // The last read usually comes up short and sets the stream's fail state, yet its bytes
        // still count. That is why the count is looked at here and the stream only at the top of
        // the loop.
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        std::streamsize const got = file.gcount();
        if (got <= 0)
            break;
        window.append(chunk.data(), static_cast<std::size_t>(got));
        if (window.find(text) != std::string::npos)
            return true;
        // Keep enough of the end to find a text that straddles two pieces.
        if (window.size() > text.size())
            window.erase(0, window.size() - text.size());
    }
    return false;
}

} // namespace

// Orders newest first. A file whose time cannot be read gets -1 instead of an exception and so
// sorts behind the others. Equal times compare false both ways, as the sorts require, and a stable
// sort then keeps their earlier order.
bool write_time_recent(fs::path const& a, fs::path const& b)
{
    boost::system::error_code error;
    std::time_t const ta = fs::last_write_time(a, error);
    std::time_t const tb = fs::last_write_time(b, error);
    return ta > tb;
}

// Returns at most n paths, newest first, and an empty list when the folder is unnamed or cannot be
// opened. The pattern has to match the whole file name, without the folder.
std::vector<fs::path> mostRecentFiles(std::string const& folder, std::string const& pattern, unsigned long n)
{
    std::vector<std::pair<std::time_t, fs::path>> found;
    if (folder.empty())
        return {};
    boost::regex const expression(pattern);
    boost::system::error_code error;
    fs::directory_iterator entry(folder, error);
    if (error)
        return {};
    uid_t const me = ::getuid();
    for (; entry != fs::directory_iterator(); entry.increment(error)) {
        if (error)
            break;
        fs::path const path = entry->path();
        if (!boost::regex_match(path.filename().string(), expression))
            continue;
        // Only this user's regular files (never what a link names), measured now: a file that vanished is
        // left out.
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != me)
            continue;
        found.emplace_back(status.st_mtime, path);
    }
    // Times are whole seconds, so ties are likely; the file name settles them and makes the result
    // independent of the order in which the folder is read.
    std::sort(found.begin(), found.end(), [](auto const& a, auto const& b) {
        if (a.first != b.first)
            return a.first > b.first;
        return a.second.filename().string() < b.second.filename().string();
    });
    std::vector<fs::path> newest;
    for (std::size_t i = 0; i < found.size() && i < n; ++i)
        newest.push_back(found[i].second);
    return newest;
}

std::vector<fs::path> mostRecentLogs(ReportSources const& sources, unsigned long n)
{
    // Lines still in the logging library's buffers go to disk first, or the end of the current
    // log, the part nearest the crash, could be absent from the copy.
    google::FlushLogFiles(google::GLOG_INFO);
    // The logging library's timestamped INFO files of this program: program.host.user.log.INFO.date-time.pid
    std::string const pattern =
        "^" + escapeRegex(sources.programName) + "\\..+\\.log\\.INFO\\.[0-9]{8}-[0-9]{6}\\.[0-9]+$";
    return mostRecentFiles(sources.logFolder, pattern, n);
}

std::vector<fs::path> mostRecentCrashLogs(ReportSources const& sources, unsigned long n)
{
    // Something must stand between the prefix and the extension, so a bare "Quorval.crash" is not
    // picked up.
    return mostRecentFiles(sources.crashFolder, "^Quorval.+\\.crash$", n);
}

std::vector<fs::path> mostRecentAutosaves(ReportSources const& sources, unsigned long n)
{
    // Ranks the copies of all projects together, whereas addCrashReportProjects takes one for each
    // named project.
    return mostRecentFiles(sources.autosaveFolder, "^.*\\.qvx$", n);
}

QuorvalDebugReport::QuorvalDebugReport() = default;

// The path is still set only when DoProcess stopped before its own clean-up, for instance because
// zipping failed.
QuorvalDebugReport::~QuorvalDebugReport()
{
    if (!m_zipPath.empty())
        ::unlink(m_zipPath.fn_str());
}

// Writes the text as UTF-8 into the report directory and lists it only once the file is complete.
// On a failure it returns silently and the report goes on without this entry.
void QuorvalDebugReport::addCrashReportTextFile(wxString const& description, wxString const& fileName,
                                                wxString const& text)
{
    std::string const path = wxFileName(GetDirectory(), fileName).GetFullPath().utf8_string();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return;
    std::string const bytes = text.utf8_string();
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may reach the disk only now, so the stream is checked again after closing to
    // notice a full disk.
    file.close();
    if (!file)
        return;
    AddFile(fileName, description);
}

void QuorvalDebugReport::addCrashReportVersion()
{
    addCrashReportTextFile("version information", "version.txt", wxString::FromUTF8(m_version));
}

// Names are compared without folders because the report keeps its files side by side in one
// directory.
bool QuorvalDebugReport::isListed(wxString const& name) const
{
    for (std::size_t i = 0; i < GetFilesCount(); ++i) {
        wxString listed;
        wxString description;
        if (GetFile(i, &listed, &description) && listed == name)
            return true;
    }
    return false;
}

// Copies at most the last maxBytes of a file into the report and tells whether it was added. A
// name already listed is refused before anything is opened, since writing the target would
// overwrite the earlier entry.
bool QuorvalDebugReport::addFileTail(fs::path const& file, wxString const& description,
                                     std::uintmax_t maxBytes)
{
    if (isListed(wxString::FromUTF8(file.filename().string())))
        return false;
    std::ifstream in(file.string(), std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    // The stream was opened at its end, so the position is the size. With a limit of 300, a file
    // of 1000 bytes is copied from 700 and one of 200 from 0.
    std::streamoff const size = in.tellg();
    std::streamoff const start =
        size > static_cast<std::streamoff>(maxBytes) ? size - static_cast<std::streamoff>(maxBytes) : 0;
    in.seekg(start);
    wxString const name = wxString::FromUTF8(file.filename().string());
    std::string const target = wxFileName(GetDirectory(), name).GetFullPath().utf8_string();
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    std::vector<char> chunk(64 * 1024);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        if (in.gcount() > 0)
            out.write(chunk.data(), in.gcount());
    }
    out.close();
    if (!out)
        return false;
    AddFile(name, description);
    return true;
}

void QuorvalDebugReport::addCrashReportLogs()
{
    // The number moves on only when a file was added, so the descriptions have no gaps: if the
    // second of three logs fails, the third becomes "log file 2".
    int number = 1;
    for (fs::path const& log : mostRecentLogs(m_sources, 6)) {
        if (addFileTail(log, wxString::Format("log file %d", number), m_logTailBytes))
            ++number;
    }
    number = 1;
    for (fs::path const& record : mostRecentCrashLogs(m_sources, 6)) {
        if (addFileTail(record, wxString::Format("crash log file %d", number), m_logTailBytes))
            ++number;
    }
}

void QuorvalDebugReport::addCrashReportProjects(std::vector<wxString> const& projects)
{
    // The newest copy of each named project: the timer's or a crash's, whichever was written last.
    std::vector<fs::path> copies;
    wxString const folder = wxString::FromUTF8(m_sources.autosaveFolder);
    using Kind = copynames::CopyKind;
    // Each kind of copy is scanned once, before the loop, and then looked up by project.
    copynames::CopyTable const timer = copynames::scanFolder(folder, Kind::Timer);
    copynames::CopyTable const crash = copynames::scanFolder(folder, Kind::Crash);
    for (wxString const& project : projects) {
        std::vector<fs::path> newest;
        for (auto const* table : {&timer, &crash}) {
            auto const found = table->find(project);
            if (found == table->end() || found->second.empty())
                continue;
            // The file name is rebuilt from project, table entry and kind, so the kind has to
            // follow the table the entry came from.
            Kind const kind = table == &crash ? Kind::Crash : Kind::Timer;
            fs::path const copy(
                wxFileName(folder, copynames::copyName(project, *found->second.rbegin(), kind))
                    .GetFullPath()
                    .utf8_string());
            // Only this user's regular files, never what a link names.
            struct stat status {};
            if (::lstat(copy.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::getuid())
                newest.push_back(copy);
        }
        // The timer's copy was put in first, so it wins when both were written in the same second.
        std::stable_sort(newest.begin(), newest.end(), write_time_recent);
        if (!newest.empty())
            copies.push_back(newest.front());
    }
    // Sorted across projects as well, so that the limit of three drops the oldest copies.
    std::stable_sort(copies.begin(), copies.end(), write_time_recent);
    int number = 1;
    for (fs::path const& copy : copies) {
        if (number > 3)
            break;
        wxString const name = wxString::FromUTF8(copy.filename().string());
        // AddFile reports no result, so a grown count is the sign that the copy was taken. One
        // that fails uses up no place: if the first of four fails, the other three are still
        // added.
        std::size_t const before = GetFilesCount();
        AddFile(wxString::FromUTF8(copy.string()), wxString::Format("project file %d", number));
        if (GetFilesCount() > before)
            ++number;
    }
}

std::string QuorvalDebugReport::createBoundary()
{
    // Eight random values of 32 bits give eight hex digits each, lowest four bits first, 64 digits
    // in all.
    std::random_device source;
    std::string boundary = "----QuorvalReport";
    static char const digits[] = "0123456789abcdef";
    for (int i = 0; i < 8; ++i) {
        unsigned const value = source();
        for (int shift = 0; shift < 32; shift += 4)
            boundary += digits[(value >> shift) & 0xf];
    }
    return boundary;
}

// The content length must be the exact size of the whole body: part head, zip and part tail. The
// empty line at the end separates the headers from that body.
std::string QuorvalDebugReport::uploadHead(HttpEndpoint const& server, std::string const& userAgent,
                                           std::string const& boundary, std::uint64_t contentLength)
{
    return "POST /submit HTTP/1.1\r\nHost: " + server.hostHeader() + "\r\nUser-Agent: " + userAgent +
           "\r\nAccept: */*\r\nContent-Type: multipart/form-data; boundary=" + boundary +
           "\r\nContent-Length: " + std::to_string(contentLength) + "\r\n\r\n";
}

std::string QuorvalDebugReport::partHead(std::string const& boundary, std::string const& zipName)
{
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"report\"; filename=\"" + zipName +
           "\"\r\nContent-Type: application/x-zip-compressed\r\n\r\n";
}

std::string QuorvalDebugReport::partTail(std::string const& boundary)
{
    // The leading line break belongs to the delimiter and not to the zip, and the two closing
    // dashes mark the end of the form.
    return "\r\n--" + boundary + "--\r\n";
}

bool QuorvalDebugReport::submit()
{
    if (GetFilesCount() == 0) {
        LOG(ERROR) << "Could not process wxDebugReportCompress base: nothing to send";
        return false;
    }
    return DoProcess();
}

// Zips, sends and deletes, and returns true only for a well-formed reply with status 200. Every
// failure is logged and gives false.
bool QuorvalDebugReport::DoProcess()
{
    // The zip goes beside the report folder; made first as the owner's alone, so that its contents are
    // never readable by others, even for a moment.
    wxFileName zip(GetDirectory());
    zip.SetExt("zip");
    m_zipPath = zip.GetFullPath();
    {
        // The mode given to open applies only to a file it creates; the fchmod that follows sets
        // the same mode on one that was already there.
        int const fd = ::open(m_zipPath.fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::fchmod(fd, 0600);
            ::close(fd);
        }
    }
    bool zipped = false;
    {
        // The reason goes to the log; the user hears of the failure from the caller, not from a box of the
        // toolkit's.
        wxLogNull const quiet;
        zipped = wxDebugReportCompress::DoProcess();
    }
    if (!zipped) {
        LOG(ERROR) << "Could not process wxDebugReportCompress base";
        return false;
    }
    std::string const path = GetCompressedFileName().utf8_string();
    m_zipPath = GetCompressedFileName();
    bool sent = false;
    try {
        std::string boundary = createBoundary();
        // The boundary must not occur inside the zip, or the receiver would see the part end too
        // early; a new one is drawn until none is found.
        while (fileContains(path, boundary))
            boundary = createBoundary();
        HttpBody body;
        body.addText(partHead(boundary, fs::path(path).filename().string()));
        body.addFile(path);
        body.addText(partTail(boundary));
        // Built last because the body's size is known only when all three pieces are in it.
        std::string const head = uploadHead(m_server, m_userAgent, boundary, body.size());
        HttpReply const reply =
            httpExchange(m_server, head, body, m_limits, HttpRead::StatusLine, m_progress);
        std::string version;
        unsigned status = 0;
        if (!parseStatusLine(reply.statusLine, version, status))
            LOG(ERROR) << "Invalid response on crash report submission";
        else if (status != 200)
            LOG(ERROR) << "Unexpected response on crash report submission. Status code: " << status;
        else
            sent = true;
    } catch (std::exception const& error) {
        // The exception stops here, so the zip is deleted below whether or not the upload worked.
        LOG(ERROR) << "Exception during crash report submission: " << error.what();
    }
    ::unlink(path.c_str());
    // With the path cleared, the destructor leaves the name alone.
    m_zipPath.clear();
    return sent;
}

// Shows the reply's lines in a window of its own and returns true once the user has closed it.
bool QuorvalDebugReport::OnServerReply(wxArrayString const& lines)
{
    wxString text;
    for (wxString const& line : lines)
        text += line + "\n";
    wxDialog dialog(nullptr, wxID_ANY, _("Server reply"), wxDefaultPosition, wxSize(550, 500));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* page = new wxHtmlWindow(&dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO,
                                  "htmlWindow");
    sizer->Add(page, 1, wxEXPAND);
    sizer->Add(new wxStaticLine(&dialog), 0, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    row->Add(new wxButton(&dialog, wxID_OK, _("Close")), 0, wxALIGN_RIGHT);
    sizer->Add(row, 0, wxEXPAND | wxALL, 5);
    dialog.SetSizer(sizer);
    // What a server says is shown as text: markup in it is never run or rendered.
    page->AppendToPage(wxString::FromUTF8("<pre>" + htmlEscape(text) + "</pre>"));
    dialog.ShowModal();
    return true;
}
