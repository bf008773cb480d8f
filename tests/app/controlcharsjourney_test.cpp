// Control characters, which a project file cannot keep, entering a project through the real main window: an
// ID pasted into the activity editor from the table's row, and copied activities pasted from another
// program's clipboard. They are taken out where they come in, the user is told, and after a save and a
// reopen every activity is still itself, with its relationships.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "../support/fakeclipboard.h"
#include "../support/mouseevents.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "columns/columnmanager.h"
#include "columns/identitycolumns.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/editactivity.h"
#include "editing/pastedialog.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"
#include "view/activitydataobject.h"
#include "view/customchildframe.h"
#include "view/directvisualtextctrl.h"
#include "view/projectview.h"
#include "view/tablewindows.h"
#include "view/viewclipboard.h"
#include "visualizer/mouseregion.h"

namespace {

struct PasteCharsAsOffered : wxExpectModalBase<PasteDialog, PasteCharsAsOffered> {
    int OnInvoked(PasteDialog*) const override { return wxID_OK; }
};

class ControlCharsJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::keepMessages(m_messages);
        m_previousClipboard = set_view_clipboard(&m_clipboard);
        m_path = testHome() + "/ControlChars.qvx";
        // A1000 before A1010.
        ProjectManager project;
        project.m_title = "Control characters";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& manager = *storepoint->activityManager();
        Activity const* const first = manager.createActivity(Activity(wxString("A1000"), schedule::Days));
        Activity const* const second = manager.createActivity(Activity(wxString("A1010"), schedule::Days));
        manager.createRelationship(Relationship(first, second, Relationship::FinishToStart), false);
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
    }
    void TearDown() override
    {
        journey::closeProject(m_document);
        set_view_clipboard(m_previousClipboard);
        setMessageBoxHandler(m_previous);
    }
    void open()
    {
        ASSERT_NO_FATAL_FAILURE(journey::openProject(m_path, m_document, m_view));
        wxGetApp().ProcessPendingEvents();
    }
    void saveAndReopen()
    {
        ASSERT_TRUE(m_document->Save());
        wxGetApp().m_docManager->CloseDocument(m_document, true);
        m_document = nullptr;
        wxGetApp().ProcessPendingEvents();
        open();
    }
    std::vector<std::string> ids() const
    {
        std::vector<std::string> all;
        for (auto it = manager().activitiesBegin(); it != manager().activitiesEnd(); ++it)
            all.push_back((*it)->getId().utf8_string());
        std::sort(all.begin(), all.end());
        return all;
    }
    bool related(char const* predecessor, char const* successor) const
    {
        auto const p = manager().getActivityPtr(predecessor);
        auto const s = manager().getActivityPtr(successor);
        return p && s && manager().hasRelationship(*p, *s, Relationship::FinishToStart);
    }
    static void send(wxWindow& window, wxEvent& event)
    {
        event.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(event);
    }
    // Clicks the ID cell of the activity's row in the table and presses Enter: the editor's ID field takes
    // the keys.
    void editIdOf(char const* id)
    {
        ListControlView& table = *m_view->m_listView;
        table.renderOffscreen();
        std::shared_ptr<Column> idColumn;
        for (auto const& column : m_view->activeLayout()->columns()->getColumns()) {
            if (dynamic_cast<IdColumn const*>(column->column.get()) != nullptr)
                idColumn = column->column;
        }
        ASSERT_NE(idColumn, nullptr);
        for (MouseRegion* region : table.regions().regions()) {
            auto* const cell =
                region->m_type == MR_COLUMNCELL ? static_cast<MR_ColumnCell*>(region) : nullptr;
            if (cell == nullptr || cell->m_column != idColumn || cell->m_activity->getId() != id)
                continue;
            drect const r = cell->rect();
            dpoint const p = table.userToDevice(dpoint{r.x + r.width / 2, r.y + r.height / 2});
            wxMouseEvent press = mouse::press(static_cast<int>(p.x), static_cast<int>(p.y));
            send(table, press);
            wxMouseEvent release = mouse::release(static_cast<int>(p.x), static_cast<int>(p.y));
            send(table, release);
            wxKeyEvent enter(wxEVT_CHAR);
            enter.m_keyCode = WXK_RETURN;
            send(table, enter);
            return;
        }
        ADD_FAILURE() << "no ID cell of " << id;
    }
    // What a paste into the focused field does: the clipboard's text in place of the selection.
    void pasteIntoId(wxString const& text)
    {
        wxTextCtrl* const field = m_view->m_editActivity->m_id;
        field->SelectAll();
        field->WriteText(text);
    }
    void pressEditorEnter()
    {
        wxCommandEvent enter(wxEVT_BUTTON, EditActivity::ID_ENTER);
        send(*m_view->m_editActivity, enter);
    }

    std::vector<wxString> m_messages;
    FakeClipboard m_clipboard;
    wxClipboardBase* m_previousClipboard = nullptr;
};

TEST_F(ControlCharsJourney, AnIdPastedIntoTheEditorLosesItsControlCharacters)
{
    // A1010's ID pasted over with A1000 and a vertical tab: the field keeps A1000, which is taken, so Enter
    // changes nothing.
    editIdOf("A1010");
    ASSERT_EQ(m_view->m_editActivity->m_id->GetValue(), "A1010");
    pasteIntoId("A1000\x0B");
    EXPECT_EQ(m_view->m_editActivity->m_id->GetValue(), "A1000");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0],
              "Control Characters Removed: A project file cannot keep control characters, so they "
              "were removed from the ID typed for activity A1010:\n\nA1000<U+000B>\nis now\nA1000");
    pressEditorEnter();
    EXPECT_EQ(ids(), (std::vector<std::string>{"A1000", "A1010"}));

    // A free ID with a control character: the activity takes it without the character.
    pasteIntoId("A10\x01"
                "01");
    EXPECT_EQ(m_view->m_editActivity->m_id->GetValue(), "A1001");
    EXPECT_EQ(m_messages.size(), 2u);
    pressEditorEnter();
    EXPECT_EQ(ids(), (std::vector<std::string>{"A1000", "A1001"}));
    EXPECT_TRUE(related("A1000", "A1001"));

    // The file gives back the same two activities, each with its relationship.
    saveAndReopen();
    EXPECT_EQ(ids(), (std::vector<std::string>{"A1000", "A1001"}));
    EXPECT_TRUE(related("A1000", "A1001"));
}

// A description typed onto the chart in the box over an activity keeps no bell character.
TEST_F(ControlCharsJourney, ADescriptionTypedOntoTheChartLosesItsControlCharacters)
{
    m_view->createDirectVisualTextBox(wxPoint(10, 10), wxSize(120, 24), *manager().getActivityPtr("A1000"),
                                      true, false);
    ASSERT_NE(m_view->directVisualTextBox(), nullptr);
    m_view->directVisualTextBox()->WriteText("Pour\x07 slab");
    m_view->doOnDirectVisualTextBoxCommandEnter();
    EXPECT_EQ((*manager().getActivityPtr("A1000"))->getDescription(), "Pour slab");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0],
              "Control Characters Removed: A project file cannot keep control characters, so they "
              "were removed from the description typed for activity A1000:\n\nPour<U+0007> slab\n"
              "is now\nPour slab");
    EXPECT_TRUE(m_document->GetCommandProcessor()->CanUndo());
}

// Copied activities from another program: one ID holds a vertical tab, and without it two copied activities
// would share an ID.
TEST_F(ControlCharsJourney, PastedActivitiesLoseTheirControlCharactersAndStayApart)
{
    m_view->clearSelection();
    m_view->selectActivity(*manager().getActivityPtr("A1000"));
    m_view->selectActivity(*manager().getActivityPtr("A1010"));
    m_view->syncActivitySelection();
    wxCommandEvent copy(wxEVT_MENU, 1039);
    send(*m_view->m_frame, copy);
    auto const* const copied = dynamic_cast<SimpleActivityDataObject const*>(m_clipboard.held.get());
    ASSERT_NE(copied, nullptr);
    copied->generateXml();
    std::string text = copied->xmlText();
    text.resize(std::strlen(text.c_str()));
    // The other program's texts: B1 and B1 with a vertical tab, the first before the second.
    for (auto const& [from, to] :
         {std::pair<std::string, std::string>{"A1000", "B1"}, {"A1010", "B1&#11;"}}) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    m_clipboard.held.reset(SimpleActivityDataObject::overText(std::move(text)));

    wxCommandEvent paste(wxEVT_MENU, 1040);
    wxTEST_DIALOG(send(*m_view->m_frame, paste), PasteCharsAsOffered());
    std::vector<std::string> const pasted = ids();
    ASSERT_EQ(pasted.size(), 4u) << ::testing::PrintToString(pasted);
    for (std::string const& id : pasted)
        EXPECT_EQ(id.find('\x0B'), std::string::npos) << id;
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("Control Characters Removed: "), wxString::npos) << m_messages[0];
    EXPECT_NE(m_messages[0].find("(the ID was B1<U+000B>)"), wxString::npos) << m_messages[0];

    // Whatever the paste named them, the two pasted activities stay two, the relationship between them.
    std::vector<std::string> fresh;
    for (std::string const& id : pasted) {
        if (id != "A1000" && id != "A1010")
            fresh.push_back(id);
    }
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_TRUE(related(fresh[0].c_str(), fresh[1].c_str()) || related(fresh[1].c_str(), fresh[0].c_str()));
    saveAndReopen();
    EXPECT_EQ(ids(), pasted);
    EXPECT_TRUE(related(fresh[0].c_str(), fresh[1].c_str()) || related(fresh[1].c_str(), fresh[0].c_str()));
    EXPECT_TRUE(related("A1000", "A1010"));
}

} // namespace
