#pragma once

// The option text a report template hands to a table marker ("=columns[id, description] pred-succ"),
// parsed into named options with ordered settings, and the text helpers that move project texts into HTML.

#include <map>

#include <wx/arrstr.h>
#include <wx/string.h>

class ReportTemplateOptions {
public:
    explicit ReportTemplateOptions(wxString const& text);
    virtual ~ReportTemplateOptions() = default;

    // The settings of the option in the order written; empty when absent or written as a flag.
    wxArrayString settings(wxString const& name) const;
    bool option_exists(wxString const& name) const;
    size_t option_count() const;
    wxArrayString options() const;
    bool valid() const { return m_valid; }

private:
    void logIfInvalid() const;

    wxString m_text;
    std::map<wxString, wxArrayString> m_options;
    bool m_valid = false;
};

// Plain text into HTML text: the five characters that can open markup or end an attribute become entities.
wxString QuorvalHtmlEscape(wxString const& text);
// Every line feed becomes "<br>"; carriage returns stay.
wxString QuorvalNL2BR(wxString const& text);
// The five entities of QuorvalHtmlEscape back into characters ("&amp;" first); nothing else is decoded.
wxString QuorvalHtmlUnescape(wxString const& text);
