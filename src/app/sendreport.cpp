/*
 * Takes a feedback or crash report from the user's dialog to the server. Both entry points fill a
 * local QuorvalDebugReport from the context, list files in it and pass it to upload(), which sends
 * it behind a progress window. Feedback creates its report only after Send, while the crash path
 * copies the crash record in before asking the user. As the report is a local object, its folder
 * goes on every return, sent or not.
 */
#include "app/sendreport.h"

#include <fstream>
#include <set>

#include <glog/logging.h>
#include <wx/checkbox.h>
#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/textctrl.h>

#include "app/crashrecord.h"
#include "app/crashreportdlg.h"
#include "app/sendfeedbackdlg.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "model/utils.h"

namespace {

// Shared by both dialogs. The close box ends a dialog as Cancel does, so the callers only test for
// wxID_OK.
long const kDialogStyle = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL;

// Runs before any add... operation, since those look for their files in m_sources. The progress
// callback is left to upload().
void prepare(QuorvalDebugReport& report, ReportContext const& context)
{
    report.m_sources = context.sources;
    report.m_server = context.server;
    report.m_limits = context.limits;
    report.m_userAgent = context.userAgent;
    report.m_version = context.version;
}

// The messages after an upload: thanks, or that it failed.
struct Outcome {
    // Both callers fill these four by position in a braced list, so a new order here must be
    // matched there.
    wxString sent;
    wxString sentTitle;
    wxString failed;
    wxString failedTitle;
};

// Zips and uploads the report while a progress window offers Cancel, then says how it went; nothing when
// the user stopped it. True when the report was sent.
bool upload(QuorvalDebugReport& report, wxWindow* parent, wxString const& title, Outcome const& outcome)
{
    bool cancelled = false;
    wxProgressDialog progress(title, _("Sending..."), 1000, parent, wxPD_APP_MODAL | wxPD_CAN_ABORT);
    // Runs inside submit(). Once Cancel is seen the flag stays set, so each later call also
    // answers false.
    report.m_progress = [&progress, &cancelled](std::uint64_t written, std::uint64_t total) {
        // Stays below the window's maximum of 1000, at which it would wait for the user to close
        // it. Multiplying first keeps the fraction: 512 of 2048 bytes gives 249, and all 2048 give
        // 999.
        int const value = total == 0 ? 0 : static_cast<int>(999 * written / total);
        if (!progress.Update(value))
            cancelled = true;
        return !cancelled;
    };
    bool const sent = report.submit();
    // The callback refers to locals of this function, and the report outlives them.
    report.m_progress = HttpProgress();
    progress.Hide();
    // Tested before the result, because a stopped upload also comes back as not sent and would be
    // reported as an error.
    if (cancelled)
        return false;
    if (sent)
        wxMessageBox(outcome.sent, outcome.sentTitle, wxOK);
    else
        wxMessageBox(outcome.failed, outcome.failedTitle, wxOK);
    return sent;
}

} // namespace

// Gives each document a bare file name that is unique within the report; names[i] belongs to
// documents[i], which sendFeedback() relies on.
std::vector<wxString> reportProjectNames(std::vector<wxDocument*> const& documents)
{
    std::vector<wxString> names;
    std::set<wxString> used;
    for (wxDocument* document : documents) {
        wxString base = document->GetFilename();
        // A document never saved has no file name to trust, so its title stands in, or "unnamed"
        // when that is empty too.
        if (base.empty() || !document->GetDocumentSaved())
            base = document->GetTitle().empty() ? wxString("unnamed") : document->GetTitle();
        // Only the last path component is kept, so a title such as "House/Barn" becomes "Barn.qvx"
        // and cannot point into another folder.
        wxFileName const file(addExtensionIfMissing(wxFileName(base).GetFullName(), ".qvx"));
        wxString name = file.GetFullName();
        // Counts up until the name is free: Garage.qvx from three folders gives "Garage.qvx",
        // "Garage (2).qvx" and "Garage (3).qvx".
        for (int copy = 2; used.count(name) != 0; ++copy)
            name = wxString::Format("%s (%d).%s", file.GetName(), copy, file.GetExt());
        used.insert(name);
        names.push_back(name);
    }
    return names;
}

// True only when the report was sent; a cancelled dialog, a stopped upload and a failed one all
// give false.
bool sendFeedback(wxWindow* parent, wxDocManager* documents, ReportContext const& context)
{
    SendFeedbackDlg dialog(parent, SendFeedbackDlg::ID_FEEDBACK_DIALOG, _("Send Feedback"), wxDefaultPosition,
                           wxSize(267, 185), kDialogStyle);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    QuorvalDebugReport report;
    prepare(report, context);
    wxString const comments = dialog.m_comments->GetValue();
    if (!comments.empty())
        report.addCrashReportTextFile("feedback", "feedback.txt", comments);
    wxString const email = dialog.m_email->GetValue();
    if (!email.empty())
        report.addCrashReportTextFile("email", "email.txt", email);
    if (dialog.m_includeLogs->GetValue())
        report.addCrashReportLogs();
    if (dialog.m_includeProjects->GetValue() && documents != nullptr) {
        std::vector<wxDocument*> open;
        for (wxObject* object : documents->GetDocumentsVector()) {
            // Other kinds of document are skipped, which is what makes the static_cast in the loop
            // below valid.
            if (auto* document = dynamic_cast<ProjectDocument*>(object))
                open.push_back(document);
        }
        std::vector<wxString> const names = reportProjectNames(open);
        // Each copy is written straight into the report's folder, so it is listed by its bare
        // name. A project that fails to serialize is left out and the rest still goes.
        for (std::size_t i = 0; i < open.size(); ++i) {
            ProjectManager* const project = static_cast<ProjectDocument*>(open[i])->PM();
            wxString const path = wxFileName(report.GetDirectory(), names[i]).GetFullPath();
            // A fresh copy of the model; the document, its file and its modified mark stay as they are.
            if (project->serializer().serialize(path, true))
                report.AddFile(names[i], project->m_title);
        }
    }
    report.addCrashReportVersion();
    return upload(report, parent, _("Send Feedback"),
                  {_("Thank you for your feedback!"), _("Feedback sent"), _("There was an error submitting your feedback."),
                   _("Feedback failed")});
}

namespace {

// The record's text, when it is one of the crash folder's own records: a regular file straight inside the
// folder, no link, of a record's size.
bool readOwnCrashRecord(wxString const& recordPath, std::string const& crashFolder, std::string& text)
{
    wxFileName record(recordPath);
    record.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    wxFileName folder = wxFileName::DirName(wxString::FromUTF8(crashFolder));
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    // Normalizing lets "crash/../crash/a" match the folder "crash", while a record in a subfolder
    // is refused. An empty folder setting is refused outright, as it would normalize to the
    // working directory. The file is read only once its place is right.
    if (crashFolder.empty() || record.GetPath() != folder.GetPath() ||
        !crashrecord::read(std::string(recordPath.fn_str()), text)) {
        LOG(WARNING) << "Not a crash record of this program: " << recordPath.utf8_string();
        return false;
    }
    return true;
}

} // namespace

// Turns the UTF-8 names in the record into the auto-save names that addCrashReportProjects() looks
// up.
std::vector<wxString> crashRecordProjects(std::string const& recordText)
{
    std::vector<wxString> projects;
    for (std::string const& project : crashrecord::parse(recordText).projects)
        projects.push_back(wxString::FromUTF8(project));
    return projects;
}

// A record that is refused or cannot be copied does not end the report: the dialog still opens,
// and notes, version and logs can be sent without it.
bool generateCrashReport(wxString const& recordPath, ReportContext const& context)
{
    QuorvalDebugReport report;
    prepare(report, context);
    // The record the fatal-signal handling wrote: the signal, the thread and the stack of the fault.
    std::string record;
    if (readOwnCrashRecord(recordPath, context.sources.crashFolder, record)) {
        wxString const name = wxFileName(recordPath).GetFullName();
        // Writes the text already read and checked instead of copying the file again, in binary so
        // that its bytes stay the same.
        std::ofstream copy(wxFileName(report.GetDirectory(), name).GetFullPath().fn_str(),
                           std::ios::binary | std::ios::trunc);
        copy.write(record.data(), static_cast<std::streamsize>(record.size()));
        // Closing flushes the last bytes, so a full disk shows in the stream's state before the
        // file is listed.
        copy.close();
        if (copy)
            report.AddFile(name, "crash record");
    }
    CrashReportDlg dialog(nullptr, CrashReportDlg::ID_CRASH_DIALOG, _("Fatal Error"), wxDefaultPosition,
                          wxSize(267, 185), kDialogStyle);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    wxString const notes = dialog.m_notes->GetValue();
    if (!notes.empty())
        report.addCrashReportTextFile("user report", "user_notes.txt", notes);
    wxString const email = dialog.m_email->GetValue();
    if (!email.empty())
        report.addCrashReportTextFile("email", "email.txt", email);
    // The projects come from the names in the crash record, as auto-save copies, not from open
    // documents as in sendFeedback().
    if (dialog.m_includeProjects->GetValue())
        report.addCrashReportProjects(crashRecordProjects(record));
    report.addCrashReportVersion();
    // Logs go with every crash report that is sent; only the feedback dialog makes them a choice.
    report.addCrashReportLogs();
    return upload(report, nullptr, _("Fatal Error"),
                  {_("Thank you for your report!"), _("Report sent"), _("There was an error submitting the report."),
                   _("Report failed")});
}
