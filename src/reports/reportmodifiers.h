#pragma once

// The four table modifiers a report template places with "x-activity-table=", "x-activity-code-table=",
// "x-cpm-checker-table=" and "x-cost-account-table=". Each writes its table in place of the marker, from the
// project of the template being rendered; every project text is escaped before it enters the HTML.

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <ctemplate/template_modifiers.h>
#include <wx/string.h>

#include "model/common.h"
#include "model/cpmresults.h"
#include "model/explanation.h"

class Activity;
class CodeOptions;
class Column;
class CostAccount;
class ProjectManager;
class ReportTemplateOptions;
class ReportUtf8Sink;

using ReportColumns = std::vector<std::pair<std::shared_ptr<Column>, wxString>>;

class ActivityTableModifier : public ctemplate::TemplateModifier {
public:
    void Modify(char const* in, size_t inlen, ctemplate::PerExpandData const* per_expand_data,
                ctemplate::ExpandEmitter* outbuf, std::string const& arg) const override;

    // The table for the project with the option text, in UTF-8; what Modify emits.
    std::string table(ProjectManager const& project, wxString const& arg, bool organize_by_codes) const;
    void filter_activities(ProjectManager const& project, std::vector<Activity const*>& activities,
                           wxArrayString const& filter) const;
    void sort_activities(ProjectManager const& project, std::vector<Activity const*>& activities,
                         wxString const& key) const;
    void print_by_codes(wxString& out, ProjectManager const& project, bool pred_succ, bool show_notes,
                        std::vector<CodeOptions> const& codes, std::vector<Activity const*>& activities,
                        ReportColumns const& columns, size_t level) const;
    void print_activity(wxString& out, ProjectManager const& project, bool pred_succ, bool show_notes,
                        Activity const* activity, ReportColumns const& columns) const;

private:
    // A grouping code's values in order, and the first group of each value text, found once per table.
    struct CodeValues;
    // With a sink, the rows written into its text are handed on as they fill it.
    void print_by_codes(wxString& out, ProjectManager const& project, bool pred_succ, bool show_notes,
                        std::vector<CodeOptions> const& codes, std::vector<Activity const*>& activities,
                        ReportColumns const& columns, size_t level, std::map<size_t, CodeValues>& found,
                        ReportUtf8Sink* sink) const;
};

class ActivityCodeTableModifier : public ctemplate::TemplateModifier {
public:
    void Modify(char const* in, size_t inlen, ctemplate::PerExpandData const* per_expand_data,
                ctemplate::ExpandEmitter* outbuf, std::string const& arg) const override;
    wxString table(ProjectManager const& project) const;
};

class CPMCheckerTableModifier : public ctemplate::TemplateModifier {
public:
    void Modify(char const* in, size_t inlen, ctemplate::PerExpandData const* per_expand_data,
                ctemplate::ExpandEmitter* outbuf, std::string const& arg) const override;
    wxString table(ProjectManager const& project) const;

    static wxString result_string(ProjectManager const& project, CPMResultType result);
    static wxString result_string(ProjectManager const& project, bool passed);
    void print_explanations(wxString& out, wxString const& heading,
                            std::vector<std::pair<Activity const*, Explanation>> const& explanations) const;
};

class CostAccountTableModifier : public ctemplate::TemplateModifier {
public:
    enum ColumnType {
        Unknown = 0,
        Name,
        Budget,
        Billed,
        BudgetRemaining,
        EstRemainingCost,
        EstTotalCost,
        EstTotalVariance
    };
    using Columns = std::vector<std::pair<ColumnType, wxString>>;

    void Modify(char const* in, size_t inlen, ctemplate::PerExpandData const* per_expand_data,
                ctemplate::ExpandEmitter* outbuf, std::string const& arg) const override;
    wxString table(ProjectManager const& project, wxString const& arg) const;

    ColumnType keyword_to_type(wxString const& keyword) const;
    wxString default_column_label(ColumnType type) const;
    // The account's row, then its sub-accounts depth-first; false when there is no account.
    bool print_account(wxString& out, ProjectManager const& project, CostAccount const* account,
                       Columns const& columns, ReportTemplateOptions const& options, int depth) const;
};

extern ActivityTableModifier g_activity_table_modifier;
extern ActivityCodeTableModifier g_activity_code_table_modifier;
extern CPMCheckerTableModifier g_cpm_checker_table_modifier;
extern CostAccountTableModifier g_cost_account_table_modifier;

// The "keyword" or "keyword=label" entry of a "columns" option, each side trimmed.
std::pair<wxString, wxString> splitColumnEntry(wxString const& entry);
