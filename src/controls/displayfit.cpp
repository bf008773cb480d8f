#include "controls/displayfit.h"

#include <algorithm>

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include "controls/messageboxdialog.h"

namespace {

// A dialog narrower than its title has the title shortened by the window manager ("Schedul… Options").
void widenToTitle(wxDialog* dialog)
{
    int const needed =
        std::min(MessageBoxDialog::titleBarWidth(dialog, dialog->GetTitle()), workAreaOf(dialog).GetWidth());
    if (dialog->GetSize().GetWidth() >= needed)
        return;
    wxSize minimum = dialog->GetMinSize();
    if (minimum.GetWidth() != wxDefaultCoord && minimum.GetWidth() < needed) {
        minimum.SetWidth(needed);
        dialog->SetMinSize(minimum);
    }
    dialog->SetSize(wxSize(needed, dialog->GetSize().GetHeight()));
}

// The dialog, its content now scrolled, no larger than its room: the scrolled area gives up what is missing.
void shrinkToRoom(wxDialog* dialog)
{
    wxSize const room = roomOf(dialog);
    wxSize minimum = dialog->GetMinSize();
    if (minimum.GetWidth() > room.GetWidth())
        minimum.SetWidth(room.GetWidth());
    if (minimum.GetHeight() > room.GetHeight())
        minimum.SetHeight(room.GetHeight());
    dialog->SetMinSize(minimum);
    wxSize size = dialog->GetSize();
    size.DecTo(room);
    dialog->SetSize(size);
}

class DisplayFittingAdapter : public wxStandardDialogLayoutAdapter {
public:
    bool CanDoLayoutAdaptation(wxDialog* dialog) override { return dialog->GetSizer() != nullptr; }

    // Whether the dialog, as its sizer wants it, is too tall (wxVERTICAL) or too wide (wxHORIZONTAL) for the
    // room it has on its display.
    int MustScroll(wxDialog* dialog, wxSize& windowSize, wxSize& displaySize) override
    {
        windowSize = dialog->GetSize();
        windowSize.IncTo(dialog->GetSizer()->GetMinSize());
        displaySize = roomOf(dialog);
        int flags = 0;
        if (windowSize.GetHeight() > displaySize.GetHeight())
            flags |= wxVERTICAL;
        if (windowSize.GetWidth() > displaySize.GetWidth())
            flags |= wxHORIZONTAL;
        return flags;
    }

    bool DoLayoutAdaptation(wxDialog* dialog) override
    {
        // The room is measured on the display the dialog is on: it must be on one first.
        keepOnDisplay(dialog, dialog->GetParent());
        widenToTitle(dialog);
        wxSize windowSize, displaySize;
        // Only a dialog larger than its room gets its content in a scrolled area, its buttons below it: the
        // others keep their windows where their code put them.
        if (MustScroll(dialog, windowSize, displaySize) != 0) {
            wxStandardDialogLayoutAdapter::DoLayoutAdaptation(dialog);
            shrinkToRoom(dialog);
        }
        keepOnDisplay(dialog, dialog->GetParent());
        return true;
    }
};

} // namespace

void installDialogFitting()
{
    delete wxDialog::SetLayoutAdapter(new DisplayFittingAdapter);
    wxDialog::EnableLayoutAdaptation(true);
}

wxRect workAreaOf(wxWindow const* window, wxWindow const* over)
{
    int index = over != nullptr ? wxDisplay::GetFromWindow(over) : wxNOT_FOUND;
    if (index == wxNOT_FOUND)
        index = wxDisplay::GetFromWindow(window);
    if (index == wxNOT_FOUND && window->GetParent() != nullptr)
        index = wxDisplay::GetFromWindow(window->GetParent());
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

int titleBarAllowance(wxWindow const* window)
{
    return 2 * window->GetCharHeight();
}

wxSize roomOf(wxWindow const* window, wxWindow const* over)
{
    wxRect const area = workAreaOf(window, over);
    return wxSize(area.width, std::max(area.height - titleBarAllowance(window), area.height / 2));
}

void keepOnDisplay(wxTopLevelWindow* window, wxWindow const* over)
{
    wxRect const area = workAreaOf(window, over);
    wxRect rect = window->GetRect();
    wxSize size = rect.GetSize();
    size.DecTo(roomOf(window, over));
    rect.SetSize(size);
    if (!area.Contains(rect)) {
        bool const overShown = over != nullptr && area.Contains(over->GetScreenRect());
        rect = rect.CentreIn(overShown ? over->GetScreenRect() : area);
        rect.x = std::max(area.x, std::min(rect.x, area.GetRight() - rect.width + 1));
        rect.y = std::max(area.y, std::min(rect.y, area.GetBottom() - rect.height + 1));
    }
    if (rect != window->GetRect())
        window->SetSize(rect);
}

void openOnDisplay(wxTopLevelWindow* window, wxSize const& wanted)
{
    wxRect const area = workAreaOf(window);
    wxSize size = wanted;
    size.DecTo(roomOf(window));
    window->SetSize(wxRect(size).CentreIn(area));
}
