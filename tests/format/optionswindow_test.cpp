// The Format window over a real project view: pages load the active layout, OK writes what changed in one
// update of the view, Cancel leaves everything as it was.

#include <algorithm>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/ffile.h>
#include <wx/fontpicker.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>

#include "../support/logcapture.h"
#include "controls/colorbutton.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "columns/column.h"
#include "columns/columnmanager.h"
#include "format/formatcolumns.h"
#include "format/formatcritical.h"
#include "format/formatdates.h"
#include "format/formatnetwork.h"
#include "format/formatsightlines.h"
#include "layout/sightlinesettings.h"
#include "format/formattimescales.h"
#include "format/optionswindow.h"
#include "format/timescaletier.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "tests/format/formatfixture.h"
#include "tests/view/viewfixture.h"
#include "view/customchildframe.h"
#include "view/formatwindowhost.h"
#include "view/managedialogs.h"
#include "view/projectview.h"
#include "view/viewdialogs.h"

namespace {

// The tests open the window on a page, put values into its controls, press OK or Cancel, and then
// read the layout, the modified flags of layout and document, and the update lines in the log.
// Pages hold edits back, so the layout has to stay unchanged until OK. Some edits go in with their
// control event, as a click would send it; others only set the control, and count because the page
// reads its controls on OK. Tests of stored results release the host, save, close and reopen the
// file.
TEST_F(OptionsWindowTest, OpensOnTheAskedPageAndHelpNamesEachPagesSection)
{
    struct Case {
        int page;
        int selected;
    };
    // The page numbers -1 and 12 name no page and fall back to the timescale page, while 7 opens
    // the critical page directly.
    for (Case const& c : {Case{-1, FORMAT_TIMESCALE}, Case{0, FORMAT_TIMESCALE}, Case{7, FORMAT_CRITICAL},
                          Case{12, FORMAT_TIMESCALE}}) {
        std::unique_ptr<OptionsWindow> const w = window(c.page);
        EXPECT_EQ(w->selectedPage(), c.selected) << c.page;
        EXPECT_EQ(w->GetTitle(), "Format");
    }
    std::vector<int> shown;
    formatHelpDisplay() = [&shown](int section) { shown.push_back(section); };
    std::unique_ptr<OptionsWindow> const w = window(FORMAT_CRITICAL);
    press(w.get(), wxID_HELP);
    // The second Help press follows a page change in the same window, so the section must come
    // from the page selected now, not from the one the window was opened on.
    w->selectPage(FORMAT_TIMESCALE);
    press(w.get(), wxID_HELP);
    // The hook captures a local vector by reference, so it is cleared before that vector goes out
    // of scope.
    formatHelpDisplay() = nullptr;
    EXPECT_EQ(shown, (std::vector<int>{1031, 1025}));
    std::vector<int> sections;
    // Page 5 lies between pages with sections of their own, yet it gives 1022, the same answer as
    // -1 and 8. A lookup that merely added the page number to a base would fail here.
    for (int page : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8})
        sections.push_back(format_help_section(page));
    EXPECT_EQ(sections, (std::vector<int>{1022, 1025, 1026, 1027, 1028, 1029, 1022, 1030, 1031, 1022}));
}

// OK runs its update of the view even when no control was touched, but neither the layout nor the
// document may be marked as modified by it.
TEST_F(OptionsWindowTest, OkWithoutChangesMarksNothingAndUpdatesOnce)
{
    // This is a copy of the values. OK writes into the Timescale object that the layout already
    // holds, so a pointer or reference would show the new values and the comparison would prove
    // nothing.
    Timescale const before = *layout().timescale();
    LogCapture log;
    std::unique_ptr<OptionsWindow> const w = window(FORMAT_CRITICAL);
    press(w.get(), wxID_OK);
    EXPECT_FALSE(m_document->IsModified());
    EXPECT_FALSE(layout().isModified());
    EXPECT_TRUE(same_tiers(before, *layout().timescale()));
    EXPECT_EQ(updates(log), (std::vector<std::string>{"Beginning update (all formats window update)"}));
}

TEST_F(OptionsWindowTest, TierEditsStayInTheWorkingCopyUntilOk)
{
    Timescale const before = *layout().timescale();
    // Keeps the layout's own pointer, so that the test can tell writing into the existing object
    // from replacing it.
    std::shared_ptr<Timescale> const shared = layout().timescale();
    LogCapture log;
    std::unique_ptr<OptionsWindow> const w = window(FORMAT_TIMESCALE);
    FormatTimescalesDlg* page = w->m_timescale;
    TimescaleTier* top = page->tier(0);
    EXPECT_EQ(top->m_unit->GetSelection(), timescale_unit_index(before.top.unit));
    // The new value is the opposite of the stored one, so the edit is a real change whatever the
    // default layout shows.
    changeTo(top->m_show, wxEVT_CHECKBOX, !before.top.shown);
    choose(page->tier(2)->m_unit, 1); // Months
    EXPECT_EQ(page->workingCopy()->top.shown, !before.top.shown);
    EXPECT_EQ(page->workingCopy()->bottom.unit, schedule::Months);
    // The other rows keep their values, and nothing reached the layout or the document yet.
    EXPECT_EQ(page->tier(1)->m_show->GetValue(), before.middle.shown);
    EXPECT_TRUE(same_tiers(before, *layout().timescale()));
    EXPECT_FALSE(m_document->IsModified());

    press(w.get(), wxID_OK);
    // Compares the pointers, not the values: code that already holds this timescale must see the
    // new settings after OK without fetching it again.
    EXPECT_EQ(layout().timescale(), shared);
    EXPECT_EQ(layout().timescale()->top.shown, !before.top.shown);
    EXPECT_EQ(layout().timescale()->bottom.unit, schedule::Months);
    EXPECT_TRUE(layout().isModified());
    EXPECT_TRUE(m_document->IsModified());
    // The timescale change and the window's own update arrive as one entry that names both
    // reasons. Two entries here would mean that the view was updated twice for a single OK.
    EXPECT_EQ(updates(log),
              (std::vector<std::string>{"Beginning update (formatting timescale, all formats window update)"}));

    // The next opening starts from what this one wrote.
    std::unique_ptr<OptionsWindow> const again = window(FORMAT_TIMESCALE);
    EXPECT_EQ(again->m_timescale->tier(2)->m_unit->GetSelection(), 1);
}

// Edits four pages in one window, because a single Cancel has to discard the edits of them all,
// including those on pages that were never selected.
TEST_F(OptionsWindowTest, CancelAfterEditsLeavesLayoutAndFlagsAsTheyWere)
{
    Timescale const before = *layout().timescale();
    // Copies the settings by value before the window opens, so the later comparison has the state
    // from before the edits.
    LayoutSettings const settings = layout();
    std::unique_ptr<OptionsWindow> const w = window(FORMAT_TIMESCALE);
    changeTo(w->m_timescale->tier(1)->m_show, wxEVT_CHECKBOX, !before.middle.shown);
    choose(w->m_timescale->tier(0)->m_unit, 3);
    changeTo(w->m_critical->m_totalThreshold, wxEVT_SPINCTRL, 7);
    w->m_critical->m_tasks->SetValue(!settings.criticalTasks);
    DateFormat const dates = layout().dateFormat();
    choose(w->m_dates->m_order, 2);
    choose(w->m_dates->m_month, 1);
    unsigned const lineHeight = layout().getNetworkLineHeight();
    // The font is compared by address at the end. Cancel must leave the very same font object in
    // place; an equal font that was newly made would fail.
    wxFont const* nodeFont = layout().getNetworkNodeFont();
    w->m_network->m_lineHeight->SetValue(lineHeight + 5);
    w->m_network->m_nodeFont->SetSelectedFont(wxFont(wxFontInfo(15).Bold()));
    w->m_network->m_completedColor->setColor(*wxRED);
    press(w.get(), wxID_CANCEL);
    EXPECT_EQ(layout().getNetworkLineHeight(), lineHeight);
    EXPECT_EQ(layout().getNetworkNodeFont(), nodeFont);
    // The colour from before is not kept, so the check is only that the red chosen above did not
    // reach the layout.
    EXPECT_NE(layout().getNetworkCompletedDurationColor(), *wxRED);
    EXPECT_TRUE(same_date_format(layout().dateFormat(), dates));
    EXPECT_TRUE(same_tiers(before, *layout().timescale()));
    EXPECT_EQ(layout().criticalThreshold, settings.criticalThreshold);
    EXPECT_EQ(layout().criticalTasks, settings.criticalTasks);
    EXPECT_FALSE(layout().isModified());
    EXPECT_FALSE(m_document->IsModified());
}

// Each round stores a rule with its threshold, opens the page, optionally clicks or types, and
// presses OK. In the second case path float 5 is stored and total float is clicked: the total spin
// was loaded with 0, so the result is total float with threshold 0, and the 5 is not carried over.
TEST_F(OptionsWindowTest, CriticalPageLoadsTheRuleAndWritesTheSelectedRulesThreshold)
{
    struct Case {
        int method;
        int threshold;
        bool pickTotal;     // click the total-float rule before OK
        int typedTotal;     // typed into the total-float spin (-99999: untouched)
        int typedPath;      // typed into the path-float spin
        int wantMethod;
        int wantThreshold;
    };
    Case const cases[] = {
        {LayoutSettings::PATH_FLOAT, 5, false, -99999, -99999, 1, 5},
        {LayoutSettings::PATH_FLOAT, 5, true, -99999, -99999, 0, 0},
        {LayoutSettings::TOTAL_FLOAT, 2, false, -99999, 9, 0, 2},  // the unselected rule's spin is dropped
        {LayoutSettings::TOTAL_FLOAT, 0, false, -3, -99999, 0, -3}, // negative thresholds are kept
    };
    for (Case const& c : cases) {
        layout().criticalityMethod = c.method;
        layout().criticalThreshold = c.threshold;
        // The round before may have marked both flags, and the setters above may do so too, so the
        // flags are cleared before the window opens.
        layout().setModified(false);
        m_document->Modify(false);
        std::unique_ptr<OptionsWindow> const w = window(FORMAT_CRITICAL);
        FormatCritical* page = w->m_critical;
        EXPECT_EQ(page->m_pathFloat->GetValue(), c.method == LayoutSettings::PATH_FLOAT);
        // Only the spin of the stored rule gets the stored threshold; the other one starts at 0.
        EXPECT_EQ(page->m_pathThreshold->GetValue(), c.method == LayoutSettings::PATH_FLOAT ? c.threshold : 0);
        EXPECT_EQ(page->m_totalThreshold->GetValue(), c.method == LayoutSettings::TOTAL_FLOAT ? c.threshold : 0);
        EXPECT_EQ(page->m_totalUnit->GetLabel(), "days ");
        if (c.pickTotal) {
            page->m_totalFloat->SetValue(true);
        }
        // The marker for an untouched spin lies far from the typed values, since -3 is a real
        // input in these cases and a negative number alone could not mean "leave it".
        if (c.typedTotal != -99999)
            page->m_totalThreshold->SetValue(c.typedTotal);
        if (c.typedPath != -99999)
            page->m_pathThreshold->SetValue(c.typedPath);
        press(w.get(), wxID_OK);
        EXPECT_EQ(layout().criticalityMethod, c.wantMethod) << c.method << " " << c.threshold;
        EXPECT_EQ(layout().criticalThreshold, c.wantThreshold) << c.method << " " << c.threshold;
        // The expected flags are worked out from the case itself. The first and third cases end
        // with the rule and threshold they began with, so OK must mark nothing; the second and
        // fourth differ and must mark both layout and document.
        bool const changed = c.wantMethod != c.method || c.wantThreshold != c.threshold;
        EXPECT_EQ(layout().isModified(), changed);
        EXPECT_EQ(m_document->IsModified(), changed);
    }
}

TEST_F(OptionsWindowTest, CriticalPageWithoutAViewLogsAndWritesNothing)
{
    LogCapture log;
    // Creates the page by its class name, outside the options window, so no view is handed to it.
    // If the name is not registered or the object is of another class, the cast gives null and the
    // assertion below stops the test.
    std::unique_ptr<FormatCritical> page(dynamic_cast<FormatCritical*>(wxCreateDynamicObject("FormatCritical")));
    ASSERT_NE(page, nullptr);
    page->Create(m_view->m_frame, FormatCritical::ID_PAGE, wxDefaultPosition, wxDefaultSize, 0);
    EXPECT_FALSE(page->syncFromDocument());
    EXPECT_FALSE(page->syncToDocument());
    std::vector<std::string> const errors = log.messages(google::GLOG_ERROR);
    // One message is expected from each of the two sync calls, so the count shows that both of
    // them noticed the absent view.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "null view in Format Critical"), 2);
    EXPECT_FALSE(layout().isModified());
}

TEST_F(OptionsWindowTest, DatesPagePreviewsTodayInTheChosenFormat)
{
    // Fixes the clock at 15:00 on 5 March 2026 for the length of the test. The hour is not zero,
    // so the later check for midnight shows that the sample drops the time of day.
    schedule::ScopedClock const clock(boost::posix_time::ptime(boost::gregorian::date(2026, 3, 5),
                                                               boost::posix_time::hours(15)));
    std::unique_ptr<OptionsWindow> const w = window(FORMAT_DATES);
    EXPECT_EQ(w->selectedPage(), FORMAT_DATES);
    FormatDateDlg* page = w->m_dates;
    // The default format, and the preview of today at midnight.
    EXPECT_EQ(page->m_order->GetStringSelection(), "Month/Day/Year");
    EXPECT_EQ(page->m_dateSeparator->GetStringSelection(), "/");
    EXPECT_EQ(page->m_month->GetStringSelection(), "Number");
    EXPECT_FALSE(page->m_fourDigitYear->GetValue());
    EXPECT_EQ(page->m_dateSample->GetLabel(), "03/05/26");
    EXPECT_EQ(page->sampleTime(), boost::posix_time::ptime(boost::gregorian::date(2026, 3, 5)));
    // The clock controls exist but are hidden, which is why other settings can still be read from
    // them and passed through on OK.
    EXPECT_FALSE(page->m_timeSeparator->IsShown());
    EXPECT_FALSE(page->m_24Hour->IsShown());

    struct Case {
        int order;
        int separator;
        int month;
        bool fourDigits;
        char const* preview;
    };
    Case const cases[] = {
        {0, 2, 2, true, "05-Mar-2026"}, {1, 0, 0, false, "030526"},   {1, 1, 0, false, "03 05 26"},
        {2, 3, 0, false, "26.03.05"},   {3, 4, 1, true, "2026/05/March"}, {4, 4, 0, true, "05/03"},
        {5, 3, 1, false, "March.05"},
    };
    // The choices add up to the pattern: order 0 is day, month, year, separator 2 is a dash and
    // month 2 is the short name, which gives 05-Mar-2026. Separator 0 puts nothing between the
    // parts, as in 030526. Order 4 has no year, so its four-digit box has no effect and the
    // preview is 05/03.
    for (Case const& c : cases) {
        choose(page->m_order, c.order);
        choose(page->m_dateSeparator, c.separator);
        choose(page->m_month, c.month);
        changeTo(page->m_fourDigitYear, wxEVT_CHECKBOX, c.fourDigits);
        EXPECT_EQ(page->m_dateSample->GetLabel(), c.preview) << c.order << " " << c.separator << " " << c.month;
    }
    // Nothing reaches the layout before OK.
    EXPECT_TRUE(same_date_format(layout().dateFormat(), DateFormat()));
    EXPECT_FALSE(layout().isModified());
}

TEST_F(OptionsWindowTest, DatesPageWritesOnOkKeepingWhatItCannotShow)
{
    // A separator the list does not offer and the hidden clock settings pass through.
    DateFormat odd;
    odd.setDateSeperator(",");
    odd.setTimeSeparator(".");
    odd.setMilitary(true);
    odd.setDateOrder(DateOrder::YMD);
    layout().setDateFormat(odd);
    layout().setModified(false);
    LogCapture log;
    {
        std::unique_ptr<OptionsWindow> const w = window(FORMAT_DATES);
        // The stored comma matches no list entry, so nothing is selected. OK has to read that as
        // "keep the stored separator" and must not write an empty one.
        EXPECT_EQ(w->m_dates->m_dateSeparator->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(w->m_dates->m_order->GetSelection(), 2);
        EXPECT_EQ(w->m_dates->m_timeSeparator->GetStringSelection(), ".");
        press(w.get(), wxID_OK);
        // Nothing changed: nothing is marked.
        EXPECT_FALSE(layout().isModified());
        EXPECT_FALSE(m_document->IsModified());
    }
    {
        // A second window makes a real edit. Its two changes are to the month and the year, so the
        // separator, order and clock settings checked below can only have come through from the
        // stored format.
        std::unique_ptr<OptionsWindow> const w = window(FORMAT_DATES);
        choose(w->m_dates->m_month, 2);
        changeTo(w->m_dates->m_fourDigitYear, wxEVT_CHECKBOX, true);
        press(w.get(), wxID_OK);
    }
    DateFormat const written = layout().dateFormat();
    EXPECT_EQ(written.getMonthFormat(), MonthFormat::Abbreviated);
    EXPECT_TRUE(written.getFourDigitYear());
    EXPECT_EQ(written.getDateSeparator(), ",");
    EXPECT_EQ(written.getDateOrder(), DateOrder::YMD);
    EXPECT_EQ(written.getTimeSeparator(), ".");
    EXPECT_TRUE(written.getMilitary());
    EXPECT_TRUE(layout().isModified());
    EXPECT_TRUE(m_document->IsModified());
    // There is one entry for each OK, the unchanged one included. A changed date format adds no
    // reason of its own to the text, unlike the timescale and the columns.
    EXPECT_EQ(updates(log), (std::vector<std::string>{"Beginning update (all formats window update)",
                                                      "Beginning update (all formats window update)"}));

    // Saved and opened again, the layout writes dates the same way.
    m_host.reset();
    ASSERT_TRUE(m_document->Save());
    // The file name is taken before the close, since the document is not to be used after it.
    // Passing true makes CloseDocument go ahead even if the document would object.
    std::string const file = m_document->GetFilename().ToStdString();
    m_manager->CloseDocument(m_document, true);
    settle();
    ASSERT_NE(openFile(file), nullptr);
    EXPECT_TRUE(same_date_format(layout().dateFormat(), written));
}

TEST_F(OptionsWindowTest, NetworkPageKeepsLineHeightsInRangeAndWritesOnlyChanges)
{
    struct Case {
        unsigned stored;
        int shown;
        bool modified;
    };
    // The stored height is brought into the range 1 to 10000 when the page loads: 0 shows as 1 and
    // 10001 as 10000. OK then writes the shown number, which differs from the stored one, so both
    // flags are set although nobody edited anything. The in-range 40 and 1 leave them clear.
    for (Case const& c : {Case{0, 1, true}, Case{10001, 10000, true}, Case{40, 40, false}, Case{1, 1, false}}) {
        layout().setNetworkLineHeight(c.stored);
        layout().setModified(false);
        m_document->Modify(false);
        std::unique_ptr<OptionsWindow> const w = window(FORMAT_NETWORK);
        EXPECT_EQ(w->selectedPage(), FORMAT_NETWORK);
        EXPECT_EQ(w->m_network->m_lineHeight->GetValue(), c.shown) << c.stored;
        press(w.get(), wxID_OK);
        EXPECT_EQ(layout().getNetworkLineHeight(), static_cast<unsigned>(c.shown)) << c.stored;
        EXPECT_EQ(layout().isModified(), c.modified) << c.stored;
        EXPECT_EQ(m_document->IsModified(), c.modified) << c.stored;
    }
}

TEST_F(OptionsWindowTest, NetworkPageShowsDefaultFontsForUnsetOnesAndSavesWhatOkWrote)
{
    // A layout read from a file without network fonts.
    layout().setNetworkDescriptionFont(nullptr);
    layout().setNetworkNodeFont(nullptr);
    {
        std::unique_ptr<OptionsWindow> const w = window(FORMAT_NETWORK);
        // The pickers show a default font where the layout has none. OK compares against what was
        // shown, so an untouched picker leaves the layout's pointer null instead of storing the
        // default.
        EXPECT_EQ(w->m_network->m_descriptionFont->GetSelectedFont(), *default_network_description_font());
        EXPECT_EQ(w->m_network->m_nodeFont->GetSelectedFont(), *default_network_node_font());
        press(w.get(), wxID_OK);
        EXPECT_EQ(layout().getNetworkNodeFont(), nullptr);
        EXPECT_FALSE(layout().isModified());
    }
    {
        // The window is a child of the view's frame: it goes before the document closes the frame.
        std::unique_ptr<OptionsWindow> const w = window(FORMAT_NETWORK);
        FormatNetworkDiagram* page = w->m_network;
        EXPECT_TRUE(page->m_nodes->GetValue());
        changeTo(page->m_nodes, wxEVT_CHECKBOX, false);
        wxFont const chosen(wxFontInfo(11).Family(wxFONTFAMILY_SWISS).Italic().FaceName("DejaVu Sans"));
        // Setting a picker from code sends no event, so this edit counts only because the page
        // reads the picker on OK.
        page->m_descriptionFont->SetSelectedFont(chosen);
        page->m_nonCriticalColor->setColor(wxColour(1, 2, 3));
        press(w.get(), wxID_OK);
    }
    ASSERT_NE(layout().getNetworkDescriptionFont(), nullptr);
    EXPECT_EQ(layout().getNetworkDescriptionFont()->GetPointSize(), 11);
    EXPECT_EQ(layout().getNetworkDescriptionFont()->GetStyle(), wxFONTSTYLE_ITALIC);
    // Each font is decided on its own: changing the description font must not turn the unset node
    // font into a stored default.
    EXPECT_EQ(layout().getNetworkNodeFont(), nullptr);
    EXPECT_FALSE(layout().networkNodesVisible);
    EXPECT_EQ(layout().getNetworkNonCriticalDurationColor(), wxColour(1, 2, 3));
    EXPECT_TRUE(layout().isModified());
    EXPECT_TRUE(m_document->IsModified());

    m_host.reset();
    ASSERT_TRUE(m_document->Save());
    wxString text;
    // Reads the saved file as plain text, so the attribute is checked as written and not only
    // through the loader, which could hide an error made the same way in saving and loading.
    ASSERT_TRUE(wxFFile(m_document->GetFilename()).ReadAll(&text));
    EXPECT_NE(text.Find("network_nodes_visible=\"false\""), wxNOT_FOUND);
    std::string const file = m_document->GetFilename().ToStdString();
    m_manager->CloseDocument(m_document, true);
    settle();
    ASSERT_NE(openFile(file), nullptr);
    EXPECT_FALSE(layout().networkNodesVisible);
    EXPECT_EQ(layout().getNetworkNonCriticalDurationColor(), wxColour(1, 2, 3));
    ASSERT_NE(layout().getNetworkDescriptionFont(), nullptr);
    EXPECT_EQ(layout().getNetworkDescriptionFont()->GetPointSize(), 11);
}

TEST_F(OptionsWindowTest, SightlinesPageFollowsItsBoxesAndWritesOnlyChangedSettings)
{
    SightlineSettings odd = layout().sightlineSettings();
    odd.todayShown = false;
    // These stored values are ones the page cannot show as they are. The odd spelling matches
    // "Long Dash" regardless of case, the unknown "Wavy" becomes "Dotted", hours become months and
    // a spread of 0 becomes 1.
    odd.projectStartLineType = "lONG dASH";
    odd.projectFinishLineType = "Wavy";
    odd.majorUnit = schedule::Hours;
    odd.minorSpread = 0;
    odd.majorShown = true;
    layout().setSightlineSettings(odd);
    layout().setModified(false);
    {
        std::unique_ptr<OptionsWindow> const w = window(FORMAT_SIGHTLINES);
        SightlinesPanel* page = w->m_sightlines;
        EXPECT_FALSE(page->m_today.shown->GetValue());
        EXPECT_FALSE(page->m_today.colour->IsEnabled());
        EXPECT_FALSE(page->m_today.lineType->IsEnabled());
        // Turning the box on and off again checks that the colour and line type follow it in both
        // directions, not only when the page loads.
        changeTo(page->m_today.shown, wxEVT_CHECKBOX, true);
        EXPECT_TRUE(page->m_today.colour->IsEnabled());
        EXPECT_TRUE(page->m_today.lineType->IsEnabled());
        changeTo(page->m_today.shown, wxEVT_CHECKBOX, false);
        EXPECT_FALSE(page->m_today.lineType->IsEnabled());
        EXPECT_EQ(page->m_projectStart.lineType->GetStringSelection(), "Long Dash");
        EXPECT_EQ(page->m_projectFinish.lineType->GetStringSelection(), "Dotted");
        EXPECT_EQ(page->m_major.unit->GetStringSelection(), "Months");
        EXPECT_EQ(page->m_minor.interval->GetValue(), 1);

        changeTo(page->m_major.shown, wxEVT_CHECKBOX, false);
        for (wxWindow* control : std::vector<wxWindow*>{page->m_major.colour, page->m_major.lineType,
                                                         page->m_major.interval, page->m_major.unit,
                                                         page->m_major.every})
            EXPECT_FALSE(control->IsEnabled());
        // The interval is set while its row is disabled. The value must still be written, so
        // switching the major lines off does not lose their spacing: majorShown ends false and
        // majorSpread ends 3.
        page->m_major.interval->SetValue(3);
        page->m_shared->SetValue(true);
        page->m_nonWorkBorder->setColor(wxColour(4, 5, 6));
        press(w.get(), wxID_OK);
    }
    SightlineSettings const& s = layout().sightlineSettings();
    EXPECT_FALSE(s.majorShown);
    EXPECT_EQ(s.majorSpread, 3);
    // Nobody chose this unit. The page showed months in place of the stored hours, and OK writes
    // what was shown.
    EXPECT_EQ(s.majorUnit, schedule::Months);
    EXPECT_EQ(s.minorSpread, 1);
    EXPECT_EQ(s.projectStartLineType, "Long Dash");
    EXPECT_EQ(s.projectFinishLineType, "Dotted");
    EXPECT_FALSE(s.todayShown);
    EXPECT_EQ(s.nonWorkVisibility, SightlineSettings::Shared);
    EXPECT_EQ(s.nonWorkBorderColour, wxColour(4, 5, 6));
    EXPECT_TRUE(layout().isModified());
    EXPECT_TRUE(m_document->IsModified());

    // Opened again and confirmed untouched: nothing is marked.
    layout().setModified(false);
    m_document->Modify(false);
    // Takes a copy, because the name it copies from is a reference to the layout's live settings
    // and would change along with them in the windows that follow.
    SightlineSettings const written = s;
    {
        std::unique_ptr<OptionsWindow> const w = window(FORMAT_SIGHTLINES);
        EXPECT_TRUE(w->m_sightlines->m_shared->GetValue());
        press(w.get(), wxID_OK);
    }
    // The first OK has already replaced the odd values, so now what the page shows equals what is
    // stored and an untouched OK finds no difference.
    EXPECT_TRUE(same_sightlines(layout().sightlineSettings(), written));
    EXPECT_FALSE(layout().isModified());
    EXPECT_FALSE(m_document->IsModified());

    // Cancel after edits leaves the layout as it was.
    {
        std::unique_ptr<OptionsWindow> const w = window(FORMAT_SIGHTLINES);
        changeTo(w->m_sightlines->m_minor.shown, wxEVT_CHECKBOX, false);
        w->m_sightlines->m_dataDate.colour->setColor(wxColour(9, 9, 9));
        press(w.get(), wxID_CANCEL);
    }
    EXPECT_TRUE(same_sightlines(layout().sightlineSettings(), written));
    EXPECT_FALSE(layout().isModified());

    // The marks were cleared above only to watch the later windows; the first OK's change is still unsaved,
    // and a document that is not modified skips its save.
    m_document->Modify(true);
    m_host.reset();
    ASSERT_TRUE(m_document->Save());
    std::string const file = m_document->GetFilename().ToStdString();
    m_manager->CloseDocument(m_document, true);
    settle();
    ASSERT_NE(openFile(file), nullptr);
    EXPECT_TRUE(same_sightlines(layout().sightlineSettings(), written));
}

// The Columns page: search, add, move, edit and remove in the working copy; OK writes what changed.
class ColumnsPageTest : public OptionsWindowTest {
protected:
    static std::vector<wxString> available(FormatColumns* page)
    {
        std::vector<wxString> out;
        for (unsigned i = 0; i < page->m_available->GetCount(); ++i)
            out.push_back(page->m_available->GetString(i));
        return out;
    }
    static void search(FormatColumns* page, wxString const& text)
    {
        // ChangeValue sends no event, unlike SetValue, so the text event is built by hand and the
        // search runs exactly once per call.
        page->m_search->ChangeValue(text);
        wxCommandEvent event(wxEVT_TEXT, FormatColumns::ID_SEARCH);
        event.SetEventObject(page->m_search);
        event.SetString(text);
        page->ProcessWindowEvent(event);
    }
    // Selects the available entries of those default labels (the first of each) and presses Add.
    static void add(FormatColumns* page, std::vector<wxString> const& labels)
    {
        // An empty search brings the whole list back, so the labels can be found whatever an
        // earlier search had filtered out.
        search(page, "");
        // A search selects the first entry. Without this step that entry would be added along with
        // the wanted ones.
        page->m_available->SetSelection(wxNOT_FOUND);
        for (wxString const& label : labels) {
            int const at = page->m_available->FindString(label, true);
            // A failed assertion leaves only this helper, not the calling test. Nothing is added
            // then, because the press below is skipped.
            ASSERT_NE(at, wxNOT_FOUND) << label;
            page->m_available->SetSelection(at);
        }
        press(page, FormatColumns::ID_ADD);
    }
    static void selectRow(FormatColumns* page, long row)
    {
        page->m_list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    static long selectedRow(FormatColumns* page)
    {
        // Starting from -1 looks at the list from its first row; the result is -1 when no row is
        // selected.
        return page->m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    }
    // Joins default label, shown label and width into one string per column, so comparing two
    // lists notices a move, a rename or a resize. Two columns that agree in all three look the
    // same.
    static std::vector<wxString> labels(ColumnManager const& columns)
    {
        std::vector<wxString> out;
        for (auto const& column : columns.getColumns())
            out.push_back(wxString::FromUTF8(column->column->defaultLabel()) + "|" + column->label + "|" +
                          wxString::Format("%d", column->width));
        return out;
    }
};

TEST_F(ColumnsPageTest, SearchKeepsColumnsCarryingEveryWordAndSelectsTheFirst)
{
    std::unique_ptr<OptionsWindow> const w = window(FORMAT_COLUMNS);
    FormatColumns* page = w->m_columns;
    std::vector<wxString> const all = available(page);
    ASSERT_GT(all.size(), 20u);

    // A search of blanks and tabs holds no words, so it filters nothing out, and it still selects
    // the first entry and enables Add.
    search(page, " \t ");
    EXPECT_EQ(available(page), all);
    wxArrayInt selected;
    ASSERT_EQ(page->m_available->GetSelections(selected), 1);
    EXPECT_EQ(selected[0], 0);
    EXPECT_TRUE(page->m_add->IsEnabled());

    // The words may stand anywhere in the label and their case does not matter: "ord" is found in
    // "Ordinal", while "Early Start" has only the first word and is left out.
    search(page, "EARLY ord");
    std::vector<wxString> const ordinal = available(page);
    EXPECT_NE(std::find(ordinal.begin(), ordinal.end(), "Early Start Calendar Ordinal"), ordinal.end());
    EXPECT_EQ(std::find(ordinal.begin(), ordinal.end(), "Early Start"), ordinal.end());
    for (wxString const& label : ordinal)
        EXPECT_TRUE(label.Lower().Contains("early") && label.Lower().Contains("ord")) << label;

    search(page, "start");
    std::vector<wxString> const start = available(page);
    // A repeated word asks for nothing more. A label with a single "start" must still match.
    search(page, "start start");
    EXPECT_EQ(available(page), start);

    search(page, "art");
    std::vector<wxString> const art = available(page);
    EXPECT_NE(std::find(art.begin(), art.end(), "Current Start"), art.end());

    // Enter adds the entry the search selected, then shows the whole list again.
    size_t const before = page->workingCopy().getColumns().size();
    search(page, "Early Start Calendar");
    wxString const first = page->m_available->GetString(0);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, FormatColumns::ID_SEARCH);
    enter.SetEventObject(page->m_search);
    page->ProcessWindowEvent(enter);
    ASSERT_EQ(page->workingCopy().getColumns().size(), before + 1);
    EXPECT_EQ(wxString::FromUTF8(page->workingCopy().getColumns().back()->column->defaultLabel()), first);
    // Sends the box's present text through the search again. This cannot empty the box, so the
    // empty text checked next must come from the handling of Enter.
    search(page, page->m_search->GetValue());
    EXPECT_EQ(page->m_search->GetValue(), "");
    EXPECT_EQ(available(page), all);

    // Enter with nothing matching adds nothing.
    search(page, "no such column");
    EXPECT_TRUE(available(page).empty());
    // The same event is sent again. With no entry left in the list there is no selection to add,
    // so the column count stays as it was.
    page->ProcessWindowEvent(enter);
    EXPECT_EQ(page->workingCopy().getColumns().size(), before + 1);
}

TEST_F(ColumnsPageTest, AddedColumnsBreakTheirLabelAndTakeWidthFromTheLongerLine)
{
    struct Case {
        char const* column;
        char const* label;
        int width;
    };
    std::unique_ptr<OptionsWindow> const w = window(FORMAT_COLUMNS);
    FormatColumns* page = w->m_columns;
    // Only the second label is broken in two. Its width of 93 belongs to the 16 characters of
    // "Calendar Ordinal", which is why it is below the 126 of the unbroken 23-character label
    // although the whole text has 28 characters.
    for (Case const& c : {Case{"Description", "Description", 75},
                          Case{"Early Start Calendar Ordinal", "Early Start\nCalendar Ordinal", 93},
                          Case{"Cost To Date Calculated", "Cost To Date Calculated", 126},
                          Case{"Original Duration Percent Complete", "Original Duration Percent Complete", 187}}) {
        // With no row selected, Add appends, so the new column is the last one and back() finds
        // it. The previous round left its own column selected.
        page->m_list->SetItemState(selectedRow(page), 0, wxLIST_STATE_SELECTED);
        add(page, {c.column});
        std::shared_ptr<ColumnLayout> const added = page->workingCopy().getColumns().back();
        EXPECT_EQ(added->label, c.label) << c.column;
        EXPECT_EQ(added->width, c.width) << c.column;
        // Compares pointers: the selected row must stand for the added column itself, not for
        // another one with the same label.
        EXPECT_EQ(page->selectedColumnLayout(), added) << c.column;
        // The list shows a line break as a blank.
        wxString shown(c.label);
        shown.Replace("\n", " ");
        EXPECT_EQ(page->m_list->GetItemText(selectedRow(page), 1), shown) << c.column;
    }
    // A column already shown can be added again.
    size_t const count = page->workingCopy().getColumns().size();
    add(page, {"Description"});
    EXPECT_EQ(page->workingCopy().getColumns().size(), count + 1);
}

// Follows one list through adding, moving and removing. The rows and sizes used further down
// depend on the steps before them, so a new step in the middle shifts the numbers that follow.
TEST_F(ColumnsPageTest, SeveralAddedAfterTheSelectedRowLandInReverseOrderAndRemoveSelectsTheNext)
{
    std::unique_ptr<OptionsWindow> const w = window(FORMAT_COLUMNS);
    FormatColumns* page = w->m_columns;
    ColumnManager& columns = page->workingCopy();
    while (!columns.getColumns().empty())
        columns.removeColumn(columns.getColumns().front());
    // The columns were removed behind the page's back, so the list control has to be refilled
    // before rows are added or selected.
    page->refreshColumnList();
    add(page, {"Description"});
    std::vector<wxString> const picked{"Early Start", "Early Finish", "Total Float"};
    ASSERT_EQ(selectedRow(page), 0);
    // Each column goes in directly after Description in row 0, pushing the earlier ones down.
    // Adding A, B, C therefore gives Description, C, B, A.
    add(page, picked); // in list order A, B, C
    std::vector<wxString> order;
    for (auto const& column : columns.getColumns())
        order.push_back(wxString::FromUTF8(column->column->defaultLabel()));
    ASSERT_EQ(order.size(), 4u);
    // Skips Description and turns the rest round, which gives the order in which the three were
    // added.
    std::vector<wxString> listOrder(order.begin() + 1, order.end());
    std::reverse(listOrder.begin(), listOrder.end());
    // Whatever the list order of the three, they follow it reversed, and the last added is selected.
    std::vector<wxString> sortedPicked = picked, sortedShown = listOrder;
    std::sort(sortedPicked.begin(), sortedPicked.end());
    std::sort(sortedShown.begin(), sortedShown.end());
    EXPECT_EQ(sortedShown, sortedPicked);
    // The column added first must come before the one added last in the list of available columns,
    // which ties the order of adding to the list and not to the order of the labels in picked.
    EXPECT_LT(page->m_available->FindString(listOrder[0]), page->m_available->FindString(listOrder[2]));
    EXPECT_EQ(order[0], "Description");
    // The last column added sits directly under Description, hence row 1.
    EXPECT_EQ(selectedRow(page), 1);

    // Without a selection they are appended in list order.
    page->m_list->SetItemState(selectedRow(page), 0, wxLIST_STATE_SELECTED);
    add(page, picked);
    // One column from the start and two rounds of three make seven; the three appended ones are at
    // indexes 4 to 6.
    ASSERT_EQ(columns.getColumns().size(), 7u);
    EXPECT_LT(page->m_available->FindString(wxString::FromUTF8(columns.getColumns()[4]->column->defaultLabel())),
              page->m_available->FindString(wxString::FromUTF8(columns.getColumns()[6]->column->defaultLabel())));
    EXPECT_EQ(selectedRow(page), 6);

    // Move Up on the first row and Move Down on the last change nothing and keep the selection.
    std::vector<wxString> const seven = labels(columns);
    // Row 6, the last one, is still selected from the append above, so this is the press that must
    // have no effect.
    press(page, FormatColumns::ID_MOVE_DOWN);
    selectRow(page, 0);
    press(page, FormatColumns::ID_MOVE_UP);
    EXPECT_EQ(labels(columns), seven);
    EXPECT_EQ(selectedRow(page), 0);
    press(page, FormatColumns::ID_MOVE_DOWN);
    EXPECT_EQ(labels(columns)[1], seven[0]);
    EXPECT_EQ(selectedRow(page), 1);

    // Removing a middle row selects the one that followed; the last, the new last; the only one, nothing.
    selectRow(page, 2);
    // The move just above swapped rows 0 and 1 only, so the labels recorded earlier still hold for
    // rows 2 and 3.
    wxString const following = seven[3];
    press(page, FormatColumns::ID_REMOVE);
    EXPECT_EQ(labels(columns)[2], following);
    EXPECT_EQ(selectedRow(page), 2);
    // Six columns are left, so row 5 is the last. Nothing follows it and the selection has to step
    // back to row 4.
    selectRow(page, 5);
    press(page, FormatColumns::ID_REMOVE);
    EXPECT_EQ(selectedRow(page), 4);
    // No row is selected again between presses, so the loop comes to an end only if each Remove
    // leaves a row selected.
    while (columns.getColumns().size() > 1)
        press(page, FormatColumns::ID_REMOVE);
    press(page, FormatColumns::ID_REMOVE);
    EXPECT_EQ(page->m_list->GetItemCount(), 0);
    EXPECT_EQ(page->selectedColumnLayout(), nullptr);
    EXPECT_FALSE(page->selectColumnLayout(nullptr));
}

// Takes the place of the dialogs a view can open. The calls other than editColumn do nothing or
// return none; editColumn counts its calls and, depending on accept, either leaves the column
// alone or writes a fixed label and width into it, as an editor closed with OK would.
class FakeColumnEditor : public ManageDialogs {
public:
    boost::optional<boost::posix_time::ptime> pickDate(wxWindow*, wxString const&, wxString const&,
                                                       boost::posix_time::ptime const&) override
    {
        return boost::none;
    }
    boost::optional<BeginUpdateChoice> beginUpdate(ProjectView&) override { return boost::none; }
    void findActivity(ProjectView&) override {}
    void manageLayouts(ProjectView&) override {}
    void compareStorepoints(ProjectView&) override {}
    void createStorepoint(ProjectView&) override {}
    void manageStorepoints(ProjectView&) override {}
    void filters(ProjectView&) override {}
    bool editColumn(std::shared_ptr<ColumnLayout> const& column, wxWindow*) override
    {
        ++calls;
        if (!accept)
            return false;
        // The label has a line break, so the test can also see that the list shows it as a blank.
        column->label = "Two\nLines";
        column->width = 120;
        return true;
    }
    bool accept = true;
    int calls = 0;
};

TEST_F(ColumnsPageTest, EditWritesLabelAndWidthOnlyOnOk)
{
    FakeColumnEditor editor;
    ManageDialogs* const previous = viewDialogs().manage;
    viewDialogs().manage = &editor;
    std::unique_ptr<OptionsWindow> const w = window(FORMAT_COLUMNS);
    FormatColumns* page = w->m_columns;
    ASSERT_GE(page->m_list->GetItemCount(), 2);
    selectRow(page, 1);
    std::vector<wxString> const before = labels(page->workingCopy());
    // The declined edit comes first, while the labels still equal the recorded ones; after the
    // accepted edit that comparison could no longer be made.
    editor.accept = false;
    press(page, FormatColumns::ID_EDIT);
    EXPECT_EQ(labels(page->workingCopy()), before);
    editor.accept = true;
    press(page, FormatColumns::ID_EDIT);
    viewDialogs().manage = previous;
    // Both presses must have reached the editor. Otherwise the unchanged labels after the first
    // one could simply mean that the button did nothing.
    EXPECT_EQ(editor.calls, 2);
    EXPECT_EQ(page->workingCopy().getColumns()[1]->width, 120);
    EXPECT_EQ(page->m_list->GetItemText(1, 1), "Two Lines");
    EXPECT_EQ(selectedRow(page), 1);
    // The layout's own columns are untouched until OK.
    EXPECT_NE(layout().columns()->getColumns()[1]->label, "Two\nLines");
}

TEST_F(ColumnsPageTest, PreviewDrawsOnlyTheVisiblePartOfAWideTable)
{
    std::unique_ptr<OptionsWindow> const w = window(FORMAT_COLUMNS);
    FormatColumns* page = w->m_columns;
    std::shared_ptr<Column> const column = page->workingCopy().getColumns().front()->column;
    // Makes a table at least 400 * 500 = 200000 pixels wide, far beyond the strip of 300 set
    // below.
    for (int i = 0; i < 400; ++i)
        page->workingCopy().addColumn(std::make_shared<ColumnLayout>(column, "Wide", 500));
    // The columns were changed directly, not through the page's buttons, so the scrolling width
    // has to be brought up to date by hand before drawing.
    page->syncPreviewScrollbar();
    page->m_preview->SetClientSize(300, 20);
    page->renderPreview();
    ASSERT_TRUE(page->previewBitmap().IsOk());
    // The bitmap may be no wider than the strip, while the virtual size still covers the whole
    // table so that the rest can be reached by scrolling.
    EXPECT_LE(page->previewBitmap().GetWidth(), 300);
    EXPECT_GE(page->m_preview->GetVirtualSize().GetWidth(), 400 * 500);
    // Narrower than the strip: the rest shows the header background.
    while (page->workingCopy().getColumns().size() > 1)
        page->workingCopy().removeColumn(page->workingCopy().getColumns().back());
    page->workingCopy().setBackgroundColor(wxColour(10, 200, 30));
    page->syncPreviewScrollbar();
    page->renderPreview();
    wxImage const image = page->previewBitmap().ConvertToImage();
    // Takes a pixel two from the right edge and five from the top, which is inside the 20 pixel
    // high strip and past the one remaining column, where only the background is drawn.
    int const x = image.GetWidth() - 2;
    EXPECT_EQ(wxColour(image.GetRed(x, 5), image.GetGreen(x, 5), image.GetBlue(x, 5)), wxColour(10, 200, 30));
}

TEST_F(ColumnsPageTest, OkWritesColumnsHeaderAndRowsOnceAndCancelLeavesTheLayout)
{
    std::vector<wxString> const original = labels(*layout().columns());
    {
        std::unique_ptr<OptionsWindow> const w = window(FORMAT_COLUMNS);
        FormatColumns* page = w->m_columns;
        add(page, {"Total Float"});
        choose(page->m_hAlign, 2);
        page->m_height->SetValue(31);
        press(w.get(), wxID_CANCEL);
    }
    // The added column, the alignment and the height were all held by the page, so closing with
    // Cancel must drop the three together.
    EXPECT_EQ(labels(*layout().columns()), original);
    EXPECT_NE(layout().customRowSize, 31);
    EXPECT_FALSE(layout().isModified());
    EXPECT_FALSE(m_document->IsModified());

    // The capture starts after the cancelled window is gone, so the single entry expected later
    // can only belong to the window closed with OK.
    LogCapture log;
    {
        std::unique_ptr<OptionsWindow> const w = window(FORMAT_COLUMNS);
        FormatColumns* page = w->m_columns;
        EXPECT_EQ(page->m_hAlign->GetStringSelection(), "Center");
        search(page, "early");
        int const at = page->m_available->FindString("Early Start", true);
        ASSERT_NE(at, wxNOT_FOUND);
        // The search has selected the first match, which need not be "Early Start", so the
        // selection is cleared before the wanted entry is picked.
        page->m_available->SetSelection(wxNOT_FOUND);
        page->m_available->SetSelection(at);
        page->m_list->SetItemState(selectedRow(page), 0, wxLIST_STATE_SELECTED);
        press(page, FormatColumns::ID_ADD);
        // The new column was appended and is selected, and the selection travels with it, so the
        // loop ends once it has reached row 0.
        while (selectedRow(page) > 0)
            press(page, FormatColumns::ID_MOVE_UP);
        wxFont const chosen(wxFontInfo(13).Family(wxFONTFAMILY_SWISS).Bold().FaceName("DejaVu Sans"));
        page->m_headerFont->SetSelectedFont(chosen);
        // Setting the picker sends no event, so the page is told of the new font the way a pick in
        // the dialog would tell it.
        wxFontPickerEvent changed(page->m_headerFont, FormatColumns::ID_HEADER_FONT, chosen);
        page->ProcessWindowEvent(changed);
        choose(page->m_vAlign, 2);
        page->m_height->SetValue(31);
        press(w.get(), wxID_OK);
    }
    ColumnManager const& written = *layout().columns();
    // Just one more column than at the start: "Total Float" from the cancelled window must not
    // turn up here.
    ASSERT_EQ(written.getColumns().size(), original.size() + 1);
    EXPECT_STREQ(written.getColumns().front()->column->defaultLabel(), "Early Start");
    ASSERT_NE(written.getFont(), nullptr);
    EXPECT_EQ(written.getFont()->GetPointSize(), 13);
    EXPECT_EQ(written.verticalAlignment, VAlign::Bottom);
    EXPECT_EQ(layout().customRowSize, 31);
    EXPECT_TRUE(layout().isModified());
    EXPECT_TRUE(m_document->IsModified());
    // Columns, header and row height were all changed, yet the view is updated once, with the
    // columns named as a reason beside the window's own.
    EXPECT_EQ(updates(log),
              (std::vector<std::string>{"Beginning update (formatting columns, all formats window update)"}));

    // The labels are copied now, because the reference they are read through belongs to the layout
    // of the document that is closed below.
    std::vector<wxString> const saved = labels(written);
    m_host.reset();
    ASSERT_TRUE(m_document->Save());
    std::string const file = m_document->GetFilename().ToStdString();
    m_manager->CloseDocument(m_document, true);
    settle();
    ASSERT_NE(openFile(file), nullptr);
    EXPECT_EQ(labels(*layout().columns()), saved);
    EXPECT_EQ(layout().columns()->verticalAlignment, VAlign::Bottom);
    EXPECT_EQ(layout().customRowSize, 31);
}

} // namespace
