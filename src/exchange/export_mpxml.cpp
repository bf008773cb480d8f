/*
 * Exports a project as MPX or as Microsoft Project XML through one engine. The formats differ in a
 * constant record, with the dialog texts, the extension and the writing function, and in a few
 * tests on its format; MpxExportEngine and MsXmlExportEngine only pick the record. run() needs the
 * name that prepare() obtained, lets the inherited helper fill an mpp::project_file, writes it and
 * commits. It then gathers, from the helper's lists and the text changes recorded by the writer,
 * what the format could not hold as it was, and reports it in one go.
 */
#include "exchange/export_mpxml.h"

#include <algorithm>
#include <stdexcept>

#include <glog/logging.h>
#include <wx/filename.h>

#include "exchange/exportfile.h"
#include "exchangeoptions/exchangeui.h"
#include "exchangeoptions/exportproblems.h"
#include "exchangeoptions/noticename.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "prjconv/prjconv/mpx_export.h"
#include "prjconv/prjconv/mpx_fields.h"
#include "prjconv/prjconv/xml_export.h"

namespace qvlexp {

namespace {

char const* const kWrongOptions = "Export failure: Could not get the export options";

void writeMpx(std::ostream& out, mpp::project_file const& file, std::vector<mpp::mpx_text_change>& changes)
{
    mpp::exportProjectMpx(out, file, changes);
}

// XML holds every character of the project's texts.
void writeXml(std::ostream& out, mpp::project_file const& file, std::vector<mpp::mpx_text_change>&)
{
    // The list of changes is left untouched, so describe() later yields no lines for XML; the
    // parameter only gives both writers the same signature.
    mpp::exportProjectXml(out, file);
}

PrjconvExportFormat const kMpx{
    EXPORT_MPX, "Export MPX File...", "MPX Files|*.mpx", ".mpx", "Empty filename during MPX export", "MPX",
    &writeMpx};
PrjconvExportFormat const kMsXml{
    EXPORT_MSXML, "Export Microsoft Project XML File...", "Microsoft Project XML Files|*.xml",
    ".xml",       "Empty filename during MSXML export",   "Microsoft Project XML",
    &writeXml};

// What was changed, as the user reads it.
wxString changeText(unsigned changes)
{
    // Expects at least one of the two bits: with neither set, the last return would still speak of
    // control characters.
    bool const unencodable = (changes & mpp::mpx::text_unencodable) != 0;
    bool const control = (changes & mpp::mpx::text_control) != 0;
    if (unencodable && control)
        return "characters outside the Windows-1252 code page are written as \"?\" and control characters as "
               "spaces";
    if (unencodable)
        return "characters outside the Windows-1252 code page are written as \"?\"";
    return "control characters are written as spaces";
}

// The first IDs one by one, the rest counted: a line of thousands of IDs would not fit the box.
wxString listedIds(std::vector<wxString> const& ids)
{
    // Twelve IDs give the first ten, separated by commas, and " and 2 more"; exactly ten give no
    // such ending, and an empty list gives an empty text.
    std::size_t const shown = 10;
    wxString text;
    for (std::size_t i = 0; i < ids.size() && i < shown; ++i)
        text += (i == 0 ? "" : ", ") + qvlexch::noticeName(ids[i]);
    if (ids.size() > shown)
        text += wxString::Format(" and %zu more", ids.size() - shown);
    return text;
}

// Gives null when no options came, when their format is another one, or when the object is of a
// different class. The pointer does not own the set, which has to outlive its use.
PrjconvExportOptions* checkedOptions(std::shared_ptr<ExportOptions> const& options, ExportFormat format)
{
    if (!options || options->format() != format)
        return nullptr;
    return dynamic_cast<PrjconvExportOptions*>(options.get());
}

} // namespace

// The base classes are built before the body runs, so with wrong options the helper is first given
// a null pointer, and only then does the constructor throw.
PrjconvFileExportEngine::PrjconvFileExportEngine(ProjectManager const* manager,
                                                 std::shared_ptr<ExportOptions> options,
                                                 PrjconvExportFormat const& format)
    : ExportEngine(manager, options), PrjconvExportHelper(manager, checkedOptions(options, format.format)),
      m_prjconvOptions(checkedOptions(options, format.format)), m_format(format)
{
    if (!m_prjconvOptions) {
        LOG(ERROR) << kWrongOptions;
        throw std::runtime_error(kWrongOptions);
    }
}

bool PrjconvFileExportEngine::prepare()
{
    return chooseExportFile(m_format.title, m_format.wildcard, m_format.extension, m_fileName);
}

bool PrjconvFileExportEngine::run()
{
    if (m_fileName.empty()) {
        LOG(ERROR) << m_format.emptyNameMessage;
        return false;
    }
    // Each run starts from a new project file, so nothing written into an earlier one is carried
    // over.
    setProjectFile(std::make_unique<mpp::project_file>());
    defaultPrjconvProject(*projectFile());
    if (m_format.format == EXPORT_MSXML) {
        // The project is named after its file, not after the folders the file lies in.
        projectFile()->name = wxFileName(m_fileName).GetFullName().utf8_string();
    }
    // The conversion comes before the target file is opened, so a project without a calendar to
    // export ends here and leaves the target untouched.
    if (!exportProjectFile()) {
        exchangeUi().showError(
            "Export Error",
            "Nothing was exported: the export needs at least one of the project's calendars.");
        return false;
    }
    qvlexch::ExportFile file(m_fileName);
    if (file.open()) {
        std::vector<mpp::mpx_text_change> changes;
        m_format.write(file.stream(), *projectFile(), changes);
        if (file.commit()) {
            // What the format has no place for at all comes first; then what it held otherwise.
            std::vector<wxString> problems =
                qvlexch::leftOutOfFile(*storepoint()->activityManager(),
                                       qvlexch::LeftOutResources | qvlexch::LeftOutActivityCodes |
                                           qvlexch::LeftOutCostAccounts | qvlexch::LeftOutUserDefinedValues);
            // A summary task is the one activity of these formats that spans others.
            if (std::size_t const flattened = flattenedHammocks())
                problems.push_back(wxString::Format("%zu %s: the format holds a hammock only as a summary "
                                                    "task right above the activities it spans; written as "
                                                    "%s",
                                                    flattened, flattened == 1 ? "hammock" : "hammocks",
                                                    flattened == 1 ? "an ordinary task" : "ordinary tasks"));
            // A single entry reads "1 activity of no length", "a milestone" and "its start",
            // followed by its ID; from two on, the noun, the article and the pronoun change to the
            // plural.
            if (!lengthlessTasks().empty()) {
                std::vector<wxString> ids;
                for (auto const& entry : lengthlessTasks())
                    ids.push_back(entry.second);
                std::size_t const n = ids.size();
                problems.push_back(
                    wxString::Format("%zu %s of no length: the format holds a task of no length "
                                     "as a milestone; written as %s at %s start: ",
                                     n, n == 1 ? "activity" : "activities",
                                     n == 1 ? "a milestone" : "milestones", n == 1 ? "its" : "their") +
                    listedIds(ids));
            }
            std::vector<wxString> const calendars = describeCalendarsLeftOut();
            problems.insert(problems.end(), calendars.begin(), calendars.end());
            std::vector<wxString> const changed = describe(changes);
            problems.insert(problems.end(), changed.begin(), changed.end());
            qvlexch::showExchangeProblems(wxString(m_format.name) + " Export",
                                          qvlexch::writtenButNotHeld(m_format.name), problems);
            return true;
        }
    }
    exchangeUi().showError("Export Error", "The file could not be written (" + file.error() + ").");
    return false;
}

// The two formats lose different things. XML can name a task's calendar, so each calendar that was
// not exported gets a line with its activities; MPX cannot, so the activities of all listed
// calendars are merged into a single line.
std::vector<wxString> PrjconvFileExportEngine::describeCalendarsLeftOut() const
{
    std::vector<wxString> lines;
    auto count = [](std::size_t n) {
        return wxString::Format("%zu %s", n, n == 1 ? "activity" : "activities");
    };
    if (m_format.format == EXPORT_MSXML) {
        for (auto const& [name, activities] : calendarsLeftOut())
            lines.push_back(count(activities.size()) + " on calendar \"" +
                            qvlexch::noticeName(wxString::FromUTF8(name)) +
                            "\", which was not exported: the file puts them on the base calendar: " +
                            listedIds(activities));
        return lines;
    }
    std::vector<wxString> all;
    for (auto const& entry : calendarsLeftOut())
        all.insert(all.end(), entry.second.begin(), entry.second.end());
    // With nobody off the base calendar there is no line at all, rather than one that counts 0.
    if (all.empty())
        return lines;
    // The IDs were collected calendar by calendar. Sorting by their value in ids() puts them in
    // one common order, which also decides the ten that listedIds() names. Each ID must be a key
    // of ids(), because the comparison reads through the result of find() directly.
    std::sort(all.begin(), all.end(), [this](wxString const& a, wxString const& b) {
        return ids().find(a)->second < ids().find(b)->second;
    });
    lines.push_back(
        count(all.size()) +
        " off the base calendar: MPX has no place for a task's calendar, so the file puts them on "
        "the base calendar: " +
        listedIds(all));
    return lines;
}

std::vector<wxString>
PrjconvFileExportEngine::describe(std::vector<mpp::mpx_text_change> const& changes) const
{
    std::vector<wxString> lines;
    for (mpp::mpx_text_change const& change : changes) {
        wxString subject;
        switch (change.subject) {
        // uniqueIds() is keyed by activity ID while the change carries the number, so the map is
        // searched by value. A task without an entry there is shown by its own name instead.
        case mpp::mpx_text_change::task: {
            // The user knows the task by its activity.
            auto const activity = std::find_if(uniqueIds().begin(), uniqueIds().end(),
                                               [&](auto const& entry) { return entry.second == change.uid; });
            subject = activity != uniqueIds().end()
                          ? "Activity " + qvlexch::noticeName(activity->first)
                          : "Task " + qvlexch::noticeName(wxString::FromUTF8(change.name));
            break;
        }
        case mpp::mpx_text_change::resource:
            subject = "Resource " + qvlexch::noticeName(wxString::FromUTF8(change.name));
            break;
        case mpp::mpx_text_change::calendar:
            subject = "Calendar " + qvlexch::noticeName(wxString::FromUTF8(change.name));
            break;
        // What is neither task, resource nor calendar is reported without a name.
        default:
            subject = "The project information";
            break;
        }
        lines.push_back(subject + ": " + changeText(change.changes));
    }
    return lines;
}

// kMpx has static lifetime, so the record outlives an engine that refers to it.
MpxExportEngine::MpxExportEngine(ProjectManager const* manager, std::shared_ptr<ExportOptions> options)
    : PrjconvFileExportEngine(manager, std::move(options), kMpx)
{
}

// For callers without options: the default set goes through the same check as a given one, and so
// must report EXPORT_MPX.
MpxExportEngine::MpxExportEngine(ProjectManager const* manager)
    : MpxExportEngine(manager, std::make_shared<MpxExportOptions>())
{
}

// Options that do not report EXPORT_MSXML make the base constructor throw std::runtime_error, so
// no engine comes into being with a set of another format.
MsXmlExportEngine::MsXmlExportEngine(ProjectManager const* manager, std::shared_ptr<ExportOptions> options)
    : PrjconvFileExportEngine(manager, std::move(options), kMsXml)
{
}

MsXmlExportEngine::MsXmlExportEngine(ProjectManager const* manager)
    : MsXmlExportEngine(manager, std::make_shared<MsXmlExportOptions>())
{
}

} // namespace qvlexp
