// The page layout dialog over a real project view: the working copy and its two syncs, the printed range
// choices and dates, the logos, OK and Cancel, File > Page Layout with a save and reopen, the rows of boxes
// without an empty band, and the printing page that says what the dialog offers.

#include <algorithm>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/ffile.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/colorbutton.h"
#include "controls/datefield.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "model/storepoint.h"
#include "reports/pagelayout.h"
#include "reports/reportdialogsgroup.h"
#include "tests/support/drive.h"
#include "tests/support/readfile.h"
#include "tests/view/viewfixture.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "view/viewdialogs.h"

namespace pt = boost::posix_time;

namespace {

// Opens a small project in a real view and runs the page layout dialog against its active layout.
// Most tests store known settings first, construct the dialog, change controls or send events,
// press OK and read the stored settings back. The layout and the document each have a modified
// flag, and both are cleared when settings are stored, so that a later check sees what the dialog
// did. The last tests measure the dialog's own layout and compare its box titles with the help
// page.
class PageLayoutTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        ProjectManager project;
        fill_project(project, 3);
        ASSERT_NE(open(project), nullptr);
        settle();
        // The previous report dialogs are remembered so that TearDown can put them back. The group
        // installed here is a member and dies with the fixture, so the global pointer must not
        // keep it.
        m_previous = viewDialogs().reports;
        viewDialogs().reports = &m_group;
    }

    void TearDown() override
    {
        viewDialogs().reports = m_previous;
        ViewFixture::TearDown();
    }

    LayoutData& layout() { return *m_view->activeLayout(); }
    PageLayoutSettings const& stored() { return layout().pageLayout; }
    // Makes the settings the starting point of a test: both modified flags are cleared after the
    // write, or the write itself would count as a change.
    void store(PageLayoutSettings const& settings)
    {
        layout().setPageLayoutSettings(settings);
        layout().setModified(false);
        m_document->Modify(false);
    }
    PageLayoutSettings defaults()
    {
        PageLayoutSettings settings;
        settings.setToDefaults(&m_view->project());
        return settings;
    }

    // Setting a choice's selection sends no event, so the event a user's choice would cause is
    // sent to the parent, where the date fields and pickers are updated.
    static void choose(wxChoice* choice, int item)
    {
        choice->SetSelection(item);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(item);
        choice->GetParent()->ProcessWindowEvent(event);
    }
    // Hands the button event straight to the dialog, so its handler runs without the dialog being
    // shown.
    static void press(wxDialog& dialog, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog.FindWindow(id));
        dialog.ProcessWindowEvent(event);
    }
    // Writes a plain coloured PNG of the given size through the fixture's path helper and returns
    // its file name.
    std::string writeImage(std::string const& name, int w, int h)
    {
        wxImage image(w, h);
        image.SetRGB(wxRect(0, 0, w, h), 200, 30, 30);
        std::string const file = path(name);
        EXPECT_TRUE(image.SaveFile(file, wxBITMAP_TYPE_PNG));
        return file;
    }

    ReportDialogsGroup m_group;
    ReportDialogs* m_previous = nullptr;
};

TEST(PageLayoutHelpers, RangeChoicesAndPreviewSizes)
{
    struct Kind {
        int item;
        PageLayoutSettings::DateRangeEnd start, finish;
    };
    // Each item stands for a pair of ends: item 0 is the project's start on one side and its
    // finish on the other, the rest are the same on both. The mapping is checked in both
    // directions.
    for (Kind const& k : {Kind{0, PageLayoutSettings::ProjectStart, PageLayoutSettings::ProjectFinish},
                          Kind{1, PageLayoutSettings::DataDate, PageLayoutSettings::DataDate},
                          Kind{2, PageLayoutSettings::Today, PageLayoutSettings::Today},
                          Kind{3, PageLayoutSettings::Custom, PageLayoutSettings::Custom}}) {
        EXPECT_EQ(PageLayout::startKindAt(k.item), k.start);
        EXPECT_EQ(PageLayout::finishKindAt(k.item), k.finish);
        EXPECT_EQ(PageLayout::startItemOf(k.start), k.item);
        EXPECT_EQ(PageLayout::finishItemOf(k.finish), k.item);
    }
    // An end a choice does not offer shows as custom.
    EXPECT_EQ(PageLayout::startItemOf(PageLayoutSettings::ProjectFinish), 3);

    struct Case {
        wxSize panel, image, expected;
    };
    // The picture is scaled by the smaller of the two ratios to nine tenths of the panel. For a
    // panel of 200 by 50 and a picture of 10 by 10 these are 18 and 4.5, so the result is 45 by
    // 45. For 1000 by 100 in a panel of 200 by 100 they are 0.18 and 0.9, giving 180 by 18. An
    // empty picture or panel gives an empty size.
    for (Case const& c : {Case{{200, 50}, {10, 10}, {45, 45}},       // small pictures are enlarged
                          Case{{200, 50}, {4000, 1000}, {180, 45}},  // large ones reduced
                          Case{{200, 100}, {1000, 100}, {180, 18}},  // the width is the tighter side
                          Case{{200, 50}, {0, 0}, {0, 0}}, Case{{0, 0}, {10, 10}, {0, 0}}})
        EXPECT_EQ(PageLayout::previewSize(c.panel, c.image), c.expected) << c.panel.x << "x" << c.panel.y;
}

TEST_F(PageLayoutTest, OpeningOnSettingsNeverSetStoresTheDefaultsEvenWhenCancelled)
{
    // Assigned directly to get settings that were never set, and the flag is cleared so that the
    // change seen below comes from the dialog's constructor.
    layout().pageLayout = PageLayoutSettings();
    layout().setModified(false);
    {
        PageLayout dialog(m_view, m_view->m_frame);
        EXPECT_TRUE(stored().isValid());
        EXPECT_EQ(stored().getDescription(), "Plan");
        EXPECT_EQ(stored().getLogo2Path(), "default");
        // Constructing the dialog is enough: neither OK nor any handler has run when the defaults
        // are stored.
        EXPECT_TRUE(layout().isModified());
        // Defaults show "Center" horizontally and "Top" vertically, the footer at the bottom of all pages.
        EXPECT_EQ(dialog.m_horizontalAlign->GetSelection(), 1);
        EXPECT_EQ(dialog.m_verticalAlign->GetSelection(), 0);
        EXPECT_EQ(dialog.m_footerLocation->GetSelection(), 0);
        EXPECT_EQ(dialog.m_description->GetValue(), "Plan");
        // The second logo starts with the default picture, so it can be cleared. The first slot is
        // empty and has nothing to clear.
        EXPECT_TRUE(dialog.m_logo2Clear->IsShown());
        EXPECT_FALSE(dialog.m_logo1Clear->IsShown());
    }
    EXPECT_TRUE(stored().isValid());
}

TEST_F(PageLayoutTest, CancelLeavesTheLayoutAndOkStoresEveryControl)
{
    PageLayoutSettings settings = defaults();
    // Chosen because the dialog has no entry for it, which is what the footer check after the
    // cancelled run relies on.
    settings.setFooterLocation(PageLayoutSettings::NoFooterLocation);
    store(settings);
    {
        // The inner block destroys the dialog, so what follows reads the layout after it is gone.
        PageLayout dialog(m_view, m_view->m_frame);
        dialog.m_fitTo->SetValue(4);
        dialog.m_description->SetValue("changed");
        // Closing without OK stores nothing.
    }
    EXPECT_EQ(stored().getFitPages(), 1);
    EXPECT_EQ(stored().getDescription(), "Plan");
    EXPECT_FALSE(m_document->IsModified());

    PageLayout dialog(m_view, m_view->m_frame);
    // A footer with no location shows Bottom, which OK then stores.
    EXPECT_EQ(dialog.m_footerLocation->GetSelection(), 0);
    dialog.m_fitTo->SetValue(2);
    dialog.m_scale->SetValue(150);
    dialog.m_buffer->SetValue(3);
    // Characters that mean something in markup have to come back unchanged.
    dialog.m_description->SetValue("Footer <text> & more");
    dialog.m_colour->setColor(wxColour(10, 20, 30));
    // Positions count from 0, so item 2 is Right here and item 1 is Center in the vertical list
    // below.
    choose(dialog.m_horizontalAlign, 2);
    choose(dialog.m_verticalAlign, 1);
    // The position in this box is used as the enum value itself, so the order of its entries must
    // match the enum.
    dialog.m_footerPages->SetSelection(PageLayoutSettings::LastPage);
    press(dialog, wxID_OK);
    EXPECT_EQ(stored().getFitPages(), 2);
    EXPECT_EQ(stored().getUserScale(), 150);
    EXPECT_EQ(stored().getBuffer(), 3);
    EXPECT_EQ(stored().getDescription(), "Footer <text> & more");
    EXPECT_EQ(stored().getDescriptionColour(), wxColour(10, 20, 30));
    EXPECT_EQ(stored().getHorizontalAlignment(), HAlign::Right);
    EXPECT_EQ(stored().getVerticalAlignment(), VAlign::Center);
    EXPECT_EQ(stored().getFooterLocation(), PageLayoutSettings::FooterBottom);
    EXPECT_EQ(stored().getFooterPages(), PageLayoutSettings::LastPage);
    EXPECT_TRUE(m_document->IsModified());

    // OK without a change still stores and marks the document modified.
    m_document->Modify(false);
    // A fresh dialog takes its values from the stored settings, so the fit count of 2 must survive
    // a second OK with nothing touched.
    PageLayout again(m_view, m_view->m_frame);
    press(again, wxID_OK);
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(stored().getFitPages(), 2);
}

TEST_F(PageLayoutTest, PagesWideLabelFollowsTheCountAfterOpeningAndChanges)
{
    PageLayoutSettings settings = defaults();
    settings.setFitPages(3);
    store(settings);
    PageLayout dialog(m_view, m_view->m_frame);
    // Three pages from the stored settings: the label has to be right on opening, before any spin
    // event arrives.
    EXPECT_EQ(dialog.m_pagesWide->GetLabel(), "pages wide");
    // Going to 1 and then to 2 checks the change to the singular and back.
    for (int const pages : {1, 2}) {
        dialog.m_fitTo->SetValue(pages);
        wxSpinEvent event(wxEVT_SPINCTRL, PageLayout::ID_FIT_TO);
        event.SetEventObject(dialog.m_fitTo);
        event.SetPosition(pages);
        dialog.ProcessWindowEvent(event);
        EXPECT_EQ(dialog.m_pagesWide->GetLabel(), pages == 1 ? "page wide" : "pages wide");
    }
}

TEST_F(PageLayoutTest, RangeChoicesShowTheirDatesAndACustomDateReachesThePickerOnlyWhenValid)
{
    // Holds today at 9 March 2026, which both the Today choice and the unset custom start depend
    // on.
    schedule::ScopedClock clock(pt::ptime(boost::gregorian::date(2026, 3, 9), pt::hours(15)));
    PageLayoutSettings settings = defaults();
    // One custom end is unset and the other is a real date, so the two pickers go through
    // different cases in the same dialog.
    settings.setCustomStartDate(pt::not_a_date_time);
    settings.setCustomFinishDate(pt::ptime(boost::gregorian::date(2026, 7, 1)));
    store(settings);
    Storepoint const* const storepoint = layout().SP();
    ASSERT_NE(storepoint, nullptr);

    PageLayout dialog(m_view, m_view->m_frame);
    // The range begins at the project start, shown as text. The picker stays hidden until Custom
    // is chosen, and then takes the place of the text.
    EXPECT_EQ(dialog.m_startText->GetValue(), wx_from_ptime(storepoint->getProjectStart()).Format("%m/%d/%Y"));
    EXPECT_FALSE(dialog.m_startPicker->IsShown());
    choose(dialog.m_start, 2);
    EXPECT_EQ(dialog.m_startText->GetValue(), "03/09/2026");
    EXPECT_TRUE(dialog.m_startText->IsShown());
    // A custom start never chosen shows today in the picker and stays unset until the user picks.
    choose(dialog.m_start, 3);
    EXPECT_TRUE(dialog.m_startPicker->IsShown());
    EXPECT_FALSE(dialog.m_startText->IsShown());
    EXPECT_EQ(dialog.m_startPicker->GetValue().Format("%Y-%m-%d"), "2026-03-09");
    choose(dialog.m_finish, 3);
    EXPECT_EQ(dialog.m_finishPicker->GetValue().Format("%Y-%m-%d"), "2026-07-01");
    // Replaces the stored 1 July by a date picked by the user, while the start picker is left
    // alone.
    dialog.m_finishPicker->pick(wxDateTime(15, wxDateTime::Aug, 2026));
    press(dialog, wxID_OK);
    EXPECT_EQ(stored().getRangeStart(), PageLayoutSettings::Custom);
    // The picker showed 9 March, but that was for display: without a pick, OK stores Custom with
    // no date and does not turn today into a chosen one.
    EXPECT_TRUE(stored().getCustomStartDate().is_not_a_date_time());
    EXPECT_EQ(stored().getRangeFinish(), PageLayoutSettings::Custom);
    EXPECT_EQ(stored().getCustomFinishDate(), pt::ptime(boost::gregorian::date(2026, 8, 15)));
}

TEST_F(PageLayoutTest, AProjectFinishWithoutActivitiesIsTheProjectStart)
{
    // A storepoint with no activities has no finish to take from them, so the end of the range
    // falls back to the project start of 3 February 2025.
    Storepoint storepoint("Empty", nullptr, false);
    storepoint.setProjectStart(pt::ptime(boost::gregorian::date(2025, 2, 3)));
    EXPECT_EQ(PageLayout::rangeEndDate(PageLayoutSettings::ProjectFinish, true, pt::ptime(), &storepoint),
              pt::ptime(boost::gregorian::date(2025, 2, 3)));
}

TEST_F(PageLayoutTest, LogosLoadScaleClearAndAFailedLoadKeepsTheSlotWhole)
{
    store(defaults());
    PageLayout dialog(m_view, m_view->m_frame);
    std::string const small = writeImage("small.png", 10, 10);
    ASSERT_TRUE(dialog.loadLogo(1, small));
    EXPECT_TRUE(dialog.m_logo1Clear->IsShown());
    wxSize const panel = dialog.m_logo1Panel->GetSize();
    int const tighter = std::min(panel.x, panel.y);
    // The picture is square, so the shorter side of the panel decides: nine tenths of it, cut down
    // to whole pixels.
    EXPECT_EQ(dialog.m_logo1Preview.GetWidth(), static_cast<int>(10 * (0.9 * tighter / 10)));

    std::string const bad = path("not-an-image.png");
    {
        // The inner block closes the file, so its text is on disk before the dialog tries to load
        // it.
        wxFFile file(bad, "w");
        file.Write("plain text");
    }
    // A failed load shows one message and leaves the slot as it was, with path and picture still
    // belonging together.
    EXPECT_FALSE(dialog.loadLogo(1, bad));
    ASSERT_EQ(m_captions.size(), 1u);
    EXPECT_EQ(m_captions[0], "Load failed");
    EXPECT_EQ(dialog.m_logo1File, small);
    EXPECT_EQ(dialog.m_logo1Image.GetWidth(), 10);

    // The browse button goes through the file dialog; Cancel there changes nothing.
    wxTEST_DIALOG(press(dialog, PageLayout::ID_LOGO1_BROWSE),
                  Drive<wxFileDialog>([](wxFileDialog*) { return wxID_CANCEL; }));
    EXPECT_EQ(dialog.m_logo1File, small);

    // Clearing removes the default logo from the dialog, and OK then stores an empty path and no
    // picture.
    press(dialog, PageLayout::ID_LOGO2_CLEAR);
    EXPECT_FALSE(dialog.m_logo2Clear->IsShown());
    press(dialog, wxID_OK);
    EXPECT_EQ(stored().getLogo1Path(), small);
    EXPECT_EQ(stored().getLogo1Image().GetSize(), wxSize(10, 10));
    EXPECT_TRUE(stored().getLogo2Path().empty());
    EXPECT_FALSE(stored().getLogo2Image().IsOk());
}

TEST_F(PageLayoutTest, FilePageLayoutStoresSettingsThatASaveAndReopenKeep)
{
    store(defaults());
    std::string const logo = writeImage("logo.png", 30, 20);
    // Goes through the view's menu command, so the report dialogs installed in SetUp are what
    // opens the dialog.
    wxTEST_DIALOG(
        {
            wxCommandEvent event(wxEVT_MENU, ProjectView::ID_FILE_PAGE_LAYOUT);
            m_view->ProcessEvent(event);
        },
        Drive<PageLayout>([&](PageLayout* dialog) {
            dialog->m_fitTo->SetValue(2);
            dialog->m_footerLocation->SetSelection(PageLayoutSettings::FooterRight);
            dialog->m_description->SetValue("Kept footer");
            EXPECT_TRUE(dialog->loadLogo(1, logo));
            press(*dialog, wxID_OK);
            return wxID_OK;
        }));
    EXPECT_TRUE(m_document->IsModified());
    ASSERT_TRUE(m_document->Save());
    // Copied before the document is closed, because it is needed to open the file again.
    wxString const file = m_document->GetFilename();
    m_manager->CloseDocument(m_document, true);
    settle();
    ASSERT_NE(openFile(file.ToStdString()), nullptr);
    // Fetched afresh from the view: a reference taken before the document was closed would point
    // into the old layout.
    PageLayoutSettings const& reopened = m_view->activeLayout()->pageLayout;
    EXPECT_EQ(reopened.getFitPages(), 2);
    EXPECT_EQ(reopened.getFooterLocation(), PageLayoutSettings::FooterRight);
    EXPECT_EQ(reopened.getDescription(), "Kept footer");
    EXPECT_EQ(reopened.getLogo1Image().GetSize(), wxSize(30, 20));
    // The second logo was not touched, so its default marker has to survive the file as well.
    EXPECT_EQ(reopened.getLogo2Path(), "default");
    EXPECT_TRUE(m_captions.empty());
}

} // namespace

// The rows of boxes lie one under the other, with no more between them than their margins: the footer's
// choices take no height they do not fill.
TEST_F(PageLayoutTest, TheFooterChoicesLeaveNoEmptyBandAboveTheFooterDescription)
{
    PageLayout dialog(m_view, m_view->m_frame);
    wxStaticBox const* description = nullptr;
    for (wxWindow const* child : dialog.GetChildren()) {
        auto const* const box = dynamic_cast<wxStaticBox const*>(child);
        // On some platforms a radio box is itself derived from the static box, so it is ruled out
        // first and the title is compared afterwards.
        if (box != nullptr && dynamic_cast<wxRadioBox const*>(child) == nullptr &&
            box->GetLabelText() == "Footer Description")
            description = box;
    }
    ASSERT_NE(description, nullptr);
    // The two footer boxes share a row and may differ in height, so the lower edge of the taller
    // one counts.
    int const footerBottom =
        std::max(dialog.m_footerPages->GetRect().GetBottom(), dialog.m_footerLocation->GetRect().GetBottom());
    // Each box keeps 3 dialog units around it inside a row that keeps 3 more.
    int const margins = 4 * dialog.ConvertDialogToPixels(wxSize(3, 0)).x;
    // The bottom of a rectangle is its last row of pixels, hence the extra 1: with a bottom of 99
    // and a top of 112 there are 12 pixels between.
    EXPECT_LE(description->GetRect().GetTop() - footerBottom - 1, margins)
        << "an empty band lies between the footer's choices and its description";
}

// The printing page says what File > Page Layout offers: each of the dialog's boxes by its title, and
// nothing the dialog has no control for.
TEST_F(PageLayoutTest, ThePrintingHelpNamesWhatThePageLayoutDialogOffers)
{
    std::string page = readFile(std::string(QUORVAL_SOURCE_DIR) + "/Resources/help/printing.html");
    // Line breaks become blanks, so a title that is wrapped over two lines in the page is still
    // found.
    for (char& c : page)
        if (c == '\n')
            c = ' ';
    std::size_t const start = page.find("File &gt; Page Layout");
    ASSERT_NE(start, std::string::npos);
    // Cuts the text from the menu path to the end of its paragraph, so a title mentioned elsewhere
    // on the page does not count.
    std::string const paragraph = page.substr(start, page.find("</p>", start) - start);
    PageLayout dialog(m_view, m_view->m_frame);
    std::vector<wxString> titles;
    for (wxWindow const* child : dialog.GetChildren()) {
        // Whether a radio box passes the first test depends on the platform, so the second branch
        // catches it where it does not. Either way its title is added once.
        if (auto const* const box = dynamic_cast<wxStaticBox const*>(child))
            titles.push_back(box->GetLabelText());
        else if (auto const* const radio = dynamic_cast<wxRadioBox const*>(child))
            titles.push_back(radio->GetLabelText());
    }
    // Guards the loop below, which would pass on an empty list. A box added to the dialog changes
    // this count and has to be named in the help as well.
    EXPECT_EQ(titles.size(), 6u);
    for (wxString const& title : titles)
        EXPECT_NE(paragraph.find(title.utf8_string()), std::string::npos) << title << " is not named: " << paragraph;
    // The reverse check: these phrases must not appear in the paragraph, since the dialog offers
    // no control for them.
    for (char const* absent : {"title block", "revision box", "legend", "timescale repeats"})
        EXPECT_EQ(paragraph.find(absent), std::string::npos) << absent << ": " << paragraph;
}
