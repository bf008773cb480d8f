// Edit > Cut, Copy and Paste of the project view: the shown selected activities travel through the clipboard
// as one bundle with everything needed to rebuild them in another schedule.

#include <glog/logging.h>
#include <wx/clipbrd.h>
#include <wx/cmdproc.h>

#include "commands/activitydeletecommand.h"
#include "document/activitybundle.h"
#include "document/projectdocument.h"
#include "layout/organizations.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/activitydataobject.h"
#include "view/activityselection.h"
#include "view/menulog.h"
#include "view/projectview.h"
#include "view/viewclipboard.h"

namespace {

// Closes the clipboard on every way out, as the toolkit's locker does for its own clipboard.
struct ClipboardOpen {
    wxClipboardBase* clipboard;
    bool opened;
    explicit ClipboardOpen(wxClipboardBase* board) : clipboard(board), opened(board != nullptr && board->Open()) {}
    ~ClipboardOpen()
    {
        if (opened)
            clipboard->Close();
    }
};

} // namespace

void ProjectView::onEditCut(wxCommandEvent&)
{
    MenuLog const log("Edit > Cut");
    copySelection(true);
}

void ProjectView::onEditCopy(wxCommandEvent&)
{
    MenuLog const log("Edit > Copy");
    copySelection(false);
}

void ProjectView::copySelection(bool cut)
{
    Storepoint* const storepoint = activeStorepoint();
    auto const layout = activeLayout();
    if (storepoint == nullptr || !layout)
        return;
    ActivityManager const& manager = *storepoint->activityManager();
    ClipboardOpen const clipboard(view_clipboard());
    if (!clipboard.opened) {
        LOG(ERROR) << "Can't open the clipboard";
        return;
    }
    std::vector<Activity const*> const rows = getOrganization().getOrganizedActivities();
    showProgress(cut ? _("Cutting (activities)") : wxString(), static_cast<int>(rows.size()) * 3);
    struct Hide {
        ProjectView* view;
        ~Hide() { view->hideProgress(); }
    } const hide{this};
    clipboard.clipboard->Clear();
    setProgressValue(0);

    std::vector<Activity const*> selected;
    int step = 0;
    for (Activity const* activity : rows) {
        if (m_selection && m_selection->contains(activity))
            selected.push_back(activity);
        // Touch the gauge only now and then: a redraw per row would cost more than the copy.
        if ((++step & 0x3ff) == 0)
            setProgressValue(step);
    }
    setProgressLabel(cut ? _("Cutting (relationships)") : _("Copying (relationships)"));
    setProgressValue(static_cast<int>(rows.size()));

    // Written now, from the activities where they stand: a cut deletes them next.
    std::string text = write_activity_bundle(manager, layout.get(), selected);
    // The clipboard owns the object from here on, even when it refuses it (the toolkit may already hold it).
    // Nothing is deleted after a refusal: the activities would be gone with no copy anywhere.
    auto* const data = SimpleActivityDataObject::overText(std::move(text));
    if (!clipboard.clipboard->AddData(data)) {
        LOG(ERROR) << "The clipboard did not take the copied activities; nothing is "
                   << (cut ? "cut" : "copied");
        return;
    }
    if (!cut)
        return;
    if (ProjectDocument* const document = projectDocument())
        document->GetCommandProcessor()->Submit(new ActivityDeleteCommand(selected, this), true);
}

void ProjectView::onEditPaste(wxCommandEvent&)
{
    MenuLog const log("Edit > Paste");
    SimpleActivityDataObject data;
    bool read = false;
    {
        ClipboardOpen const clipboard(view_clipboard());
        if (!clipboard.opened) {
            LOG(ERROR) << "Can't open the clipboard";
            return;
        }
        if (clipboard.clipboard->IsSupported(activity_data_format()))
            read = clipboard.clipboard->GetData(data);
        else
            LOG(WARNING) << "No activities on the clipboard.";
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
