#pragma once

#include <memory>

#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

class ActivityManager;
class CommandContext;
class LayoutData;
class ProjectManager;
class Storepoint;

// The schedule one run of Do or Undo works on, found afresh for that run and never kept past it.
struct Schedule {
    ProjectManager* project = nullptr;
    std::shared_ptr<LayoutData> layout;
    std::shared_ptr<Storepoint> storepoint;
    ActivityManager* manager = nullptr;

    explicit operator bool() const { return manager != nullptr; }
    // Whether the project's active layout shows this storepoint: only then do the view's selection and
    // panes follow the command.
    bool isShown() const;
    // Whether this layout is the project's active one: only then does the view's selection of loose texts
    // and images follow the command.
    bool isLayoutShown() const;
};

// Ties a command to the layout and storepoint it was first done on (or built on, when its constructor reads
// the schedule). Undo and Redo act on that schedule even after the user switched the active layout or
// storepoint; when either has left the project, they refuse instead of acting on another schedule. The
// storepoint is found by uuid, so a storepoint that Cancel Update put back from its snapshot is the same one.
class BoundSchedule {
public:
    // Binds on the first call; false, logged at ERROR naming the command, when there is nothing to act on.
    Schedule resolve(CommandContext* context, char const* command);
    bool isBound() const { return m_bound; }

private:
    bool m_bound = false;
    std::weak_ptr<LayoutData> m_layout;
    boost::uuids::uuid m_storepoint{};
};

// The end of every successful Do and Undo of most commands: the document is marked modified, then every view
// is updated with the hint.
void modifyAndUpdate(CommandContext* context, unsigned flags, wxString const& reason);
// The loose-object commands update the views first.
void updateAndModify(CommandContext* context, unsigned flags, wxString const& reason);
