// Every dialog of the program on a display 800 pixels high and on one of 800x600 (see the CTest commands),
// opened as the user opens it from the menus, the panes, the context menus and other dialogs: all of it lies
// on the display, it is as wide as its title needs, no label, button, box or list header shows less than its
// text, every control lies whole within what the dialog shows (or the wheel brings it there), a text typed to
// the length a field takes shows whole, and Escape closes it.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/propgrid/propgrid.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "../support/choosefile.h"
#include "../support/fakeclipboard.h"
#include "../view/chartfixture.h"
#include "app/dashboard.h"
#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "controls/fieldlistctrl.h"
#include "controls/fontbutton.h"
#include "controls/messageboxdialog.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/editactivity.h"
#include "editing/edituserdefinedfields.h"
#include "editing/predsuccpanel.h"
#include "importjourney.h"
#include "journeysupport.h"
#include "labelfit.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/explanation.h"
#include "model/storepoint.h"
#include "realinput.h"
#include "reports/pagelayout.h"
#include "resources/assignresources.h"
#include "view/customchildframe.h"
#include "view/panes.h"
#include "view/projectview.h"
#include "view/viewclipboard.h"

namespace {

// The width a button of that label has when the toolkit gives it the room a button takes.
int plainButtonWidth(wxWindow* parent, wxString const& label)
{
    auto* const plain = new wxButton(parent, wxID_ANY, label);
    int const width = plain->GetBestSize().GetWidth();
    plain->Destroy();
    return width;
}

// The work area of the display the dialog is on.
wxRect workArea(wxDialog const* dialog)
{
    int const index = wxDisplay::GetFromWindow(dialog);
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

// Labels, buttons, boxes and list columns narrower (or lower) than what they show.
void findCut(wxWindow* window, wxWindow* top, std::vector<std::string>& found)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || !shownIn(child, top))
            continue;
        bool const labelled = wxDynamicCast(child, wxStaticText) || wxDynamicCast(child, wxButton) ||
                              wxDynamicCast(child, wxCheckBox) || wxDynamicCast(child, wxRadioButton) ||
                              wxDynamicCast(child, wxStaticBox);
        // A text that wraps itself at the width it is given, or shortens itself with an ellipsis, is whole.
        bool const fitsItself = wxDynamicCast(child, wxStaticText) != nullptr &&
                                (child->GetWindowStyle() & (wxST_ELLIPSIZE_MASK | wxST_NO_AUTORESIZE)) != 0;
        if (labelled && !fitsItself && !child->GetLabel().empty()) {
            wxSize const has = child->GetSize();
            wxSize const needs = child->GetBestSize();
            if (has.GetWidth() < needs.GetWidth())
                found.push_back(describe(child, child->GetLabel(), has.GetWidth(), needs.GetWidth()));
            else if (has.GetHeight() < needs.GetHeight())
                found.push_back(
                    describe(child, child->GetLabel() + " (height)", has.GetHeight(), needs.GetHeight()));
            // The window it sits in cuts it where it reaches beyond it (a scrolled area shows the rest).
            wxRect const room(window->GetClientSize());
            if (dynamic_cast<wxScrollHelper*>(window) == nullptr && !room.Contains(child->GetRect()))
                found.push_back(describe(child, child->GetLabel() + " (beyond its window)",
                                         room.GetRight() - child->GetRect().GetLeft() + 1, has.GetWidth()));
        }
        // A choice shows its longest item whole.
        if (auto* const choice = wxDynamicCast(child, wxChoice);
            choice != nullptr && choice->GetCount() > 0) {
            wxSize const has = choice->GetSize();
            wxSize const needs = choice->GetBestSize();
            if (has.GetWidth() < needs.GetWidth())
                found.push_back(
                    describe(choice, choice->GetStringSelection(), has.GetWidth(), needs.GetWidth()));
        }
        // The font button opens a dialog as the other buttons do and looks like them.
        if (auto* const font = dynamic_cast<FontButton*>(child); font != nullptr) {
            int const plain = plainButtonWidth(font->GetParent(), font->GetLabel());
            if (font->GetSize().GetWidth() < plain)
                found.push_back(
                    describe(font, font->GetLabel() + " (squeezed)", font->GetSize().GetWidth(), plain));
        }
        if (auto* const list = wxDynamicCast(child, wxListCtrl); list != nullptr && list->InReportView()) {
            for (int col = 0; col < list->GetColumnCount(); ++col) {
                int const width = list->GetColumnWidth(col);
                if (!list->HasFlag(wxLC_NO_HEADER)) {
                    wxListItem item;
                    item.SetMask(wxLIST_MASK_TEXT);
                    list->GetColumn(col, item);
                    // The title begins a few pixels into its column.
                    int const needs = textWidth(list, item.GetText()) + 6;
                    if (width < needs)
                        found.push_back(describe(list, item.GetText(), width, needs));
                }
                wxImageList const* const images = list->GetImageList(wxIMAGE_LIST_SMALL);
                for (long row = 0; row < list->GetItemCount(); ++row) {
                    wxString const text = list->GetItemText(row, col);
                    // The first column shows the item's picture, when it has one, before its text.
                    int picture = 0;
                    wxListItem item;
                    item.SetId(row);
                    item.SetMask(wxLIST_MASK_IMAGE);
                    if (col == 0 && images != nullptr && list->GetItem(item) && item.GetImage() >= 0)
                        picture = images->GetSize().GetWidth() + 2;
                    // The list keeps a margin at both sides of a cell's text and shortens a text that does
                    // not fit between them with an ellipsis.
                    int const needs = textWidth(list, text) + 8 + picture;
                    if (!text.empty() && width < needs)
                        found.push_back(describe(list, text, width, needs));
                }
            }
        }
        findCut(child, top, found);
    }
}

// A control that scrolls what it holds (a list, a list of fields, a grid, a text of many lines) has the
// windows inside it to itself: it brings them into view.
bool holdsItsOwnWindows(wxWindow const* window)
{
    return wxDynamicCast(window, wxListCtrl) != nullptr || wxDynamicCast(window, wxGrid) != nullptr ||
           wxDynamicCast(window, wxPropertyGrid) != nullptr || wxDynamicCast(window, wxTextCtrl) != nullptr ||
           dynamic_cast<FieldListCtrl const*>(window) != nullptr;
}

// The shown controls within the window, at any depth, but not the windows a control keeps inside itself.
void controlsWithin(wxWindow* window, wxWindow* top, std::vector<wxWindow*>& found)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || !shownIn(child, top) || child->GetSize().GetWidth() <= 0 ||
            child->GetSize().GetHeight() <= 0)
            continue;
        bool const ownWindows = holdsItsOwnWindows(child);
        if (wxDynamicCast(child, wxControl) != nullptr || ownWindows)
            found.push_back(child);
        if (!ownWindows)
            controlsWithin(child, top, found);
    }
}

// Whether all of the control's width lies within the windows it sits in and the area.
bool wholeAcross(wxWindow const* control, wxRect const& area)
{
    wxRect const rect = journey::screenRectOf(control);
    int left = std::max(rect.x, area.x);
    int right = std::min(rect.GetRight(), area.GetRight());
    for (wxWindow const* parent = control->GetParent(); parent != nullptr; parent = parent->GetParent()) {
        wxPoint const origin = parent->ClientToScreen(wxPoint(0, 0));
        left = std::max(left, origin.x);
        right = std::min(right, origin.x + parent->GetClientSize().GetWidth() - 1);
        if (parent->IsTopLevel())
            break;
    }
    return left == rect.x && right == rect.GetRight();
}

// The nearest window around the control that the wheel scrolls up and down; null when none does.
wxWindow* wheelScrolled(wxWindow* control, wxWindow* top)
{
    for (wxWindow* around = control->GetParent(); around != nullptr && around != top;
         around = around->GetParent()) {
        if (dynamic_cast<wxScrollHelper*>(around) != nullptr &&
            around->GetVirtualSize().GetHeight() > around->GetClientSize().GetHeight())
            return around;
    }
    return nullptr;
}

// Controls the user cannot bring whole into what the dialog shows on the display: cut by the dialog's edge
// or by the window they sit in, or beyond the shown part of a scrolled area sideways, where only a scroll bar
// that the toolkit shows while the pointer is over it reaches them. The wheel over an area that scrolls up
// and down brings its controls into view, as it does in the main window's panes.
void findOutOfReach(wxWindow* window, wxWindow* top, wxRect const& area, std::vector<std::string>& found)
{
    std::vector<wxWindow*> controls;
    controlsWithin(window, top, controls);
    for (wxWindow* const control : controls) {
        auto const whole = [&] {
            return journey::shownPart(control, area) == journey::screenRectOf(control);
        };
        if (whole())
            continue;
        wxWindow* const scrolled = wholeAcross(control, area) ? wheelScrolled(control, top) : nullptr;
        if (scrolled != nullptr) {
            wxPoint const over = journey::wheelPointOf(scrolled, area);
            for (int notch = 0; notch < 20 && !whole(); ++notch) {
                wxRect const shown = journey::shownPart(scrolled, area);
                realinput::wheel(over,
                                 journey::screenRectOf(control).GetBottom() > shown.GetBottom() ? 1 : -1);
            }
        }
        if (!whole()) {
            wxRect const shown = journey::shownPart(control, area);
            found.push_back(
                journey::placeOf(control) +
                wxString::Format(" shows only %dx%d of itself", shown.width, shown.height).utf8_string());
        }
    }
}

// Every page of each notebook in turn, so that the labels of the pages not shown first are looked at too.
void findCutOnEveryPage(wxWindow* window, wxDialog* dialog, std::vector<std::string>& found)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        if (auto* const book = wxDynamicCast(child, wxNotebook);
            book != nullptr && book->GetPageCount() > 1) {
            int const first = book->GetSelection();
            for (size_t page = 0; page < book->GetPageCount(); ++page) {
                book->ChangeSelection(page);
                realinput::settle(3);
                std::vector<std::string> onPage;
                findCut(book->GetPage(page), dialog, onPage);
                findOutOfReach(book->GetPage(page), dialog, workArea(dialog), onPage);
                for (std::string const& line : onPage)
                    found.push_back("page '" + book->GetPageText(page).utf8_string() + "': " + line);
            }
            book->ChangeSelection(static_cast<size_t>(first));
            realinput::settle(3);
            continue;
        }
        findCutOnEveryPage(child, dialog, found);
    }
}

// What is wrong with the dialog's place and layout as it shows: beyond the display, narrower than its title,
// labels cut, controls out of reach, typed fields cut.
std::vector<std::string> layoutProblemsOf(wxDialog* dialog, std::vector<wxTextCtrl*> const& typed)
{
    std::vector<std::string> found;
    for (wxTextCtrl* const entry : typed) {
        int const needs = entry->GetSizeFromTextSize(entry->GetTextExtent(entry->GetValue())).GetWidth();
        if (entry->GetSize().GetWidth() < needs)
            found.push_back(describe(entry, entry->GetValue(), entry->GetSize().GetWidth(), needs));
    }
    wxRect const area = workArea(dialog);
    wxRect const rect = dialog->GetScreenRect();
    if (!area.Contains(rect))
        found.push_back(wxString::Format("lies at %d,%d %dx%d, beyond the work area %d,%d %dx%d", rect.x,
                                         rect.y, rect.width, rect.height, area.x, area.y, area.width,
                                         area.height)
                            .utf8_string());
    // The toolkit's own file chooser lays out, titles and closes itself.
    if (wxDynamicCast(dialog, wxFileDialog) != nullptr)
        return found;
    int const title = std::min(MessageBoxDialog::titleBarWidth(dialog, dialog->GetTitle()), area.GetWidth());
    if (rect.GetWidth() < title)
        found.push_back(describe(dialog, dialog->GetTitle() + " (title)", rect.GetWidth(), title));
    findCut(dialog, dialog, found);
    findOutOfReach(dialog, dialog, area, found);
    findCutOnEveryPage(dialog, dialog, found);
    return found;
}

// What is wrong with the dialog as it shows, in the user's words; empty when nothing is. The typed fields
// hold as many characters as they take.
std::vector<std::string> problemsOf(wxDialog* dialog, std::vector<wxTextCtrl*> const& typed)
{
    std::vector<std::string> found = layoutProblemsOf(dialog, typed);
    // The toolkit's own file chooser closes itself.
    if (wxDynamicCast(dialog, wxFileDialog) != nullptr)
        return found;

    // Escape presses the button that closes the dialog, as the toolkit delivers the key: to the window with
    // the focus, on its way up to the dialog. The press is caught before the dialog ends a modal run that
    // this check does not have.
    int pressed = wxID_NONE;
    auto const catchPress = [&pressed](wxCommandEvent& event) { pressed = event.GetId(); };
    dialog->Bind(wxEVT_BUTTON, catchPress);
    wxWindow* target = wxWindow::FindFocus();
    if (target == nullptr || wxGetTopLevelParent(target) != dialog)
        target = dialog;
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(target);
    target->ProcessWindowEvent(escape);
    dialog->Unbind(wxEVT_BUTTON, catchPress);
    if (pressed == wxID_NONE) {
        wxString chain;
        for (wxWindow const* w = target; w != nullptr && w != dialog; w = w->GetParent())
            chain += wxString(" in ") + w->GetClassInfo()->GetClassName();
        found.push_back(("Escape does not close it (the key went to the window" + chain + ")").utf8_string());
    }
    return found;
}

// Types in the dialog as the user would before looking at it; gives the fields typed in.
// The shown button of the dialog whose label, without its mnemonic, is the text.
wxButton* buttonLabelled(wxWindow* window, wxString const& text)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        auto* const button = wxDynamicCast(child, wxButton);
        if (button != nullptr && button->IsShown() && wxStripMenuCodes(button->GetLabel()) == text)
            return button;
        if (wxButton* const inner = buttonLabelled(child, text); inner != nullptr)
            return inner;
    }
    return nullptr;
}

using Prepare = std::function<std::vector<wxTextCtrl*>(wxDialog*)>;

// Shows the dialog as its modal run would, prepares it as the user would, keeps what is wrong with it, and
// leaves it with Cancel.
class CheckOnDisplay : public wxExpectModalBase<wxDialog, CheckOnDisplay> {
public:
    CheckOnDisplay(std::vector<std::string>* found, Prepare prepare, wxString then = wxString())
        : m_found(found), m_prepare(std::move(prepare)), m_then(std::move(then))
    {
    }

protected:
    int OnInvoked(wxDialog* dialog) const override
    {
        dialog->Show();
        realinput::settle(10);
        std::vector<wxTextCtrl*> typed;
        if (m_prepare) {
            typed = m_prepare(dialog);
            realinput::settle(10);
        }
        *m_found = problemsOf(dialog, typed);
        // The button that opens the next dialog, clicked as the user clicks it.
        if (!m_then.empty()) {
            wxButton* const button = buttonLabelled(dialog, m_then);
            EXPECT_NE(button, nullptr) << "no button " << m_then;
            if (button != nullptr)
                journey::click(button);
        }
        dialog->Hide();
        return wxID_CANCEL;
    }

private:
    std::vector<std::string>* m_found;
    Prepare m_prepare;
    wxString m_then;
};

std::string joined(std::vector<std::string> const& lines)
{
    std::string text;
    for (std::string const& line : lines)
        text += "\n  " + line;
    return text;
}

// The SDEF identification fields take as many characters as the format allows; the user types that many of
// the widest letter.
std::vector<wxTextCtrl*> typeSdefIdentification(wxDialog* dialog)
{
    struct Field {
        int id;
        int length;
    };
    std::vector<wxTextCtrl*> typed;
    for (Field const field : {Field{10057, 4}, Field{10062, 6}}) {
        auto* const entry = wxDynamicCast(dialog->FindWindow(field.id), wxTextCtrl);
        EXPECT_NE(entry, nullptr) << "no SDEF field " << field.id;
        if (entry == nullptr)
            continue;
        entry->ChangeValue(wxString('W', static_cast<size_t>(field.length)));
        typed.push_back(entry);
    }
    return typed;
}

// The first list of the window, at any depth; null when it has none.
wxListCtrl* firstList(wxWindow* window)
{
    for (wxWindow* const child : window->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        if (auto* const list = wxDynamicCast(child, wxListCtrl); list != nullptr)
            return list;
        if (wxListCtrl* const inner = firstList(child); inner != nullptr)
            return inner;
    }
    return nullptr;
}

// The first row of the dialog's first list picked, as a click picks it: what belongs to the row (a
// calendar's settings, the buttons that act on a storepoint) is then shown.
std::vector<wxTextCtrl*> pickFirstRow(wxDialog* dialog)
{
    wxListCtrl* const list = firstList(dialog);
    EXPECT_NE(list, nullptr) << "no list";
    if (list == nullptr || list->GetItemCount() == 0)
        return {};
    list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    wxListEvent picked(wxEVT_LIST_ITEM_SELECTED, list->GetId());
    picked.m_itemIndex = 0;
    picked.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(picked);
    return {};
}

class DialogsOnScreenJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::keepMessages(m_messages);
        m_path = testHome() + "/Dialogs.qvx";
        ProjectManager project;
        chart::build(project, {5, 4, 3}, {{0, 1, Relationship::FinishToStart}});
        ActivityManager& activities = *project.getActiveLayout()->SP()->activityManager();
        for (wxString const code : {"Project", "Phase"}) {
            activities.addNewCode(code);
            activities.addNewValue(code, "Value 1");
        }
        // A finding explained, for Tools > Review CPM Explanations.
        activities.setExplanation(*activities.getActivityPtr("A1010"),
                                  Explanation("Long pour", ExcessiveDurationExplanation));
        // A resource to assign.
        ASSERT_NO_FATAL_FAILURE(journey::assignCrew(activities, "A1020"));
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
        ASSERT_NE(m_view, nullptr);
        pick("A1010");
        wxRect const area = wxDisplay(0u).GetClientArea();
        ASSERT_LE(area.GetHeight(), 800) << "the journey needs a display 800 pixels high";
        // The main window as the user has it on such a display: all of it.
        m_window = wxGetTopLevelParent(m_view->m_frame);
        ASSERT_NE(m_window, nullptr);
        m_window->SetSize(area);
        realinput::settle(10);
    }

    void TearDown() override
    {
        // What the journey changed is not its to keep: the window closes without asking.
        if (m_document != nullptr)
            m_document->Modify(false);
        ProjectJourney::TearDown();
    }

    std::vector<wxString> m_messages;
    wxWindow* m_window = nullptr;
    FakeClipboard m_clipboard;
};

struct Opened {
    int menu;
    char const* name;
    Prepare prepare;
};

TEST_F(DialogsOnScreenJourney, EveryDialogOfTheProjectLiesOnTheDisplayWithItsLabelsWholeAndClosesWithEscape)
{
    for (Opened const& dialog : {Opened{1031, "File > Project Info", {}},
                                 Opened{1034, "File > Page Layout", {}},
                                 Opened{1043, "Edit > Find Activity", {}},
                                 Opened{1061, "Edit > Renumber All Activities", {}},
                                 Opened{1062, "Edit > Renumber Selected Activities", {}},
                                 Opened{1065, "View > Manage Layouts", {}},
                                 Opened{1099, "Format > Timescale", {}},
                                 Opened{1092, "Format > Columns", {}},
                                 Opened{1093, "Format > Bars", {}},
                                 Opened{1094, "Format > Network", {}},
                                 Opened{1095, "Format > Sightlines", {}},
                                 Opened{1096, "Format > Organization", {}},
                                 Opened{1097, "Format > Dates", {}},
                                 Opened{1098, "Format > Critical", {}},
                                 Opened{1102, "Tools > CPM Checker Settings", {}},
                                 Opened{1104, "Tools > Review CPM Explanations", {}},
                                 Opened{1105, "Tools > Filters", {}},
                                 Opened{1119, "Tools > Export > SDEF", typeSdefIdentification},
                                 Opened{1118, "Tools > Export > Primavera P6 XER", {}},
                                 Opened{1115, "Tools > Export > Microsoft Project XML", {}},
                                 Opened{1114, "Tools > Export > MPX", {}},
                                 Opened{1117, "Tools > Export > Excel", {}},
                                 Opened{1116, "Tools > Export > CSV", {}},
                                 Opened{1120, "Tools > Export > Raw Relationships", {}},
                                 Opened{1121, "Tools > Reports", {}},
                                 Opened{1130, "Schedule > Sort", {}},
                                 Opened{1131, "Schedule > Begin Update", {}},
                                 Opened{1134, "Schedule > Update on Schedule", {}},
                                 Opened{1137, "Schedule > Scheduling Options", {}},
                                 Opened{1138, "Schedule > Create Storepoint", {}},
                                 Opened{1139, "Schedule > Manage Storepoints", {}},
                                 Opened{1140, "Schedule > Compare Storepoints", {}},
                                 Opened{1141, "Info > Code Library", {}},
                                 Opened{1142, "Info > Calendars", {}},
                                 Opened{1143, "Info > Cost Accounts", {}},
                                 Opened{1144, "Info > Resource Library", {}},
                                 Opened{1145, "Info > User Defined Fields", {}}}) {
        SCOPED_TRACE(dialog.name);
        std::vector<std::string> found;
        wxTEST_DIALOG(command(dialog.menu), CheckOnDisplay(&found, dialog.prepare));
        EXPECT_TRUE(found.empty()) << dialog.name << ":" << joined(found);
    }
}

TEST_F(DialogsOnScreenJourney, TheDialogsOpenedFromOtherDialogsLieOnTheDisplayWithTheirLabelsWhole)
{
    struct Nested {
        int menu;
        char const* name;
        Prepare prepare;
        char const* button;
    };
    for (Nested const& dialog :
         {Nested{1142, "Info > Calendars > Repeat...", pickFirstRow, "Repeat..."},
          Nested{1144, "Info > Resource Library > Add", {}, "Add"},
          Nested{1145, "Info > User Defined Fields > Add", {}, "Add"},
          Nested{1065, "View > Manage Layouts > Create", {}, "Create"},
          Nested{1139, "Schedule > Manage Storepoints > Create", {}, "Create"},
          Nested{1105, "Tools > Filters > New Filter", {}, "New Filter"},
          Nested{1105, "Tools > Filters > Import...", {}, "Import..."},
          Nested{1139, "Schedule > Manage Storepoints > Delete", pickFirstRow, "Delete"},
          Nested{1092, "Format > Columns > Edit...", pickFirstRow, "Edit..."}}) {
        SCOPED_TRACE(dialog.name);
        std::vector<std::string> outer, found;
        wxTEST_DIALOG(command(dialog.menu), CheckOnDisplay(&outer, dialog.prepare, dialog.button),
                      CheckOnDisplay(&found, {}));
        EXPECT_TRUE(outer.empty()) << dialog.name << " (the first dialog):" << joined(outer);
        EXPECT_TRUE(found.empty()) << dialog.name << ":" << joined(found);
    }
}

TEST_F(DialogsOnScreenJourney, TheDialogsOfTheMainWindowLieOnTheDisplayWithTheirLabelsWhole)
{
    MainQuorvalFrame* const frame = wxGetApp().m_mainFrame;
    ASSERT_NE(frame, nullptr);
    for (Opened const& dialog : {Opened{wxID_ABOUT, "Help > About Quorval", {}},
                                 Opened{MainQuorvalFrame::ID_SEND_FEEDBACK, "Help > Send Feedback", {}},
                                 Opened{wxID_NEW, "File > New", {}}}) {
        SCOPED_TRACE(dialog.name);
        std::vector<std::string> found;
        wxCommandEvent event(wxEVT_MENU, dialog.menu);
        event.SetEventObject(frame);
        wxTEST_DIALOG(frame->GetEventHandler()->ProcessEvent(event), CheckOnDisplay(&found, dialog.prepare));
        EXPECT_TRUE(found.empty()) << dialog.name << ":" << joined(found);
    }

    // Tools > Import of the main window, on this project exported to each format first.
    struct Import {
        int exportMenu;
        int importMenu;
        char const* file;
        char const* name;
    };
    for (Import const& format :
         {Import{1114, MainQuorvalFrame::ID_IMPORT_MPX, "Dialogs.mpx", "Tools > Import > MPX"},
          Import{1115, MainQuorvalFrame::ID_IMPORT_MSXML, "Dialogs.xml",
                 "Tools > Import > Microsoft Project XML"},
          Import{1118, MainQuorvalFrame::ID_IMPORT_XER, "Dialogs.xer", "Tools > Import > Primavera P6 XER"},
          Import{1116, MainQuorvalFrame::ID_IMPORT_CSV, "Dialogs.csv", "Tools > Import > CSV"}}) {
        SCOPED_TRACE(format.name);
        std::string const file = testHome() + "/" + format.file;
        std::vector<wxString> notices;
        journey::exportWithDefaults(m_document, format.exportMenu, file, notices);
        ASSERT_TRUE(wxFileExists(file));
        std::vector<std::string> found;
        wxCommandEvent event(wxEVT_MENU, format.importMenu);
        event.SetEventObject(frame);
        wxTEST_DIALOG(frame->GetEventHandler()->ProcessEvent(event),
                      ChooseFile(wxString::FromUTF8(file), ChosenPath::Expected), CheckOnDisplay(&found, {}));
        EXPECT_TRUE(found.empty()) << format.name << ":" << joined(found);
    }

    // The Dashboard, which stands beside the main window rather than in a modal run of its own.
    wxGetApp().showDashboard(true);
    realinput::settle(10);
    Dashboard* const dashboard = wxGetApp().m_dashboard.get();
    ASSERT_NE(dashboard, nullptr);
    std::vector<std::string> const found = layoutProblemsOf(dashboard, {});
    wxGetApp().showDashboard(false);
    EXPECT_TRUE(found.empty()) << "Dashboard:" << joined(found);
}

// The dialogs the user opens from the panes' buttons, the context menus, a note of the CPM checker, Edit >
// Paste, and the dialogs' buttons that first choose a project file.
TEST_F(DialogsOnScreenJourney, TheDialogsOfThePanesAndTheContextMenusLieOnTheDisplayWithTheirControlsInReach)
{
    wxClipboardBase* const previousClipboard = set_view_clipboard(&m_clipboard);
    journey::showPanes(m_view, {pane_predecessors, pane_resources, pane_user_defined});
    command(ProjectView::ID_VIEW_RESOURCE_GRAPH);
    realinput::settle(10);
    pick("A1010");
    ActivityManager& schedule = manager();
    Activity const* const picked = *schedule.getActivityPtr("A1010");
    Activity const* const before = *schedule.getActivityPtr("A1000");

    // A pane's button, as the user clicks it.
    auto const clickIn = [](wxWindow* pane, wxString const& label) {
        ASSERT_NE(pane, nullptr) << "no pane for " << label;
        wxButton* const button = buttonLabelled(pane, label);
        ASSERT_NE(button, nullptr) << "no button " << label;
        journey::click(button);
    };
    PredSuccPanel* const predecessors = m_view->predecessorsPanel();
    ASSERT_NE(predecessors, nullptr);
    struct Opening {
        char const* name;
        std::function<void()> open;
    };
    for (Opening const& dialog : {
             Opening{"Predecessors > Relate multiple", [&] { clickIn(predecessors, "Relate multiple"); }},
             Opening{"Predecessors > Lag to",
                     [&] {
                         predecessors->m_grid->SetGridCursor(0, 0);
                         clickIn(predecessors, "Lag to");
                     }},
             Opening{"Resource Assignments > Add...", [&] { clickIn(resourcesPane(), "Add..."); }},
             Opening{"Resource Utilization Graph > Configure...",
                     [&] { clickIn(m_view->m_resourceWindow, "Configure..."); }},
             Opening{"User Defined Fields > Add", [&] { clickIn(m_view->userDefinedFieldsPane(), "Add"); }},
             Opening{"Activity Editor > Cost Account",
                     [&] {
                         wxWindow* const button =
                             m_view->m_editActivity->FindWindow(EditActivity::ID_ACCOUNT_BUTTON);
                         ASSERT_NE(button, nullptr);
                         journey::click(button);
                     }},
             Opening{"Relationship > Change Relationship",
                     [&] {
                         m_view->clearContextRelationships();
                         m_view->addContextRelationship(
                             schedule.getActivitySuccessorRelationships(before).front());
                         command(ProjectView::ID_CONTEXT_CHANGE_RELATIONSHIP);
                     }},
             Opening{"Activity > Show Start Node Date",
                     [&] {
                         m_view->m_contextActivity = picked;
                         command(1076);
                     }},
             Opening{"CPM Checker note > Explain",
                     [&] { m_view->cpmExplain(CPM_EXCESSIVE_DURATION, picked); }},
             Opening{"Edit > Copy, Edit > Paste",
                     [&] {
                         command(1039);
                         command(1040);
                     }},
         }) {
        SCOPED_TRACE(dialog.name);
        std::vector<std::string> found;
        wxTEST_DIALOG(dialog.open(), CheckOnDisplay(&found, {}));
        EXPECT_TRUE(found.empty()) << dialog.name << ":" << joined(found);
        pick("A1010");
    }

    // The dialogs that open on a project file the user chooses first: this project's own.
    struct FromFile {
        int menu;
        char const* name;
        Prepare prepare;
        char const* button;
    };
    for (FromFile const& dialog : {FromFile{1065, "View > Manage Layouts > Import", {}, "Import"},
                                   FromFile{1139, "Schedule > Manage Storepoints > Import", {}, "Import"}}) {
        SCOPED_TRACE(dialog.name);
        std::vector<std::string> outer, found;
        wxTEST_DIALOG(command(dialog.menu), CheckOnDisplay(&outer, dialog.prepare, dialog.button),
                      ChooseFile(wxString(m_path), ChosenPath::Expected), CheckOnDisplay(&found, {}));
        EXPECT_TRUE(found.empty()) << dialog.name << ":" << joined(found);
    }
    set_view_clipboard(previousClipboard);
}

// Page Layout on an 800-pixel display lies on it whole (its settings scroll where they are higher than the
// display), its buttons on the display below them, and a click on OK there applies what was changed, in the
// dialog's own modal run.
TEST_F(DialogsOnScreenJourney, PageLayoutLiesOnALowDisplayAndItsOkApplies)
{
    int const before = m_view->activeLayout()->pageLayout.getFitPages();
    bool driven = false;
    wxGetApp().CallAfter([&] {
        PageLayout* dialog = nullptr;
        for (int turn = 0; turn < 100 && dialog == nullptr; ++turn) {
            for (wxWindow* const window : wxTopLevelWindows) {
                if (auto* const found = dynamic_cast<PageLayout*>(window); found != nullptr && found->IsModal())
                    dialog = found;
            }
            if (dialog == nullptr)
                realinput::settle(1);
        }
        if (dialog == nullptr) {
            ADD_FAILURE() << "Page Layout did not open";
            return;
        }
        driven = true;
        realinput::settle(10);
        wxRect const area = wxDisplay(0u).GetClientArea();
        EXPECT_TRUE(area.Contains(dialog->GetScreenRect()));
        bool scrolled = false;
        for (wxWindow* window = dialog->m_fitTo->GetParent(); window != nullptr && window != dialog;
             window = window->GetParent())
            scrolled = scrolled || wxDynamicCast(window, wxScrolledWindow) != nullptr;
        if (!scrolled) {
            EXPECT_LE(dialog->GetSize().y, area.height) << "the settings do not scroll";
        }
        dialog->m_fitTo->SetValue(before + 2);
        auto* const ok = wxDynamicCast(dialog->FindWindow(wxID_OK), wxButton);
        EXPECT_NE(ok, nullptr);
        if (ok != nullptr) {
            EXPECT_TRUE(area.Contains(ok->GetScreenRect())) << "OK is off the display";
            realinput::click(ok);
        }
        if (dialog->IsModal()) {
            ADD_FAILURE() << "OK did not close Page Layout";
            dialog->EndModal(wxID_CANCEL);
        }
    });
    command(1034);
    ASSERT_TRUE(driven);
    EXPECT_EQ(m_view->activeLayout()->pageLayout.getFitPages(), before + 2);
    EXPECT_TRUE(m_messages.empty()) << m_messages.front().utf8_string();
    // The change is not the journey's to keep: the window closes without asking.
    m_document->Modify(false);
}

} // namespace
