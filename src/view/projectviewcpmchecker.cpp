// The CPM checker as the view runs it: the checker's findings are walked one at a time, each shown as a
// balloon note on its activity with Recheck, Skip, Stop and, where a finding can be excused, Explain.

#include <algorithm>
#include <array>

#include <glog/logging.h>
#include <wx/menu.h>

#include "document/balloonnotes.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/cpmresults.h"
#include "model/storepoint.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

// The pending lists in the order the walk visits them, with what each finding shows and stores.
struct FindingKind {
    // A pointer to member, so that one table serves every view: each use binds it to its own view
    // with this->*.
    std::vector<Activity const*> ProjectView::*pending;
    CPMBalloonNoteType note;
    // Extra buttons for the note. The open ends pass 0, in step with explanation_type_of, which
    // has no explanation for them.
    int buttons;
    char const* reason;
};

std::array<FindingKind, 7> const& walkOrder()
{
    // One list is walked to its end before the next begins, so reordering the rows changes what
    // the user sees first. A new kind of finding needs a row here, a larger array size and a line
    // that fills its list in updateCPMResults.
    static std::array<FindingKind, 7> const kinds = {{
        {&ProjectView::m_cpmOpenStarts, CPM_OPEN_START, 0, "cpm checker next open start"},
        {&ProjectView::m_cpmOpenFinishes, CPM_OPEN_FINISH, 0, "cpm checker next open finish"},
        {&ProjectView::m_cpmConstraints, CPM_UNEXPLAINED_CONSTRAINT, BN_EXPLAIN,
         "cpm checker next constraint"},
        {&ProjectView::m_cpmExcessiveFreeFloat, CPM_EXCESSIVE_FREE_FLOAT, BN_EXPLAIN,
         "cpm checker next excessive free float"},
        {&ProjectView::m_cpmExcessiveTotalFloat, CPM_EXCESSIVE_TOTAL_FLOAT, BN_EXPLAIN,
         "cpm checker next excessive total float"},
        {&ProjectView::m_cpmExcessiveDuration, CPM_EXCESSIVE_DURATION, BN_EXPLAIN,
         "cpm checker next excessive duration"},
        {&ProjectView::m_cpmExcessiveLag, CPM_EXCESSIVE_LAG, BN_EXPLAIN, "cpm checker next excessive lag"},
    }};
    return kinds;
}

void enableItem(wxMenu* menu, int id, bool enable)
{
    if (menu != nullptr && menu->FindItem(id) != nullptr)
        menu->Enable(id, enable);
}

} // namespace

ExplanationPrompt& explanationPrompt()
{
    // Handed out by reference so that a dialog can be installed by assignment. It may still be
    // empty, and cpmExplain tests it before calling it.
    static ExplanationPrompt prompt;
    return prompt;
}

ExplanationType explanation_type_of(CPMBalloonNoteType type)
{
    switch (type) {
    case CPM_EXCESSIVE_FREE_FLOAT:
        return ExcessiveFreeFloatExplanation;
    case CPM_EXCESSIVE_TOTAL_FLOAT:
        return ExcessiveTotalFloatExplanation;
    case CPM_EXCESSIVE_DURATION:
        return ExcessiveDurationExplanation;
    case CPM_EXCESSIVE_LAG:
        return ExcessiveLagExplanation;
    case CPM_UNEXPLAINED_CONSTRAINT:
        return NonExemptConstraintExplanation;
    // Open starts and open finishes end here, which makes cpmExplain return false for them.
    default:
        return NoExplanation;
    }
}

void ProjectView::onToolsRunCPMChecker(wxCommandEvent&)
{
    LOG(INFO) << "Entering Tools > Run CPM Checker";
    startCPMChecker();
    LOG(INFO) << "Leaving Tools > Run CPM Checker";
}

void ProjectView::onToolsStopCPMChecker(wxCommandEvent&)
{
    LOG(INFO) << "Entering Tools > Stop CPM Checker";
    stopCPMChecker();
    LOG(INFO) << "Leaving Tools > Stop CPM Checker";
}

void ProjectView::startCPMChecker()
{
    if (m_cpmCheckerRunning) {
        showMessageBox("The CPM Checker is already running.\n", "CPM Checker in Progress", wxOK | wxCENTRE,
                       m_frame);
        return;
    }
    ProjectDocument* const document = projectDocument();
    if (document == nullptr || activeStorepoint() == nullptr)
        return;
    // Set before any message box opens, so that a second start arriving while one is up is turned
    // away above.
    m_cpmCheckerRunning = true;
    m_cpmCheckingMode = true;
    // These four switches are undone one by one in stopCPMChecker; an item added here has to be
    // added there too.
    enableItem(m_toolsMenu, 1101, false);
    enableItem(m_toolsMenu, 1102, false);
    enableItem(m_toolsMenu, 1104, false);
    enableItem(m_toolsMenu, 1103, true);
    // Must come before the limits are compared, as it computes the percentage they are compared
    // with.
    updateCPMResults();

    CPMParams const& limits = document->PM()->getCPMParams();
    // Both comparisons are strict, so a percentage equal to a limit raises no message. Neither
    // message ends the walk: the findings are still shown after it.
    if (m_cpmPercentCritical < limits.m_minimumPercentCritical) {
        showMessageBox(wxString::Format(
                           wxString("%d%% of your schedule is critical. Your CPM Checker specifications\n") +
                               "restrict this schedule to at least %d%%. This can be caused by an\n" +
                               "improperly tied schedule or an insufficient amount of detail.",
                           m_cpmPercentCritical, static_cast<int>(limits.m_minimumPercentCritical)),
                       "CPM Checker: Percent Critical Low", wxOK | wxCENTRE, m_frame);
        updateAllViews(UH_REFRESH_ALL, "cpm checker start percent critical low");
    } else if (m_cpmPercentCritical > limits.m_maximumPercentCritical) {
        showMessageBox(wxString::Format(
                           wxString("%d%% of your schedule is critical. Your CPM Checker specifications\n") +
                               "restrict this schedule to %d%% at the most. Too many critical\n" +
                               "activities can make the true critical path hard to identify.\n" +
                               "Relationships should be reviewed.",
                           m_cpmPercentCritical, static_cast<int>(limits.m_maximumPercentCritical)),
                       "CPM Checker: Percent Critical High", wxOK | wxCENTRE, m_frame);
        updateAllViews(UH_REFRESH_ALL, "cpm checker start percent critical high");
    }
    // A message box may have let a closing or switching through: go on only while the walk still runs.
    if (m_cpmCheckerRunning)
        cpmNext(false);
}

// Runs the checker on the active schedule and refills the seven lists. The lists and the shown
// activity are cleared before the early return, so with no document, layout or storepoint they are
// left empty and hold no pointers from an earlier run.
void ProjectView::updateCPMResults()
{
    for (FindingKind const& kind : walkOrder())
        (this->*kind.pending).clear();
    m_cpmCheckerActivity = nullptr;
    ProjectDocument* const document = projectDocument();
    auto const layout = activeLayout();
    Storepoint* const storepoint = activeStorepoint();
    if (document == nullptr || !layout || storepoint == nullptr)
        return;
    ActivityManager& manager = *storepoint->activityManager();
    CPMResults results;
    // The callback holds the layout weakly, so it does not prolong the layout's life; once the
    // layout is gone, it reports every activity as not critical.
    std::weak_ptr<LayoutData> const weak = layout;
    manager.runCPMChecker(document->PM()->getCPMParams(), results, [weak](Activity const* activity) {
        auto const shown = weak.lock();
        return shown && shown->isCritical(activity);
    });
    document->PM()->setCPMResults(results);
    // The lists are asked of the manager, not taken from the results, so these calls must follow
    // runCPMChecker.
    m_cpmOpenStarts = manager.checkerFindings(OpenStartExplanation);
    m_cpmOpenFinishes = manager.checkerFindings(OpenFinishExplanation);
    m_cpmConstraints = manager.checkerFindings(NonExemptConstraintExplanation);
    m_cpmExcessiveLag = manager.checkerFindings(ExcessiveLagExplanation);
    m_cpmExcessiveDuration = manager.checkerFindings(ExcessiveDurationExplanation);
    m_cpmExcessiveFreeFloat = manager.checkerFindings(ExcessiveFreeFloatExplanation);
    m_cpmExcessiveTotalFloat = manager.checkerFindings(ExcessiveTotalFloatExplanation);
    // The cast drops the fraction: 12.9 is kept, compared and shown as 12.
    m_cpmPercentCritical = static_cast<int>(manager.getPercentCritical());
}

// Shows the first pending finding, after dropping the current one if skip is true. With A in the
// open starts and A, B in the open finishes, cpmNext(true) erases A from the first list, finds it
// empty and shows A again, now as an open finish. With false nothing is erased, and the first
// finding is shown.
void ProjectView::cpmNext(bool skip)
{
    ProjectDocument* const document = projectDocument();
    if (document == nullptr)
        return;
    BalloonNotepad& notepad = document->PM()->balloonNotepad();
    notepad.clearCPMNotes();
    m_cpmCheckerActivity = nullptr;
    // Starts out true when nothing is to be skipped, so that at most one finding is erased in a
    // call.
    bool skipped = !skip;
    for (FindingKind const& kind : walkOrder()) {
        std::vector<Activity const*>& pending = this->*kind.pending;
        // The finding on display stays at the front of the first list that is not empty until it
        // is skipped, so that front is the one to drop.
        if (!skipped && !pending.empty()) {
            pending.erase(pending.begin());
            skipped = true;
        }
        if (pending.empty())
            continue;
        Activity const* const activity = pending.front();
        auto* const note = new BN_CPM(activity, kind.note, kind.buttons);
        // A note the notepad refuses still belongs to this method and is deleted here. The walk
        // stops at the activity all the same.
        if (!notepad.pushBalloonNote(note))
            delete note;
        m_cpmCheckerActivity = activity;
        scrollToActivity(activity, true);
        updateAllViews(UH_REFRESH_VISUAL | UH_REORGANIZE, kind.reason);
        return;
    }
    // Reached only when every list is empty. The run brings the stored results up to date;
    // findings it lists again, such as skipped ones, do not restart the walk.
    updateCPMResults();
    showMessageBox("Finished checking CPM.", "CPM Checker", wxOK | wxCENTRE, m_frame);
    stopCPMChecker();
}

void ProjectView::cpmRecheck()
{
    ProjectDocument* const document = projectDocument();
    if (document == nullptr)
        return;
    document->PM()->balloonNotepad().clearCPMNotes();
    m_cpmCheckerActivity = nullptr;
    // The button is pressed inside the canvas's frozen update, where a reschedule hint would wait until the
    // checker has read the old dates: the schedule is recomputed here first.
    reschedule();
    updateAllViews(UH_SYNC_SCROLLBARS | UH_REORGANIZE | UH_SYNC_SELECTION | UH_REFRESH_ALL,
                   "cpm checker recheck");
    // The lists are rebuilt from the new dates before the walk starts over at the first kind, so
    // findings skipped earlier come up again if they still hold.
    updateCPMResults();
    cpmNext(false);
}

// Returns true only when an explanation has been stored. The walk is not moved on here: the
// finding stays in its list until it is skipped or the checker runs again.
bool ProjectView::cpmExplain(CPMBalloonNoteType type, Activity const* activity)
{
    ExplanationType const explanation = explanation_type_of(type);
    if (explanation == NoExplanation || activity == nullptr)
        return false;
    // The note may have outlived its activity: only an activity of the schedule shown can be explained, and
    // only one still there is asked about.
    auto const stillShown = [this, activity] {
        Storepoint* const shown = activeStorepoint();
        return shown != nullptr &&
               shown->activityManager()->findActivity(activity) != shown->activityManager()->activitiesEnd();
    };
    if (!stillShown()) {
        LOG(WARNING) << "The activity of the CPM checker's note is no longer in the schedule; nothing to explain";
        return false;
    }
    ExplanationPrompt const& prompt = explanationPrompt();
    if (!prompt) {
        showMessageBox(_("Explanations cannot be entered: the explanation dialog is not installed."),
                       _("Create Explanation"), wxOK | wxICON_WARNING, m_frame);
        return false;
    }
    boost::optional<wxString> const text = prompt(*this, explanation, activity);
    // The schedule may have changed while the prompt was open, so the activity is looked up again
    // before it is used. No value means that nothing was entered, whereas an empty text counts as
    // an answer and is stored.
    if (!text || !stillShown())
        return false;
    if (!activeStorepoint()->activityManager()->setExplanation(activity, Explanation(*text, explanation)))
        return false;
    // Marked only after the explanation was accepted, so a cancelled or refused one leaves the
    // document unmodified.
    modify(true);
    return true;
}

// Can also be called when no walk is running. The pending lists keep their content until the next
// updateCPMResults, which is why the methods below remove deleted activities from them whether or
// not the checker runs.
void ProjectView::stopCPMChecker()
{
    m_cpmCheckerRunning = false;
    m_cpmCheckingMode = false;
    m_cpmCheckerActivity = nullptr;
    enableItem(m_toolsMenu, 1101, true);
    enableItem(m_toolsMenu, 1102, true);
    enableItem(m_toolsMenu, 1104, true);
    enableItem(m_toolsMenu, 1103, false);
    enableTool(1101, true);
    if (ProjectDocument* const document = projectDocument()) {
        if (document->PM() != nullptr)
            document->PM()->balloonNotepad().clearCPMNotes();
    }
    updateAllViews(UH_REFRESH_ALL, "stop cpm checker");
}

// Compares the pointer only and never follows it. An activity can have findings of several kinds,
// so every list is searched.
void ProjectView::forgetCheckerFinding(Activity const* activity)
{
    // Read first, because the shown activity is reset below.
    bool const shown = activity == m_cpmCheckerActivity;
    for (FindingKind const& kind : walkOrder()) {
        std::vector<Activity const*>& pending = this->*kind.pending;
        pending.erase(std::remove(pending.begin(), pending.end(), activity), pending.end());
    }
    if (!shown)
        return;
    // The note on display points at the activity: it goes now, and the walk moves on once the change that
    // deleted the activity is over.
    m_cpmCheckerActivity = nullptr;
    if (ProjectDocument* const document = projectDocument())
        document->PM()->balloonNotepad().clearCPMNotes();
    if (m_cpmCheckerRunning)
        CallAfter([this] {
            // Things may have changed before this runs: the checker may have stopped, or another
            // call may already have shown a finding. The argument is false because the deleted
            // activity's findings are already out of the lists, and skipping would lose the next
            // one.
            if (m_cpmCheckerRunning && m_cpmCheckerActivity == nullptr)
                cpmNext(false);
        });
}

void ProjectView::forgetCheckerFindings(RemovedActivities const& activities)
{
    // Collected first, because forgetCheckerFinding erases from the very lists being read. An
    // activity found in two lists is collected twice; the second call finds nothing left to
    // remove.
    std::vector<Activity const*> gone;
    for (FindingKind const& kind : walkOrder()) {
        for (Activity const* activity : this->*kind.pending) {
            if (activities.contains(activity))
                gone.push_back(activity);
        }
    }
    // Tested apart from the lists, so that its note is taken down even if no list holds the
    // activity any more.
    if (m_cpmCheckerActivity != nullptr && activities.contains(m_cpmCheckerActivity))
        gone.push_back(m_cpmCheckerActivity);
    for (Activity const* activity : gone)
        forgetCheckerFinding(activity);
}

// Does the same as forgetCheckerFindings for a caller with no set of removed activities: whatever
// the given schedule no longer finds is forgotten.
void ProjectView::forgetMissingCheckerFindings(ActivityManager const& manager)
{
    std::vector<Activity const*> gone;
    for (FindingKind const& kind : walkOrder()) {
        for (Activity const* activity : this->*kind.pending) {
            if (manager.findActivity(activity) == manager.activitiesEnd())
                gone.push_back(activity);
        }
    }
    if (m_cpmCheckerActivity != nullptr &&
        manager.findActivity(m_cpmCheckerActivity) == manager.activitiesEnd())
        gone.push_back(m_cpmCheckerActivity);
    for (Activity const* activity : gone)
        forgetCheckerFinding(activity);
}
