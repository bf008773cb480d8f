/*
 * Switches a loose text between an old and a new copy. Do and Undo share apply, which differs only
 * in the copy it installs and the reason it reports. The old copy comes either from the layout or
 * from the caller, and once both are held neither is changed.
 */
#include "commands/loosetextmanipcommand.h"

#include <glog/logging.h>

#include "commands/commandcontext.h"
#include "layout/layout.h"
#include "layout/looseimage.h"

namespace {

constexpr char const* looseTextManipCommandName = "loose text manip command";

} // namespace

LooseTextManipCommand::LooseTextManipCommand(LooseText const& newText, int id, CommandContext* context)
    : wxCommand(true, "Change text"), m_id(id), m_new(std::make_shared<LooseText>(newText)),
      m_context(context)
{
    Schedule const schedule = m_schedule.resolve(context, looseTextManipCommandName);
    if (schedule && schedule.layout->hasLooseText(id)) {
        m_old = std::make_shared<LooseText>(schedule.layout->getLooseText(id));
        m_valid = true;
    }
}

// The caller supplies the old text, so the command is valid from the start and the layout is not
// consulted until Do.
LooseTextManipCommand::LooseTextManipCommand(LooseText const& newText, int id, LooseText const& oldText,
                                             CommandContext* context)
    : wxCommand(true, "Change text"), m_valid(true), m_id(id), m_old(std::make_shared<LooseText>(oldText)),
      m_new(std::make_shared<LooseText>(newText)), m_context(context)
{
}

bool LooseTextManipCommand::apply(std::shared_ptr<LooseText> const& text, char const* reason)
{
    if (!m_valid || !m_context) {
        LOG(ERROR) << "Invalid loose text manip command";
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, looseTextManipCommandName);
    // setLooseText reports a refusal by returning false, and then no update is sent.
    if (!schedule || !schedule.layout->setLooseText(m_id, *text))
        return false;
    updateAndModify(m_context, 0x100, reason);
    return true;
}

bool LooseTextManipCommand::Do()
{
    // An unchanged text fails on purpose: wxWidgets does not put a command on the undo list when
    // its first Do returns false. m_valid is tested first because m_old is null in an invalid
    // command, which goes on to apply to be logged.
    if (m_valid && *m_old == *m_new)
        return false;
    return apply(m_new, "loose text manipulation command do");
}

bool LooseTextManipCommand::Undo()
{
    return apply(m_old, "loose text manipulation command undo");
}
