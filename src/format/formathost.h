#pragma once
// What the Format window and its pages ask of the project view whose active layout they edit. The view
// implements it; tests may use the real view or a fake.

#include <functional>
#include <memory>

class CommandContext;
class LayoutData;
class ScheduleVisualizer;
class wxCommandProcessor;
class wxDocument;
class wxWindow;
struct ColumnLayout;

class FormatHost {
public:
    virtual ~FormatHost() = default;

    // The document's flags, update hints and project, and the commands' undo history.
    virtual CommandContext* formatContext() = 0;
    virtual wxCommandProcessor* formatCommandProcessor() = 0;
    // The layout the view shows; every access fetches it afresh. Null while there is none.
    virtual std::shared_ptr<LayoutData> formatLayout() const = 0;
    // Gather the view's updates into one between the two calls.
    virtual void formatUpdateFreeze() = 0;
    virtual void formatUpdateThaw() = 0;
    // The chart's drawing routines, borrowed for previews: whoever queues also drains.
    virtual ScheduleVisualizer* formatVisualizer() = 0;
    // The view's own timescale strip follows the layout's tiers, and the frame makes room for its height.
    virtual void formatTimescaleChanged() = 0;
    // The table pane takes the width of the layout's columns (in pixels).
    virtual void formatTableWidthChanged(int pixels) = 0;
    // Edits one column's label and width in the column settings dialog; on OK writes them into the entry.
    // Whether it changed.
    virtual bool formatEditColumn(std::shared_ptr<ColumnLayout> const& column, wxWindow* parent) = 0;
};

// Shows a section of the help book; installed by the application, unset in tests (nothing shown).
using FormatHelpDisplay = std::function<void(int section)>;
FormatHelpDisplay& formatHelpDisplay();
