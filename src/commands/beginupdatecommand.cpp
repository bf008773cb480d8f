/*
 * Starts a project update from the active layout and can take the whole step back. Do notes what
 * the layouts show and compare, asks the project to begin the update, moves the active layout onto
 * the resulting storepoint and switches the GUI to update mode. Undo cancels the update, restores
 * storepoints, comparisons and the data date settings from those notes, returns to the design GUI
 * and drops later commands from the history. Layouts are held weakly and storepoints are looked up
 * by uuid, so Undo can pass over those that have gone.
 */
#include "commands/beginupdatecommand.h"

#include <glog/logging.h>

#include "commands/boundschedule.h"
#include "commands/commandcontext.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "model/storepoint.h"

wxString const BeginUpdateCommand::s_commandName = "Begin Update";

BeginUpdateCommand::BeginUpdateCommand(CommandContext* context, wxCommandProcessor* processor,
                                       boost::posix_time::ptime const& proposedDataDate, bool branch,
                                       wxString const& newStorepointName)
    : wxCommand(true, s_commandName), m_context(context), m_processor(processor),
      m_newStorepointName(newStorepointName), m_branch(branch), m_proposedDataDate(proposedDataDate)
{
}

BeginUpdateCommand::~BeginUpdateCommand() = default;

bool BeginUpdateCommand::Do()
{
    ProjectManager* const project = m_context ? m_context->projectManager() : nullptr;
    std::shared_ptr<LayoutData> const layout = project ? project->getActiveLayout() : nullptr;
    // Needs a storepoint to start from and no update already running; a refusal here leaves the
    // project and the earlier notes untouched.
    if (!layout || !layout->getActiveStorepoint() || project->isUpdateMode()) {
        LOG(ERROR) << "Cannot begin an update in begin update command Do";
        return false;
    }
    m_layout = layout;
    m_startStorepoint = layout->getActiveStorepoint()->uuid();
    // Redo runs Do again, so the notes of the previous run are emptied before new ones are taken.
    m_shownBefore.clear();
    m_comparedBefore.clear();
    // These notes must be taken before the layout calls below, which change the active storepoint
    // and clear the comparisons. The active layout is left out of the first list because
    // m_startStorepoint already holds its storepoint, but its comparisons are kept here with the
    // others.
    for (auto const& each : project->layouts()) {
        if (each != layout && each->getActiveStorepoint())
            m_shownBefore.emplace_back(each, each->getActiveStorepoint()->uuid());
        auto const& comparisons = each->getComparisons();
        m_comparedBefore.emplace_back(each, std::vector<ComparedStorepoint>(comparisons.begin(), comparisons.end()));
    }
    std::shared_ptr<Storepoint> const updated = project->beginUpdate(m_newStorepointName, m_branch);
    if (!updated)
        return false;
    layout->setNewestAsActive();
    layout->clearComparisons();
    // The update runs in the storepoint it began with (or its branch), also when the layout does not follow
    // the newest storepoint.
    if (layout->getActiveStorepoint() != updated)
        layout->setActiveStorepoint(updated, true);
    m_previousProposedDataDate = updated->proposedDataDate();
    updated->setProposedDataDate(m_proposedDataDate);
    m_previousShowDataDate = m_context->getShowDataDate();
    m_context->setShowDataDate(true);
    m_context->switchToUpdateGUI();
    modifyAndUpdate(m_context, 0x180C, "begin update command do");
    return true;
}

bool BeginUpdateCommand::Undo()
{
    ProjectManager* const project = m_context ? m_context->projectManager() : nullptr;
    if (!project)
        return false;
    project->cancelUpdate();
    std::shared_ptr<LayoutData> const layout = m_layout.lock();
    // Looked up only after cancelUpdate, which may put a new object in place of the old one; a
    // pointer fetched earlier could fail the identity comparisons below.
    std::shared_ptr<Storepoint> const start = project->getStorepoint(m_startStorepoint);
    if (layout && project->hasLayout(layout)) {
        layout->setNewestAsActive();
        layout->clearComparisons();
        if (start && layout->getActiveStorepoint() != start)
            layout->setActiveStorepoint(start, true);
    }
    // The other layouts show again what they showed, not whichever storepoint is now the newest.
    for (auto const& [weak, shown] : m_shownBefore) {
        std::shared_ptr<LayoutData> const other = weak.lock();
        std::shared_ptr<Storepoint> const storepoint = project->getStorepoint(shown);
        if (other && storepoint && project->hasLayout(other) && other->getActiveStorepoint() != storepoint)
            other->setActiveStorepoint(storepoint, true);
    }
    // Showing a storepoint again starts its comparisons afresh; the ones chosen before the update come back,
    // less any storepoint that has gone since.
    for (auto const& [weak, compared] : m_comparedBefore) {
        std::shared_ptr<LayoutData> const each = weak.lock();
        if (!each || !project->hasLayout(each))
            continue;
        std::deque<ComparedStorepoint> kept;
        bool showsActive = false;
        for (ComparedStorepoint const& entry : compared) {
            // Cancelling the update puts the snapshot back as a storepoint object of its own: entries are
            // matched by identity.
            std::shared_ptr<Storepoint> const storepoint =
                entry.storepoint ? project->getStorepoint(entry.storepoint->uuid()) : nullptr;
            if (!storepoint)
                continue;
            kept.emplace_back(storepoint, entry.colour, entry.listName);
            showsActive = showsActive || storepoint == each->getActiveStorepoint();
        }
        // The comparisons come back only if the layout's active storepoint is among them. With A
        // and B recorded and B gone since, kept holds A alone, and it is set only when the layout
        // shows A; otherwise the layout stays as it is.
        if (showsActive) {
            each->setComparisons(kept, nullptr);
            each->syncComparisonBars();
        }
    }
    if (start)
        start->setProposedDataDate(m_previousProposedDataDate);
    m_context->setShowDataDate(m_previousShowDataDate);
    m_context->switchToDesignGUI();
    m_context->clearSelection();
    trimHistory();
    modifyAndUpdate(m_context, 0x180C, "begin update command undo");
    return true;
}

void BeginUpdateCommand::trimHistory()
{
    if (!m_processor)
        return;
    // Without a processor, or when this command is not in its list, the history is left alone.
    wxList& commands = m_processor->GetCommands();
    wxList::compatibility_iterator self = commands.Find(this);
    if (!self)
        return;
    // The processor is inside its Undo of this command: everything after it has been undone already.
    while (commands.GetLast() != self) {
        // A wxList does not delete the data it points to by default, so each command is deleted
        // before its node is erased. With a history of A, this command, B and C, the loop removes
        // C, then B, and stops. This command's own node has to stay, since wxCommandProcessor
        // steps back from it after Undo returns.
        wxList::compatibility_iterator last = commands.GetLast();
        delete static_cast<wxCommand*>(last->GetData());
        commands.Erase(last);
    }
}
