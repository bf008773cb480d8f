#pragma once

// One report template file of the reports folder: its title and description, read once, and the rendering
// of the report for a project through the template engine, with the project's summary figures in the
// dictionary and the program's four table modifiers.

#include <stdexcept>

#include <wx/string.h>

class ProjectManager;

namespace ctemplate {
class TemplateDictionary;
}

// A template that could not be loaded or expanded, or a table that could not be written: the report is not
// shown, printed or saved.
class ReportRenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ReportTemplate {
public:
    ReportTemplate(wxString const& directory, wxString const& file_name, ProjectManager const* project);
    virtual ~ReportTemplate() = default;

    void initialize_engine() const;
    // The report as HTML, from the project as it is now. Throws ReportRenderError when the engine cannot
    // load or expand the template or a table fails; nothing half-written is returned then.
    wxString render();
    void fill_dictionary(ctemplate::TemplateDictionary& dictionary) const;

    // A table that failed during the expansion; render reports it once the engine returns.
    void table_failed(wxString const& message);

    ProjectManager const* project() const { return m_project; }

    // The template whose expansion is under way; null at all other times. The engine calls the table
    // modifiers without any context of ours, so they find the project here.
    static ReportTemplate* m_template_being_rendered;

    wxString m_directory;
    wxString m_file_name;
    wxString m_title;
    wxString m_description;
    bool m_organize_by_codes = false;

private:
    ProjectManager const* m_project;
    wxString m_table_error;
};
