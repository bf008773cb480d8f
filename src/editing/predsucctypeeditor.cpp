#include "editing/predsucctypeeditor.h"

#include <wx/combobox.h>

namespace {

// The letter a key event carries, or none for keys with Control or Alt and for keys that are no letter.
wxUniChar letter_of(wxKeyEvent const& event)
{
    if (event.ControlDown() || event.AltDown() || event.RawControlDown())
        return wxUniChar(0);
    wxChar const key = event.GetUnicodeKey();
    return key != WXK_NONE && wxIsalpha(key) ? wxUniChar(key) : wxUniChar(0);
}

} // namespace

int next_choice_by_letter(wxArrayString const& choices, int current, wxUniChar letter)
{
    int const count = static_cast<int>(choices.GetCount());
    if (count == 0 || letter == 0)
        return -1;
    wxString const wanted = wxString(letter).Lower();
    int const start = current >= 0 && current < count ? current : -1;
    for (int step = 1; step <= count; ++step) {
        int const index = (start + step + count) % count;
        if (choices[static_cast<std::size_t>(index)].Lower().StartsWith(wanted))
            return index;
    }
    return -1;
}

PredSuccTypeEditor::PredSuccTypeEditor(wxArrayString const& choices) : wxGridCellChoiceEditor(choices, false)
{
}

void PredSuccTypeEditor::Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler)
{
    wxGridCellChoiceEditor::Create(parent, id, evtHandler);
    // While the list is open its letters come here as they are pressed: the toolkit's list drops them and
    // makes no character of them.
    Combo()->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (!chooseByKey(event))
            event.Skip();
    });
}

bool PredSuccTypeEditor::IsAcceptedKey(wxKeyEvent& event)
{
    return letter_of(event) != 0 || wxGridCellChoiceEditor::IsAcceptedKey(event);
}

void PredSuccTypeEditor::StartingKey(wxKeyEvent& event)
{
    if (!chooseByKey(event))
        wxGridCellChoiceEditor::StartingKey(event);
}

wxGridCellEditor* PredSuccTypeEditor::Clone() const
{
    return new PredSuccTypeEditor(m_choices);
}

bool PredSuccTypeEditor::chooseByKey(wxKeyEvent const& event)
{
    wxComboBox* const combo = Combo();
    wxUniChar const letter = letter_of(event);
    if (combo == nullptr || letter == 0)
        return false;
    int const index = next_choice_by_letter(m_choices, combo->GetSelection(), letter);
    if (index >= 0)
        combo->SetSelection(index);
    return true;
}
