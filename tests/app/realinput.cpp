/*
 * Drives a running wx program on GTK and X11 by putting mouse and keyboard events into the display
 * server and then letting the event loop deal with them. The mouse functions turn a window, grid
 * row or tab into a screen pixel, move the pointer there and act, with handled() between the steps
 * so that each one meets a settled interface. The pointer and the keyboard focus belong to the
 * display and are shared by all of these functions. The key functions name no window, so the right
 * widget must hold the focus before they are called.
 */
#include "realinput.h"

#include <chrono>
#include <cstdlib>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/propgrid/propgrid.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <gtk/gtk.h>

// Last: the X library's headers define words such as None and Status as macros.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#undef None
#undef Status
#undef Bool
#undef Success
#undef Always
#undef True
#undef False

namespace realinput {

void settle(int turns)
{
    for (int turn = 0; turn < turns; ++turn) {
        // With true, a yield made inside another yield returns quietly instead of raising an
        // assertion.
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

// Alternates between dispatching events and checking for quiet, and returns once 20 ms pass with
// nothing pending. After 3 seconds it returns anyway and reports nothing, so a window that keeps
// producing events cannot hang the caller.
void handled()
{
    // Every event the display server made before its answer comes ahead of the answer.
    XSync(gdk_x11_get_default_xdisplay(), 0);
    // Quiet for a frame's time: what the events started (a layout, a call after the event) is done too.
    auto const frame = std::chrono::milliseconds(20);
    auto const latest = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    auto quietSince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < latest) {
        // Sampled before the yield, because the yield empties the queues and would hide that there
        // had been work.
        bool const busy = gdk_events_pending() || wxTheApp->HasPendingEvents();
        wxTheApp->Yield(true);
        auto const now = std::chrono::steady_clock::now();
        if (busy)
            quietSince = now;
        else if (now - quietSince >= frame)
            return;
        else
            wxMilliSleep(1);
    }
}

bool settleUntil(std::function<bool()> const& done, int turnsAtMost)
{
    for (int turn = 0; turn < turnsAtMost; ++turn) {
        if (done())
            return true;
        settle(1);
    }
    // One last look after the final turn; with turnsAtMost 0 it is the sole check.
    return done();
}

void focusTopLevel(wxWindow* window)
{
    auto* const top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
    if (top == nullptr)
        return;
    if (!top->IsShown())
        top->Show();
    top->Raise();
    // The window has to be on the screen by now: X refuses the focus to a window that is not
    // viewable.
    handled();
    if (GdkWindow* const gdk = gtk_widget_get_window(top->GetHandle()))
        gdk_window_focus(gdk, GDK_CURRENT_TIME);
    handled();
}

void click(wxWindow* window, bool doubleClick)
{
    wxUIActionSimulator mouse;
    wxRect const area = window->GetScreenRect();
    wxPoint const at = area.GetPosition() + wxPoint(area.width / 2, area.height / 2);
    if (doubleClick) {
        doubleClickAt(at);
        return;
    }
    mouse.MouseMove(at);
    handled();
    mouse.MouseClick();
    handled();
}

void wheel(wxPoint const& at, int notches)
{
    wxUIActionSimulator mouse;
    mouse.MouseMove(at);
    handled();
    Display* const display = gdk_x11_get_default_xdisplay();
    // The display server's buttons 4 and 5 are the wheel's notches up and down.
    unsigned const button = notches < 0 ? 4 : 5;
    // Each notch is a press and a release, handled before the next one. For -3 the loop sends
    // button 4 three times; for 0 the pointer just moves.
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        XTestFakeButtonEvent(display, button, 1, 0);
        XTestFakeButtonEvent(display, button, 0, 0);
        XFlush(display);
        handled();
    }
    handled();
}

bool clickGridValue(wxPropertyGrid* grid, wxString const& label)
{
    wxPGProperty* const row = grid->GetPropertyByLabel(label);
    if (row == nullptr)
        return false;
    wxRect const rect = grid->GetPropertyRect(row, row);
    int const splitter = grid->GetSplitterPosition();
    // The row's rectangle is in unscrolled coordinates, so it is shifted by the scroll position
    // first. The value column starts at the splitter: with width 400 and splitter 150, the click
    // lands at 150 + 125 = 275.
    wxPoint const inside = grid->CalcScrolledPosition(rect.GetPosition()) +
                           wxSize(splitter + (rect.width - splitter) / 2, rect.height / 2);
    wxUIActionSimulator mouse;
    mouse.MouseMove(grid->GetPanel()->ClientToScreen(inside));
    handled();
    mouse.MouseClick();
    handled();
    return true;
}

bool clickTab(wxWindow* window)
{
    // The tabs are the pages of the toolkit's notebook, each labelled by a widget of the notebook's own.
    for (wxWindow* page = window; page != nullptr && page->GetParent() != nullptr; page = page->GetParent()) {
        // Climbs from the window until a widget's GTK parent is a notebook; that widget is the
        // page whose label is wanted.
        GtkWidget* const parent = gtk_widget_get_parent(page->GetHandle());
        if (parent == nullptr || !GTK_IS_NOTEBOOK(parent))
            continue;
        GtkWidget* const label = gtk_notebook_get_tab_label(GTK_NOTEBOOK(parent), page->GetHandle());
        GdkWindow* const drawn = label != nullptr ? gtk_widget_get_window(label) : nullptr;
        if (drawn == nullptr || !gtk_widget_get_mapped(label))
            return false;
        GtkAllocation area;
        gtk_widget_get_allocation(label, &area);
        int x = 0;
        int y = 0;
        // The allocation is relative to the GDK window the label is drawn in, so that window's
        // screen origin is added. Origin 100, allocation x 30 and width 60 give 160.
        gdk_window_get_origin(drawn, &x, &y);
        clickAt(wxPoint(x + area.x + area.width / 2, y + area.y + area.height / 2));
        return true;
    }
    return false;
}

// Walks up from the focused widget, so focus in a nested child counts too; without any focus the
// answer is false.
bool keyboardIn(wxWindow const* window)
{
    for (wxWindow const* w = wxWindow::FindFocus(); w != nullptr; w = w->GetParent()) {
        if (w == window)
            return true;
    }
    return false;
}

bool focus(wxWindow* window)
{
    window->SetFocus();
    return settleUntil([window] { return keyboardIn(window); }, 100);
}

void type(wxString const& text)
{
    wxUIActionSimulator keyboard;
    for (wxUniChar const c : text) {
        int const key = static_cast<int>(c.GetValue());
        // A capital is the letter's key with Shift, as on a keyboard.
        keyboard.Char(key, key >= 'A' && key <= 'Z' ? wxMOD_SHIFT : wxMOD_NONE);
        handled();
    }
}

void press(int key, int modifiers)
{
    wxUIActionSimulator keyboard;
    keyboard.Char(key, modifiers);
    handled();
}

void escapeTheNextDialog(std::function<void(std::string const&)> wrong)
{
    // The call is queued and runs from an event loop, normally the dialog's own modal loop. The
    // callback is captured by copy because it is used after this function has returned.
    wxTheApp->CallAfter([wrong] {
        for (int turn = 0; turn < 300; ++turn) {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* const dialog = dynamic_cast<wxDialog*>(window);
                if (dialog == nullptr || !dialog->IsModal() || !dialog->IsShownOnScreen())
                    continue;
                focusTopLevel(dialog);
                press(WXK_ESCAPE);
                if (dialog->IsModal()) {
                    wrong("Escape did not close \"" + dialog->GetTitle().utf8_string() + "\"");
                    // Ends the dialog in any case, so that the caller's ShowModal returns and the
                    // test can go on to report the failure.
                    dialog->EndModal(wxID_CANCEL);
                }
                return;
            }
            settle(1);
        }
        wrong("no dialog came");
    });
}

void clickAt(wxPoint const& at)
{
    wxUIActionSimulator mouse;
    mouse.MouseMove(at);
    handled();
    mouse.MouseClick();
    handled();
}

void doubleClickAt(wxPoint const& at)
{
    wxUIActionSimulator mouse;
    mouse.MouseMove(at);
    handled();
    // Stands in if the setting leaves the variable untouched; 400 gives a pause of 800 ms.
    gint milliseconds = 400;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &milliseconds, nullptr);
    wxMilliSleep(static_cast<unsigned long>(2 * milliseconds));
    mouse.MouseDblClick();
    handled();
}

void drag(wxPoint const& from, wxPoint const& to)
{
    wxUIActionSimulator mouse;
    mouse.MouseMove(from);
    handled();
    mouse.MouseDown();
    handled();
    // The halfway stop gives the widget motion with the button down before the pointer reaches the
    // target. From (10, 20) to (50, 80) it is (30, 50).
    mouse.MouseMove(wxPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
    handled();
    mouse.MouseMove(to);
    handled();
    mouse.MouseUp();
    handled();
}

} // namespace realinput
