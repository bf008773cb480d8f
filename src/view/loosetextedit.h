#pragma once

// The docked text editor of the network diagram ("loosetext"): the body, font and colour of the loose text
// selected in the diagram, and a button that deletes it. Edits go into the layout as the user types, so the
// chart follows at once; all edits made to one text from its selection until the selection moves on become
// one "Change text" command.
//
// How to use it: whoever changes the view's selected loose text (ProjectView::setSelectedLooseText) calls
// syncFromData() afterwards (ProjectView::showLooseTextEditor(true) does so and shows the pane); that ends
// the tracking of the previous text with its command and starts tracking the new one.

#include <memory>

#include <wx/panel.h>

class LayoutData;
class LooseText;
class ProjectView;
class FontButton;
class wxBoxSizer;
class wxButton;
class wxFont;
class wxTextCtrl;

class LooseTextEdit : public wxPanel {
    wxDECLARE_DYNAMIC_CLASS(LooseTextEdit);
    wxDECLARE_EVENT_TABLE();

public:
    enum : int { ID_TEXT = 4989, ID_FONT = 4990, ID_DELETE = 4991 };

    LooseTextEdit();
    LooseTextEdit(ProjectView* view, wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size,
                  long style, wxString const& name);
    ~LooseTextEdit() override;

    // Follows the view's selected loose text: ends the tracking of the previous one (with one command when
    // it changed) and fills the boxes from the selected one.
    void syncFromData();
    // Writes the boxes into the selected loose text.
    void syncFromControls();

    void onTextUpdated(wxCommandEvent& event);
    void onFontButtonClicked(wxCommandEvent& event);
    void onDeleteClicked(wxCommandEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onClose(wxCloseEvent& event);

    // The font description: face, size in points, then " - Underlined", " - Bold", " - Italic".
    static wxString describeFont(wxFont const& font);

    // The id of the text whose edits are tracked; -1 for none.
    int m_editedIndex = -1;
    // The tracked text as it was when it was selected.
    std::shared_ptr<LooseText> m_savedText;
    wxBoxSizer* m_fontSizer = nullptr;
    wxBoxSizer* m_mainSizer = nullptr;
    wxBoxSizer* m_buttonSizer = nullptr;
    wxTextCtrl* m_txtFont = nullptr;
    // Holds the chosen font and colour.
    FontButton* m_btnFont = nullptr;
    wxTextCtrl* m_txtText = nullptr;
    wxButton* m_btnDelete = nullptr;
    ProjectView* m_view = nullptr;

private:
    // Ends the tracking: one command when the tracked text is still the layout's and changed.
    void finishTracking();
    // Whether the tracked text is still the one the layout holds under its id, in the layout shown: a
    // deleted text's id is given to the next new text, and another layout has texts of its own.
    bool trackedTextIsCurrent() const;
    void fill(wxString const& description, wxString const& body);

    std::weak_ptr<LayoutData> m_editedLayout;
    std::weak_ptr<LooseText> m_editedObject;
    // Set while the boxes are filled from the text, whose own change events must not write back.
    bool m_filling = false;
};
