#pragma once

// What the view and its windows ask of the docked activity editor, which lives in the editing library above
// the view. The editor implements it and hands itself to the view (ProjectView::setActivityEditor) when the
// pane is created; while none is installed, the view's forwards do nothing and say so in the log.

#include <functional>
#include <memory>

class Column;
class wxKeyEvent;

class ActivityEditorPane {
public:
    virtual ~ActivityEditorPane() = default;

    // Commits the pending edits as one command when there are valid ones; otherwise only returns the focus
    // to the view.
    virtual void enter() = 0;
    // Drops the pending edits (reloads from the selection) and gives the focus to the activity table.
    virtual void cancel() = 0;
    // Focuses the field that edits the column with its text selected; with a key, the typed character
    // replaces the text.
    virtual void setColumnFocus(std::shared_ptr<Column> const& column, wxKeyEvent* key) = 0;
    // Whether a field of the editor edits the column: the columns that Tab moves across while typing.
    virtual bool editsColumn(Column const& column) const = 0;
    // What Tab and Shift+Tab (back) do in the field that setColumnFocus gave the keyboard, while that field
    // keeps it, in place of moving to the editor's next field.
    virtual void setTabHandler(std::function<void(bool back)> handler) = 0;
};
