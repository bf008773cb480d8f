// A message of thousands of characters raised from the real main window: activities whose IDs are names of
// thousands of characters without a space, a relationship between them edited from the chart's Edit
// Relationship... with a lag too large to count. The program's own box comes up (no handler stands in for
// it) and lies on the display with its buttons, the names in a scrolled text.
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "app/quorvalapp.h"
#include "apptest.h"
#include "controls/fieldlistctrl.h"
#include "controls/messageboxdialog.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/editrelationships.h"
#include "journeysupport.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

std::size_t const kNameLength = 4000;

// What the box showed: whether it lay on the display with its buttons inside, and the text it held.
struct ShownBox {
    bool invoked = false;
    bool onDisplay = false;
    bool buttonInside = false;
    wxString caption;
    wxString held;
};

class LookAtTheBox : public wxExpectModalBase<MessageBoxDialog, LookAtTheBox> {
public:
    explicit LookAtTheBox(ShownBox& shown) : m_shown(shown) {}

protected:
    int OnInvoked(MessageBoxDialog* box) const override
    {
        m_shown.invoked = true;
        m_shown.caption = box->GetTitle();
        int const display = wxDisplay::GetFromWindow(box->GetParent());
        wxRect const area =
            wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
        m_shown.onDisplay = area.Contains(box->GetRect());
        wxWindow const* const ok = box->FindWindow(wxID_OK);
        m_shown.buttonInside = ok != nullptr && wxRect(box->GetClientSize()).Contains(ok->GetRect());
        // The text the box shows, wherever it shows it.
        for (wxWindow const* child : box->GetChildren()) {
            if (auto const* text = dynamic_cast<wxTextCtrl const*>(child))
                m_shown.held = text->GetValue();
        }
        return wxID_OK;
    }

private:
    ShownBox& m_shown;
};

// The lag typed into the dialog's only row, then OK; the refused dialog is then cancelled.
class TypeLagAndPressOk : public wxExpectModalBase<EditRelationships, TypeLagAndPressOk> {
protected:
    int OnInvoked(EditRelationships* dialog) const override
    {
        FieldListCtrl::Row* const row = dialog->m_list->row(dialog->m_list->rowIndexId(0));
        EXPECT_NE(row, nullptr);
        if (row == nullptr)
            return wxID_CANCEL;
        auto* const lag = dynamic_cast<wxTextCtrl*>(row->control("Lag"));
        EXPECT_NE(lag, nullptr);
        if (lag == nullptr)
            return wxID_CANCEL;
        lag->ChangeValue("99999999999");
        // The box that refuses the lag is the next dialog shown.
        journey::press(dialog, wxID_OK);
        return wxID_CANCEL;
    }
};

class LongMessageJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        // The program's own box, not a stand-in.
        m_previous = setMessageBoxHandler(MessageBoxHandler());
        m_path = testHome() + "/LongNames.qvx";
        m_first = "Pour-" + std::string(kNameLength, 'p');
        m_second = "Cure-" + std::string(kNameLength, 'c');
        ProjectManager project;
        project.m_title = "Long names";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& manager = *storepoint->activityManager();
        Activity const* const first = manager.createActivity(Activity(wxString(m_first), schedule::Days));
        Activity const* const second = manager.createActivity(Activity(wxString(m_second), schedule::Days));
        manager.createRelationship(Relationship(first, second, Relationship::FinishToStart), false);
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        ASSERT_NO_FATAL_FAILURE(open());
    }

    std::string m_first;
    std::string m_second;
};

TEST_F(LongMessageJourney, TheBoxFitsTheDisplayWithItsButtons)
{
    ActivityManager& activities = manager();
    auto const first = activities.getActivityPtr(wxString(m_first));
    auto const second = activities.getActivityPtr(wxString(m_second));
    ASSERT_TRUE(first && second);
    auto const link = activities.getRelationship(*first, *second, Relationship::FinishToStart);
    ASSERT_TRUE(link);
    // What a right click on the relationship's line in the chart picks, then its menu's Edit Relationship...
    m_view->clearContextRelationships();
    m_view->addContextRelationship(*link);
    ShownBox shown;
    wxTEST_DIALOG(command(ProjectView::ID_CONTEXT_CHANGE_RELATIONSHIP), TypeLagAndPressOk(),
                  LookAtTheBox(shown));

    ASSERT_TRUE(shown.invoked);
    EXPECT_EQ(shown.caption, "Message");
    EXPECT_TRUE(shown.onDisplay);
    EXPECT_TRUE(shown.buttonInside);
    // Both names are said whole, in a scrolled text that breaks them into lines.
    wxString flat = shown.held;
    flat.Replace("\n", "");
    EXPECT_NE(flat.Find(wxString(m_first)), wxNOT_FOUND);
    EXPECT_NE(flat.Find(wxString(m_second)), wxNOT_FOUND);
    // The lag was refused: the relationship is as it was.
    EXPECT_EQ(activities.getRelationship(*first, *second, Relationship::FinishToStart)->getLag().count, 0);
}

} // namespace
