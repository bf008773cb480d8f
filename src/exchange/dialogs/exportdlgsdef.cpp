// The SDEF page of the export options dialog: the counters beside the identification fields and the
// mapping of the activity record's code fields to the project's activity codes.

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/projectmanager.h"
#include "exchange/dialogs/exportdlg.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace {

// A field's counter stays hidden while the text is shorter than threshold, then counts down to
// limit. With {48, 25}, 24 characters show nothing, 25 show "23 left", 48 show "0 left" and 49
// show "1 too many".
struct CounterRule {
    int limit;
    int threshold;
};
// Project name, identifier, contract number, contractor name.
CounterRule const CounterRules[4] = {{48, 25}, {4, 3}, {6, 4}, {36, 19}};

} // namespace

// The same index picks the text field, its counter and its rule, so the three arrays must keep one
// order. There is no range check: field must be 0 to 3.
void ExportDlg::updateCounter(int field)
{
    // Both pointers start out null, so a call before the controls exist does nothing.
    if (m_sdefFields[field] == nullptr || m_sdefCounters[field] == nullptr)
        return;
    int const length = static_cast<int>(m_sdefFields[field]->GetValue().length());
    CounterRule const rule = CounterRules[field];
    wxStaticText* counter = m_sdefCounters[field];
    if (length < rule.threshold) {
        if (length == 0) {
            counter->SetLabel(_("required"));
            counter->Show();
        } else {
            counter->Hide();
        }
    } else if (length <= rule.limit) {
        counter->SetLabel(wxString::Format(_("%d left"), rule.limit - length));
        counter->Show();
    } else {
        counter->SetLabel(wxString::Format(_("%d too many"), length - rule.limit));
        counter->Show();
    }
    // Showing, hiding or relabelling the counter changes the room it needs, so its sizer has to
    // lay out again.
    if (counter->GetContainingSizer() != nullptr)
        counter->GetContainingSizer()->Layout();
}

void ExportDlg::OnProjectNameTextUpdated(wxCommandEvent& event)
{
    updateCounter(0);
    event.Skip();
}

void ExportDlg::OnProjectIdentifierTextUpdated(wxCommandEvent& event)
{
    updateCounter(1);
    event.Skip();
}

void ExportDlg::OnContractNumberTextUpdated(wxCommandEvent& event)
{
    updateCounter(2);
    event.Skip();
}

void ExportDlg::OnContractorNameTextUpdated(wxCommandEvent& event)
{
    updateCounter(3);
    event.Skip();
}

// Rebuilds the list and both choices from m_sdefCodeMapping, which is the only record of the
// mapping. Change the map first, then call this; edits made to the list alone would be lost.
void ExportDlg::populateSdefCodeMapping()
{
    std::vector<wxString> names;
    ActivityManager::CodeOrdering values;
    // Without a storepoint both containers stay empty: the mapped rows still appear, but with no
    // warnings and no activity codes to choose.
    if (Storepoint* const sp = storepoint())
        sp->activityManager()->getActivityCodes(names, values);

    m_codeMapping->DeleteAllItems();
    long row = 0;
    // The flat_map iterates in key order, so rows follow the field ids and not the order in which
    // mappings were added.
    for (auto const& [field, code] : m_sdefCodeMapping) {
        m_codeMapping->InsertItem(row, qvlexp::SdefExportOptions::codeMappingString(field));
        m_codeMapping->SetItem(row, 1, code);
        m_codeMapping->SetItem(
            row, 2, wxString::Format("%d", qvlexp::SdefExportOptions::codeMappingMaximumLength(field)));
        auto const found = values.find(code);
        m_codeMapping->SetItem(
            row, 3, found == values.end() ? wxString() : sdefCodeMappingWarning(field, found->second));
        ++row;
    }
    // Every column as wide as its title and its texts: a column without rows is not cut to a letter or two.
    for (int column = 0; column < 4; ++column)
        m_codeMapping->SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);

    m_sdefCodeField->Clear();
    // Only fields without a mapping are offered, which keeps each field to one code. The loop
    // needs the ids between these two enumerators to be contiguous.
    for (int id = qvlexp::SDEF_WORKERS_PER_DAY; id <= qvlexp::SDEF_FEATURE_OF_WORK; ++id) {
        auto const field = static_cast<qvlexp::SdefCodeMappingId>(id);
        if (m_sdefCodeMapping.find(field) == m_sdefCodeMapping.end())
            m_sdefCodeField->Append(qvlexp::SdefExportOptions::codeMappingString(field));
    }
    m_activityCode->Clear();
    for (wxString const& name : names)
        m_activityCode->Append(name);
    // Refilling the controls drops their selections, so both buttons are brought up to date here
    // rather than left to selection events.
    syncSdefCodeMappingAddButton();
    syncSdefCodeMappingRemoveButton();
}

void ExportDlg::syncSdefCodeMappingAddButton()
{
    m_add->Enable(m_activityCode->GetSelection() != wxNOT_FOUND &&
                  m_sdefCodeField->GetSelection() != wxNOT_FOUND);
}

void ExportDlg::syncSdefCodeMappingRemoveButton()
{
    m_remove->Enable(m_codeMapping->GetSelectedItemCount() > 0);
}

void ExportDlg::OnSdefCodeMappingSelected(wxListEvent& event)
{
    syncSdefCodeMappingRemoveButton();
    event.Skip();
}

void ExportDlg::OnSdefCodeMappingDeselected(wxListEvent& event)
{
    syncSdefCodeMappingRemoveButton();
    event.Skip();
}

void ExportDlg::OnSdefCodeFieldSelected(wxCommandEvent& event)
{
    syncSdefCodeMappingAddButton();
    event.Skip();
}

void ExportDlg::OnSdefActivityCodeSelected(wxCommandEvent& event)
{
    syncSdefCodeMappingAddButton();
    event.Skip();
}

void ExportDlg::OnSdefAddCodeMappingClick(wxCommandEvent& event)
{
    auto const field =
        qvlexp::SdefExportOptions::codeMappingFromString(m_sdefCodeField->GetStringSelection());
    wxString const code = m_activityCode->GetStringSelection();
    // emplace leaves an existing entry as it is, so a mapped field must be removed before it can
    // take another code.
    if (field != qvlexp::SDEF_NO_CODE_FIELD && !code.empty())
        m_sdefCodeMapping.emplace(field, code);
    populateSdefCodeMapping();
    event.Skip();
}

void ExportDlg::OnSdefRemoveCodeMappingClick(wxCommandEvent& event)
{
    // Starting from -1 finds the first selected row; one click removes one mapping even if more
    // rows are selected.
    long const row = m_codeMapping->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0)
        return;
    // The key is recovered from the text in column 0, so codeMappingFromString must reverse the
    // codeMappingString that filled it.
    m_sdefCodeMapping.erase(
        qvlexp::SdefExportOptions::codeMappingFromString(m_codeMapping->GetItemText(row, 0)));
    populateSdefCodeMapping();
    event.Skip();
}
