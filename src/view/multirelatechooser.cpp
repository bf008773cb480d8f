/*
 * Shows the multi-relate dialog modally and hands its relation type and activities back to the
 * caller.
 */
#include "view/multirelatechooser.h"

#include <wx/defs.h>

#include "editing/multirelatedlg.h"
#include "view/projectview.h"

bool MultiRelateChooser::chooseRelations(ProjectView& view, Activity const* activity, Relationship::Type preset,
                                         Relationship::Type& type, std::vector<Activity const*>& chosen)
{
    if (activity == nullptr)
        return false;
    // The dragged activity is the predecessor of every one ticked.
    MultiRelateDlg dialog(&view, activity, true, preset, view.paneDialogParent());
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // Written only after OK; without an activity or on cancel, the caller's values stay untouched.
    type = dialog.getType();
    chosen = dialog.getRelations();
    return true;
}

MultiRelateChooser& multi_relate_chooser()
{
    // Built on the first call and shared by later ones.
    static MultiRelateChooser chooser;
    return chooser;
}
