/*
 * Holds the words for the schedule checker's findings, compares and places notes, and keeps them
 * in a list that owns them. A note enters through pushBalloonNote, gets its vertical origin
 * through setOrigin, and answers getOrigin with an x worked out from the activity's dates at each
 * call. A pressed button comes back as an event to the notepad, which looks for the note in its
 * list before using it and turns the button into calls on the view. Before the notepad deletes
 * notes, a signal hands out their addresses so that holders can drop them.
 */
#include "document/balloonnotes.h"

#include <algorithm>

#include <glog/logging.h>
#include <wx/debug.h>

#include "model/activity.h"

wxDEFINE_EVENT(qvmEVT_BALLOON, BalloonNoteEvent);
wxIMPLEMENT_DYNAMIC_CLASS(BalloonNoteEvent, wxCommandEvent);

// ---- BalloonNote

BalloonNote::BalloonNote(BalloonNoteType type, int style) : m_style(style), m_type(type) {}

bool BalloonNote::processEvent(BalloonNoteEvent&)
{
    wxFAIL_MSG("Can't process base class BalloonNote.");
    return false;
}

bool BalloonNote::isSameAs(BalloonNote& other)
{
    // Only the button bits count: BN_OK | BN_ABOVE (0x402) and BN_OK | BN_LEFT (0x408) both mask
    // to 0x400 and so compare equal.
    if ((m_style & BN_BUTTON_MASK) != (other.m_style & BN_BUTTON_MASK) || m_type != other.m_type ||
        m_title != other.m_title || m_text != other.m_text)
        return false;
    if (m_type != BN_CPMCHECKER)
        return true;
    // A CPM note decides by its finding; only a real one can confirm, so two plain notes never recurse.
    return dynamic_cast<BN_CPM*>(&other) != nullptr && other.isSameAs(*this);
}

wxPoint BalloonNote::getOrigin(DateMapper const&, ViewLayout) const
{
    return wxPoint(-1, -1);
}

// ---- BN_CPM

BN_CPM::BN_CPM(Activity const* activity, CPMBalloonNoteType cpmType, int style)
    : BalloonNote(BN_CPMCHECKER, style | BN_RECHECK | BN_SKIP | BN_STOP), m_activity(activity),
      m_cpmType(cpmType)
{
    m_title = titleOf(cpmType);
    m_text = adviceOf(cpmType);
}

wxString BN_CPM::titleOf(CPMBalloonNoteType type)
{
    switch (type) {
    case CPM_OPEN_START:
        return "CPM Checker: Open Start";
    case CPM_OPEN_FINISH:
        return "CPM Checker: Open Finish";
    case CPM_EXCESSIVE_FREE_FLOAT:
        return "CPM Checker: Excessive Free Float";
    case CPM_EXCESSIVE_TOTAL_FLOAT:
        return "CPM Checker: Excessive Total Float";
    case CPM_EXCESSIVE_DURATION:
        return "CPM Checker: Excessive Duration";
    case CPM_EXCESSIVE_LAG:
        return "CPM Checker: Excessive Lag";
    case CPM_UNEXPLAINED_CONSTRAINT:
        return "CPM Checker: Unexplained Constraint";
    }
    // Reached only by a value outside the enumerators, since each of those returns from the
    // switch.
    return "CPM Checker";
}

wxString BN_CPM::adviceOf(CPMBalloonNoteType type)
{
    switch (type) {
    case CPM_OPEN_START:
        return "Numerous Start Points can result in an improper calculation of float "
               "and negatively skew the Critical Path, review the logic and see if "
               "these can be tied in better.";
    case CPM_OPEN_FINISH:
        return "Numerous Finish Points can result in an improper calculation of float "
               "and negatively skew the Critical Path, review the logic and see if "
               "these can be tied in better.";
    case CPM_EXCESSIVE_FREE_FLOAT:
    case CPM_EXCESSIVE_TOTAL_FLOAT:
        return "This can indicate that more detail needs to be added to the schedule "
               "or that relationships need to be reviewed for accuracy.";
    case CPM_EXCESSIVE_DURATION:
        return "This can typically be solved by breaking the activity into more detail.";
    case CPM_EXCESSIVE_LAG:
        return "Lag should be used sparingly and in most cases could be replaced by "
               "an activity such as curing concrete or letting paint dry.";
    case CPM_UNEXPLAINED_CONSTRAINT:
        return "Constraints can make it difficult to follow the logic of a schedule "
               "leading to ineffective schedules. While constraints are useful in some "
               "places, they should be kept at a minimum.";
    }
    return wxString();
}

bool BN_CPM::processEvent(BalloonNoteEvent&)
{
    // The notepad routes the checker's buttons itself.
    return false;
}

bool BN_CPM::isSameAs(BalloonNote& other)
{
    // Style, title, text and origins play no part, so the same finding with other buttons is still
    // a duplicate. The cast gives null for a plain note, which is then never equal.
    auto const* cpm = dynamic_cast<BN_CPM const*>(&other);
    return cpm != nullptr && cpm->m_cpmType == m_cpmType && cpm->m_activity == m_activity;
}

wxPoint BN_CPM::getOrigin(DateMapper const& mapper, ViewLayout view) const
{
    wxASSERT_MSG(m_activity, "Invalid activity in BalloonNote");
    // The assertion may be compiled out or continued past, so null is also answered with the point
    // that means no origin.
    if (m_activity == nullptr)
        return wxPoint(-1, -1);
    // The finish is the default anchor. An open start moves to the start, and so does a constraint
    // that bears on the start, such as MustStartOn; other constraint types stay at the finish.
    boost::posix_time::ptime anchor = m_activity->getCurrentFinish();
    if (m_cpmType == CPM_OPEN_START)
        anchor = m_activity->getCurrentStart();
    else if (m_cpmType == CPM_UNEXPLAINED_CONSTRAINT) {
        ConstraintType const type = m_activity->getConstraint().type;
        if (type == MustStartOn || type == StartNoEarlier || type == StartNoLater)
            anchor = m_activity->getCurrentStart();
    }
    // Adding a half before the cut rounds to the nearest pixel: 99.6 becomes 100.1 and then 100,
    // where the cast alone would give 99.
    int const x = static_cast<int>(mapper.toX(anchor) + 0.5);
    return wxPoint(x, view == NETWORK_VIEW ? m_networkOrigin : m_barchartOrigin);
}

void BN_CPM::setOrigin(int origin, ViewLayout view)
{
    // Each layout keeps its own height, and any view but NETWORK_VIEW counts as the bar chart, as
    // in getOrigin. The one flag serves both, so it tells only that some origin was set.
    if (view == NETWORK_VIEW)
        m_networkOrigin = origin;
    else
        m_barchartOrigin = origin;
    m_originSet = true;
}

// ---- BalloonNotepad

BalloonNotepad::~BalloonNotepad()
{
    // The signal takes pointers to const, so the list is copied into a vector of that type. It
    // must fire before the loop below, while subscribers can still read the notes.
    std::vector<BalloonNote const*> const gone(m_notes.begin(), m_notes.end());
    if (!gone.empty())
        m_notesDeleted(gone);
    for (BalloonNote* note : m_notes)
        delete note;
}

bool BalloonNotepad::pushBalloonNote(BalloonNote* note)
{
    if (note == nullptr)
        return false;
    for (BalloonNote* stored : m_notes) {
        // The stored note is the one asked, so its class decides what equal means: a BN_CPM looks
        // at finding and activity, a plain note at buttons, type and texts.
        if (stored->isSameAs(*note))
            return false;
    }
    m_notes.push_back(note);
    return true;
}

bool BalloonNotepad::getBalloonNotes(std::vector<BalloonNote*>& out, BalloonNoteType type) const
{
    for (BalloonNote* note : m_notes) {
        if (type == BN_ALL || note->getType() == type)
            out.push_back(note);
    }
    // True even when no note matched; a caller has to look at what was appended.
    return true;
}

bool BalloonNotepad::processEvent(BalloonNoteEvent& event)
{
    BalloonNote* const note = event.getBalloonNote();
    // The event carries a bare address that may point to a deleted note, so it is only compared
    // with the list, and nothing is read through it until it is found.
    if (note == nullptr || std::find(m_notes.begin(), m_notes.end(), note) == m_notes.end()) {
        // A press that outlived its note (the checker moved on) has nothing left to act on.
        LOG(WARNING) << "Balloon note button pressed on a note that is gone";
        return false;
    }
    if (note->getType() != BN_CPMCHECKER) {
        note->processEvent(event);
        note->setHandled(true);
        return true;
    }
    // The cast holds only while every note of type BN_CPMCHECKER in the list is a BN_CPM; the same
    // rule underlies cpmNotes.
    auto* const cpm = static_cast<BN_CPM*>(note);
    CpmCheckerView* const view = event.getView();
    if (view == nullptr)
        return false;
    switch (event.getButton()) {
    case BN_RECHECK:
        // The note is marked before the view is called and not touched afterwards, so the view may
        // clear the checker's notes during the call. Skip and Stop keep the same order.
        cpm->setHandled(true);
        view->cpmRecheck();
        return true;
    case BN_EXPLAIN:
        // Here the view comes first: without a stored explanation the note stays unhandled and the
        // checker does not move on. The note is written to after this call, so cpmExplain must
        // leave it alive.
        if (!view->cpmExplain(cpm->getCpmType(), cpm->activity()))
            return false;
        cpm->setHandled(true);
        view->cpmNext(true);
        return true;
    case BN_SKIP:
        cpm->setHandled(true);
        view->cpmNext(true);
        return true;
    case BN_STOP:
        cpm->setHandled(true);
        view->stopCPMChecker();
        return true;
    default:
        return false;
    }
}

void BalloonNotepad::clearCPMNotes()
{
    std::vector<BalloonNote const*> gone;
    for (BalloonNote* note : m_notes) {
        if (note->getType() == BN_CPMCHECKER)
            gone.push_back(note);
    }
    if (gone.empty())
        return;
    // Subscribers are told while the notes exist and the list is still whole.
    m_notesDeleted(gone);
    // A partition keeps the pointers to delete at the tail, which std::remove_if would not
    // promise. With plain notes A, B and checker notes c1, c2, the list A c1 B c2 becomes A B c1
    // c2, and `kept` points at c1.
    auto const kept = std::stable_partition(m_notes.begin(), m_notes.end(), [](BalloonNote const* note) {
        return note->getType() != BN_CPMCHECKER;
    });
    for (auto it = kept; it != m_notes.end(); ++it)
        delete *it;
    m_notes.erase(kept, m_notes.end());
}

std::vector<CpmNoteAnchor*> BalloonNotepad::cpmNotes() const
{
    std::vector<CpmNoteAnchor*> out;
    for (BalloonNote* note : m_notes) {
        // The step through BN_CPM is needed because CpmNoteAnchor is its second base, unrelated to
        // BalloonNote. The pointers stay the notepad's and are good until the notes are cleared.
        if (note->getType() == BN_CPMCHECKER)
            out.push_back(static_cast<BN_CPM*>(note));
    }
    return out;
}

boost::signals2::connection BalloonNotepad::subscribeNotesDeleted(NotesDeleted::slot_type const& slot)
{
    // A plain connection does not disconnect when it is destroyed, so a subscriber that may go
    // first must disconnect or hold a scoped one.
    return m_notesDeleted.connect(slot);
}

// ---- BalloonNoteEvent

BalloonNoteEvent::BalloonNoteEvent() : wxCommandEvent(qvmEVT_BALLOON, 0) {}

BalloonNoteEvent::BalloonNoteEvent(BalloonNote* note, int button, CpmCheckerView* view)
    : wxCommandEvent(qvmEVT_BALLOON, 0), m_button(button), m_note(note), m_view(view)
{
}
