// Edit > Paste: copied activities from the clipboard, numbered as the paste dialog says, in one step.

#include <glog/logging.h>
#include <wx/clipbrd.h>
#include <wx/cmdproc.h>

#include "commands/pasteactivitycommand.h"
#include "editing/pastedialog.h"
#include "view/activitydataobject.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

void ProjectView::onEditPaste(wxCommandEvent&)
{
    SimpleActivityDataObject data;
    bool read = false;
    if (wxTheClipboard->Open()) {
        if (wxTheClipboard->IsSupported(activity_data_format()))
            read = wxTheClipboard->GetData(data);
        wxTheClipboard->Close();
    }
    if (!read) {
        // Bytes that were not a whole bundle say why; an empty clipboard or another kind of data pastes
        // nothing.
        if (!data.error().empty())
            showMessage(data.error(), _("Paste"), MessageParent::Frame);
        return;
    }
    pasteActivities(data.bundle());
}

bool ProjectView::pasteActivities(ActivityBundle const& bundle)
{
    if (bundle.activities.empty() || activeStorepoint() == nullptr)
        return false;
    PasteDialog dialog(m_frame);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    wxCommandProcessor* const processor = paneCommandProcessor();
    if (processor == nullptr)
        return false;
    LOG(INFO) << "Pasting " << bundle.activities.size() << " activities";
    return processor->Submit(new PasteActivityCommand(bundle.activities, bundle.relationships, bundle.codes,
                                                      bundle.fields, bundle.calendars, bundle.activityCalendars,
                                                      bundle.defaultCalendar, bundle.resources,
                                                      bundle.networkLines, dialog.options(), this),
                             true);
}
