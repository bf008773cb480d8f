/*
 * Lets the user edit the word list of a spelling engine in a small dialog. The constructor stores
 * the engine pointer, builds the controls and then fills the list from the engine. The add, remove
 * and clear handlers each change the engine's dictionary and then refill the list through
 * updateWordList, so what is shown comes from the engine and not from a copy kept here. The text
 * field and the list are looked up by window ID whenever they are needed, and a handler that finds
 * no engine or no control returns without doing anything.
 */
#include "editing/personaldictdialog.h"

#include <wx/button.h>
#include <wx/icon.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/dialogcreation.h"
#include "document/messagebox.h"
#include "editing/spellcheckkit.h"

namespace {

// Takes its argument by value, so trimming leaves the caller's string alone. Only the right end is
// cut: "  plan  " becomes "  plan".
wxString withoutTrailingBlanks(wxString text)
{
    return text.Trim(true);
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(PersonalDictDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(PersonalDictDialog, wxDialog)
    EVT_BUTTON(PersonalDictDialog::ID_ADD_WORD, PersonalDictDialog::OnAddWordClick)
    EVT_BUTTON(PersonalDictDialog::ID_REMOVE, PersonalDictDialog::OnRemoveClick)
    EVT_BUTTON(PersonalDictDialog::ID_CLEAR, PersonalDictDialog::OnClearClick)
    EVT_BUTTON(wxID_CLOSE, PersonalDictDialog::OnCloseClick)
wxEND_EVENT_TABLE()
    // clang-format on

    PersonalDictDialog::PersonalDictDialog(wxWindow* parent, wxSpellCheckEngineInterface* engine, int id,
                                           wxString const& caption, wxPoint const& pos, wxSize const& size,
                                           long style)
    : m_engine(engine)
{
    // The controls must exist before the list is filled: updateWordList finds the list box by its
    // ID and gives up when there is none.
    Create(parent, id, caption, pos, size, style);
    updateWordList();
}

bool PersonalDictDialog::Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos,
                                wxSize const& size, long style)
{
    return createDialog(this, parent, id, caption, pos, size, style, true, [this] { CreateControls(); });
}

// No pointer to a control is kept. The field and the list box are found again through ID_NEW_WORD
// and ID_WORD_LIST, so those two IDs must stay on a wxTextCtrl and a wxListBox.
void PersonalDictDialog::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* const newWordRow = new wxBoxSizer(wxHORIZONTAL);
    top->Add(newWordRow, 0, wxEXPAND | wxALL, ConvertDialogToPixels(wxSize(3, 0)).x);
    newWordRow->Add(new wxStaticText(this, wxID_STATIC, _("New Word:")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                    ConvertDialogToPixels(wxSize(1, 0)).x);
    newWordRow->Add(new wxTextCtrl(this, ID_NEW_WORD, wxEmptyString, wxDefaultPosition,
                                   ConvertDialogToPixels(wxSize(80, -1))),
                    1, wxALIGN_CENTER_VERTICAL | wxALL, ConvertDialogToPixels(wxSize(1, 0)).x);
    newWordRow->Add(new wxButton(this, ID_ADD_WORD, _("Add Word")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                    ConvertDialogToPixels(wxSize(1, 0)).x);

    top->Add(new wxStaticText(this, wxID_STATIC, _("Words in the personal dictionary:")), 0, wxLEFT | wxRIGHT,
             ConvertDialogToPixels(wxSize(3, 0)).x);

    auto* const listRow = new wxBoxSizer(wxHORIZONTAL);
    // Proportion 1 gives this row the spare height when the dialog grows; the other rows keep
    // theirs.
    top->Add(listRow, 1, wxEXPAND | wxALL, ConvertDialogToPixels(wxSize(3, 0)).x);
    listRow->Add(new wxListBox(this, ID_WORD_LIST, wxDefaultPosition, ConvertDialogToPixels(wxSize(-1, 62)),
                               0, nullptr, wxLB_SINGLE),
                 1, wxEXPAND | wxALL, ConvertDialogToPixels(wxSize(1, 0)).x);
    auto* const listButtons = new wxBoxSizer(wxVERTICAL);
    listRow->Add(listButtons, 0, wxALIGN_TOP);
    listButtons->Add(new wxButton(this, ID_REMOVE, _("Remove")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL,
                     ConvertDialogToPixels(wxSize(1, 0)).x);
    listButtons->Add(new wxButton(this, ID_CLEAR, _("Clear")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL,
                     ConvertDialogToPixels(wxSize(1, 0)).x);

    top->Add(new wxButton(this, wxID_CLOSE, _("&Close")), 0, wxALIGN_RIGHT | wxALL,
             ConvertDialogToPixels(wxSize(3, 0)).x);
}

wxTextCtrl* PersonalDictDialog::newWordField() const
{
    // Null when the controls have not been created or the ID belongs to another kind of window, so
    // callers test the result.
    return dynamic_cast<wxTextCtrl*>(FindWindow(ID_NEW_WORD));
}

wxListBox* PersonalDictDialog::wordList() const
{
    return dynamic_cast<wxListBox*>(FindWindow(ID_WORD_LIST));
}

bool PersonalDictDialog::updateWordList()
{
    wxListBox* const list = wordList();
    // Tested before Clear, so a failed refresh leaves the shown words as they were.
    if (m_engine == nullptr || list == nullptr)
        return false;
    list->Clear();
    for (wxString const& word : m_engine->GetWordListAsArray())
        list->Append(word);
    return true;
}

void PersonalDictDialog::OnAddWordClick(wxCommandEvent& event)
{
    event.Skip();
    wxTextCtrl* const field = newWordField();
    if (m_engine == nullptr || field == nullptr)
        return;
    // Input of nothing but blanks becomes empty here and is passed over without a message.
    wxString const word = withoutTrailingBlanks(field->GetValue());
    if (!word.empty()) {
        // A line break or control code would split or corrupt the dictionary file, one word to a line.
        if (!is_dictionary_word(word)) {
            showMessageBox(
                _("A word of the personal dictionary cannot hold line breaks or control characters."),
                _("Message"), wxOK | wxCENTRE, this);
        } else if (m_engine->AddWordToDictionary(word) == 0) {
            // A result of 0 is taken as the engine's refusal. The field is not emptied, so the
            // user can correct the word and try again.
            showMessageBox(_("There was an error adding") + " \"" + word + "\" " +
                               _("to the custom dictionary."),
                           _("Message"), wxOK | wxCENTRE, this);
        }
    }
    updateWordList();
}

void PersonalDictDialog::removeWord(wxString const& word)
{
    // A refusal is reported but not returned, so clearing goes on with the next word and shows one
    // message for each word refused.
    if (!m_engine->RemoveWordFromDictionary(word))
        showMessageBox(_("There was an error removing") + " \"" + word + "\" " +
                           _("from the custom dictionary."),
                       _("Message"), wxOK | wxCENTRE, this);
}

void PersonalDictDialog::OnRemoveClick(wxCommandEvent& event)
{
    event.Skip();
    wxListBox* const list = wordList();
    if (m_engine == nullptr || list == nullptr)
        return;
    // With no row selected the string is empty, and only the refresh below takes place.
    wxString const word = withoutTrailingBlanks(list->GetStringSelection());
    if (!word.empty())
        removeWord(word);
    updateWordList();
}

void PersonalDictDialog::OnClearClick(wxCommandEvent& event)
{
    event.Skip();
    wxListBox* const list = wordList();
    if (m_engine == nullptr || list == nullptr)
        return;
    if (list->GetCount() == 0)
        return;
    wxString const question = wxString::Format(_("Remove all %u words from the personal dictionary?"),
                                               static_cast<unsigned>(list->GetCount()));
    // Anything but an explicit Yes keeps the words, and No is the preselected button.
    if (showMessageBox(question, _("Personal Dictionary"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this) !=
        wxYES)
        return;
    // The words are gathered before the first removal, so the loop works on a fixed set while
    // message boxes may open. The list is refilled once, at the end.
    std::vector<wxString> words;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        words.push_back(withoutTrailingBlanks(list->GetString(i)));
    for (wxString const& word : words) {
        if (!word.empty())
            removeWord(word);
    }
    updateWordList();
}

void PersonalDictDialog::OnCloseClick(wxCommandEvent&)
{
    // EndModal may only be called while the dialog runs modally.
    if (IsModal())
        EndModal(wxID_CLOSE);
    else
        SetReturnCode(wxID_CLOSE);
}

wxBitmap PersonalDictDialog::GetBitmapResource(wxString const&)
{
    return wxNullBitmap;
}

wxIcon PersonalDictDialog::GetIconResource(wxString const&)
{
    return wxNullIcon;
}
