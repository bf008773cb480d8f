#pragma once

// The document template of projects: ".qvx" files, and any other file that holds a project whatever it is
// named (a name given without the extension, by hand or by an older Save As), so that File > Open, the
// command line and the recent list open it and the recent list keeps it.

#include <wx/docview.h>

class ProjectTemplate : public wxDocTemplate {
public:
    using wxDocTemplate::wxDocTemplate;

    // The file has the projects' extension, or its first bytes are a project file's, or it cannot be looked
    // into here (missing, unreadable, a pipe): the open then says why, in its own words.
    bool FileMatchesTemplate(wxString const& path) override;
};
