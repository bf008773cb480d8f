#pragma once

// Driving the exchange dialogs' controls as a user would: set a control, send the event it sends.

#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "controls/messageboxdialog.h"

inline wxCheckBox* checkBox(wxWindow& dialog, int id)
{
    auto* box = dynamic_cast<wxCheckBox*>(dialog.FindWindow(id));
    EXPECT_NE(box, nullptr) << id;
    return box;
}

inline wxTextCtrl* textField(wxWindow& dialog, int id)
{
    auto* field = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id));
    EXPECT_NE(field, nullptr) << id;
    return field;
}

inline void send(wxWindow* control, wxEventType type, int value = 0)
{
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(value);
    control->GetEventHandler()->ProcessEvent(event);
}

inline void setCheck(wxWindow& dialog, int id, bool value)
{
    wxCheckBox* box = checkBox(dialog, id);
    box->SetValue(value);
    send(box, wxEVT_CHECKBOX, value ? 1 : 0);
}

inline void setRadio(wxWindow& dialog, int id)
{
    auto* radio = dynamic_cast<wxRadioButton*>(dialog.FindWindow(id));
    radio->SetValue(true);
    send(radio, wxEVT_RADIOBUTTON, 1);
}

// Sets the text as typing would: the field sends its text-changed event and keeps to its width.
inline void setText(wxWindow& dialog, int id, wxString const& text)
{
    wxTextCtrl* field = textField(dialog, id);
    field->Clear();
    field->WriteText(text);
}

inline void selectChoice(wxWindow& dialog, int id, wxString const& text)
{
    auto* choice = dynamic_cast<wxChoice*>(dialog.FindWindow(id));
    ASSERT_NE(choice, nullptr) << id;
    ASSERT_TRUE(choice->SetStringSelection(text)) << text;
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetEventObject(choice);
    event.SetInt(choice->GetSelection());
    event.SetString(text);
    choice->GetEventHandler()->ProcessEvent(event);
}

inline void selectFormat(wxWindow& dialog, wxString const& description)
{
    selectChoice(dialog, 10050, description);
}

inline void toggleCalendar(wxWindow& dialog, int item, bool checked)
{
    auto* list = dynamic_cast<wxCheckListBox*>(dialog.FindWindow(10044));
    list->Check(static_cast<unsigned>(item), checked);
    send(list, wxEVT_CHECKLISTBOX, item);
}

inline void clickButton(wxWindow& dialog, int id)
{
    send(dialog.FindWindow(id), wxEVT_BUTTON);
}

// Presses OK through the dialog's handler; true when it lets the event go on to end the dialog.
template <class Dialog>
bool pressOk(Dialog& dialog)
{
    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
    event.SetEventObject(dialog.FindWindow(wxID_OK));
    event.Skip(false);
    dialog.OnOk(event);
    return event.GetSkipped();
}

// Answers a modal dialog by running `edit` on it (when given) and pressing its OK.
template <class Dialog> class PressOk : public wxExpectModalBase<Dialog> {
public:
    explicit PressOk(std::function<void(Dialog&)> edit = {}) : m_edit(std::move(edit)) {}

protected:
    int OnInvoked(Dialog* dialog) const override
    {
        if (m_edit)
            m_edit(*dialog);
        EXPECT_TRUE(pressOk(*dialog));
        return wxID_OK;
    }

private:
    std::function<void(Dialog&)> m_edit;
};

// A message box that must show this text (and caption, when given); answered with OK.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog> {
public:
    explicit ExpectMessage(wxString text, wxString caption = wxString())
        : m_text(std::move(text)), m_caption(std::move(caption))
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), m_text);
        if (!m_caption.empty()) {
            EXPECT_EQ(dialog->GetTitle(), m_caption);
        }
        return wxID_OK;
    }

private:
    wxString m_text;
    wxString m_caption;
};

// The program's own message box, which exchange notices and errors use, when it comes: its text kept, answered
// with OK. Given as Optional() where a box may or may not come.
class KeepNotice : public wxExpectModalBase<MessageBoxDialog, KeepNotice> {
public:
    explicit KeepNotice(std::vector<wxString>& texts) : m_texts(&texts) {}

protected:
    int OnInvoked(MessageBoxDialog* dialog) const override
    {
        m_texts->push_back(dialog->message());
        return wxID_OK;
    }

private:
    std::vector<wxString>* m_texts;
};

// The program's own message box, which exchange notices and errors use, showing this text; answered with OK.
class ExpectNotice : public wxExpectModalBase<MessageBoxDialog> {
public:
    explicit ExpectNotice(wxString text) : m_text(std::move(text)) {}

protected:
    int OnInvoked(MessageBoxDialog* dialog) const override
    {
        EXPECT_EQ(dialog->message(), m_text);
        return wxID_OK;
    }

private:
    wxString m_text;
};
