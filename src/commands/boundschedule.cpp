/*
 * Finds the layout, storepoint and activity manager a command acts on, and supplies the closing
 * step that marks the document modified and refreshes the views. The first call that finds an
 * active storepoint fixes the pair; later calls look the same pair up again in the project. The
 * result is filled in only after the last check, so a failure on the way returns a Schedule that
 * tests false.
 */
#include "commands/boundschedule.h"

#include <glog/logging.h>

#include "commands/commandcontext.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "model/storepoint.h"

bool Schedule::isShown() const
{
    if (!project)
        return false;
    std::shared_ptr<LayoutData> const active = project->getActiveLayout();
    return active && active->getActiveStorepoint() == storepoint;
}

bool Schedule::isLayoutShown() const
{
    return project && project->getActiveLayout() == layout;
}

Schedule BoundSchedule::resolve(CommandContext* context, char const* command)
{
    Schedule result;
    ProjectManager* const project = context ? context->projectManager() : nullptr;
    if (!project) {
        LOG(ERROR) << "No project for " << command;
        return result;
    }
    if (!m_bound) {
        std::shared_ptr<LayoutData> const layout = project->getActiveLayout();
        // Nothing is bound yet when this fails, so a later call can still bind.
        if (!layout || !layout->getActiveStorepoint()) {
            LOG(ERROR) << "No active storepoint for " << command;
            return result;
        }
        m_layout = layout;
        m_storepoint = layout->getActiveStorepoint()->uuid();
        m_bound = true;
    }
    std::shared_ptr<LayoutData> const layout = m_layout.lock();
    // A pointer that locks is not enough: something else may still hold a layout the project has
    // dropped, so membership is checked too.
    if (!layout || !project->hasLayout(layout)) {
        LOG(ERROR) << "The layout of " << command << " is no longer in the project";
        return result;
    }
    std::shared_ptr<Storepoint> const storepoint = project->getStorepoint(m_storepoint);
    if (!storepoint) {
        LOG(ERROR) << "The storepoint of " << command << " is no longer in the project";
        return result;
    }
    result.project = project;
    result.layout = layout;
    result.storepoint = storepoint;
    result.manager = storepoint->activityManager().get();
    return result;
}

void modifyAndUpdate(CommandContext* context, unsigned flags, wxString const& reason)
{
    context->modify(true);
    context->updateAllViews(flags, reason);
}

void updateAndModify(CommandContext* context, unsigned flags, wxString const& reason)
{
    context->updateAllViews(flags, reason);
    context->modify(true);
}
