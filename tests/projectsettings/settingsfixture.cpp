/*
 * Gives the settings tests a small scheduled project, real dialogs and recorded side effects.
 * SetUp replaces the process-wide dialog, prompt and message box hooks, and TearDown puts them
 * back before the view fixture goes. openProject must run before menu, hintOf or the accessors,
 * since these go through the open view and document. A test then typically sends a menu command
 * inside hintOf, drives the dialog with click and press, and reads the result through storepoint,
 * manager or layout.
 */
#include "tests/projectsettings/settingsfixture.h"

#include <wx/cmdproc.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/calendaractivity.h"
#include "model/storepoint.h"
#include "projectsettings/projectsettingsdialogs.h"
#include "style/bitmapmanager.h"
#include "view/projectview.h"
#include "view/viewdialogs.h"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

// Sends the event a real click would cause and returns after the handlers have run. The control's
// own value is not changed, so a test sets that first; the 1 makes IsChecked() true for check box
// and radio button handlers.
void click(wxWindow* control, wxEventType type)
{
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    if (type == wxEVT_CHECKBOX || type == wxEVT_RADIOBUTTON)
        event.SetInt(1);
    control->GetEventHandler()->ProcessEvent(event);
}

void press(wxWindow* dialog, int id)
{
    wxWindow* const button = dialog->FindWindow(id);
    // ASSERT_NE leaves only press; the calling test carries on with the failure recorded.
    ASSERT_NE(button, nullptr) << "no button " << id;
    click(button);
}

// Registers one blank 16 by 16 PNG under each picture name listed here, in place of real pictures.
// The static flag limits this to once per process, as theBitmapManager is shared by the tests.
void preload_dialog_pictures()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    // The PNG handler must be registered before SaveFile, which otherwise cannot write that
    // format.
    wxInitAllImageHandlers();
    wxImage const image(16, 16);
    wxMemoryOutputStream png;
    image.SaveFile(png, wxBITMAP_TYPE_PNG);
    std::vector<unsigned char> bytes(png.GetLength());
    png.CopyTo(bytes.data(), bytes.size());
    for (char const* name :
         {"calendar_month_png", "calendar_month_default_png", "calendar__plus_png", "calendar_relation_png",
          "calendar_relation_disabled_png", "calendar__minus_png", "calendar__minus_disabled_png", "user_png", "car_yellowed_png", "lorry_png",
          "dialog_error_png"})
        theBitmapManager.preloadBitmap(name, bytes.data(), static_cast<unsigned>(bytes.size()));
}

void SettingsFixture::SetUp()
{
    ViewFixture::SetUp();
    preload_dialog_pictures();
    m_dialogs =
        std::make_unique<ProjectSettingsDialogs>([this](int section) { m_helpShown.push_back(section); });
    // viewDialogs() outlives the test, so the former pointer is kept for TearDown to restore;
    // m_dialogs belongs to this fixture.
    m_previousDialogs = viewDialogs().settings;
    viewDialogs().settings = m_dialogs.get();
    // As the application wires the CPM checker's Explain.
    explanationPrompt() = [this](ProjectView& view, ExplanationType type, Activity const* activity) {
        return m_dialogs->writeExplanation(view, type, activity);
    };
    // Message boxes are recorded and answered with m_answer instead of waiting for a user. The
    // call returns the handler that was in place, which TearDown needs.
    m_viewHandler =
        setMessageBoxHandler([this](wxString const& text, wxString const& caption, long, wxWindow*) {
            m_messages.push_back({text, caption});
            return m_answer;
        });
}

void SettingsFixture::TearDown()
{
    setMessageBoxHandler(m_viewHandler);
    // The prompt's lambda holds this fixture's address and must not remain after it is gone.
    explanationPrompt() = nullptr;
    viewDialogs().settings = m_previousDialogs;
    ViewFixture::TearDown();
}

// Builds a project in memory, with activities of two days each chained finish to start, then opens
// it as a document. Ids go up in tens: n = 3 gives A1030. Activity pointers made here belong to
// the local project, so tests look theirs up again in the opened one.
void SettingsFixture::openProject(int activities)
{
    ProjectManager project;
    project.m_title = "Plan";
    auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
    ActivityManager& manager = *storepoint->activityManager();
    manager.setDefaultCalendar(manager.lookupCalendar("5 Day"));
    pt::ptime const start(gr::date(2024, 3, 4));
    storepoint->setProjectStart(start);
    storepoint->setDataDate(start);
    storepoint->setProposedDataDate(start);
    Activity const* previous = nullptr;
    for (int n = 0; n < activities; ++n) {
        Activity activity(wxString::Format("A%d", 1000 + n * 10), schedule::Days);
        activity.setOriginalDuration(schedule::BaseSpan(2, schedule::Days));
        activity.setRemainingDuration(schedule::BaseSpan(2, schedule::Days));
        Activity const* const created = manager.createActivity(activity);
        if (previous != nullptr)
            manager.createRelationship(Relationship(previous, created, Relationship::FinishToStart), false);
        previous = created;
    }
    ASSERT_NE(open(project), nullptr);
    ASSERT_NE(m_view, nullptr);
    // Opening takes the dates from the file; these come from a scheduling run.
    m_view->updateAllViews(UH_FORCE_RESCHEDULE | UH_REORGANIZE | UH_REFRESH_ALL, "test schedule");
    // Clears what opening and scheduling may have set, so modified() starts out false.
    m_document->Modify(false);
}

void SettingsFixture::menu(int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    m_view->ProcessEvent(event);
}

// While the view is frozen, requested updates gather in pendingHints() and are not carried out.
// They are copied before the thaw releases them.
ProjectViewUpdateHints SettingsFixture::hintOf(std::function<void()> const& action)
{
    m_view->updateFreeze();
    action();
    ProjectViewUpdateHints const hints(m_view->pendingHints().m_flags, m_view->pendingHints().m_reason);
    m_view->updateThaw();
    return hints;
}

std::shared_ptr<LayoutData> SettingsFixture::layout() const
{
    return m_document->PM()->getActiveLayout();
}

// Looked up anew on each call, so it follows the layout to whichever storepoint is active.
Storepoint& SettingsFixture::storepoint() const
{
    return *layout()->SP();
}

ActivityManager& SettingsFixture::manager() const
{
    return *storepoint().activityManager();
}

// Counts the entries in the document's undo history; 0 after an action means it went around the
// command processor.
std::size_t SettingsFixture::commandCount() const
{
    return m_document->GetCommandProcessor()->GetCommands().GetCount();
}

bool SettingsFixture::modified() const
{
    return m_document->IsModified();
}

std::vector<wxString> SettingsFixture::messageCaptions() const
{
    std::vector<wxString> captions;
    for (Message const& message : m_messages)
        captions.push_back(message.caption);
    return captions;
}
