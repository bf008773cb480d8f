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
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "../support/logcapture.h"
#include "app/controls/colorbutton.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "format/formatcritical.h"
#include "format/formatdates.h"
#include "format/formatnetwork.h"
#include "format/formattimescales.h"
#include "format/optionswindow.h"
#include "format/timescaletier.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "tests/view/viewfixture.h"
#include "view/customchildframe.h"
#include "view/formatwindowhost.h"
#include "view/projectview.h"

namespace {

class OptionsWindowTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        ProjectManager project;
        fill_project(project, 4);
        ASSERT_NE(open(project), nullptr);
        m_host = std::make_unique<ViewFormatHost>(*m_view);
        layout().setModified(false);
        m_document->Modify(false);
    }
    void TearDown() override
    {
        m_host.reset();
        ViewFixture::TearDown();
    }
    LayoutData& layout() const { return *m_view->activeLayout(); }
    std::unique_ptr<OptionsWindow> window(int page = 0)
    {
        return std::unique_ptr<OptionsWindow>(new OptionsWindow(m_host.get(), m_view->m_frame, page));
    }
    static void press(wxWindow* window, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    }
    template <class Control>
    static void changeTo(Control* control, wxEventType type, int value)
    {
        control->SetValue(value);
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        event.SetInt(value);
        control->ProcessWindowEvent(event);
    }
    static void choose(wxChoice* choice, int index)
    {
        choice->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(index);
        choice->ProcessWindowEvent(event);
    }
    // The updates the view ran, by their merged reasons.
    static std::vector<std::string> updates(LogCapture const& log)
    {
        std::vector<std::string> out;
        for (std::string const& line : log.messages(google::GLOG_INFO))
            if (line.rfind("Beginning update", 0) == 0)
                out.push_back(line);
        return out;
    }

    std::unique_ptr<ViewFormatHost> m_host;
};

TEST_F(OptionsWindowTest, OpensOnTheAskedPageAndHelpNamesEachPagesSection)
{
    struct Case {
        int page;
        int selected;
    };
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
    w->selectPage(FORMAT_TIMESCALE);
    press(w.get(), wxID_HELP);
    formatHelpDisplay() = nullptr;
    EXPECT_EQ(shown, (std::vector<int>{1031, 1025}));
    std::vector<int> sections;
    for (int page : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8})
        sections.push_back(format_help_section(page));
    EXPECT_EQ(sections, (std::vector<int>{1022, 1025, 1026, 1027, 1028, 1029, 1022, 1030, 1031, 1022}));
}

TEST_F(OptionsWindowTest, OkWithoutChangesMarksNothingAndUpdatesOnce)
{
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
    std::shared_ptr<Timescale> const shared = layout().timescale();
    LogCapture log;
    std::unique_ptr<OptionsWindow> const w = window(FORMAT_TIMESCALE);
    FormatTimescalesDlg* page = w->m_timescale;
    TimescaleTier* top = page->tier(0);
    EXPECT_EQ(top->m_unit->GetSelection(), timescale_unit_index(before.top.unit));
    changeTo(top->m_show, wxEVT_CHECKBOX, !before.top.shown);
    choose(page->tier(2)->m_unit, 1); // Months
    EXPECT_EQ(page->workingCopy()->top.shown, !before.top.shown);
    EXPECT_EQ(page->workingCopy()->bottom.unit, schedule::Months);
    // The other rows keep their values, and nothing reached the layout or the document yet.
    EXPECT_EQ(page->tier(1)->m_show->GetValue(), before.middle.shown);
    EXPECT_TRUE(same_tiers(before, *layout().timescale()));
    EXPECT_FALSE(m_document->IsModified());

    press(w.get(), wxID_OK);
    EXPECT_EQ(layout().timescale(), shared);
    EXPECT_EQ(layout().timescale()->top.shown, !before.top.shown);
    EXPECT_EQ(layout().timescale()->bottom.unit, schedule::Months);
    EXPECT_TRUE(layout().isModified());
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(updates(log),
              (std::vector<std::string>{"Beginning update (formatting timescale, all formats window update)"}));

    // The next opening starts from what this one wrote.
    std::unique_ptr<OptionsWindow> const again = window(FORMAT_TIMESCALE);
    EXPECT_EQ(again->m_timescale->tier(2)->m_unit->GetSelection(), 1);
}

TEST_F(OptionsWindowTest, CancelAfterEditsLeavesLayoutAndFlagsAsTheyWere)
{
    Timescale const before = *layout().timescale();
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
    wxFont const* nodeFont = layout().getNetworkNodeFont();
    w->m_network->m_lineHeight->SetValue(lineHeight + 5);
    w->m_network->m_nodeFont->SetSelectedFont(wxFont(wxFontInfo(15).Bold()));
    w->m_network->m_completedColor->setColor(*wxRED);
    press(w.get(), wxID_CANCEL);
    EXPECT_EQ(layout().getNetworkLineHeight(), lineHeight);
    EXPECT_EQ(layout().getNetworkNodeFont(), nodeFont);
    EXPECT_NE(layout().getNetworkCompletedDurationColor(), *wxRED);
    EXPECT_TRUE(same_date_format(layout().dateFormat(), dates));
    EXPECT_TRUE(same_tiers(before, *layout().timescale()));
    EXPECT_EQ(layout().criticalThreshold, settings.criticalThreshold);
    EXPECT_EQ(layout().criticalTasks, settings.criticalTasks);
    EXPECT_FALSE(layout().isModified());
    EXPECT_FALSE(m_document->IsModified());
}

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
        layout().setModified(false);
        m_document->Modify(false);
        std::unique_ptr<OptionsWindow> const w = window(FORMAT_CRITICAL);
        FormatCritical* page = w->m_critical;
        EXPECT_EQ(page->m_pathFloat->GetValue(), c.method == LayoutSettings::PATH_FLOAT);
        EXPECT_EQ(page->m_pathThreshold->GetValue(), c.method == LayoutSettings::PATH_FLOAT ? c.threshold : 0);
        EXPECT_EQ(page->m_totalThreshold->GetValue(), c.method == LayoutSettings::TOTAL_FLOAT ? c.threshold : 0);
        EXPECT_EQ(page->m_totalUnit->GetLabel(), "days ");
        if (c.pickTotal) {
            page->m_totalFloat->SetValue(true);
        }
        if (c.typedTotal != -99999)
            page->m_totalThreshold->SetValue(c.typedTotal);
        if (c.typedPath != -99999)
            page->m_pathThreshold->SetValue(c.typedPath);
        press(w.get(), wxID_OK);
        EXPECT_EQ(layout().criticalityMethod, c.wantMethod) << c.method << " " << c.threshold;
        EXPECT_EQ(layout().criticalThreshold, c.wantThreshold) << c.method << " " << c.threshold;
        bool const changed = c.wantMethod != c.method || c.wantThreshold != c.threshold;
        EXPECT_EQ(layout().isModified(), changed);
        EXPECT_EQ(m_document->IsModified(), changed);
    }
}

TEST_F(OptionsWindowTest, CriticalPageWithoutAViewLogsAndWritesNothing)
{
    LogCapture log;
    std::unique_ptr<FormatCritical> page(dynamic_cast<FormatCritical*>(wxCreateDynamicObject("FormatCritical")));
    ASSERT_NE(page, nullptr);
    page->Create(m_view->m_frame, FormatCritical::ID_PAGE, wxDefaultPosition, wxDefaultSize, 0);
    EXPECT_FALSE(page->syncFromDocument());
    EXPECT_FALSE(page->syncToDocument());
    std::vector<std::string> const errors = log.messages(google::GLOG_ERROR);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "null view in Format Critical"), 2);
    EXPECT_FALSE(layout().isModified());
}

TEST_F(OptionsWindowTest, DatesPagePreviewsTodayInTheChosenFormat)
{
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
        EXPECT_EQ(w->m_dates->m_dateSeparator->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(w->m_dates->m_order->GetSelection(), 2);
        EXPECT_EQ(w->m_dates->m_timeSeparator->GetStringSelection(), ".");
        press(w.get(), wxID_OK);
        // Nothing changed: nothing is marked.
        EXPECT_FALSE(layout().isModified());
        EXPECT_FALSE(m_document->IsModified());
    }
    {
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
    EXPECT_EQ(updates(log), (std::vector<std::string>{"Beginning update (all formats window update)",
                                                      "Beginning update (all formats window update)"}));

    // Saved and opened again, the layout writes dates the same way.
    m_host.reset();
    ASSERT_TRUE(m_document->Save());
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
        page->m_descriptionFont->SetSelectedFont(chosen);
        page->m_nonCriticalColor->setColor(wxColour(1, 2, 3));
        press(w.get(), wxID_OK);
    }
    ASSERT_NE(layout().getNetworkDescriptionFont(), nullptr);
    EXPECT_EQ(layout().getNetworkDescriptionFont()->GetPointSize(), 11);
    EXPECT_EQ(layout().getNetworkDescriptionFont()->GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_EQ(layout().getNetworkNodeFont(), nullptr);
    EXPECT_FALSE(layout().networkNodesVisible);
    EXPECT_EQ(layout().getNetworkNonCriticalDurationColor(), wxColour(1, 2, 3));
    EXPECT_TRUE(layout().isModified());
    EXPECT_TRUE(m_document->IsModified());

    m_host.reset();
    ASSERT_TRUE(m_document->Save());
    wxString text;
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

} // namespace
