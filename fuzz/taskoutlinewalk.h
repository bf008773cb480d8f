#pragma once

#include "exchange/taskoutline.h"

// The outline an import makes of what a reader read, with every answer it gives for a summary's links: the
// walks along a file's links must end whatever the file holds.
inline void walkTaskOutline(mpp::project_file const& project)
{
    qvlexch::TaskOutline const outline(project);
    for (std::int32_t const summary : outline.summaries()) {
        (void)outline.spanned(summary);
        (void)outline.startsHeldBack(summary);
        (void)outline.finishesWaitedFor(summary);
        (void)outline.openingTasks(summary);
        (void)outline.closingTasks(summary);
    }
}
