// Pasting copied activities, numbered as the paste dialog says, in one step.

#include <glog/logging.h>
#include <wx/cmdproc.h>

#include "commands/pasteactivitycommand.h"
#include "document/activitybundle.h"
#include "document/cleanedtexts.h"
#include "editing/pastedialog.h"
#include "model/storabletext.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

// Turns a bundle of copied activities into one command on the document's command processor, so the
// paste is undone as a whole. Nothing is asked when the bundle is empty or no storepoint is
// active, and the command is built only after the dialog is confirmed, since it needs the dialog's
// options. The result is true only once the processor has accepted the command.
bool ProjectView::pasteActivities(ActivityBundle const& bundle)
{
    if (bundle.activities.empty() || activeStorepoint() == nullptr)
        return false;
    PasteDialog dialog(m_frame);
    if (dialog.ShowModal() != wxID_OK) {
        LOG(INFO) << "User cancelled paste";
        return false;
    }
    wxCommandProcessor* const processor = paneCommandProcessor();
    if (processor == nullptr)
        return false;
    LOG(INFO) << "Pasting " << bundle.activities.size() << " activities";
    auto* const command = new PasteActivityCommand(bundle.activities, bundle.relationships, bundle.codes,
                                                   bundle.fields, bundle.calendars, bundle.activityCalendars,
                                                   bundle.defaultCalendar, bundle.resources, bundle.networkLines,
                                                   dialog.options(), this);
    // Taken before Submit, which hands the command to the processor: a command that fails is
    // deleted there, so the pointer isn't used afterwards.
    std::vector<CleanedActivity> const cleaned = command->cleanedTexts();
    if (!processor->Submit(command, true))
        return false;
    if (!cleaned.empty())
        showMessage(cleanedTextsMessage(cleaned), cleanedTextsCaption(), MessageParent::Frame);
    return true;
}
