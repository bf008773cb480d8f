#include "controls/valuewheel.h"

#include <wx/calctrl.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/window.h>

#include "controls/lowpanescroll.h"

namespace {

bool hasKeyboard(wxWindow const* control)
{
    for (wxWindow const* focus = wxWindow::FindFocus(); focus != nullptr; focus = focus->GetParent()) {
        if (focus == control)
            return true;
        if (focus->IsTopLevel())
            break;
    }
    return false;
}

// Whether the window scrolls its content further in the direction of the wheel's turn: a pane of the program
// that scrolls its controls, or a list or grid with its scroll bar.
bool scrollsFurther(wxWindow* window, int rotation)
{
    auto* const scrolled = dynamic_cast<wxScrollHelper*>(window);
    int unitX = 0, unitY = 0;
    if (scrolled != nullptr)
        scrolled->GetScrollPixelsPerUnit(&unitX, &unitY);
    if (unitY <= 0)
        return lowpanescroll::scrollsFurther(window, rotation);
    int x = 0, y = 0;
    scrolled->GetViewStart(&x, &y);
    return rotation > 0
               ? y > 0
               : y * unitY + window->GetClientSize().GetHeight() < window->GetVirtualSize().GetHeight();
}

// The wheel's turn given to the nearest window around the control that scrolls further that way.
void scrollAround(wxWindow* control, wxMouseEvent const& event)
{
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL)
        return;
    for (wxWindow* around = control->GetParent(); around != nullptr && !around->IsTopLevel();
         around = around->GetParent()) {
        if (scrollsFurther(around, event.GetWheelRotation()) && lowpanescroll::scrollByWheel(around, event))
            return;
    }
}

class ValueWheel : public wxEventFilter {
public:
    ValueWheel() { wxEvtHandler::AddFilter(this); }
    ~ValueWheel() override { wxEvtHandler::RemoveFilter(this); }
    ValueWheel(ValueWheel const&) = delete;
    ValueWheel& operator=(ValueWheel const&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_MOUSEWHEEL)
            return Event_Skip;
        auto* const control = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (control == nullptr || !stepsValueByWheel(control) || hasKeyboard(control))
            return Event_Skip;
        scrollAround(control, static_cast<wxMouseEvent const&>(event));
        // Taken: the toolkit's own handling, which steps the value, does not run.
        return Event_Processed;
    }
};

} // namespace

void installValueWheel()
{
    static ValueWheel rule;
}

bool stepsValueByWheel(wxWindow const* window)
{
    return dynamic_cast<wxChoice const*>(window) != nullptr ||
           dynamic_cast<wxComboBox const*>(window) != nullptr ||
           dynamic_cast<wxSpinCtrl const*>(window) != nullptr ||
           dynamic_cast<wxSpinCtrlDouble const*>(window) != nullptr ||
           dynamic_cast<wxSpinButton const*>(window) != nullptr ||
           dynamic_cast<wxSlider const*>(window) != nullptr ||
           dynamic_cast<wxCalendarCtrlBase const*>(window) != nullptr;
}
