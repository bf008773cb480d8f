#pragma once

// What the editing panes and dialogs (relationships, user-defined field values) ask of the project view they
// serve. The view implements it; the
// selection, the document's flags and the dock panes are reached through its CommandContext.

#include <memory>

#include "document/pendingtyping.h"
#include "model/relationship.h"

class CommandContext;
class LayoutData;
class wxAcceleratorTable;
class wxCommandEvent;
class wxCommandProcessor;
class wxWindow;

class EditingPaneHost {
public:
    virtual ~EditingPaneHost() = default;

    virtual CommandContext* paneCommandContext() = 0;
    virtual wxCommandProcessor* paneCommandProcessor() = 0;
    // The layout the view shows, whose active storepoint the panes read; null while there is none.
    virtual std::shared_ptr<LayoutData> paneLayout() const = 0;
    // Parent of the panes' dialogs.
    virtual wxWindow* paneDialogParent() = 0;
    // The keys of the view's menus, so that they work while a pane has the focus; null when none.
    virtual wxAcceleratorTable const* paneAccelerators() const = 0;
    // A command those keys sent while a pane held the keyboard: the view runs it as its menu runs it.
    virtual void runPaneCommand(wxCommandEvent& command) = 0;
    // Asks the user for the date until which the relationship's successor is lagged and submits the change;
    // answers the relationship as the model holds it afterwards (unchanged when the user cancelled).
    virtual Relationship lagRelationshipTo(Relationship const& relationship) = 0;
    // Opens the library of user-defined activity fields over the parent and submits the edited library when
    // the user confirms it.
    virtual void editUserDefinedFieldLibrary(wxWindow* parent) = 0;
    // The pane holds typing: the view enters it with the other panes' before a save, a close, an Undo and a
    // move of the selection.
    virtual void registerTypingPane(PendingTypingPane* pane) = 0;
    // The keyboard left a pane that holds typing. The pane never enters it on its own: the view decides,
    // in the one place that also walks the panes before a save, a close or the end of the program, whether it
    // is entered now (through the pane's enterTyping) or stays where it was typed for the project's next
    // step.
    virtual TypingEntry typingPaneLeft(PendingTypingPane& pane) = 0;
};
