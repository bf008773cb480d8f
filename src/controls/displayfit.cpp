#include "controls/displayfit.h"

#include <algorithm>

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/sizer.h>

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

class DisplayFittingAdapter : public wxStandardDialogLayoutAdapter {
public:
    bool CanDoLayoutAdaptation(wxDialog* dialog) override { return dialog->GetSizer() != nullptr; }

    bool DoLayoutAdaptation(wxDialog* dialog) override
    {
        // The toolkit measures against the display the dialog is on: it must be on one first.
        keepDialogOnDisplay(dialog);
        widenToTitle(dialog);
        wxSize windowSize, displaySize;
        // Scrolling is set up once; the title and the place are looked at every time the dialog shows.
        if (MustScroll(dialog, windowSize, displaySize) != 0)
            wxStandardDialogLayoutAdapter::DoLayoutAdaptation(dialog);
        keepDialogOnDisplay(dialog);
        return true;
    }
};

} // namespace

void installDialogFitting()
{
    delete wxDialog::SetLayoutAdapter(new DisplayFittingAdapter);
    wxDialog::EnableLayoutAdaptation(true);
}

wxRect workAreaOf(wxWindow const* window)
{
    int index = wxDisplay::GetFromWindow(window);
    if (index == wxNOT_FOUND && window->GetParent() != nullptr)
        index = wxDisplay::GetFromWindow(window->GetParent());
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

void keepDialogOnDisplay(wxDialog* dialog)
{
    wxRect const area = workAreaOf(dialog);
    wxRect rect = dialog->GetRect();
    rect.width = std::min(rect.width, area.width);
    rect.height = std::min(rect.height, area.height);
    if (!area.Contains(rect)) {
        wxWindow const* const parent = dialog->GetParent();
        bool const overParent = parent != nullptr && area.Contains(parent->GetScreenRect().GetTopLeft());
        rect = rect.CentreIn(overParent ? parent->GetScreenRect() : area);
        rect.x = std::max(area.x, std::min(rect.x, area.GetRight() - rect.width + 1));
        rect.y = std::max(area.y, std::min(rect.y, area.GetBottom() - rect.height + 1));
    }
    if (rect != dialog->GetRect())
        dialog->SetSize(rect);
}
