// Journeys through the real main window: View > Manage Layouts makes and activates a clone, and Schedule >
// Compare Storepoints sets what the layout compares; each is saved, reopened and compared, around an update
// that is undone.
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "app/quorvalapp.h"
#include "apptest.h"
#include "columns/column.h"
#include "controls/fieldlistctrl.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "manage/beginupdate.h"
#include "manage/comparisons.h"
#include "manage/createlayout.h"
#include "manage/layoutmanager.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "tests/commands/projectstate.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

// Sends the button's event straight to the dialog's handlers, so the expectations below can drive
// a dialog that is not drawn on the screen.
void pressInLayouts(wxDialog& dialog, int id)
{
    journey::sendButton(dialog, id);
}

// The layout as XML text, so that two layouts, or one before and after a reopen, compare as plain
// strings over all that serialize writes. The parameter is not const because writing alters the
// layout's change mark.
std::string layoutXml(LayoutData& layout)
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* const element = document.NewElement("layout");
    // A new element belongs to the document but is not in its tree until inserted; without this
    // the printer would write nothing.
    document.InsertEndChild(element);
    layout.serialize(element);
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // CStr points into the printer's own buffer; the conversion to std::string copies the text
    // before the printer goes.
    return printer.CStr();
}

// SetUp builds the project in a manager of its own, writes it to m_path and opens that file, so
// the tests work on a loaded project. The accessors go through m_document on each call and
// therefore follow a reopen; a reference taken from them earlier does not outlive it.
class LayoutsJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        // Installed before anything is built, so that a message during the saving or opening is
        // recorded too; TearDown puts m_previous back.
        m_previous = journey::keepCaptions(m_captions);
        m_path = testHome() + "/LayoutsJourney.qvx";
        // A baseline and a later storepoint of two activities from Monday 4 March 2024; the later one shown.
        ProjectManager project;
        project.m_title = "Layouts journey";
        // Counts up per storepoint: the baseline is created at 9:00 and Storepoint 1 at 10:00 on 1
        // March, which makes the second one the later.
        int hour = 9;
        for (char const* name : {"Baseline", "Storepoint 1"}) {
            auto const storepoint = project.createBlankStorepoint(name, true);
            storepoint->setCreationTime(pt::ptime(gr::date(2024, 3, 1), pt::hours(hour++)));
            pt::ptime const start(gr::date(2024, 3, 4));
            storepoint->setProjectStart(start);
            storepoint->setDataDate(start);
            storepoint->setProposedDataDate(start);
            // Both storepoints get the same two IDs, so that a comparison matching by ID finds a
            // counterpart for each activity.
            for (char const* id : {"C100", "C110"}) {
                Activity activity(id, schedule::Days);
                activity.setOriginalDuration(schedule::BaseSpan(3, schedule::Days));
                activity.setRemainingDuration(schedule::BaseSpan(3, schedule::Days));
                storepoint->activityManager()->createActivity(activity);
            }
        }
        project.getActiveLayout()->setTrackNewest(false);
        // A failure here leaves SetUp with m_document still null, which closeProject accepts in
        // TearDown.
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
    }
    // Takes the project through its file: what the tests check afterwards was read back, not kept
    // in memory.
    void reopen()
    {
        ASSERT_TRUE(m_document->Save());
        journey::closeProject(m_document);
        // Cleared before the opening, so that TearDown does not close the old document a second
        // time if no new one comes.
        m_document = nullptr;
        open();
    }
    ProjectManager& project() const { return *m_document->PM(); }
    LayoutData& layout() const { return *project().getActiveLayout(); }
    wxCommandProcessor& history() const { return *m_document->GetCommandProcessor(); }
    std::vector<std::string> layoutNames() const
    {
        std::vector<std::string> names;
        for (auto const& layout : project().layouts())
            names.push_back(layout->name().utf8_string());
        return names;
    }
    // The active layout's comparisons in their order, each as "storepoint=display name", for
    // example "Baseline=Plan".
    std::vector<std::string> compared() const
    {
        std::vector<std::string> names;
        for (ComparedStorepoint const& entry : layout().getComparisons())
            names.push_back(entry.storepoint->name().utf8_string() + "=" + entry.listName.utf8_string());
        return names;
    }

    std::vector<wxString> m_captions;
    // As a member it is in place before SetUp and until after TearDown. Its time, 6 March 9:00,
    // lies between the data date of 4 March and the 8 March picked for the update.
    schedule::ScopedClock m_clock{pt::ptime(gr::date(2024, 3, 6), pt::hours(9))};
};

// Clones the active layout under a name in the manager, then makes the clone active and closes.
class CloneAndActivate : public wxExpectModalBase<LayoutManager, CloneAndActivate> {
public:
    explicit CloneAndActivate(wxString name) : m_name(std::move(name)) {}

protected:
    // Answers the name dialog that opens while the manager's own handler is still running, hence
    // an expectation nested in another.
    class Name : public wxExpectModalBase<CreateLayoutDlg, Name> {
    public:
        explicit Name(wxString name) : m_name(std::move(name)) {}

    protected:
        int OnInvoked(CreateLayoutDlg* dialog) const override
        {
            dialog->name()->SetValue(m_name);
            // Returning wxID_OK only gives ShowModal its result; the dialog's own OK handling runs
            // because the event is sent first.
            pressInLayouts(*dialog, wxID_OK);
            return wxID_OK;
        }

    private:
        wxString m_name;
    };

    int OnInvoked(LayoutManager* dialog) const override
    {
        wxTEST_DIALOG(pressInLayouts(*dialog, LayoutManager::ID_CREATE), Name(m_name));
        wxListCtrl* const list = dialog->list();
        long const row = list->FindItem(-1, m_name);
        EXPECT_GE(row, 0);
        // The clone's row is selected first, so that the event to make a layout active finds it
        // selected.
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        pressInLayouts(*dialog, LayoutManager::ID_MAKE_ACTIVE);
        return wxID_OK;
    }

private:
    wxString m_name;
};

TEST_F(LayoutsJourney, ClonedLayoutIsMadeActiveAndComesBackWholeFromTheFile)
{
    wxTEST_DIALOG(command(1065), CloneAndActivate("Look Ahead"));
    EXPECT_TRUE(m_captions.empty());
    EXPECT_EQ(layoutNames(), (std::vector<std::string>{"Default Layout", "Look Ahead"}));
    EXPECT_EQ(layout().name(), "Look Ahead");
    EXPECT_EQ(m_view->activeLayout().get(), &layout());
    EXPECT_TRUE(m_document->IsModified());
    // Layouts are no commands: nothing to undo, and an undo of nothing changes nothing.
    EXPECT_EQ(history().GetCommands().GetCount(), 0u);
    EXPECT_FALSE(history().Undo());
    EXPECT_EQ(layout().name(), "Look Ahead");

    // The state and both texts are taken before the reopen, which destroys the layouts they
    // describe. The original is compared as well, so that a change to it through the clone would
    // show.
    ProjectState const before = captureProject(project());
    std::string const clone = layoutXml(layout());
    std::string const original = layoutXml(*project().getLayout("Default Layout"));
    reopen();
    EXPECT_TRUE(sameState(before, captureProject(project())));
    EXPECT_EQ(layout().name(), "Look Ahead");
    EXPECT_EQ(layoutXml(layout()), clone);
    EXPECT_EQ(layoutXml(*project().getLayout("Default Layout")), original);
}

// Adds the baseline as a comparison under another display name, matches by ID and confirms.
class CompareWithBaseline : public wxExpectModalBase<ComparisonWnd, CompareWithBaseline> {
protected:
    int OnInvoked(ComparisonWnd* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "Comparisons");
        dialog->choice()->SetSelection(dialog->choice()->FindString("Baseline"));
        pressInLayouts(*dialog, ComparisonWnd::ID_ADD);
        FieldListCtrl* const list = dialog->list();
        // Row 0 is Storepoint 1, compared from the start, and row 1 the baseline just added.
        // ChangeValue sends no text event, so the new name has to be taken from the field itself.
        static_cast<wxTextCtrl*>(list->row(list->rowIndexId(1))->control("Display Name"))->ChangeValue("Plan");
        // Index 1 is the match by ID, as the label checked in the test confirms.
        dialog->matcher()->SetSelection(1);
        pressInLayouts(*dialog, wxID_OK);
        return wxID_OK;
    }
};

// Fills in the update's date and name; the OK is the returned value alone, with no button event
// sent.
class StartLayoutsUpdate : public wxExpectModalBase<BeginUpdateDlg, StartLayoutsUpdate> {
protected:
    int OnInvoked(BeginUpdateDlg* dialog) const override
    {
        dialog->picker()->SetValue(wx_from_ptime(pt::ptime(gr::date(2024, 3, 8))));
        dialog->name()->SetValue("Week 1");
        return wxID_OK;
    }
};

TEST_F(LayoutsJourney, ComparisonsSurviveAnUndoneUpdateAndTheFile)
{
    wxTEST_DIALOG(command(1140), CompareWithBaseline());
    EXPECT_TRUE(m_captions.empty());
    EXPECT_EQ(compared(), (std::vector<std::string>{"Storepoint 1=Storepoint 1", "Baseline=Plan"}));
    ASSERT_NE(layout().comparisonMatcher(), nullptr);
    EXPECT_STREQ(layout().comparisonMatcher()->defaultLabel(), "ID");
    EXPECT_TRUE(layout().isModified());
    EXPECT_EQ(history().GetCommands().GetCount(), 0u);
    // Taken with the comparisons already set: this, not the state SetUp left, is what the undo and
    // the file must give back.
    ProjectState const compared_ = captureProject(project());
    std::string const xml = layoutXml(layout());
    // Writing the element cleared the layout's change mark, which is what makes the save write it.
    layout().setModified(true);

    wxTEST_DIALOG(command(ProjectView::ID_BEGIN_UPDATE), StartLayoutsUpdate());
    EXPECT_TRUE(project().isUpdateMode());
    // The history was empty before the update began, so this one undo takes back the update and
    // cannot reach the comparisons.
    ASSERT_TRUE(history().Undo());
    EXPECT_FALSE(project().isUpdateMode());
    EXPECT_TRUE(sameState(compared_, captureProject(project())));
    EXPECT_EQ(compared(), (std::vector<std::string>{"Storepoint 1=Storepoint 1", "Baseline=Plan"}));

    reopen();
    EXPECT_TRUE(sameState(compared_, captureProject(project())));
    EXPECT_EQ(compared(), (std::vector<std::string>{"Storepoint 1=Storepoint 1", "Baseline=Plan"}));
    // The reopened layout has a matcher object of its own, so it is recognised by its label and
    // not by its address.
    ASSERT_NE(layout().comparisonMatcher(), nullptr);
    EXPECT_STREQ(layout().comparisonMatcher()->defaultLabel(), "ID");
    EXPECT_EQ(layoutXml(layout()), xml);
}

} // namespace
