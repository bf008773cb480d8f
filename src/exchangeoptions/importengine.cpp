/*
 * Holds what imports share: a plain manager pointer, shared options and a prepare() that asks
 * nothing.
 */
#include "exchangeoptions/importengine.h"

namespace qvlimp {

ImportEngine::ImportEngine(ProjectManager* manager, std::shared_ptr<ImportOptions> options)
    : m_manager(manager), m_options(std::move(options))
{
}

ImportEngine::~ImportEngine() = default;

bool ImportEngine::prepare()
{
    return true;
}

} // namespace qvlimp
