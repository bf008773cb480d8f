// Find and replace of the project frame: its searches walk the descriptions of the shown activities from
// below the last match to the bottom, and its replacements go through the activity change command.

#include "view/findreplace.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <glog/logging.h>
#include <wx/cmdproc.h>

#include "commands/activitymanipcommand.h"
#include "controls/fittedlabels.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "layout/organizations.h"
#include "model/activity.h"
#include "view/activityselection.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

bool same_text(wxString const& a, wxString const& b, bool matchCase)
{
    return a.length() == b.length() && a.IsSameAs(b, matchCase);
}

bool is_word_break(wxUniChar c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The first word of the text equal to the search, as [start, end).
bool find_whole_word(wxString const& text, wxString const& search, bool matchCase, wxPoint& range)
{
    std::size_t const length = text.length();
    std::size_t start = 0;
    while (start < length) {
        while (start < length && is_word_break(text[start]))
            ++start;
        std::size_t end = start;
        while (end < length && !is_word_break(text[end]))
            ++end;
        if (end > start && same_text(text.substr(start, end - start), search, matchCase)) {
            range = wxPoint(static_cast<int>(start), static_cast<int>(end));
            return true;
        }
        start = end;
    }
    return false;
}

// The end of a search that found nothing more below: the dialog waits while the message is up.
void tell_finished_searching(wxFindReplaceDialog* dialog, wxWindow* messageParent)
{
    if (dialog != nullptr)
        dialog->Disable();
    showMessageBox(_("Finished Searching"), _("Finished Searching"), wxOK, messageParent);
    if (dialog != nullptr)
        dialog->Enable();
}

} // namespace

bool CustomMDIChildFrame::findSubStringPos(wxString const& text, wxString const& search, wxPoint& range,
                                           bool matchCase)
{
    if (same_text(text, search, matchCase)) {
        range = wxPoint(-1, -1);
        return true;
    }
    std::size_t const at = matchCase ? text.find(search) : text.Lower().find(search.Lower());
    if (at == wxString::npos)
        return false;
    range = wxPoint(static_cast<int>(at), static_cast<int>(at + search.length()));
    return true;
}

bool description_matches(wxString const& description, wxString const& search, bool wholeWord, bool matchCase)
{
    wxPoint range;
    if (wholeWord)
        return find_whole_word(description, search, matchCase, range);
    return matchCase ? description.find(search) != wxString::npos
                     : description.Lower().find(search.Lower()) != wxString::npos;
}

bool find_match_range(wxString const& description, wxString const& search, bool wholeWord, bool matchCase,
                      wxPoint& range)
{
    if (same_text(description, search, matchCase)) {
        range = wxPoint(-1, -1);
        return true;
    }
    if (wholeWord)
        return find_whole_word(description, search, matchCase, range);
    return CustomMDIChildFrame::findSubStringPos(description, search, range, matchCase);
}

boost::optional<wxString> replace_match(wxString const& description, wxString const& search,
                                        wxString const& replacement, bool wholeWord, bool matchCase)
{
    wxPoint range;
    if (search.empty() || !find_match_range(description, search, wholeWord, matchCase, range))
        return boost::none;
    if (range.x == -1)
        return replacement;
    return description.substr(0, static_cast<std::size_t>(range.x)) + replacement +
           description.substr(static_cast<std::size_t>(range.y));
}

void CustomMDIChildFrame::openFindDialog()
{
    if (m_findDialogOpen)
        return;
    // The search always runs down the list; the dialog shows that direction, without the choice.
    m_findReplaceData.SetFlags(m_findReplaceData.GetFlags() | wxFR_DOWN);
    m_findDialog = new wxFindReplaceDialog(this, &m_findReplaceData, _("Find/Replace"), wxFR_REPLACEDIALOG | wxFR_NOUPDOWN);
    // The toolkit gives its labels a fixed width that cuts "Replace with:" short.
    fitClippedLabels(m_findDialog);
    // A dialog's parent is a top-level window: the toolkit makes it the main frame, not this tab, so the
    // dialog's events would never reach this frame. The dialog offers them to its own handlers first.
    m_findDialog->Bind(wxEVT_FIND, &CustomMDIChildFrame::onFindClick, this);
    m_findDialog->Bind(wxEVT_FIND_NEXT, &CustomMDIChildFrame::onFindNextClick, this);
    m_findDialog->Bind(wxEVT_FIND_REPLACE, &CustomMDIChildFrame::onReplaceClick, this);
    m_findDialog->Bind(wxEVT_FIND_REPLACE_ALL, &CustomMDIChildFrame::onReplaceAllClick, this);
    m_findDialog->Bind(wxEVT_FIND_CLOSE, &CustomMDIChildFrame::onFindClose, this);
    m_findDialog->Show();
    m_findDialogOpen = true;
    m_lastFoundId.clear();
}

void CustomMDIChildFrame::onFindClose(wxFindDialogEvent&)
{
    if (m_findDialog != nullptr)
        m_findDialog->Destroy();
    m_findDialog = nullptr;
    m_findDialogOpen = false;
}

void CustomMDIChildFrame::showFound(Activity const* activity)
{
    auto* const view = dynamic_cast<ProjectView*>(GetView());
    if (view == nullptr)
        return;
    view->scrollToActivity(activity, true);
    if (std::shared_ptr<ActivitySelection> const selection = view->getActivitySelection()) {
        selection->clear();
        selection->insert(activity);
    }
    view->syncActivitySelection();
}

bool CustomMDIChildFrame::findNext(wxFindDialogEvent& event, wxString const& reason, wxWindow* messageParent)
{
    auto* const view = dynamic_cast<ProjectView*>(GetView());
    if (view == nullptr)
        return false;
    wxString const search = event.GetFindString();
    bool const wholeWord = (event.GetFlags() & wxFR_WHOLEWORD) != 0;
    bool const matchCase = (event.GetFlags() & wxFR_MATCHCASE) != 0;
    std::vector<Activity const*> const rows = view->getOrganization().getOrganizedActivities();
    std::size_t start = 0;
    if (!m_lastFoundId.empty()) {
        for (std::size_t n = 0; n < rows.size(); ++n) {
            if (rows[n]->getId() == m_lastFoundId) {
                // After the bottom row the search starts again at the top.
                start = n + 1 < rows.size() ? n + 1 : 0;
                break;
            }
        }
    }
    if (!search.empty()) {
        for (std::size_t n = start; n < rows.size(); ++n) {
            Activity const* const activity = rows[n];
            if (!description_matches(activity->getDescription(), search, wholeWord, matchCase))
                continue;
            showFound(activity);
            view->updateAllViews(UH_REFRESH_COLUMNS, reason);
            wxPoint range(-1, -1);
            find_match_range(activity->getDescription(), search, wholeWord, matchCase, range);
            view->setDescriptionSelection(range);
            m_lastFoundId = activity->getId();
            return true;
        }
    }
    tell_finished_searching(m_findDialog, messageParent);
    m_lastFoundId.clear();
    return false;
}

void CustomMDIChildFrame::onFindClick(wxFindDialogEvent& event)
{
    findNext(event, "find", m_findDialog != nullptr ? static_cast<wxWindow*>(m_findDialog) : this);
}

void CustomMDIChildFrame::onFindNextClick(wxFindDialogEvent& event)
{
    findNext(event, "find next", this);
}

bool CustomMDIChildFrame::replaceCurrent(wxFindDialogEvent& event)
{
    auto* const view = dynamic_cast<ProjectView*>(GetView());
    ProjectDocument* const document = view != nullptr ? view->projectDocument() : nullptr;
    if (document == nullptr || m_lastFoundId.empty())
        return false;
    Activity const* current = nullptr;
    for (Activity const* activity : view->getOrganization().getOrganizedActivities()) {
        if (activity->getId() == m_lastFoundId) {
            current = activity;
            break;
        }
    }
    if (current == nullptr)
        return false;
    bool const wholeWord = (event.GetFlags() & wxFR_WHOLEWORD) != 0;
    bool const matchCase = (event.GetFlags() & wxFR_MATCHCASE) != 0;
    boost::optional<wxString> const replaced = replace_match(current->getDescription(), event.GetFindString(),
                                                             event.GetReplaceString(), wholeWord, matchCase);
    if (!replaced)
        return false;
    Activity changed = *current;
    changed.setDescription(*replaced);
    auto* const command = new ActivityManipCommand(current, view);
    command->setNewActivityData(changed);
    document->GetCommandProcessor()->Submit(command, true);
    if (!m_replacingAll) {
        showFound(current);
        view->updateAllViews(UH_REFRESH_VISUAL | UH_REFRESH_COLUMNS, "replace");
    }
    findNext(event, "find next", this);
    return true;
}

void CustomMDIChildFrame::onReplaceClick(wxFindDialogEvent& event)
{
    replaceCurrent(event);
}

void CustomMDIChildFrame::onReplaceAllClick(wxFindDialogEvent& event)
{
    auto* const view = dynamic_cast<ProjectView*>(GetView());
    if (view == nullptr)
        return;
    if (m_lastFoundId.empty())
        onFindClick(event);
    m_replacingAll = true;
    view->updateFreeze();
    ProjectDocument* const document = view->projectDocument();
    if (document != nullptr && !m_lastFoundId.empty()) {
        wxString const search = event.GetFindString();
        wxString const replacement = event.GetReplaceString();
        bool const wholeWord = (event.GetFlags() & wxFR_WHOLEWORD) != 0;
        bool const matchCase = (event.GetFlags() & wxFR_MATCHCASE) != 0;
        // One walk from the current match down to the bottom collects every rewrite before any is made: a
        // search per replacement over a big schedule, with the panes following each match, would never end.
        std::vector<Activity const*> const rows = view->getOrganization().getOrganizedActivities();
        auto row = std::find_if(rows.begin(), rows.end(),
                                [this](Activity const* activity) { return activity->getId() == m_lastFoundId; });
        std::vector<std::pair<Activity const*, wxString>> rewrites;
        // The walk stops at a match it cannot rewrite (the text changed in the dialog, the activity is gone)
        // and leaves that match current, as a single Replace would.
        bool reachedBottom = false;
        while (row != rows.end()) {
            boost::optional<wxString> replaced =
                replace_match((*row)->getDescription(), search, replacement, wholeWord, matchCase);
            if (!replaced)
                break;
            rewrites.emplace_back(*row, std::move(*replaced));
            row = std::find_if(row + 1, rows.end(), [&](Activity const* activity) {
                return description_matches(activity->getDescription(), search, wholeWord, matchCase);
            });
            if (row == rows.end())
                reachedBottom = true;
            else
                m_lastFoundId = (*row)->getId();
        }
        // One "Activity Change" step per rewritten description, in display order.
        for (auto const& rewrite : rewrites) {
            Activity changed = *rewrite.first;
            changed.setDescription(rewrite.second);
            auto* const command = new ActivityManipCommand(rewrite.first, view);
            command->setNewActivityData(changed);
            document->GetCommandProcessor()->Submit(command, true);
        }
        if (!rewrites.empty())
            showFound(rewrites.back().first);
        if (reachedBottom) {
            tell_finished_searching(m_findDialog, this);
            m_lastFoundId.clear();
        }
    }
    m_replacingAll = false;
    view->modify(true);
    // Sent while the updates are still held, so that the rewrites and this hint reach the panes as one.
    view->updateAllViews(UH_REFRESH_VISUAL | UH_REFRESH_COLUMNS, "replace all");
    view->updateThaw();
}
