// Format > Organization in the real main window, with the mouse and the keyboard: the Shown boxes of the code
// list follow clicks, double clicks and Space; after OK the activity code pane shows the new grouping, and a
// code value typed into that pane afterwards keeps it.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/docview.h>
#include <wx/testing.h>

#include "app/quorvalapp.h"
#include "apptest.h"
#include "controls/fieldlistctrl.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "format/formatorganization.h"
#include "format/optionswindow.h"
#include "journeysupport.h"
#include "layout/codeoptions.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "realinput.h"
#include "tests/support/drive.h"
#include "view/activitycodeselector.h"
#include "view/customchildframe.h"
#include "view/dockmanager.h"
#include "view/panes.h"
#include "view/projectview.h"

namespace {

// Looks up the first level with this code. A code without a level is recorded as a failure as well
// as answered with false, so an EXPECT_FALSE on a missing level cannot pass unnoticed.
bool shownIn(std::vector<CodeOptions> const& levels, wxString const& code)
{
    for (CodeOptions const& level : levels) {
        if (level.code() == code)
            return level.isShown();
    }
    ADD_FAILURE() << "no level for " << code.utf8_string();
    return false;
}

// SetUp builds a project in memory, writes it to a file and opens that file in the main window, so
// the test works on a loaded document and not on the objects built here. The helpers read the
// layout and the pane afresh on each call, which lets the same check run before and after a step.
class OrganizationJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        // Taken before anything that can fail: TearDown runs even when an ASSERT ends SetUp early,
        // and it puts this handler back.
        m_previous = journey::failOnMessages();
        m_path = testHome() + "/Organization.qvx";
        ProjectManager project;
        project.m_title = "Organization";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& manager = *storepoint->activityManager();
        for (char const* id : {"G100", "G110", "G120"})
            manager.createActivity(Activity(id));
        manager.addNewCode("Phase");
        manager.addNewCode("Area");
        for (char const* value : {"Design", "Build"})
            manager.addNewValue("Phase", value);
        for (char const* value : {"North", "South"})
            manager.addNewValue("Area", value);
        // G110 gets a Phase but no Area, so an Area found on it later can only come from the value
        // typed into the pane.
        manager.assignCode("G100", "Phase", "Design");
        manager.assignCode("G110", "Phase", "Build");
        manager.assignCode("G120", "Phase", "Build");
        // A level per code; nothing groups the rows yet.
        project.getActiveLayout()->syncCodes();
        // This is a copy: hiding the levels in it changes nothing in the layout until
        // setCodeOptions hands it back.
        std::vector<CodeOptions> levels = project.getActiveLayout()->getCodeOptions();
        ASSERT_EQ(levels.size(), 2u);
        for (CodeOptions& level : levels)
            level.setShown(false);
        project.getActiveLayout()->setCodeOptions(levels);
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        // A fatal failure inside a helper ends only that helper. The wrapper ends SetUp too,
        // before m_view is used.
        ASSERT_NO_FATAL_FAILURE(journey::openProject(m_path, m_document, m_view));
        wxAuiPaneInfo& pane = m_view->dockManager().GetPane(pane_code_selector);
        ASSERT_TRUE(pane.IsOk());
        pane.Show(true);
        // Show only changes the pane's description; Update applies it to the windows.
        m_view->dockManager().Update();
    }
    void TearDown() override
    {
        // The layout's grouping changed: closing would ask to save it.
        if (m_document != nullptr) {
            // SetUp may have ended before a document was open, hence the null check around this.
            EXPECT_TRUE(m_document->Save());
        }
        journey::closeProject(m_document);
        setMessageBoxHandler(m_previous);
    }
    LayoutData& layout() const { return *m_document->PM()->getActiveLayout(); }
    CodeCtrl const& paneRow(wxString const& code) const
    {
        CodeCtrl const* const row = m_view->codeSelector()->row(code);
        EXPECT_NE(row, nullptr) << code.utf8_string();
        // Static, so that the reference returned for a missing row stays valid after the call.
        static CodeCtrl const none;
        return row != nullptr ? *row : none;
    }
    bool paneShows(wxString const& code) const
    {
        // A row without a Shown box counts as not shown.
        CodeCtrl const& row = paneRow(code);
        return row.m_chkShown != nullptr && row.m_chkShown->getShown();
    }

};

TEST_F(OrganizationJourney, ShownBoxesFollowTheMouseAndSpaceAndTheCodePaneKeepsTheNewGrouping)
{
    // Both codes start hidden, as SetUp saved them, so Phase found shown later is the dialog's
    // doing.
    ASSERT_FALSE(paneShows("Phase"));
    ASSERT_FALSE(paneShows("Area"));
    // The lambda runs in place of the dialog's modal loop and its result stands for the button
    // pressed. It returns an int, so the checks inside are EXPECTs: an ASSERT returns without a
    // value and would not compile here.
    wxTEST_DIALOG(command(1096), Drive<OptionsWindow>([](OptionsWindow* window) {
                      window->Show();
                      realinput::focusTopLevel(window);
                      EXPECT_EQ(window->selectedPage(), FORMAT_ORGANIZATION);
                      FormatOrganization* const page = window->m_organization;
                      realinput::settle();
                      auto shownBox = [page](unsigned row) {
                          FieldListCtrl::Row* const line = page->m_list->row(page->m_list->rowIndexId(row));
                          // The cast gives null when the cell holds some other control, which the
                          // check below catches before the boxes are used.
                          return dynamic_cast<wxCheckBox*>(line->control("Shown"));
                      };
                      // Rows 0 and 1 are expected to be Phase and Area, the order in which SetUp
                      // added the codes.
                      wxCheckBox* const phase = shownBox(0);
                      wxCheckBox* const area = shownBox(1);
                      EXPECT_TRUE(phase != nullptr && area != nullptr);
                      if (phase == nullptr || area == nullptr)
                          return wxID_CANCEL;
                      int toggles = 0;
                      // Handlers bound later run first, so without Skip this counter would keep
                      // the event from those bound before it.
                      area->Bind(wxEVT_CHECKBOX, [&toggles](wxCommandEvent& event) {
                          ++toggles;
                          event.Skip();
                      });

                      // A click on Phase's box: shown.
                      realinput::click(phase);
                      EXPECT_TRUE(phase->GetValue()) << "the click was ignored";
                      EXPECT_TRUE(shownIn(page->levels(), "Phase"));
                      // Space on Area's box, twice: shown, then not.
                      EXPECT_TRUE(realinput::focus(area));
                      realinput::press(' ');
                      EXPECT_TRUE(area->GetValue()) << "Space was ignored";
                      EXPECT_TRUE(shownIn(page->levels(), "Area"));
                      realinput::press(' ');
                      EXPECT_FALSE(area->GetValue());
                      EXPECT_FALSE(shownIn(page->levels(), "Area"));
                      // A double click is two clicks: Area shown and hidden again, and the page follows each.
                      toggles = 0;
                      realinput::click(area, true);
                      // Area goes from hidden to shown to hidden, ending where it began. The box's
                      // value alone could not tell that from clicks that were lost, so the events
                      // are counted.
                      EXPECT_EQ(toggles, 2);
                      EXPECT_EQ(shownIn(page->levels(), "Area"), area->GetValue());
                      EXPECT_FALSE(area->GetValue());

                      wxWindow* const ok = window->FindWindow(wxID_OK);
                      EXPECT_NE(ok, nullptr);
                      if (ok != nullptr)
                          realinput::click(ok);
                      // Read before the Hide below, which would make every outcome look accepted:
                      // a window still shown here means OK did not close it.
                      bool const accepted = !window->IsShown();
                      window->Hide();
                      return accepted ? wxID_OK : wxID_CANCEL;
                  }));
    // Checks the layout itself first, then the pane, so a failure tells whether the page did not
    // write the grouping or the pane did not follow it.
    EXPECT_TRUE(shownIn(layout().getCodeOptions(), "Phase"));
    EXPECT_FALSE(shownIn(layout().getCodeOptions(), "Area"));
    // The code pane shows the grouping the page wrote.
    EXPECT_TRUE(paneShows("Phase"));
    EXPECT_FALSE(paneShows("Area"));

    // A value typed into the pane's Area box, with Enter: assigned, and the grouping stays.
    pick("G110");
    realinput::focusTopLevel(m_view->m_frame);
    CodeCombo* const area = paneRow("Area").m_cmbValues;
    ASSERT_NE(area, nullptr);
    realinput::click(area);
    ASSERT_TRUE(realinput::focus(area));
    // Selects what the box holds so that the typed text replaces it instead of joining it.
    area->SelectAll();
    realinput::type("South");
    realinput::press(WXK_RETURN);
    EXPECT_EQ(manager().getAssignedCodes("G110")["Area"], "South");
    // Phase was hidden in the file and shown only by the dialog. If assigning a value also wrote
    // back boxes the pane had read earlier, Phase would be hidden again here.
    EXPECT_TRUE(shownIn(layout().getCodeOptions(), "Phase")) << "the code pane wrote its old boxes back";
    EXPECT_FALSE(shownIn(layout().getCodeOptions(), "Area"));
    EXPECT_TRUE(paneShows("Phase"));
}

} // namespace
