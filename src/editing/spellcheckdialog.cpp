/*
 * Puts one misspelled word at a time to the user and turns the button pressed into an action for
 * the engine. The engine's question arrives in SetMisspelledWord, which fills the fields and the
 * suggestion list before the modal run; a handler then records its action, usually through
 * answer(), which ends that run. The two text fields mirror m_strMisspelledWord and
 * m_strReplaceWithText through validators, so strings and window agree only after a transfer in
 * the right direction. Stopping also sets the view's cancelled flag, which outlives the dialog.
 */
#include "editing/spellcheckdialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/icon.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "document/dialogcreation.h"
#include "document/messagebox.h"
#include "editing/editingview.h"
#include "editing/personaldictdialog.h"

// clang-format off
wxBEGIN_EVENT_TABLE(SpellCheckDialog, wxDialog)
    EVT_CLOSE(SpellCheckDialog::OnCloseWindow)
    EVT_BUTTON(SpellCheckDialog::ID_RECHECK, SpellCheckDialog::OnRecheckPageClick)
    EVT_BUTTON(SpellCheckDialog::ID_CHECK_WORD, SpellCheckDialog::OnCheckWordClick)
    EVT_LISTBOX(SpellCheckDialog::ID_SUGGESTIONS, SpellCheckDialog::OnSuggestionsSelected)
    EVT_LISTBOX_DCLICK(SpellCheckDialog::ID_SUGGESTIONS, SpellCheckDialog::OnSuggestionsDoubleClicked)
    EVT_BUTTON(SpellCheckDialog::ID_REPLACE, SpellCheckDialog::OnReplaceClick)
    EVT_BUTTON(SpellCheckDialog::ID_IGNORE, SpellCheckDialog::OnIgnoreClick)
    EVT_BUTTON(SpellCheckDialog::ID_REPLACE_ALL, SpellCheckDialog::OnReplaceAllClick)
    EVT_BUTTON(SpellCheckDialog::ID_IGNORE_ALL, SpellCheckDialog::OnIgnoreAllClick)
    EVT_BUTTON(SpellCheckDialog::ID_ADD_WORD, SpellCheckDialog::OnAddWordClick)
    EVT_BUTTON(SpellCheckDialog::ID_EDIT, SpellCheckDialog::OnEditClick)
    EVT_CHOICE(SpellCheckDialog::ID_LANGUAGE, SpellCheckDialog::OnLanguageSelected)
    EVT_BUTTON(wxID_CLOSE, SpellCheckDialog::OnCloseClick)
wxEND_EVENT_TABLE()
    // clang-format on

    SpellCheckDialog::SpellCheckDialog(wxWindow* parent, wxSpellCheckEngineInterface* engine,
                                       EditingView* view, bool report, int id, wxString const& caption,
                                       wxPoint const& pos, wxSize const& size, long style)
    : wxSpellCheckDialogInterface(nullptr, engine), m_view(view), m_report(report)
{
    m_strReplaceWithText = wxEmptyString;
    Create(parent, id, caption, pos, size, style);
}

bool SpellCheckDialog::Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos,
                              wxSize const& size, long style)
{
    return createDialog(
        this, parent, id, caption, pos, size, style, true, [this] { CreateControls(); }, "dialog");
}

// Stacks four bands: the two word rows, the suggestions label, the list beside the action buttons,
// and the row with Close. Only the list band has proportion 1, so it takes the extra height when
// the dialog grows.
void SpellCheckDialog::CreateControls()
{
    int const one = ConvertDialogToPixels(wxSize(1, 0)).x;
    int const three = ConvertDialogToPixels(wxSize(3, 0)).x;
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* const words = new wxFlexGridSizer(2, 3, 0, 0);
    words->AddGrowableCol(1);
    top->Add(words, 0, wxEXPAND | wxALL, three);
    // Each call adds three cells, label, field and button, and the grid fills row by row, so the
    // two calls below make exactly its 2 by 3 cells. One cell more or less would shift what
    // follows into the wrong column.
    auto const addRow = [&](wxString const& label, int fieldId, wxString* target, int buttonId,
                            wxString const& button) {
        words->Add(
            new wxStaticText(this, wxID_STATIC, label, wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT), 0,
            wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, one);
        auto* const field = new wxTextCtrl(this, fieldId, wxEmptyString);
        // The validator keeps the pointer, so the target string must stay alive while transfers
        // can happen; both targets are members of this dialog.
        field->SetValidator(wxTextValidator(wxFILTER_NONE, target));
        words->Add(field, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, one);
        words->Add(new wxButton(this, buttonId, button), 0, wxALIGN_CENTER_VERTICAL | wxALL, one);
    };
    addRow(_("Misspelled Word:"), ID_MISSPELLED, &m_strMisspelledWord, ID_RECHECK, _("Recheck Page"));
    addRow(_("Replace With:"), ID_REPLACE_WITH, &m_strReplaceWithText, ID_CHECK_WORD, _("Check Word"));

    top->Add(new wxStaticText(this, wxID_STATIC, _("Suggestions:")), 0, wxLEFT | wxRIGHT, three);

    auto* const middle = new wxBoxSizer(wxHORIZONTAL);
    top->Add(middle, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, three);
    middle->Add(new wxListBox(this, ID_SUGGESTIONS, wxDefaultPosition, ConvertDialogToPixels(wxSize(117, -1)),
                              0, nullptr, wxLB_SINGLE),
                1, wxEXPAND | wxALL, one);
    auto* const actions = new wxBoxSizer(wxVERTICAL);
    middle->Add(actions, 0, wxALIGN_TOP);
    auto* const answers = new wxGridSizer(2, 2, 0, 0);
    actions->Add(answers, 0, wxALIGN_CENTER_HORIZONTAL);
    for (auto const& [id, label] : {std::pair<int, wxString>{ID_REPLACE, _("Replace")},
                                    {ID_IGNORE, _("Ignore")},
                                    {ID_REPLACE_ALL, _("Replace All")},
                                    {ID_IGNORE_ALL, _("Ignore All")}})
        answers->Add(new wxButton(this, id, label), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, one);
    actions->Add(new wxStaticText(this, wxID_STATIC, _("Custom Dictionary:")), 0, wxALL, three);
    auto* const dictionary = new wxBoxSizer(wxHORIZONTAL);
    actions->Add(dictionary, 0, wxALIGN_CENTER_HORIZONTAL);
    dictionary->Add(new wxButton(this, ID_ADD_WORD, _("Add Word")), 0, wxALIGN_CENTER_VERTICAL | wxALL, one);
    dictionary->Add(new wxButton(this, ID_EDIT, _("Edit...")), 0, wxALIGN_CENTER_VERTICAL | wxALL, one);

    auto* const bottom = new wxBoxSizer(wxHORIZONTAL);
    top->Add(bottom, 0, wxEXPAND | wxALL, three);
    auto* const languageLabel = new wxStaticText(this, wxID_STATIC, _("Language:"));
    auto* const language = new wxChoice(this, ID_LANGUAGE);
    bottom->Add(languageLabel, 0, wxALIGN_CENTER_VERTICAL);
    bottom->Add(language, 0, wxALIGN_CENTER_VERTICAL);
    // Hidden windows take no room in a sizer, so this spacer alone fills the row and pushes Close
    // to the right edge.
    bottom->AddStretchSpacer(1);
    bottom->Add(new wxButton(this, wxID_CLOSE, _("&Close")), 0, wxALIGN_CENTER_VERTICAL);
    // The engine checks in the one language it was loaded with.
    languageLabel->Hide();
    language->Hide();
}

// Finds the list by its ID among the child windows. Callers use the result without a null check,
// so they may run only after CreateControls has made the list.
wxListBox* SpellCheckDialog::suggestionList() const
{
    return dynamic_cast<wxListBox*>(FindWindow(ID_SUGGESTIONS));
}

void SpellCheckDialog::showSuggestions(wxString const& word)
{
    wxListBox* const list = suggestionList();
    list->Clear();
    // Without an engine the word is treated like one that has no suggestions.
    std::vector<wxString> const suggestions =
        m_pSpellCheckEngine != nullptr ? m_pSpellCheckEngine->GetSuggestions(word) : std::vector<wxString>();
    for (wxString const& suggestion : suggestions)
        list->Append(suggestion);
    list->Enable(!suggestions.empty());
}

void SpellCheckDialog::SetMisspelledWord(wxString const& word)
{
    m_strMisspelledWord = word;
    if (m_report && m_view != nullptr)
        m_view->onMisspelledWord(word);
    if (m_pSpellCheckEngine != nullptr) {
        showSuggestions(word);
        wxListBox* const list = suggestionList();
        if (list->GetCount() > 0) {
            // Selecting from code sends no list box event, so OnSuggestionsSelected does not run
            // and the first suggestion has to be copied into the replacement here.
            list->SetSelection(0);
            m_strReplaceWithText = list->GetString(0);
        }
    }
    // Comes last, because the fields take the strings as they are at this call.
    TransferDataToWindow();
}

void SpellCheckDialog::OnRecheckPageClick(wxCommandEvent& event)
{
    event.Skip();
}

// Looks up suggestions for the typed replacement, not for the misspelled word, and gives no
// answer, so the question stays open.
void SpellCheckDialog::OnCheckWordClick(wxCommandEvent&)
{
    TransferDataFromWindow();
    showSuggestions(m_strReplaceWithText);
    TransferDataToWindow();
}

void SpellCheckDialog::OnSuggestionsSelected(wxCommandEvent& event)
{
    wxListBox* const list = suggestionList();
    // An event without an index falls back to the list's own selection. With three entries, 0 to 2
    // are accepted, while -1 or 3 leaves the replacement as it was.
    int const chosen = event.GetSelection() >= 0 ? event.GetSelection() : list->GetSelection();
    if (chosen < 0 || static_cast<unsigned>(chosen) >= list->GetCount())
        return;
    m_strReplaceWithText = list->GetString(static_cast<unsigned>(chosen));
    TransferDataToWindow();
}

// Picks the entry and answers in one step. A valid pick has already set m_strReplaceWithText, so
// nothing needs to be fetched from the window.
void SpellCheckDialog::OnSuggestionsDoubleClicked(wxCommandEvent& event)
{
    OnSuggestionsSelected(event);
    answer(ACTION_REPLACE);
}

void SpellCheckDialog::OnReplaceClick(wxCommandEvent&)
{
    // The engine reads the replacement string after the answer, so text typed into the field must
    // be fetched before the modal run ends.
    TransferDataFromWindow();
    answer(ACTION_REPLACE);
}

void SpellCheckDialog::OnIgnoreClick(wxCommandEvent&)
{
    answer(ACTION_IGNORE);
}

void SpellCheckDialog::OnReplaceAllClick(wxCommandEvent&)
{
    // Fetched first here too: the engine files this text under the word it asked about and reuses
    // it without a question.
    TransferDataFromWindow();
    answer(ACTION_REPLACE_ALWAYS);
}

void SpellCheckDialog::OnIgnoreAllClick(wxCommandEvent&)
{
    answer(ACTION_IGNORE_ALWAYS);
}

// An engine result of 0 means the word was not added. That is reported, but the question ends
// either way.
void SpellCheckDialog::OnAddWordClick(wxCommandEvent&)
{
    if (m_pSpellCheckEngine != nullptr && m_pSpellCheckEngine->AddWordToDictionary(m_strMisspelledWord) == 0)
        showMessageBox(_("There was an error adding ") + "\"" + m_strMisspelledWord + "\"" +
                           _(" to the custom dictionary."),
                       _("Message"), wxOK, this);
    // No answer: the engine leaves the word as it is.
    answer(ACTION_INITIAL);
}

// Opens the personal dictionary on top of the running question. No answer is given, so the same
// word is still being asked about when that dialog closes.
void SpellCheckDialog::OnEditClick(wxCommandEvent& event)
{
    PersonalDictDialog dictionary(this, m_pSpellCheckEngine, 10013, _("Personal Dictionary"),
                                  wxDefaultPosition, wxSize(267, 185),
                                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dictionary.ShowModal();
    event.Skip();
}

void SpellCheckDialog::OnLanguageSelected(wxCommandEvent& event)
{
    event.Skip();
}

void SpellCheckDialog::close()
{
    // ACTION_CLOSE ends only the current text; this flag is what makes spell_check_descriptions
    // stop before the next activity.
    if (m_view != nullptr)
        m_view->spellCheckCancelled() = true;
    answer(ACTION_CLOSE);
}

void SpellCheckDialog::OnCloseWindow(wxCloseEvent& event)
{
    // Set directly instead of through answer(), because the skipped event leaves ending the modal
    // run to wxDialog.
    m_nLastAction = ACTION_CLOSE;
    if (m_view != nullptr)
        m_view->spellCheckCancelled() = true;
    // The toolkit's own close of a modal dialog ends the question.
    event.Skip();
}

void SpellCheckDialog::OnCloseClick(wxCommandEvent&)
{
    close();
}

wxBitmap SpellCheckDialog::GetBitmapResource(wxString const&)
{
    return wxNullBitmap;
}

wxIcon SpellCheckDialog::GetIconResource(wxString const&)
{
    return wxNullIcon;
}
