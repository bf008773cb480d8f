#pragma once

// Answers the modal dialogs the code under test opens, in order, with the steps of a script instead of
// showing them: each step gets the dialog (its controls are there to press) and returns the dialog's result.

#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

class ModalAnswers : public wxModalDialogHook {
public:
    using Step = std::function<int(wxDialog*)>;

    explicit ModalAnswers(std::vector<Step> steps) : m_steps(std::move(steps)) { Register(); }
    ~ModalAnswers() override { Unregister(); }
    ModalAnswers(ModalAnswers const&) = delete;
    ModalAnswers& operator=(ModalAnswers const&) = delete;

    std::size_t answered() const { return m_next; }
    bool allAnswered() const { return m_next == m_steps.size(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (m_next >= m_steps.size()) {
            ADD_FAILURE() << "an unexpected modal dialog: " << dialog->GetTitle().utf8_string();
            return wxID_CANCEL;
        }
        return m_steps[m_next++](dialog);
    }
    void Exit(wxDialog*) override {}

private:
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
};

// Presses a control of a dialog through its event, as a click does.
inline void press_in(wxDialog* dialog, int id)
{
    wxWindow* const control = dialog->FindWindow(id);
    ASSERT_NE(control, nullptr) << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}
