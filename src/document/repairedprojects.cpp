/*
 * Builds the text that tells the user which projects a read repaired or left out. Repeated entries
 * are dropped first, then each listed project gets a line with its storepoint and a reason, and a
 * closing line counts the rest.
 */
#include "document/repairedprojects.h"

#include <algorithm>

#include <wx/translation.h>

#include "model/showntext.h"

namespace {

// Limits the lines, not the count: 23 distinct projects give 20 lines and "and 3 more."
std::size_t const kNamed = 20;

wxString whatBecameOf(RepairedProject const& project)
{
    // For a project left out this is the only reason given, whatever other flags are set.
    if (project.leftOut)
        return _("it does not say which code value marks its activities, so it was left out");
    wxString what;
    if (project.valueFromName)
        what = _("it has no code value, so its name is taken as the value that marks its activities");
    // Both repairs can apply to one project; the separator goes in only then.
    if (project.dataDateFromStorepoint) {
        if (!what.empty())
            what += "; ";
        what += _("its data date could not be read, so it takes the storepoint's data date");
    }
    return what;
}

} // namespace

wxString repairedProjectsCaption()
{
    return _("Projects Repaired");
}

wxString repairedProjectsMessage(std::vector<RepairedProject> const& repaired)
{
    std::vector<RepairedProject> distinct;
    for (RepairedProject const& project : repaired) {
        // The linear search needs only equality and keeps the order of first appearance.
        if (std::find(distinct.begin(), distinct.end(), project) == distinct.end())
            distinct.push_back(project);
    }
    wxString message = _("The file does not hold these projects of the schedule whole; what could be kept of "
                         "them is kept, and the next save writes them so:") +
                       "\n";
    std::size_t const shown = std::min(distinct.size(), kNamed);
    for (std::size_t i = 0; i < shown; ++i) {
        RepairedProject const& project = distinct[i];
        wxString const name = project.project.empty()
                                  ? _("(without a name)")
                                  : "\"" + shownText(wxString::FromUTF8(project.project), 100) + "\"";
        message += "\n" + wxString::Format(_("%s in storepoint \"%s\": %s."), name,
                                           shownText(wxString::FromUTF8(project.storepoint), 100),
                                           whatBecameOf(project));
    }
    if (distinct.size() > shown)
        message += "\n" + wxString::Format(_("and %zu more."), distinct.size() - shown);
    return message;
}
