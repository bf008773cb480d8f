// Journeys through the real main window: Format > Bars and Organization change a bar style and the code
// order in one OK, the code order is undone and made again; Schedule > Sort orders the rows by a new key;
// both survive a save and a reopen.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/bmpbuttn.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/srchctrl.h>
#include <wx/testing.h>
#include <wx/colordlg.h>
#include <wx/fontpicker.h>
#include <wx/listctrl.h>
#include <tinyxml2.h>

#include "../support/grabwindow.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "columns/column.h"
#include "columns/columnmanager.h"
#include "controls/colorbutton.h"
#include "controls/fieldlistctrl.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "format/formatbars.h"
#include "format/formatcolumns.h"
#include "format/formatorganization.h"
#include "format/optionswindow.h"
#include "format/sortdialog.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "style/bardrawinginfo.h"
#include "tests/support/pickcolour.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "view/tablewindows.h"

namespace {

// Delivers the event synchronously: the handlers have run by the time this returns, so the caller
// can read the result on its next line. All events sent here are command events, so one that a
// control leaves unhandled travels up to its page and window.
void send(wxWindow* target, wxEvent& event)
{
    event.SetEventObject(target);
    target->ProcessWindowEvent(event);
}

// On the Bars page: the first style's centre bar 14 high; on the Organization page: the second code up.
class FormatBarsAndCodes : public wxExpectModalBase<OptionsWindow, FormatBarsAndCodes> {
protected:
    // Runs in place of the modal loop, so nothing here waits for a user. Each control is set first
    // and its event sent after it, in the order a user would work: style, region, height, then the
    // other page, then OK.
    int OnInvoked(OptionsWindow* window) const override
    {
        EXPECT_EQ(window->selectedPage(), FORMAT_BARS);
        FormatBars* bars = window->m_bars;
        // Names row 0, column 0 in the event itself; the grid's own cursor is not moved.
        wxGridEvent select(bars->m_grid->GetId(), wxEVT_GRID_SELECT_CELL, bars->m_grid, 0, 0);
        send(bars->m_grid, select);
        // Regions count from one here while ids and buttons count from zero: region r has the id
        // ID_REGION_FIRST + r - 1 and the button m_regionButtons[r - 1].
        wxCommandEvent centre(wxEVT_BUTTON, FormatBars::ID_REGION_FIRST + FormatBars::REGION_CENTER_BAR - 1);
        send(bars->m_regionButtons[FormatBars::REGION_CENTER_BAR - 1], centre);
        // SetValue sends no event, so the spin event has to follow by hand. That event carries no
        // position, which leaves the control as the only place that holds 14.
        bars->m_centerHeight->SetValue(14);
        wxSpinEvent height(wxEVT_SPINCTRL, FormatBars::ID_CENTER_HEIGHT);
        send(bars->m_centerHeight, height);

        window->selectPage(FORMAT_ORGANIZATION);
        FormatOrganization* codes = window->m_organization;
        // Row index 1 is the second code, so one move up turns Phase, Area into Area, Phase.
        codes->m_list->setSelection(codes->m_list->rowIndexId(1));
        wxCommandEvent up(wxEVT_BUTTON, FormatOrganization::ID_UP);
        send(codes, up);

        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(window);
        // The return value only tells the code that opened the window how it ended; it runs none
        // of the window's handlers. Without this call the changes on both pages would not go
        // through OK.
        window->OnOkClick(ok);
        return wxID_OK;
    }
};

// Adds Description as a descending key, which becomes the primary one.
class SortByDescription : public wxExpectModalBase<SortDialog, SortByDescription> {
protected:
    // ChangeValue is silent, so the text event is sent separately. No entry is selected between
    // the search and the add: the test relies on the dialog having a match ready to add once the
    // search has run.
    int OnInvoked(SortDialog* dialog) const override
    {
        dialog->m_search->ChangeValue("description");
        wxCommandEvent search(wxEVT_TEXT, SortDialog::ID_SEARCH);
        send(dialog, search);
        wxCommandEvent add(wxEVT_BUTTON, SortDialog::ID_ADD_DESCENDING);
        send(dialog, add);
        return wxID_OK;
    }
};

// Read back from the screen this is 0xFF00FF. The chart must not use it by itself, which the test
// checks before it changes the bar.
wxColour const kCentre(255, 0, 255);

// Format > Columns: search "early", add Early Start, move it to the front, a bold 13 point header font;
// Bars: the plain bar style's centre in magenta; OK.
class EarlyStartFirstAndMagentaBars : public wxExpectModalBase<OptionsWindow, EarlyStartFirstAndMagentaBars> {
protected:
    int OnInvoked(OptionsWindow* window) const override
    {
        EXPECT_EQ(window->selectedPage(), FORMAT_COLUMNS);
        FormatColumns* const columns = window->m_columns;
        columns->m_search->ChangeValue("early");
        wxCommandEvent search(wxEVT_TEXT, FormatColumns::ID_SEARCH);
        search.SetString("early");
        send(columns->m_search, search);
        // The true asks for the exact case, and the whole entry has to match, so a longer label
        // that merely contains these words is not taken.
        int const at = columns->m_available->FindString("Early Start", true);
        EXPECT_NE(at, wxNOT_FOUND);
        // The search keeps only entries that carry the word.
        for (unsigned i = 0; i < columns->m_available->GetCount(); ++i)
            EXPECT_TRUE(columns->m_available->GetString(i).Lower().Contains("early"))
                << columns->m_available->GetString(i);
        // In a list that allows several selections, selecting an entry adds it to those already
        // selected. Clearing first makes sure that Early Start alone is added.
        columns->m_available->SetSelection(wxNOT_FOUND);
        columns->m_available->SetSelection(at);
        wxCommandEvent add(wxEVT_BUTTON, FormatColumns::ID_ADD);
        send(columns, add);
        // Gives the first selected row, or -1 when no row is selected.
        auto selectedRow = [columns] {
            return columns->m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        };
        // The row is read again on each turn, so the selection has to follow the column as it
        // moves: from row 5 it takes five clicks. A lost selection (-1) ends the loop too, and the
        // guard ends it if the column never moves; the check for row 0 then fails in both cases.
        for (int guard = 0; guard < 100 && selectedRow() > 0; ++guard) {
            wxCommandEvent up(wxEVT_BUTTON, FormatColumns::ID_MOVE_UP);
            send(columns, up);
        }
        EXPECT_EQ(selectedRow(), 0);
        wxFont const chosen(wxFontInfo(13).Family(wxFONTFAMILY_SWISS).Bold().FaceName("DejaVu Sans"));
        columns->m_headerFont->SetSelectedFont(chosen);
        // The event carries the same font as the picker, so the handler gets 13 point bold
        // whichever of the two it reads.
        wxFontPickerEvent font(columns->m_headerFont, FormatColumns::ID_HEADER_FONT, chosen);
        send(columns, font);

        window->selectPage(FORMAT_BARS);
        FormatBars* const bars = window->m_bars;
        wxGridEvent select(bars->m_grid->GetId(), wxEVT_GRID_SELECT_CELL, bars->m_grid, 0, 0);
        send(bars->m_grid, select);
        wxCommandEvent centre(wxEVT_BUTTON, FormatBars::ID_REGION_FIRST + FormatBars::REGION_CENTER_BAR - 1);
        send(bars->m_regionButtons[FormatBars::REGION_CENTER_BAR - 1], centre);
        // A second dialog opens inside this one: the colour button's handler runs within send, and
        // PickColour answers before send returns. The commas in the block all stand inside
        // parentheses, so the macro still takes it as one argument.
        wxTEST_DIALOG(
            {
                wxCommandEvent colour(wxEVT_BUTTON, FormatBars::ID_CENTER_COLOR);
                send(bars->m_centerColor, colour);
            },
            PickColour(kCentre));

        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(window);
        window->OnOkClick(ok);
        return wxID_OK;
    }
};

// Writes the layout under a root element of its own and returns the text, so that two layouts can
// be compared whole with one string comparison. The printer's buffer is copied into the returned
// string before the printer goes away.
std::string layout_xml(LayoutData& layout)
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* const element = document.NewElement("layout");
    document.InsertEndChild(element);
    layout.serialize(element);
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    return printer.CStr();
}

// Repaints the window now and reads its pixels back; saves them as a PNG beside the project.
struct Shot {
    // Row by row from the top, without padding, each as 0xRRGGBB: in a picture 100 wide, x 3 and y
    // 2 is entry 203.
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] & 0xFFFFFF; }
};
// A failed grab gives an empty picture of width 0, which callers must check before they draw
// conclusions from a count.
Shot grabShot(wxWindow* window)
{
    Shot shot;
    cairo_surface_t* const surface = grab_window(window);
    if (surface == nullptr)
        return shot;
    shot.width = cairo_image_surface_get_width(surface);
    shot.height = cairo_image_surface_get_height(surface);
    // A surface row can be longer than width * 4 bytes, so rows are stepped by the stride. The top
    // byte of each pixel is cleared to keep it out of the comparisons.
    int const stride = cairo_image_surface_get_stride(surface);
    unsigned char const* const data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.pixels.push_back(*reinterpret_cast<std::uint32_t const*>(data + y * stride + x * 4) & 0xFFFFFF);
    cairo_surface_destroy(surface);
    return shot;
}
// Waits until the window shows something and holds still (a busy machine paints late), then keeps the
// picture as a PNG.
Shot shoot(wxWindow* window, std::string const& png)
{
    window->Refresh();
    window->Update();
    Shot last;
    // At least 20 ms a turn, so about three seconds before it gives up. Giving up is no failure
    // here: the last picture is returned and the caller's checks decide.
    for (int turn = 0; turn < 150; ++turn) {
        wxTheApp->Yield(true);
        wxMilliSleep(20);
        Shot const now = grabShot(window);
        // A picture of a single colour counts as not painted yet. The test for empty comes first
        // because front() needs an element.
        bool const drawn = !now.pixels.empty() &&
                           std::any_of(now.pixels.begin(), now.pixels.end(),
                                       [&now](std::uint32_t p) { return p != now.pixels.front(); });
        // Two equal pictures in a row are accepted from the sixth turn on, so that an early pause
        // in painting is not taken for the end.
        if (drawn && turn >= 5 && now.pixels == last.pixels)
            break;
        last = now;
    }
    // Grabbed anew for the PNG, which is there to be looked at; the checks work on the returned
    // picture.
    if (cairo_surface_t* const surface = grab_window(window)) {
        cairo_surface_write_to_png(surface, png.c_str());
        cairo_surface_destroy(surface);
    }
    return last;
}
// Pixels that stand out from the picture's ground (its most common colour): the header's text and lines.
std::size_t inkPixels(Shot const& shot)
{
    std::map<std::uint32_t, std::size_t> counts;
    for (std::uint32_t p : shot.pixels)
        ++counts[p & 0xFFFFFF];
    if (counts.empty())
        return 0;
    std::uint32_t ground = 0;
    std::size_t most = 0;
    for (auto const& entry : counts) {
        // On a tie the first colour stays, which in the ordered map is the one with the smaller
        // value.
        if (entry.second > most) {
            most = entry.second;
            ground = entry.first;
        }
    }
    auto const channelSum = [](std::uint32_t p) { return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF); };
    // Counts only pixels darker than the ground by more than 150 over the three channels together.
    // On white (765) a grey of 200 per channel sums to 600 and counts, being 165 darker; a grey of
    // 208 sums to 624 and does not.
    return std::size_t(std::count_if(shot.pixels.begin(), shot.pixels.end(), [&](std::uint32_t p) {
        return channelSum(ground) - channelSum(p & 0xFFFFFF) > 150;
    }));
}
// Only exact matches count, so edge pixels blended with the ground are left out.
std::size_t countColour(Shot const& shot, wxColour const& colour)
{
    std::uint32_t const want = (std::uint32_t(colour.Red()) << 16) | (std::uint32_t(colour.Green()) << 8) | colour.Blue();
    return std::size_t(std::count_if(shot.pixels.begin(), shot.pixels.end(),
                                     [want](std::uint32_t p) { return (p & 0xFFFFFF) == want; }));
}

class FormatJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::failOnMessages();
        m_path = testHome() + "/FormatJourney.qvx";
        // Serves only to write the file. The tests work on what the application reads back from
        // it.
        ProjectManager project;
        project.m_title = "Format journey";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& manager = *storepoint->activityManager();
        struct Row {
            char const* id;
            char const* description;
            int days;
        };
        // Of different lengths: the shorter two have float and are drawn in the plain bar style.
        for (Row const& row : {Row{"C100", "Alpha", 5}, Row{"C110", "Beta", 3}, Row{"C120", "Charlie", 2}}) {
            Activity activity(row.id);
            activity.setDescription(row.description);
            activity.setOriginalDuration(schedule::BaseSpan(row.days, schedule::Days));
            manager.createActivity(activity);
        }
        // Phase before Area is the code order the tests start from. C110 alone gets a value, which
        // puts it in a group apart from the other two.
        manager.addNewCode("Phase");
        manager.addNewCode("Area");
        manager.addNewValue("Area", "North");
        manager.assignCode("C110", "Area", "North");
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
    }
    // Replaces the document and the view, so pointers and references taken from them earlier must
    // be fetched again afterwards. m_document is cleared before opening so that it never points at
    // the closed document.
    void reopen()
    {
        ASSERT_TRUE(m_document->Save());
        journey::closeProject(m_document);
        m_document = nullptr;
        open();
    }
    LayoutData& layout() const { return *m_document->PM()->getActiveLayout(); }
    std::vector<wxString> codes() const
    {
        std::vector<wxString> out;
        for (auto const& code : layout().SP()->activityManager()->getActivityCodes())
            out.push_back(code->getCode());
        return out;
    }
    // The ids in the order the view shows them, after grouping and sorting.
    std::vector<wxString> rows() const
    {
        std::vector<wxString> out;
        for (Activity const* activity : m_view->getOrganization().getOrganizedActivities())
            out.push_back(activity->getId());
        return out;
    }
    wxCommandProcessor& history() const { return *m_document->GetCommandProcessor(); }

};

TEST_F(FormatJourney, BarsAndCodeOrderInOneOkTheOrderUndoneAndBothKeptByTheFile)
{
    ASSERT_EQ(codes(), (std::vector<wxString>{"Phase", "Area"}));
    int const height = layout().bars().front()->getCenterBarInfo().getBarHeight();
    // If the height were 14 from the start, the checks below would pass without any change.
    ASSERT_NE(height, 14);
    wxTEST_DIALOG(command(1093), FormatBarsAndCodes());
    EXPECT_EQ(layout().bars().front()->getCenterBarInfo().getBarHeight(), 14);
    EXPECT_EQ(codes(), (std::vector<wxString>{"Area", "Phase"}));
    EXPECT_TRUE(m_document->IsModified());
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);

    // Only the code order is a step: undoing it leaves the bar style.
    ASSERT_TRUE(history().Undo());
    EXPECT_EQ(codes(), (std::vector<wxString>{"Phase", "Area"}));
    EXPECT_EQ(layout().bars().front()->getCenterBarInfo().getBarHeight(), 14);
    ASSERT_TRUE(history().Redo());
    EXPECT_EQ(codes(), (std::vector<wxString>{"Area", "Phase"}));

    reopen();
    EXPECT_EQ(codes(), (std::vector<wxString>{"Area", "Phase"}));
    EXPECT_EQ(layout().bars().front()->getCenterBarInfo().getBarHeight(), 14);
    ActivityManager const& manager = *layout().SP()->activityManager();
    // The assignment has to outlive the reordering of the codes, the undo and redo, and the file.
    EXPECT_EQ(manager.getAllActivityCodeAssignments().row("C110") != nullptr, true);
}

TEST_F(FormatJourney, SortByDescriptionOrdersTheRowsAndSurvivesTheFile)
{
    // The activity with an Area value leads its group; the sort orders the rows within each group.
    EXPECT_EQ(rows(), (std::vector<wxString>{"C110", "C100", "C120"}));
    wxTEST_DIALOG(command(1130), SortByDescription());
    // Beta stays first as its group leads; in the other group descending order puts Charlie (C120)
    // before Alpha (C100).
    EXPECT_EQ(rows(), (std::vector<wxString>{"C110", "C120", "C100"}));
    EXPECT_TRUE(m_document->IsModified());
    reopen();
    EXPECT_EQ(rows(), (std::vector<wxString>{"C110", "C120", "C100"}));
    ASSERT_FALSE(layout().sortColumns.empty());
    EXPECT_STREQ(layout().sortColumns.back().column->defaultLabel(), "Description");
}


TEST_F(FormatJourney, EarlyStartFirstAHeaderFontAndACentreColourShowInTheWindowAndSurviveTheFile)
{
    m_view->m_frame->Raise();
    wxWindow* const header = static_cast<wxWindow*>(m_view->m_listHeader);
    wxWindow* const chart = static_cast<wxWindow*>(m_view->m_visualWindow);
    Shot const headerBefore = shoot(header, testHome() + "/format-header-before.png");
    Shot const chartBefore = shoot(chart, testHome() + "/format-chart-before.png");
    // An empty picture has no magenta either, so without these two checks the count of 0 below
    // would prove nothing.
    ASSERT_GT(headerBefore.width, 0);
    ASSERT_GT(chartBefore.width, 0);
    EXPECT_EQ(countColour(chartBefore, kCentre), 0u);

    wxTEST_DIALOG(command(1092), EarlyStartFirstAndMagentaBars());
    ColumnManager const& columns = *layout().columns();
    ASSERT_FALSE(columns.getColumns().empty());
    EXPECT_STREQ(columns.getColumns().front()->column->defaultLabel(), "Early Start");
    ASSERT_NE(columns.getFont(), nullptr);
    EXPECT_EQ(columns.getFont()->GetPointSize(), 13);
    EXPECT_EQ(columns.getFont()->GetWeight(), wxFONTWEIGHT_BOLD);
    ASSERT_NE(layout().bars().front()->getCenterBarInfo().getBarBrush(), nullptr);
    EXPECT_EQ(layout().bars().front()->getCenterBarInfo().getBarBrush()->GetColour(), kCentre);
    EXPECT_TRUE(m_document->IsModified());

    // What the user sees: the bars of the plain style in the new colour, the header's first column in the
    // bigger bold font, its text far heavier than before.
    Shot const headerAfter = shoot(header, testHome() + "/format-header.png");
    Shot const chartAfter = shoot(chart, testHome() + "/format-chart.png");
    EXPECT_GT(countColour(chartAfter, kCentre), 20u);
    std::size_t const inkBefore = inkPixels(headerBefore);
    // With hardly any ink before, a few stray pixels would satisfy the comparison that follows.
    EXPECT_GT(inkBefore, 50u);
    // Half as much again is asked for: 200 ink pixels before need more than 300 now.
    EXPECT_GT(inkPixels(headerAfter), inkBefore * 3 / 2);

    // Taken before the save, so the comparison after reopening covers both writing and reading the
    // layout.
    std::string const written = layout_xml(layout());
    reopen();
    EXPECT_EQ(layout_xml(layout()), written);
    EXPECT_STREQ(layout().columns()->getColumns().front()->column->defaultLabel(), "Early Start");
    EXPECT_EQ(layout().bars().front()->getCenterBarInfo().getBarBrush()->GetColour(), kCentre);
    // The chart window is fetched from m_view again because the one used above belonged to the
    // view that reopen closed.
    Shot const reopened = shoot(static_cast<wxWindow*>(m_view->m_visualWindow), testHome() + "/format-chart-reopened.png");
    EXPECT_GT(countColour(reopened, kCentre), 20u);
}

} // namespace
