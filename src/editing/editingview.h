#pragma once

// What the editing panes and dialogs ask of the project view they serve: its document and command
// processor, the selection they edit, the windows they hand the focus to or open dialogs over, the moves of
// the selection after a commit, and the spell check's state. The project view implements it; tests use the
// real view.

#include <cstddef>
#include <memory>

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

#include "layout/layout.h"
#include "libschedule/src/baseunit.h"

class Activity;
class CommandContext;
class LayoutData;
class Organization;
class PendingTypingPane;
class Storepoint;
class TaskNotes;
class wxAcceleratorTable;
class wxCommandProcessor;
class wxWindow;

class EditingView {
public:
    virtual ~EditingView() = default;

    // ---- The project
    // What the commands of the panes are issued with.
    virtual CommandContext* editingContext() = 0;
    virtual wxCommandProcessor* editingCommandProcessor() = 0;
    // The storepoint the view shows; null while there is none.
    virtual Storepoint* editedStorepoint() const = 0;
    virtual std::shared_ptr<LayoutData> editedLayout() const = 0;
    // True between Begin Update and End or Cancel Update.
    virtual bool inUpdateMode() const = 0;
    // While frozen the view gathers the hints of the commands submitted and applies them once at the thaw.
    virtual void freezeViewUpdates() = 0;
    virtual void thawViewUpdates() = 0;

    // ---- The selection
    virtual std::size_t selectedActivityCount() const = 0;
    // The focused activity of the selection; null when nothing is focused.
    virtual Activity const* focusedSelectedActivity() const = 0;
    virtual ViewLayout getLayoutStyle() const = 0;
    virtual Organization& getOrganization() const = 0;
    // A new activity next to the reference (null: the focused one), related to it when asked, placed on a
    // network line (-1: below all others), selected, as one undoable step; a duration of 1 Days is one unit
    // of the project's base unit.
    virtual void createActivity(bool related, bool insertLine, int line, Activity const* reference,
                                bool after, bool related2, bool after2, Activity const* reference2,
                                boost::posix_time::ptime const& start,
                                schedule::BaseSpan const& duration) = 0;
    // Moves the selection one row down (inserting a new activity after the last row when insertAtEnd is
    // set and the layout allows it) or one row up.
    virtual void selectNextActivity(bool insertAtEnd) = 0;
    virtual void selectPreviousActivity() = 0;

    // ---- Windows
    // Parent of the panes' dialogs.
    virtual wxWindow* editingFrame() = 0;
    // The keys of the view's menus, which the panes copy so that they work while a pane has the focus.
    virtual wxAcceleratorTable const* editingAccelerators() const = 0;
    virtual void focusActivityTable() = 0;
    // Null until the view has made its panes.
    virtual TaskNotes* taskNotes() const = 0;
    virtual void toggleDockPane(wxString const& name) = 0;
    // Commits the activity editor's pending edits (the task notes' Save).
    virtual void editActEnter() = 0;
    // Asks the user for a cost account for the activity; false when none was chosen.
    virtual bool chooseCostAccount(boost::uuids::uuid& account) = 0;
    // The pane holds typing: the view enters it with the other panes' before a save, a close, an Undo and a
    // move of the selection.
    virtual void registerTypingPane(PendingTypingPane* pane) = 0;

    // ---- Spell checking
    // Set by the spell-check dialog's Close; a run clears it before it starts and stops once it is set.
    virtual bool& spellCheckCancelled() = 0;
    // The activity whose description is being checked; null between runs.
    virtual void setSpellCheckActivity(Activity const* activity) = 0;
    // A misspelled word of the activity being checked: the view selects that activity and scrolls to it.
    virtual void onMisspelledWord(wxString const& word) = 0;
};
