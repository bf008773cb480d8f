#pragma once

#include <vector>

#include <wx/string.h>

// Typing left in a pane (a field, a cell, a figure) and not entered yet belongs to the project: it is entered
// before anything acts on the project as a whole or moves away from what it was typed for (a save, a close,
// an Undo, a scheduling run, another activity selected). Every pane that holds typing answers the same
// question the same way, so that each of those steps can go on, or stop, on one answer.

// What a pane answers when asked to enter its typing.
enum class TypingEntry {
    // No typing was waiting.
    NothingPending,
    // The typing was entered (as a command of its own).
    Entered,
    // The typing cannot be entered: the user was told why (once), and it stays where it was typed, the
    // keyboard back in it, for the user to mend or give up. The step that asked waits.
    Refused,
};

// Whether a refusal is said in a box the user answers, or only logged: an end of the program that cannot
// wait for an answer enters what can be entered and leaves the rest where it was typed, without a box.
enum class TypingRefusals { Said, Unsaid };

// Typing an end of the program that cannot ask could not enter: the next start names it.
struct TypingLeftOut {
    // The activity it was typed for, by its ID.
    wxString activity;
    // The field, as the pane names it.
    wxString field;
    // What was typed.
    wxString text;
};

// A pane that holds typing. The view it serves asks it, with the other panes, before each of the steps
// above.
class PendingTypingPane {
public:
    virtual ~PendingTypingPane() = default;

    // Enters the typing the pane holds, for the activities it was typed for.
    virtual TypingEntry enterTyping() = 0;
    // Whether the pane holds typing it has not entered: work of the project that no save holds yet.
    virtual bool holdsTyping() const { return false; }
    // The keyboard went to a window of the project. A pane that enters its typing when the keyboard leaves it
    // for another pane of the project does so now also when the keyboard was not in it (it went to another
    // project and came back to the project's window).
    virtual void keyboardMovedInProject() {}
    // The project's window came to the front again with the keyboard on the window itself: the pane that
    // holds typing takes the keyboard back to where it was typed, as the user left it there.
    virtual void keyboardBack() {}
    // At an end of the program that cannot ask: enters what can be entered, field by field, and adds what
    // cannot to `leftOut`. A pane whose typing is one field enters it as enterTyping does, and names it when
    // it is refused.
    virtual TypingEntry enterWhatCanBeEntered(std::vector<TypingLeftOut>& leftOut)
    {
        std::vector<TypingLeftOut> held;
        nameTyping(held);
        TypingEntry const entry = enterTyping();
        if (entry == TypingEntry::Refused)
            leftOut.insert(leftOut.end(), held.begin(), held.end());
        return entry;
    }
    // At an end that comes while a command of the project runs (its own box up), when the history takes no
    // command: adds every field the pane holds typing in to `leftOut`, as typed, entering nothing.
    virtual void nameTyping(std::vector<TypingLeftOut>& leftOut) const { static_cast<void>(leftOut); }
};

// The answer of several panes together: refused when one refused, entered when one entered.
inline TypingEntry combinedTypingEntry(TypingEntry a, TypingEntry b)
{
    if (a == TypingEntry::Refused || b == TypingEntry::Refused)
        return TypingEntry::Refused;
    if (a == TypingEntry::Entered || b == TypingEntry::Entered)
        return TypingEntry::Entered;
    return TypingEntry::NothingPending;
}
