#include "controls/displayfit.h"

#include <algorithm>
#include <memory>

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/time.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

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

namespace {

// The place of a window at `rect` no larger than its room and wholly on its display's work area: a window not on
// it is centred on `over` (when that is on the display) or on the area, and pushed back into the area.
wxRect keptOnDisplay(wxTopLevelWindow const* window, wxRect rect, wxWindow const* over)
{
    wxRect const area = workAreaOf(window, over);
    wxSize size = rect.GetSize();
    size.DecTo(roomOf(window, over));
    rect.SetSize(size);
    if (!area.Contains(rect)) {
        bool const overShown = over != nullptr && area.Contains(over->GetScreenRect());
        rect = rect.CentreIn(overShown ? over->GetScreenRect() : area);
        rect.x = std::max(area.x, std::min(rect.x, area.GetRight() - rect.width + 1));
        rect.y = std::max(area.y, std::min(rect.y, area.GetBottom() - rect.height + 1));
    }
    return rect;
}

// Puts the window at `rect` in one step, so that it reports one move at most; a window keeping its size is only
// moved, and keeps the size it asked for even while a window manager reports another for a moment.
void placeAt(wxTopLevelWindow* window, wxRect const& rect)
{
    wxRect const now = window->GetRect();
    if (rect == now)
        return;
    if (rect.GetSize() == now.GetSize())
        window->Move(rect.GetPosition());
    else
        window->SetSize(rect);
}

} // namespace

void keepOnDisplay(wxTopLevelWindow* window, wxWindow const* over)
{
    placeAt(window, keptOnDisplay(window, window->GetRect(), over));
}

void centreOnOwner(wxTopLevelWindow* window, wxWindow* over)
{
    wxWindow* const owner = over != nullptr ? wxGetTopLevelParent(over) : nullptr;
    wxRect rect = window->GetRect();
    wxSize size = rect.GetSize();
    size.DecTo(roomOf(window, owner));
    rect.SetSize(size);
    if (owner != nullptr && owner != window && owner->IsShown())
        rect = rect.CentreIn(owner->GetScreenRect());
    // A window wider or taller than its owner's place allows on the display stays on the display, as near its
    // owner's middle as the display lets it be.
    placeAt(window, keptOnDisplay(window, rect, owner));
}

namespace {

// While a window opened from another is new on the screen, it keeps to its owner's middle: a window manager
// places and sizes a window shown just before (the main window at the start) in its own time, perhaps only
// after the new window was centred on where the owner stood then.
class FollowOwner : public wxEvtHandler {
public:
    FollowOwner(wxTopLevelWindow* window, wxWindow* owner) : m_window(window), m_owner(owner)
    {
        owner->Bind(wxEVT_MOVE, &FollowOwner::onOwnerMoved, this);
        owner->Bind(wxEVT_SIZE, &FollowOwner::onOwnerSized, this);
    }
    ~FollowOwner() override
    {
        if (!m_owner)
            return;
        m_owner->Unbind(wxEVT_MOVE, &FollowOwner::onOwnerMoved, this);
        m_owner->Unbind(wxEVT_SIZE, &FollowOwner::onOwnerSized, this);
    }
    FollowOwner(FollowOwner const&) = delete;
    FollowOwner& operator=(FollowOwner const&) = delete;

    // The window was shown: for a moment it follows.
    void opened() { m_until = wxGetLocalTimeMillis() + 1000; }

private:
    void onOwnerMoved(wxMoveEvent& event)
    {
        event.Skip();
        follow();
    }
    void onOwnerSized(wxSizeEvent& event)
    {
        event.Skip();
        follow();
    }
    void follow()
    {
        wxTopLevelWindow* const window = m_window;
        if (window == nullptr || !window->IsShown() || wxGetLocalTimeMillis() > m_until)
            return;
        window->CallAfter([window] { centreOnOwner(window, window->GetParent()); });
    }

    wxWeakRef<wxTopLevelWindow> m_window;
    wxWeakRef<wxWindow> m_owner;
    wxLongLong m_until = 0;
};

} // namespace

void openCentredWithKeyboard(wxTopLevelWindow* window, wxWindow* keyboard)
{
    wxWeakRef<wxWindow> const taking(keyboard);
    wxWindow* const owner = window->GetParent() != nullptr ? wxGetTopLevelParent(window->GetParent()) : nullptr;
    // Gone with the window's handlers, when the window goes.
    std::shared_ptr<FollowOwner> const follower =
        owner != nullptr ? std::make_shared<FollowOwner>(window, owner) : nullptr;
    // A window manager places a window it maps by its own policy, after the window asked for its place: the
    // first moves after a show take the window back to its owner's middle. Some window managers (openbox) also
    // report the window for a moment at the size of its content before it has its own size again: the window is
    // centred again when its size comes back, in the first moments after the show.
    auto const placings = std::make_shared<int>(0);
    auto const sizings = std::make_shared<int>(0);
    auto const shownAt = std::make_shared<wxLongLong>(0);
    window->Bind(wxEVT_SHOW, [window, taking, placings, sizings, shownAt, follower](wxShowEvent& event) {
        event.Skip();
        *placings = event.IsShown() ? 3 : 0;
        *sizings = event.IsShown() ? 3 : 0;
        *shownAt = wxGetLocalTimeMillis();
        if (!event.IsShown())
            return;
        if (follower)
            follower->opened();
        window->CallAfter([window, taking] {
            centreOnOwner(window, window->GetParent());
            window->Raise();
            if (taking)
                taking->SetFocus();
        });
    });
    window->Bind(wxEVT_MOVE, [window, placings](wxMoveEvent& event) {
        event.Skip();
        if (*placings <= 0 || !window->IsShown())
            return;
        --*placings;
        window->CallAfter([window] { centreOnOwner(window, window->GetParent()); });
    });
    window->Bind(wxEVT_SIZE, [window, sizings, shownAt](wxSizeEvent& event) {
        event.Skip();
        if (*sizings <= 0 || !window->IsShown() || wxGetLocalTimeMillis() > *shownAt + 2000)
            return;
        --*sizings;
        window->CallAfter([window] { centreOnOwner(window, window->GetParent()); });
    });
}

void openWithKeyboard(wxTopLevelWindow* window, wxWindow* keyboard)
{
    wxWeakRef<wxWindow> const taking(keyboard);
    // Raised once the window is mapped: the request before it has no window to give the keyboard to.
    window->Bind(wxEVT_SHOW, [window, taking](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown())
            return;
        window->CallAfter([window, taking] {
            window->Raise();
            if (taking)
                taking->SetFocus();
        });
    });
}

void openOnDisplay(wxTopLevelWindow* window, wxSize const& wanted)
{
    wxRect const area = workAreaOf(window);
    wxSize size = wanted;
    size.DecTo(roomOf(window));
    window->SetSize(wxRect(size).CentreIn(area));
}

void shrinkOnSmallDisplays(wxDialog* dialog, wxWindow* control, wxSize const& least)
{
    wxSizer* const sizer = dialog->GetSizer();
    if (sizer == nullptr)
        return;
    // Only what the control has beyond the least gives way: a measure left to the control's own stays so.
    wxSize const now = control->GetEffectiveMinSize();
    wxSize minimum = control->GetMinSize();
    if (least.GetWidth() > 0 && least.GetWidth() < now.GetWidth())
        minimum.SetWidth(least.GetWidth());
    if (least.GetHeight() > 0 && least.GetHeight() < now.GetHeight())
        minimum.SetHeight(least.GetHeight());
    if (minimum == control->GetMinSize())
        return;
    wxSize const wanted = dialog->GetSize();
    control->SetMinSize(minimum);
    sizer->SetSizeHints(dialog);
    wxSize size = wanted;
    size.DecTo(roomOf(dialog));
    size.IncTo(dialog->GetMinSize());
    dialog->SetSize(size);
    dialog->Centre(wxBOTH);
}
