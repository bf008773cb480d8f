/*
 * Implements the command context without any window: simple requests end in public fields that a
 * test can set beforehand and read afterwards, while selection and focus are private and go
 * through methods. The project is only referenced, so it must outlive the context. What a command
 * finds selected depends on the project's active layout, because shownManager() starts from there
 * at each call.
 */
#pragma once

// A stand-in for the project view and its document: it records what commands ask of them.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>
#include <wx/string.h>

#include "commands/commandcontext.h"

class ActivityManager;
class ProjectManager;

class FakeContext : public CommandContext {
public:
    // One recorded request to update the views.
    struct Hint {
        unsigned flags;
        std::string reason;
        // No hint object: the views' default update.
        bool isDefault;
    };

    explicit FakeContext(ProjectManager& project);

    ProjectManager* projectManager() override { return &m_project; }
    void modify(bool modified) override;
    void updateAllViews(unsigned flags, wxString const& reason) override;
    void updateAllViewsDefault() override;

    std::vector<Activity const*> selectedActivities() const override;
    void clearSelection() override;
    void selectActivity(Activity const* activity) override;
    Activity const* focusedActivity() const override;
    void setFocusedActivity(Activity const* activity) override;
    // Null unless a test sets column.
    std::shared_ptr<Column> focusedColumn() const override { return column; }

    // The argument is dropped; only the number of calls is kept.
    void syncActivityEditorCodes(bool) override { ++codeSyncs; }
    void refitPanes() override { ++paneRefits; }
    void syncUserDefinedFields() override { ++fieldSyncs; }
    bool getShowDataDate() const override { return showDataDate; }
    void setShowDataDate(bool show) override { showDataDate = show; }
    void switchToUpdateGUI() override { updateGUI = true; }
    void switchToDesignGUI() override { updateGUI = false; }
    // A pane counts as shown exactly while its name is in shownPanes, so tests can open one by
    // inserting its name.
    bool isDockPaneShown(wxString const& name) const override { return shownPanes.count(name) != 0; }
    void toggleDockPane(wxString const& name) override;

    int selectedLooseText() const override { return looseText; }
    void setSelectedLooseText(int id) override { looseText = id; }
    // Returns the image selected before, unlike its counterpart for texts.
    int setSelectedLooseImage(int id) override;
    void deselectLooseImage() override { looseImage = -1; }

    void showProgress(wxString const& label, int range) override;
    void setProgressLabel(wxString const& label) override { progressLabel = label.utf8_string(); }
    void setProgressValue(int value) override { progressValue = value; }
    void hideProgress() override { progressShown = false; }

    void showMessage(wxString const& text, wxString const& caption, MessageParent parent) override;

    // The IDs of the selected activities, in the order they were selected.
    std::vector<std::string> selectedIds() const;
    // Forgets the recorded hints, messages and modified flag.
    void reset();

    bool modified = false;
    std::vector<Hint> hints;
    // "modify" and "update" in the order they were called.
    std::vector<std::string> calls;
    std::vector<std::string> messages;
    std::vector<std::string> captions;
    std::vector<MessageParent> messageParents;
    std::shared_ptr<Column> column;
    bool showDataDate = true;
    bool updateGUI = false;
    std::set<wxString> shownPanes;
    // -1 stands for nothing selected, as 0 is a real id.
    int looseText = -1;
    int looseImage = -1;
    // These counters run for the whole life of the context, so compare against an earlier value if
    // several commands are submitted.
    int codeSyncs = 0;
    int paneRefits = 0;
    int fieldSyncs = 0;
    std::string progressLabel;
    int progressRange = 0;
    int progressValue = 0;
    bool progressShown = false;

private:
    ActivityManager* shownManager() const;
    void follow();

    ProjectManager& m_project;
    // IDs in the order of selection, without duplicates.
    std::vector<wxString> m_selection;
    wxString m_focused;
    // The callback captures this and edits the two members above. Being declared after them, the
    // connection is destroyed first, so no removal can reach strings that are already gone.
    boost::signals2::scoped_connection m_removed;
    // The schedule that the selection and focus belong to; null until a call to follow() finds
    // one.
    ActivityManager* m_followed = nullptr;
};
