#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

class Activity;
class Column;
class ProjectManager;

// What a command needs of the document it edits and of the view it was issued from. The project view
// implements it (it reaches its document's modified flag, update hints and command processor); tests use a
// fake. Commands never hold a pointer into the model from one call to the next, and neither does this
// interface: activities handed to it are live only for the call.
class CommandContext {
public:
    // How a message is shown: a warning box without a parent, or one parented to the project frame.
    enum class MessageParent { None, Frame };

    virtual ~CommandContext() = default;

    // ---- The document
    virtual ProjectManager* projectManager() = 0;
    virtual void modify(bool modified) = 0;
    // The document's update of every view with a hint (flag bits and a short lower-case description).
    virtual void updateAllViews(unsigned flags, wxString const& reason) = 0;
    // The same without a hint object: the views run their default update.
    virtual void updateAllViewsDefault() = 0;
    // The update of a command's Do, numbered `change` (not 0), that its Undo can reverse exactly: the view
    // may set aside what it replaces (the bar chart's organisation) for that Undo.
    virtual void updateAllViewsSettingAside(unsigned flags, wxString const& reason, std::uint64_t change)
    {
        (void)change;
        updateAllViews(flags, reason);
    }
    // The update of the Undo that put the schedule back exactly as the Do of `change` found it: the same
    // activity objects in the same order, each holding what it held then, with the same links, codes,
    // calendars and assignments. The view may take back what it set aside, unless anything else changed
    // since.
    virtual void updateAllViewsTakingBack(unsigned flags, wxString const& reason, std::uint64_t change)
    {
        (void)change;
        updateAllViews(flags, reason);
    }

    // ---- The view's activity selection. Activities of a storepoint the view does not show are ignored.
    virtual std::vector<Activity const*> selectedActivities() const = 0;
    // What a pane asks on every change of the selection, without ordering all of it.
    virtual std::size_t selectedActivityCount() const { return selectedActivities().size(); }
    // Removes every member at once, then announces the reload.
    virtual void clearSelection() = 0;
    virtual void selectActivity(Activity const* activity) = 0;
    // Adds them all with one notice of the change instead of one per activity.
    virtual void selectActivities(std::vector<Activity const*> const& activities)
    {
        for (Activity const* activity : activities)
            selectActivity(activity);
    }
    // Null when nothing is focused.
    virtual Activity const* focusedActivity() const = 0;
    virtual void setFocusedActivity(Activity const* activity) = 0;
    // The table column of the cell the user last focused; empty when none.
    virtual std::shared_ptr<Column> focusedColumn() const = 0;

    // ---- Panes and menus
    virtual void syncActivityEditorCodes(bool clear) = 0;
    // Keeps the docked panes at their minimum sizes after the codes changed.
    virtual void refitPanes() = 0;
    virtual void syncUserDefinedFields() = 0;
    virtual bool getShowDataDate() const = 0;
    virtual void setShowDataDate(bool show) = 0;
    // Schedule menu states while a progress update runs, and outside one.
    virtual void switchToUpdateGUI() = 0;
    virtual void switchToDesignGUI() = 0;
    virtual bool isDockPaneShown(wxString const& name) const = 0;
    virtual void toggleDockPane(wxString const& name) = 0;

    // ---- Loose objects of the network diagram; -1 means none is selected
    virtual int selectedLooseText() const = 0;
    virtual void setSelectedLooseText(int id) = 0;
    // Answers the id selected before.
    virtual int setSelectedLooseImage(int id) = 0;
    virtual void deselectLooseImage() = 0;

    // ---- Progress on the status bar
    virtual void showProgress(wxString const& label, int range) = 0;
    virtual void setProgressLabel(wxString const& label) = 0;
    virtual void setProgressValue(int value) = 0;
    virtual void hideProgress() = 0;

    // ---- Messages for the user: modal, with an OK button and the warning icon
    virtual void showMessage(wxString const& text, wxString const& caption, MessageParent parent) = 0;
};
