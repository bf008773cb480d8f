#pragma once

// What changed, passed with every update of a project's views: a set of bits telling the view what to redo,
// and a short reason for the log.

#include <wx/object.h>
#include <wx/string.h>

enum ProjectViewUpdateFlags : unsigned {
    UH_RESCHEDULE = 0x0001,
    UH_FORCE_RESCHEDULE = 0x0002,
    UH_SYNC_SCROLLBARS = 0x0004,
    UH_REORGANIZE = 0x0008,
    UH_REORGANIZE_ALL = 0x0010,
    UH_SWITCH_LAYOUT = 0x0040,
    UH_REFRESH_NETWORK_LINES = 0x0080,
    UH_REFRESH_VISUAL = 0x0100,
    UH_REFRESH_TIMESCALE = 0x0200,
    UH_REFRESH_COLUMNS = 0x0400,
    UH_SYNC_SELECTION = 0x0800,
    UH_REFRESH_ALL = 0x1000,
    UH_SCROLL_TO_SELECTION = 0x4000,
};

class ProjectViewUpdateHints : public wxObject {
    wxDECLARE_DYNAMIC_CLASS(ProjectViewUpdateHints);

public:
    ProjectViewUpdateHints() = default;
    ProjectViewUpdateHints(unsigned flags, wxString const& reason) : m_flags(flags), m_reason(reason) {}

    unsigned m_flags = UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_SYNC_SCROLLBARS;
    wxString m_reason;
};

ProjectViewUpdateHints& operator|=(ProjectViewUpdateHints& hints, unsigned flags);
ProjectViewUpdateHints& operator|(ProjectViewUpdateHints& hints, unsigned flags);
