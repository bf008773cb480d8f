// Schedule > Create Storepoint and Schedule > Manage Storepoints > Create in the real main window, on a
// layout that makes the newest storepoint the active one (a new layout's setting): each clone shows every
// activity, takes the active storepoint's line of the layout's comparisons and survives a save and a reopen.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/docview.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "../support/logcapture.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "manage/createstorepoint.h"
#include "manage/managestorepoints.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "realinput.h"
#include "tests/support/drive.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

// In the create dialog as it opens (the storepoint it was opened for selected, "Clone existing storepoint"
// chosen, the next name proposed): a click on Create.
int cloneWithCreate(CreateStorepoint* dialog, wxString const& proposed)
{
    // wxTEST_DIALOG answers in place of ShowModal, so the dialog is not on the screen yet; the
    // real click below needs it shown and focused.
    dialog->Show();
    realinput::focusTopLevel(dialog);
    EXPECT_EQ(dialog->name()->GetValue(), proposed);
    EXPECT_TRUE(dialog->cloneChoice()->GetValue());
    wxWindow* const create = dialog->FindWindow(wxID_OK);
    EXPECT_TRUE(create != nullptr && create->IsEnabled());
    // The EXPECT above records a failure but goes on, so a missing button still has to be kept
    // from the click.
    if (create != nullptr)
        realinput::click(create);
    // A dialog that accepted the click has hidden itself, while one that refused is still up. This
    // must be read before the Hide below, after which it would be true in both cases.
    bool const created = !dialog->IsShown();
    dialog->Hide();
    return created ? wxID_OK : wxID_CANCEL;
}

// Starts from a saved project with one storepoint of 14 activities, opened in the main window. The
// helpers read the document and the view anew at each call, so they also serve after the project
// is closed and reopened.
class StorepointJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::failOnMessages();
        m_path = testHome() + "/Storepoints.qvx";
        // This manager is local to SetUp: the program gets the project only through the file
        // written below, so whatever the journey needs must be set before serialize.
        ProjectManager project;
        project.m_title = "Storepoints";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& manager = *storepoint->activityManager();
        // n runs from 0 to 13, giving S100, S110 and so on to S230: the 14 activities that the row
        // count and the status text are checked against.
        for (int n = 0; n < 14; ++n)
            manager.createActivity(Activity(wxString::Format("S%d", 100 + 10 * n)));
        // The later checks expect each clone to become active by itself, which rests on this
        // setting. If it is off, SetUp ends here and the project is not opened.
        ASSERT_TRUE(project.getActiveLayout()->getTrackNewest());
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
    }
    // Do not keep this reference across a close: the reopened project has a layout of its own.
    LayoutData& layout() const { return *m_document->PM()->getActiveLayout(); }
    std::vector<wxString> compared() const
    {
        std::vector<wxString> names;
        // An entry without a storepoint is listed as "?", so it shows up as a mismatch in the
        // comparison instead of a null dereference.
        for (ComparedStorepoint const& entry : layout().getComparisons())
            names.push_back(entry.storepoint ? entry.storepoint->name() : wxString("?"));
        return names;
    }
    std::size_t shownRows() const { return m_view->getOrganization().getOrganizedActivities().size(); }
    wxString statusVisible() const
    {
        wxStatusBar* const bar = m_view->m_frame->GetStatusBar();
        // Field 2 exists only with three fields or more; otherwise the empty text makes the
        // caller's StartsWith check fail.
        return bar != nullptr && bar->GetFieldsCount() > 2 ? bar->GetStatusText(2) : wxString();
    }
    // What the window shows after a new storepoint: every activity, the new storepoint active and compared.
    void expectShownAndCompared(wxString const& name, LogCapture const& log)
    {
        EXPECT_EQ(layout().getActiveStorepoint()->name(), name);
        // The list must hold this one name: a clone added beside the earlier storepoint's line,
        // instead of taking it over, fails here.
        EXPECT_EQ(compared(), (std::vector<wxString>{name}));
        EXPECT_EQ(shownRows(), 14u);
        EXPECT_TRUE(statusVisible().StartsWith("14 of 14 activities visible"))
            << statusVisible().utf8_string();
        // Each error logged since the caller made its LogCapture is a failure, so the capture has
        // to be made before the action it watches.
        for (std::string const& line : log.messages(google::GLOG_ERROR))
            ADD_FAILURE() << "logged: " << line;
    }

};

TEST_F(StorepointJourney, ClonesMadeFromTheMenuAndFromManageStorepointsShowEveryActivity)
{
    ASSERT_EQ(shownRows(), 14u);
    {
        LogCapture const log;
        // The command does not return until its dialog is answered, so the driver is set up around
        // the call and clicks Create from within it.
        wxTEST_DIALOG(command(1138), Drive<CreateStorepoint>([](CreateStorepoint* dialog) {
                          return cloneWithCreate(dialog, "Storepoint 2");
                      }));
        ASSERT_EQ(m_document->PM()->storepoints().size(), 2u);
        EXPECT_TRUE(m_document->IsModified());
        expectShownAndCompared("Storepoint 2", log);
    }
    {
        LogCapture const log;
        // Two dialogs are nested here: the outer driver answers Manage Storepoints, and while it
        // runs, the press on its Create button opens the create dialog, which the inner driver
        // answers.
        wxTEST_DIALOG(command(1139), Drive<ManageStorepointsDlg>([](ManageStorepointsDlg* manage) {
                          EXPECT_TRUE(manage->trackNewest()->GetValue());
                          wxWindow* const create = manage->FindWindow(ManageStorepointsDlg::ID_CREATE);
                          // The press is sent as an event to the button's handler, not as a mouse
                          // click, so this dialog need not be on the screen.
                          wxCommandEvent press(wxEVT_BUTTON, ManageStorepointsDlg::ID_CREATE);
                          press.SetEventObject(create);
                          wxTEST_DIALOG(create->GetEventHandler()->ProcessEvent(press),
                                        Drive<CreateStorepoint>([](CreateStorepoint* dialog) {
                                            return cloneWithCreate(dialog, "Storepoint 3");
                                        }));
                          // By the time ProcessEvent returns the create dialog is done, so the
                          // list must already show Storepoint 1, 2 and 3.
                          EXPECT_EQ(manage->list()->GetItemCount(), 3);
                          return wxID_OK;
                      }));
        ASSERT_EQ(m_document->PM()->storepoints().size(), 3u);
        expectShownAndCompared("Storepoint 3", log);
    }

    ASSERT_TRUE(m_document->Save());
    journey::closeProject(m_document);
    // The closed document must not be reached through this pointer; open() below provides the new
    // one.
    m_document = nullptr;
    // Made before open(), so errors logged while the file is read back count as failures too.
    LogCapture const log;
    open();
    expectShownAndCompared("Storepoint 3", log);
}

} // namespace
