/*
 * Walks the activities shown in a view, has the engine check each description and submits an
 * undoable command for each one that changed. The dialog is registered with the engine for the
 * whole walk, and a scope guard removes it and releases the frozen view updates afterwards. Dialog
 * and walk share the view's cancelled flag: the dialog sets it, and the walk reads it after each
 * text and once more before the closing message.
 */
#include "editing/spellcheckrun.h"

#include <vector>

#include <boost/uuid/uuid.hpp>
#include <glog/logging.h>
#include <wx/cmdproc.h>
#include <wx/msgdlg.h>

#include "commands/activitymanipcommand.h"
#include "document/messagebox.h"
#include "editing/editingview.h"
#include "editing/spellcheckdialog.h"
#include "layout/organizations.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace {

// Unregisters the dialog (which deletes it), forgets the activity and applies the gathered updates on every
// way out of the walk.
class SpellCheckRun {
public:
    SpellCheckRun(EditingView& view, wxSpellCheckEngineInterface& engine) : m_view(view), m_engine(engine)
    {
        m_view.freezeViewUpdates();
    }
    // The thaw comes last, when the view no longer refers to an activity and the dialog is gone.
    ~SpellCheckRun()
    {
        m_view.setSpellCheckActivity(nullptr);
        m_engine.SetSpellCheckUserInterface(nullptr);
        m_view.thawViewUpdates();
    }
    // A copy would unregister the dialog and thaw the view a second time.
    SpellCheckRun(SpellCheckRun const&) = delete;
    SpellCheckRun& operator=(SpellCheckRun const&) = delete;

private:
    EditingView& m_view;
    wxSpellCheckEngineInterface& m_engine;
};

} // namespace

// True means the caller has to stop, as there is no engine to work with.
bool report_spelling_engine_missing(wxSpellCheckEngineInterface const* engine, wxWindow* parent)
{
    if (engine != nullptr)
        return false;
    showMessageBox(
        _("There was a problem initializing the spell check engine\nMake sure the dictionaries are "
          "installed"),
        _("Spell Checker"), wxOK | wxICON_ERROR, parent);
    return true;
}

void spell_check_descriptions(EditingView& view, wxSpellCheckEngineInterface* engine)
{
    if (report_spelling_engine_missing(engine, view.editingFrame()))
        return;
    Storepoint* const storepoint = view.editedStorepoint();
    if (storepoint == nullptr)
        return;
    std::shared_ptr<ActivityManager> const manager = storepoint->activityManager();
    // Holds IDs rather than pointers, because submitted commands may change the activities; each
    // one is looked up again when its turn comes.
    std::vector<boost::uuids::uuid> order;
    for (Activity const* activity : view.getOrganization().getOrganizedActivities())
        order.push_back(activity->getUuid());

    engine->SetSpellCheckUserInterface(
        new SpellCheckDialog(view.editingFrame(), engine, &view, true, 10000, _("Spell Checker"),
                             wxDefaultPosition, wxSize(267, 154), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER));
    // The flag lives in the view and may still be set from an earlier run.
    view.spellCheckCancelled() = false;
    {
        // The inner block ends the guard early, so the dialog is deleted and the view thawed
        // before the closing message appears.
        SpellCheckRun const run(view, *engine);
        for (boost::uuids::uuid const& uuid : order) {
            // An activity that no longer exists is passed over.
            boost::optional<Activity const*> const found = manager->getActivity(uuid);
            if (!found)
                continue;
            Activity const* const activity = *found;
            view.setSpellCheckActivity(activity);
            wxString const checked = engine->CheckSpelling(activity->getDescription());
            // Tested before submitting: corrections in the description being checked when the user
            // stops are dropped, while those already submitted for earlier activities stay.
            if (view.spellCheckCancelled())
                break;
            // An unchanged description gets no command, and so no empty undo step.
            if (checked == activity->getDescription())
                continue;
            Activity corrected(*activity);
            corrected.setDescription(checked);
            auto* const command = new ActivityManipCommand(activity, view.editingContext());
            command->setNewActivityData(corrected);
            // The command processor owns the command from here on, so it is not touched again. A
            // refusal is only logged and the walk goes on.
            if (!view.editingCommandProcessor()->Submit(command, true))
                LOG(ERROR) << "Spell check: the corrected description of " << activity->getId().utf8_string()
                           << " was refused";
        }
    }
    if (!view.spellCheckCancelled())
        showMessageBox(_("Spelling check finished."), _("Message"), wxOK, view.editingFrame());
}
