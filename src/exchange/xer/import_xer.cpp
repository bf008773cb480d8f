/*
 * Imports a schedule from an XER text file by way of a temporary SQLite database. stage() reads
 * the file line by line and turns its table, field and row lines into SQL tables; run() then asks
 * how to organise the schedule and calls the import steps that fill the project. The steps depend
 * on their order, since later ones look up what earlier ones made. Findings collect in m_notices
 * along the way and are shown together at the end, or attached to the error that stops the import.
 * The dialog that asks the question is held once for the whole program and can be exchanged.
 */
#include "exchange/xer/import_xer.h"

#include <chrono>
#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glog/logging.h>
#include <sqlite3.h>
#include <wx/filename.h>

#include "document/projectmanager.h"
#include "exchange/xer/encoding.h"
#include "exchange/xer/sqlite.h"
#include "exchangeoptions/exchangeui.h"
#include "exchangeoptions/noticename.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace qvlimp {

namespace {

// Stands in while no real dialog is installed. Its false makes run() stop after staging, before
// any import step has touched the project.
class CancellingXerImportDialog : public XerImportDialog {
public:
    bool ask(std::vector<wxString> const&, int&, std::vector<wxString>&) override
    {
        LOG(WARNING) << "XER import: nobody to ask how to organise the schedule (cancelled)";
        return false;
    }
};

// Returns the holder itself by reference, so that setXerImportDialog() can swap its content. It is
// never null: it starts with the cancelling dialog, and the setter replaces a null with another
// one.
std::shared_ptr<XerImportDialog>& installedDialog()
{
    static std::shared_ptr<XerImportDialog> dialog = std::make_shared<CancellingXerImportDialog>();
    return dialog;
}

// The columns each import step reads, added to a staged table that lacks them.
std::map<std::string, std::vector<std::string>> const& requiredColumns()
{
    // Looked up by the table name exactly as the file spells it. An entry here does not create a
    // table: it only widens one the file has given, so a query on a table the file lacks still
    // fails to prepare.
    static std::map<std::string, std::vector<std::string>> const columns = {
        {"PROJECT", {"last_recalc_date", "plan_start_date", "proj_id"}},
        {"CALENDAR", {"clndr_id", "clndr_name", "day_hr_cnt", "clndr_data", "base_clndr_id", "clndr_type"}},
        {"PROJWBS", {"proj_id", "wbs_id", "wbs_name", "proj_node_flag", "seq_num", "parent_wbs_id"}},
        {"TASK",
         {"task_id",
          "proj_id",
          "wbs_id",
          "clndr_id",
          "phys_complete_pct",
          "complete_pct_type",
          "task_type",
          "duration_type",
          "status_code",
          "task_code",
          "task_name",
          "total_float_hr_cnt",
          "free_float_hr_cnt",
          "remain_drtn_hr_cnt",
          "target_drtn_hr_cnt",
          "cstr_date",
          "act_start_date",
          "act_end_date",
          "late_start_date",
          "late_end_date",
          "early_start_date",
          "early_end_date",
          "restart_date",
          "reend_date",
          "cstr_type",
          "target_start_date",
          "target_end_date"}},
        {"TASKPRED", {"task_id", "pred_task_id", "pred_type", "lag_hr_cnt"}},
        {"ACTVTYPE", {"actv_code_type_id", "actv_code_type", "seq_num", "actv_short_len"}},
        {"ACTVCODE", {"actv_code_id", "actv_code_name", "actv_code_type_id", "seq_num", "short_name"}},
        {"TASKACTV", {"task_id", "actv_code_type_id", "actv_code_id"}},
        {"UDFTYPE", {"udf_type_id", "table_name", "udf_type_name", "udf_type_label", "logical_data_type"}},
        {"UDFVALUE", {"udf_type_id", "fk_id", "udf_date", "udf_number", "udf_text"}},
        {"TASKMEMO", {"task_id"}},
        {"TASKNOTE", {"task_id"}},
        {"TASKPROC", {"task_id"}},
        {"PROJCOST", {"task_id"}},
    };
    return columns;
}

// A fixed set of characters, where std::isspace would follow the locale. stage() trims lines with
// it, so it decides that the '\r' of a CRLF line end and any trailing TABs are dropped.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The fields of one line: TABs separate them; a doubled quote is a quote; a quoted piece keeps its TABs (and
// a doubled quote inside it is one quote); an unclosed quote takes the rest of the line. A field without a
// quote is a view of the line itself; one with a quote is spelled out in a string of `unquoted`, whose
// strings are reused line after line, so that a row costs no copy and no allocation.
void splitLine(char const* line, std::size_t size, std::vector<std::string_view>& fields,
               std::deque<std::string>& unquoted)
{
    fields.clear();
    // Counts the strings of `unquoted` this line has taken. The deque itself never shrinks, so a
    // later line overwrites the strings, and views from an earlier line must not be kept.
    std::size_t used = 0;
    std::size_t pos = 0;
    // One turn for each field. Even an empty line yields one empty field, so the caller may read
    // fields[0] without a check.
    while (true) {
        std::size_t const start = pos;
        while (pos < size && line[pos] != '\t' && line[pos] != '"') {
            ++pos;
        }
        if (pos < size && line[pos] == '"') {
            // A deque keeps the strings where they are, so that the views of earlier fields stay valid.
            if (used == unquoted.size()) {
                unquoted.emplace_back();
            }
            std::string& field = unquoted[used++];
            // The text before the first quote was already passed over as plain; it is copied here
            // so that the field starts complete.
            field.assign(line + start, pos - start);
            bool lineEnded = false;
            while (pos < size) {
                char const c = line[pos];
                if (c == '\t') {
                    break;
                }
                if (c != '"') {
                    // Plain characters up to the next TAB or quote are appended in one go.
                    std::size_t run = pos + 1;
                    while (run < size && line[run] != '\t' && line[run] != '"') {
                        ++run;
                    }
                    field.append(line + pos, run - pos);
                    pos = run;
                    continue;
                }
                // Outside a quoted piece a doubled quote stands for one and opens nothing: 12""
                // pipe becomes 12" pipe.
                if (pos + 1 < size && line[pos + 1] == '"') {
                    field += '"';
                    pos += 2;
                    continue;
                }
                // A quoted piece.
                ++pos;
                // Closing the piece does not end the field: the outer loop goes on until a TAB, so
                // "a"b gives ab, and a TAB between the quotes stays part of the text.
                bool closed = false;
                while (pos < size) {
                    if (line[pos] == '"') {
                        if (pos + 1 < size && line[pos + 1] == '"') {
                            field += '"';
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        closed = true;
                        break;
                    }
                    field += line[pos++];
                }
                // With no closing quote the inner loop has run to the end of the line, TABs
                // included, so no further field can follow.
                if (!closed) {
                    lineEnded = true;
                    break;
                }
            }
            // The view is taken only once the string is finished, since appending could move its
            // characters.
            fields.emplace_back(field);
            if (lineEnded) {
                return;
            }
        } else {
            fields.emplace_back(line + start, pos - start);
        }
        if (pos >= size) {
            return;
        }
        // Steps over the TAB. If it was the last character, the next turn adds an empty field, so
        // a line of n TABs outside quotes gives n + 1 fields.
        ++pos;
    }
}

// The table being filled: its insert statement inside its own transaction.
struct StagedTable {
    std::string name;
    // Set only while its transaction is open. finishTable() relies on this to know whether there
    // is one to end, and a row line that finds it null is counted as left out.
    std::unique_ptr<xer::Statement> insert;
    // The number of fields kept, which is also the number of the insert's parameters.
    int columns = 0;
    // For each field of a row (from 0), the insert's parameter that takes it; 0 for a field left out.
    std::vector<int> parameters;
    // The fields are the insert's parameters in order: no field is left out.
    bool direct = true;
};

// A text of the file for a message: its first characters, cut where a character begins.
std::string excerpt(std::string const& text)
{
    std::size_t constexpr kLongest = 40;
    if (text.size() <= kLongest) {
        return "'" + text + "'";
    }
    // In UTF-8 the bytes of the form 10xxxxxx continue a character. If byte 40 is the second byte
    // of a character begun at byte 39, the cut moves back to 39 and the character is left out
    // whole.
    std::size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return "'" + text.substr(0, cut) + "...'";
}

// U+FFFD, the replacement character, where a text of the file holds a NUL byte.
void replaceNuls(std::string& text)
{
    // The replacement takes three bytes, so the search goes on behind it.
    for (std::size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', at + 3)) {
        text.replace(at, 1, "\xEF\xBF\xBD");
    }
}

// SQLite compares column names without regard to ASCII case, so names are folded before they are
// compared here. The cast to unsigned char is needed because std::tolower is undefined for
// negative values.
std::string folded(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

// Answers without asking: organised by WBS, with the first four code types visible. With fewer
// than four the minimum keeps the range inside the vector, so two types give both and none gives
// an empty list.
bool XerImportDialogDefaults::ask(std::vector<wxString> const& codeTypes, int& organizeBy,
                                  std::vector<wxString>& visibleCodes)
{
    organizeBy = ByWbs;
    visibleCodes.assign(codeTypes.begin(), codeTypes.begin() + std::min<std::size_t>(4, codeTypes.size()));
    return true;
}

// The reference stays good while the dialog is installed; after an exchange it lives only as long
// as someone holds the pointer that setXerImportDialog() returned.
XerImportDialog& xerImportDialog()
{
    return *installedDialog();
}

// Returns the dialog that was installed before, so that a caller can put it back later. The swap
// leaves the old one in the parameter, and null installs the cancelling dialog.
std::shared_ptr<XerImportDialog> setXerImportDialog(std::shared_ptr<XerImportDialog> dialog)
{
    if (!dialog) {
        dialog = std::make_shared<CancellingXerImportDialog>();
    }
    installedDialog().swap(dialog);
    return dialog;
}

XerImportEngine::XerImportEngine(ProjectManager* project, std::shared_ptr<ImportOptions> options)
    : ImportEngine(project, std::move(options))
{
    // m_xerOptions is a plain pointer to the object m_options owns, so the two must stay together.
    // The cast gives null both for options of another kind and for none at all.
    m_xerOptions = dynamic_cast<XerImportOptions*>(m_options.get());
    if (!m_xerOptions || m_xerOptions->format() != IMPORT_XER) {
        LOG(ERROR) << "XER Import failure: Could not get the import options";
        throw std::runtime_error("Import failure: Could not get the import options");
    }
}

XerImportEngine::XerImportEngine(ProjectManager* project)
    : XerImportEngine(project, std::make_shared<XerImportOptions>())
{
}

XerImportEngine::~XerImportEngine()
{
    // sqlite3_close() accepts null, so an engine that never opened its database needs no check.
    sqlite3_close(m_db);
}

// Only picks the file; reading begins in run(). On cancel it returns false and m_fileName keeps
// its earlier value.
bool XerImportEngine::prepare()
{
    wxString chosen;
    if (!exchangeUi().chooseOpenFile("Import XER file...", "XER Files|*.xer;*.txt", chosen)) {
        return false;
    }
    m_fileName = chosen;
    return true;
}

// Finds the activity manager anew at each call through project, active layout and storepoint. A
// gap anywhere in that chain ends in the exception, so callers need not check the result.
ActivityManager& XerImportEngine::manager() const
{
    ProjectManager::LayoutPtr const layout = m_manager ? m_manager->getActiveLayout() : nullptr;
    Storepoint* const storepoint = layout ? layout->SP() : nullptr;
    if (!storepoint) {
        throw std::runtime_error("Import failure: the new project has no storepoint to import into");
    }
    return *storepoint->activityManager();
}

void XerImportEngine::progress(int value, wxString const& message)
{
    // There may be no progress display yet, as run() is what begins one.
    if (m_progress) {
        m_progress->update(value, message);
    }
}

// Adds the columns missing from the file's own behind them. The insert names only the file's
// fields, so an added column is NULL in the rows, yet a query that names it can be prepared. A
// TASKPRED with just task_id and pred_task_id gains pred_type and lag_hr_cnt.
std::vector<std::string> XerImportEngine::addRequiredColumns(std::string const& table,
                                                             std::vector<std::string> columns) const
{
    auto const required = requiredColumns().find(table);
    if (required == requiredColumns().end()) {
        return columns;
    }
    std::set<std::string> const present(columns.begin(), columns.end());
    for (std::string const& column : required->second) {
        if (present.count(column) == 0) {
            columns.push_back(column);
        }
    }
    return columns;
}

// The name without its directories, in UTF-8 as the message texts expect.
std::string XerImportEngine::shownFileName() const
{
    return wxFileName(m_fileName).GetFullName().utf8_string();
}

// Logs and shows why the import stops, with the notices gathered so far, since they may explain
// it. It returns false in all cases, so that a caller can write `return refuse(...)`.
bool XerImportEngine::refuse(std::string const& why)
{
    std::string text = why;
    if (!m_notices.empty()) {
        text += "\n\n" + m_notices.text();
    }
    LOG(ERROR) << "XER import: " << text;
    exchangeUi().showError("XER Import Error", wxString::FromUTF8(text));
    return false;
}

// Stages the file, asks how to organise it, then runs the import steps. False means that the user
// cancelled or that refuse() has already shown the reason; other failures leave as exceptions.
bool XerImportEngine::run()
{
    auto const started = std::chrono::steady_clock::now();
    // What an earlier run gathered is dropped, so that one engine can run again without mixing two
    // files.
    m_notices = qvlexch::ImportNotices();
    m_unlikelyTexts.clear();
    m_projectDataDates.clear();
    m_progress = exchangeUi().beginProgress("Importing XER", "Reading file", 100);
    // A fresh database for this run: tables left from an earlier one would look like tables of
    // this file and make CREATE TABLE fail.
    sqlite3_close(m_db);
    m_db = xer::openStagingDatabase();
    if (!m_db) {
        throw std::runtime_error("Import failure: Could not create the staging database");
    }
    if (!stage()) {
        return false;
    }

    std::vector<wxString> codeTypes;
    {
        // A file without activity code types has no ACTVTYPE table, so the statement is not ok;
        // the list then stays empty and the question is still asked.
        xer::Statement types(m_db, "SELECT actv_code_type FROM ACTVTYPE ORDER BY seq_num ASC;");
        if (types.ok()) {
            int rc = 0;
            while ((rc = types.step()) == SQLITE_ROW) {
                codeTypes.push_back(wxString::FromUTF8(types.text(0)));
            }
            // The loop also ends on an error. Only SQLITE_DONE proves the list complete, and a
            // partial one must not be offered as the full choice.
            if (rc != SQLITE_DONE) {
                LOG(ERROR) << "SQLITE3 error";
                return refuse("The activity code types of the XER file '" + shownFileName() +
                              "' could not be read; nothing was imported.");
            }
        }
    }

    int organizeBy = XerImportDialog::ByWbs;
    std::vector<wxString> visible;
    // The last point at which cancelling leaves the project untouched: so far only the staging
    // database has been filled.
    if (!xerImportDialog().ask(codeTypes, organizeBy, visible)) {
        return false;
    }
    m_organizeBy = organizeBy;
    m_visibleCodes = visible;

    ProjectManager::LayoutPtr const layout = m_manager->getActiveLayout();
    importProjectInfo();
    // Below, each step stands to the left of `&& ok`, so it runs even when an earlier one failed,
    // and a single failure still makes the final result false.
    bool ok = importWbs();
    // The layout is synchronised right after the WBS in this case, but in the other one only after
    // the activity codes, as m_visibleCodes refers to those.
    if (m_organizeBy == XerImportDialog::ByWbs) {
        layout->syncCodes();
    }
    ok = importCalendars() && ok;
    ok = importActivities() && ok;
    // Must follow importActivities(): it names a task's text by the activity that the task has
    // become.
    noteUnlikelyTexts();
    ok = importActivityCodes() && ok;
    if (m_organizeBy == XerImportDialog::ByCodes) {
        layout->syncCodes(m_visibleCodes);
    }
    ok = importRelationships() && ok;
    ok = importUserFieldValues() && ok;
    noteLeftOutResources();
    noteLeftOutTaskTables();
    LOG(INFO) << "Time to import XER: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                       started)
                     .count()
              << "ms";
    // Throws when there are no activities, so that message takes precedence over the one about
    // unreadable tables below. With activities present and a failed step, the notices are shown
    // first and the refusal after them.
    reportNotices();
    if (!ok) {
        return refuse("Part of the XER file '" + shownFileName() +
                      "' could not be read (its staged tables gave an error); the import was stopped.");
    }
    return ok;
}

void XerImportEngine::noteUnlikelyTexts()
{
    // A task's text is named by the activity the task became; any other by its table and line.
    for (UnlikelyText const& text : m_unlikelyTexts) {
        std::string where = text.table + " line " + std::to_string(text.line);
        if (!text.taskId.empty()) {
            bool known = false;
            double hoursPerDay = 0.0;
            if (Activity const* activity = taskActivity(text.taskId, known, hoursPerDay)) {
                where = qvlexch::noticeName(activity->getId().utf8_string());
            }
        }
        m_notices.addWhole(qvlexch::otherCodePageNotice(m_codePage),
                           where + " '" + qvlexch::noticeName(text.text) + "'");
    }
}

void XerImportEngine::noteLeftOutResources()
{
    // The import brings no resources: the user learns how many the file held, and their names.
    xer::Statement resources(m_db, "SELECT rsrc_name FROM RSRC ORDER BY rowid;");
    // Without an rsrc_name column the first query cannot be prepared. This one needs no column, so
    // the resources are still counted, just without names. If there is no RSRC table at all,
    // neither is ok and nothing is noted.
    xer::Statement resourcesWithoutNames(m_db, "SELECT NULL FROM RSRC ORDER BY rowid;");
    xer::Statement& named = resources.ok() ? resources : resourcesWithoutNames;
    while (named.ok() && named.step() == SQLITE_ROW) {
        m_notices.add(qvlexch::leftOutNotice("RSRC: resources", "the import brings no resources"),
                      named.isNull(0) ? std::string() : "'" + named.text(0) + "'");
    }
    // Adds the same notice once for each assignment row, with no name to go with it.
    xer::Statement assignments(m_db, "SELECT NULL FROM TASKRSRC;");
    while (assignments.ok() && assignments.step() == SQLITE_ROW) {
        m_notices.add(
            qvlexch::leftOutNotice("TASKRSRC: resource assignments", "the import brings no resources"));
    }
}

// Ends the import with an exception if the project holds no activities, and otherwise shows the
// notices if there are any. The exception's text includes the notices, as they may tell why
// nothing came through.
void XerImportEngine::reportNotices()
{
    if (manager().getActivityCount() == 0) {
        std::string text = "The XER file '" + shownFileName() + "' gave no activities to import.";
        if (!m_notices.empty()) {
            text += "\n\n" + m_notices.text();
        }
        LOG(ERROR) << "XER import: " << text;
        throw std::runtime_error(text);
    }
    if (!m_notices.empty()) {
        LOG(WARNING) << "XER import: " << m_notices.text();
        exchangeUi().showMessage("XER Import", wxString::FromUTF8(m_notices.message("XER", shownFileName())));
    }
}

// Works as a small state machine over the lines: %T names a table, %F creates it and prepares its
// insert, %R stores a row through that insert, %E marks the end. Returns false when the user
// declines to go on without a header or when no table came out of it; a file that is unreadable or
// blank throws.
bool XerImportEngine::stage()
{
    auto const started = std::chrono::steady_clock::now();
    std::ifstream file(std::string(m_fileName.fn_str()), std::ios::binary);
    if (!file) {
        LOG(ERROR) << "XER Import failure: Could not open the specified file for reading";
        throw std::runtime_error("Import failure: Could not open the specified file for reading");
    }
    // Read in blocks into one buffer: a character at a time through a stream iterator costs as much as
    // storing the rows.
    std::string content;
    // The size serves only to reserve memory. Where the file cannot seek, tellg() gives -1, and
    // clear() removes the error so that the blocks below can still be read.
    file.seekg(0, std::ios::end);
    std::streamoff const size = file.tellg();
    file.clear();
    file.seekg(0, std::ios::beg);
    if (size > 0) {
        content.reserve(static_cast<std::size_t>(size));
    }
    char block[1 << 16];
    // The last block is usually short, which makes read() report failure; gcount() > 0 keeps its
    // bytes. The read after it delivers nothing and ends the loop.
    while (file.read(block, sizeof block) || file.gcount() > 0) {
        content.append(block, static_cast<std::size_t>(file.gcount()));
    }
    // Reaching the end also sets the fail state, so only bad() tells a real read error from it.
    if (file.bad()) {
        throw std::runtime_error("Import failure: Could not read the whole file");
    }
    // Nothing to ask about: a file of no text at all is no XER file with a missing header.
    if (content.find_first_not_of(" \t\r\n\f\v") == std::string::npos) {
        std::string const text =
            "The XER file '" + shownFileName() + "' is empty; there is nothing to import.";
        LOG(ERROR) << "XER import: " << text;
        throw std::runtime_error(text);
    }
    xer::TextEncoding const encoding = xer::detectEncoding(content.data(), content.size());
    // A NUL would end a text wherever it is read as a C string: each one becomes a replacement character.
    bool const anyNul = content.find('\0') != std::string::npos;
    // The end line (%E) of a whole file, and the last row when the file breaks off inside it.
    bool endSeen = false;
    std::string cutRow;
    // run() has opened the database already; this covers a call of stage() without it.
    if (m_db == nullptr) {
        m_db = xer::openStagingDatabase();
    }

    StagedTable current;
    // Closes the current table, if there is one: the insert is destroyed before its transaction
    // ends. Resetting `current` makes later rows count as having no table until another field line
    // is staged.
    auto finishTable = [&]() {
        if (current.insert) {
            current.insert.reset();
            xer::execute(m_db, "END TRANSACTION;");
        }
        current = StagedTable();
    };

    std::string tableName;
    // Becomes true once a field line has led to a table with an insert to go with it; if it is
    // still false at the end, the file is refused.
    bool tableMade = false;
    // Each staged table's columns (folded to lower case), for a table the file gives again.
    std::map<std::string, std::set<std::string>> staged;
    // Counted by table name, with the empty name for rows that come before any table line.
    std::map<std::string, std::size_t> rowsWithoutTable;
    int shown = 0;
    std::size_t lineNumber = 0;
    std::vector<std::string_view> fields;
    std::deque<std::string> unquoted;
    // A row's texts in UTF-8 when the file is in another encoding; bound in place, they live until the row
    // is stored.
    std::vector<std::string> converted;
    // The field of a TASK row that holds its task id (0 for none), for the rows' notes.
    std::size_t taskIdField = 0;
    // Whether the code page texts are read in can tell the texts written in another one.
    bool const codePageGuessed =
        encoding == xer::TextEncoding::Windows1252 || encoding == xer::TextEncoding::Windows1251;
    m_codePage = xer::codePageName(encoding);
    // A field line: the table is made (or, when the file gives it again, grown by the columns it lacks) and
    // its insert prepared for the fields that are plain names; any other field is left out, and said so.
    auto stageFieldLine = [&]() {
        // fields[0] is the marker, so column i here is field i + 1 of a row, whose own fields[0]
        // is %R. taskIdField uses the row's numbering, which leaves 0 free to mean none.
        std::vector<std::string> const fileColumns(fields.begin() + 1, fields.end());
        taskIdField = 0;
        for (std::size_t i = 0; tableName == "TASK" && i < fileColumns.size() && taskIdField == 0; ++i) {
            if (folded(fileColumns[i]) == "task_id") {
                taskIdField = i + 1;
            }
        }
        if (tableName.empty()) {
            LOG(WARNING) << "XER import: field line " << lineNumber << " comes before any table line";
            m_notices.add("Field lines (%F) before any table line (%T) left out, with their rows",
                          "line " + std::to_string(lineNumber));
            return;
        }
        if (!xer::isSafeIdentifier(tableName)) {
            LOG(WARNING) << "XER import: table '" << tableName << "' skipped: its name is not a plain name";
            m_notices.add("Tables left out (their names are not plain names)", "'" + tableName + "'");
            return;
        }
        std::vector<std::string> kept;
        // Folded names seen so far: two columns differing only in case would be the same to SQLite
        // and make CREATE TABLE fail. The first one is kept.
        std::set<std::string> seen;
        // Fields task_id, TASK_ID and wbs_id give kept = {task_id, wbs_id} and parameters = {1, 0,
        // 2}, and `direct` turns false.
        current.parameters.assign(fileColumns.size(), 0);
        current.direct = true;
        for (std::size_t i = 0; i < fileColumns.size(); ++i) {
            std::string const& column = fileColumns[i];
            if (!xer::isSafeIdentifier(column)) {
                LOG(WARNING) << "XER import: field '" << column << "' of table '" << tableName
                             << "' left out: not a plain name";
                m_notices.add(tableName + ": fields left out (not plain names)", "'" + column + "'");
            } else if (!seen.insert(folded(column)).second) {
                LOG(WARNING) << "XER import: field '" << column << "' of table '" << tableName
                             << "' left out: named twice";
                m_notices.add(tableName + ": fields left out (named twice)", "'" + column + "'");
            } else {
                kept.push_back(column);
                // The size after the push is the parameter's number, as SQLite counts parameters
                // from 1.
                current.parameters[i] = static_cast<int>(kept.size());
            }
            current.direct = current.direct && current.parameters[i] == static_cast<int>(i + 1);
        }
        // Without a usable field there is nothing to insert into; `current.insert` stays null and
        // the rows are counted as left out.
        if (kept.empty()) {
            return;
        }
        auto known = staged.find(tableName);
        if (known == staged.end()) {
            std::vector<std::string> const columns = addRequiredColumns(tableName, kept);
            std::string create = "CREATE TABLE " + xer::quoteIdentifier(tableName) + " ( ";
            for (std::size_t i = 0; i < columns.size(); ++i) {
                create += (i ? ", " : "") + xer::quoteIdentifier(columns[i]);
                // Values are bound as text, and as text '10' sorts before '9'. INTEGER makes
                // SQLite turn them into numbers, so that ORDER BY seq_num gives the numeric order.
                if (columns[i] == "seq_num") {
                    create += " INTEGER";
                }
            }
            create += " );";
            if (!xer::execute(m_db, create)) {
                LOG(WARNING) << "XER import: table '" << tableName << "' could not be staged";
                m_notices.add("Tables left out (they could not be staged)", "'" + tableName + "'");
                return;
            }
            known = staged.emplace(tableName, std::set<std::string>()).first;
            // Includes the required columns just added, so that a later part of the table that
            // does bring one of them does not add it a second time.
            for (std::string const& column : columns) {
                known->second.insert(folded(column));
            }
        } else {
            // The same table again (Primavera writes a long table in parts): its rows join the first part's.
            LOG(INFO) << "XER import: table '" << tableName << "' continues";
            for (std::string const& column : kept) {
                // The set takes the name first, and ALTER TABLE runs only for a name that was new
                // to it. Rows stored earlier read as NULL in the added column.
                if (known->second.insert(folded(column)).second &&
                    !xer::execute(m_db, "ALTER TABLE " + xer::quoteIdentifier(tableName) + " ADD COLUMN " +
                                            xer::quoteIdentifier(column) +
                                            (column == "seq_num" ? " INTEGER;" : ";"))) {
                    LOG(WARNING) << "XER import: table '" << tableName << "' could not be staged again";
                    return;
                }
            }
        }
        // For two kept fields a and b this gives INSERT INTO the table (a, b) VALUES ( ?, ? ),
        // with the names quoted. Row values go in through the parameters and are never part of the
        // SQL text.
        std::string insert = "INSERT INTO " + xer::quoteIdentifier(tableName) + " (";
        std::string values;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            insert += (i ? ", " : "") + xer::quoteIdentifier(kept[i]);
            values += i ? ", ?" : "?";
        }
        insert += ") VALUES ( " + values + " );";
        tableMade = true;
        // Without a transaction around them SQLite would commit each inserted row by itself, which
        // is far slower.
        xer::execute(m_db, "BEGIN TRANSACTION;");
        current.name = tableName;
        current.insert = std::make_unique<xer::Statement>(m_db, insert);
        current.columns = static_cast<int>(kept.size());
        // Ends the transaction along with the insert, as a null insert must mean that none is
        // open.
        if (!current.insert->ok()) {
            current.insert.reset();
            xer::execute(m_db, "END TRANSACTION;");
        }
    };

    std::size_t pos = 0;
    while (pos < content.size() || (pos == content.size() && lineNumber == 0)) {
        std::size_t end = content.find('\n', pos);
        if (end == std::string::npos) {
            end = content.size();
        }
        std::size_t begin = pos;
        std::size_t stop = end;
        pos = end + 1;
        while (begin < stop && isSpace(content[begin])) {
            ++begin;
        }
        // Trimming also removes the TABs of empty fields at the end of a row. Such a row comes out
        // shorter than its field line, and its missing values are bound as NULL below.
        while (stop > begin && isSpace(content[stop - 1])) {
            --stop;
        }
        char const* const line = content.data() + begin;
        std::size_t const size = stop - begin;

        // From here on lineNumber counts the current line from 1, as the messages give it. The
        // first line is only compared with the header; markers are read from the second line on.
        if (lineNumber++ == 0) {
            if (size < 6 || content.compare(begin, 6, "ERMHDR") != 0) {
                LOG(ERROR) << "XER import error: Mising XER format file header";
                if (!exchangeUi().askYesNo(
                        "XER Import Error",
                        "Missing XER format file header.\n\nWould you like to continue importing?")) {
                    finishTable();
                    return false;
                }
            }
        } else if (size >= 2 && line[0] == '%') {
            // The fields are views into `content` or `unquoted` and hold until the next line is
            // split, so whatever must outlive the row is copied.
            splitLine(line, size, fields, unquoted);
            std::string_view const marker = fields[0];
            if (marker == "%T") {
                // Rows that come before the table's field line have no table to go to.
                finishTable();
                tableName = fields.size() > 1 ? std::string(fields[1]) : std::string();
                LOG(INFO) << "Found table " << tableName;
            } else if (marker == "%F") {
                // A second field line under the same table line begins with a new insert and a new
                // transaction; tableName is kept.
                finishTable();
                stageFieldLine();
            } else if (marker == "%E") {
                // Reading goes on after the end line; the flag only says that the file was not cut
                // short.
                endSeen = true;
            } else if (marker == "%R" && end == content.size() && !endSeen && current.insert) {
                // The file breaks off inside this row: whatever it held past the break is missing.
                cutRow = tableName + " line " + std::to_string(lineNumber);
            } else if (marker == "%R" && !current.insert) {
                ++rowsWithoutTable[tableName];
            } else if (marker == "%R") {
                // How many fields to walk through, not counting the marker. With three fields on
                // the field line and the second left out there are 2 columns but 3 parameters
                // entries, and the walk must reach field 3 to fill parameter 2.
                int const count =
                    current.direct ? std::min<int>(current.columns, static_cast<int>(fields.size()) - 1)
                                   : static_cast<int>(std::min(current.parameters.size(), fields.size() - 1));
                // Starts at the first field past the field line. Empty extras lose nothing and
                // pass without a word; the first one with a value is noted, once for the row.
                for (std::size_t extra = current.parameters.size() + 1; extra < fields.size(); ++extra) {
                    if (!fields[extra].empty()) {
                        m_notices.add(tableName + ": values beyond the table's field line left out",
                                      "row " + std::to_string(lineNumber));
                        break;
                    }
                }
                bool unlikelyNoted = false;
                // The fields stay as they are until the row is stored, so SQLite need not copy them.
                if ((encoding != xer::TextEncoding::Utf8 || anyNul) && converted.size() < fields.size()) {
                    // Sized before the first text is bound: growing the vector in the middle of
                    // the row would move strings that the insert already refers to.
                    converted.resize(fields.size());
                }
                // Bound values stay until they are replaced. Here a short row can leave gaps
                // anywhere in the parameters, so all are set to NULL first, or values of the
                // previous row would show through.
                if (!current.direct) {
                    for (int p = 1; p <= current.columns; ++p) {
                        current.insert->bindNull(p);
                    }
                }
                for (int f = 1; f <= count; ++f) {
                    int const i = current.direct ? f : current.parameters[static_cast<std::size_t>(f - 1)];
                    if (i == 0) {
                        continue;
                    }
                    std::string_view const field = fields[static_cast<std::size_t>(f)];
                    // An empty field is stored as NULL, not as an empty text.
                    if (field.empty()) {
                        current.insert->bindNull(i);
                        continue;
                    }
                    bool const nul = anyNul && field.find('\0') != std::string_view::npos;
                    // A UTF-8 field without a NUL skips this block and is bound straight from the
                    // line, with no copy.
                    if (encoding != xer::TextEncoding::Utf8 || nul) {
                        std::string& utf8 = converted[static_cast<std::size_t>(f)];
                        utf8.clear();
                        if (xer::appendUtf8(utf8, field.data(), field.size(), encoding) != 0) {
                            m_notices.add(
                                qvlexch::westernTextNotice("Bytes that are not UTF-8 in a file of UTF-8"),
                                tableName + " line " + std::to_string(lineNumber) + ": " + excerpt(utf8));
                        }
                        // The first text of the row that reads as unlikely text, as the user is told it once
                        // the activities have their IDs.
                        if (codePageGuessed && !unlikelyNoted && utf8.size() != field.size() &&
                            xer::unlikelyText(field.data(), field.size(), encoding)) {
                            // The size test in front is a cheap filter: ASCII text keeps its
                            // length in UTF-8, while other characters of these code pages take two
                            // or three bytes. Texts that did not grow never reach the costlier
                            // check.
                            unlikelyNoted = true;
                            m_unlikelyTexts.push_back(
                                UnlikelyText{tableName, lineNumber,
                                             taskIdField != 0 && taskIdField < fields.size()
                                                 ? std::string(fields[taskIdField])
                                                 : std::string(),
                                             utf8});
                        }
                        // Done after the conversion, since the three bytes of the replacement are
                        // UTF-8 already and must not be converted as code page text.
                        if (nul) {
                            replaceNuls(utf8);
                            m_notices.add("NUL characters (byte 0) in texts replaced by \xEF\xBF\xBD",
                                          tableName + " line " + std::to_string(lineNumber) + ": " +
                                              excerpt(utf8));
                        }
                        current.insert->bindUnchangedText(i, utf8);
                        continue;
                    }
                    current.insert->bindUnchangedText(i, field);
                }
                // A short row leaves the rest NULL; every parameter is bound, so the row needs no clearing.
                for (int i = count + 1; current.direct && i <= current.columns; ++i) {
                    current.insert->bindNull(i);
                }
                current.insert->step();
                // SQLite accepts new bindings only on a statement that has been reset, so this has
                // to come before the next row.
                current.insert->rewind();
            }
        }

        // Staging fills the first half of the progress bar: 3,000 of 12,000 bytes give 3,000 * 50
        // / 12,000 = 12. For a last line without a line break pos lies one past the size, hence
        // the minimum.
        int const percent =
            content.empty() ? 50 : static_cast<int>(std::min(pos, content.size()) * 50 / content.size());
        // Compared with the last value shown, so the display is updated at most 50 times however
        // many lines there are.
        if (percent != shown) {
            shown = percent;
            progress(percent, wxString());
        }
        if (end == content.size()) {
            break;
        }
    }
    // The last table has no table line after it to close it, so its rows are committed here.
    finishTable();
    if (tableMade && !endSeen) {
        LOG(WARNING) << "XER import: the file ends without its end line, inside table '" << tableName << "'";
        m_notices.add(qvlexch::cutShortNotice("The file ends without its end line (%E), inside table '" +
                                              tableName + "'"),
                      cutRow.empty() ? std::string() : cutRow + " (the row it breaks off in, left out)");
    }
    // One notice for each table name with its total, so that a long table does not produce one for
    // each row.
    for (auto const& dropped : rowsWithoutTable) {
        m_notices.add((dropped.first.empty() ? std::string("Rows before the first table")
                                             : "Table '" + dropped.first + "'") +
                      ": " + std::to_string(dropped.second) +
                      " rows left out (no field line (%F) that could be staged comes before them)");
    }

    // Checked after the notices are added, so that refuse() can show why no table could be used.
    if (!tableMade) {
        LOG(ERROR) << "XER import error: Found no tables";
        return refuse("The file '" + shownFileName() +
                      "' holds no table that could be read (a table line (%T) followed by its field line "
                      "(%F)): it is not an XER file, or it is damaged. Nothing was imported.");
    }
    LOG(INFO) << "Time to read XER file: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                       started)
                     .count()
              << "ms";
    return true;
}

} // namespace qvlimp
