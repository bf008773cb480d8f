#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/uuid/uuid.hpp>
#include <wx/cmdproc.h>

class CommandContext;
class LayoutData;
struct ComparedStorepoint;

// Begins a progress update: the project keeps a snapshot of the storepoint, optionally continues in a new
// branch, and the storepoint's proposed data date marks the end of the update period. Undo cancels the
// update and drops from the history every command recorded after this one, so none of the update's edits
// can be redone.
class BeginUpdateCommand : public wxCommand {
public:
    static wxString const s_commandName;

    BeginUpdateCommand(CommandContext* context, wxCommandProcessor* processor,
                       boost::posix_time::ptime const& proposedDataDate, bool branch,
                       wxString const& newStorepointName);
    ~BeginUpdateCommand() override;

    bool Do() override;
    bool Undo() override;

private:
    void trimHistory();

    CommandContext* m_context;
    wxCommandProcessor* m_processor;
    wxString m_newStorepointName;
    bool m_branch;
    boost::posix_time::ptime m_proposedDataDate;
    boost::posix_time::ptime m_previousProposedDataDate;
    bool m_previousShowDataDate = false;
    // The layout the update runs in and the storepoint it started from.
    std::weak_ptr<LayoutData> m_layout;
    boost::uuids::uuid m_startStorepoint{};
    // What every layout showed before the update began, for Undo to show again.
    std::vector<std::pair<std::weak_ptr<LayoutData>, boost::uuids::uuid>> m_shownBefore;
    // What every layout compared before the update began, for Undo to compare again.
    std::vector<std::pair<std::weak_ptr<LayoutData>, std::vector<ComparedStorepoint>>> m_comparedBefore;
};
