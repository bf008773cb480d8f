/*
 * Exports relationships from the predecessor's side: each activity is visited in ID order and its
 * successors are written one per line. prepare() has to come first, because it settles the file
 * name that run() opens. run() then passes the open stream to writeLines() and commits the file
 * once the lines are out. writeLines() uses no engine state, so it can fill a stream without an
 * engine.
 */
#include "exchange/export_rels.h"

#include <glog/logging.h>

#include "document/projectmanager.h"
#include "exchange/activityorder.h"
#include "exchange/csvtext.h"
#include "exchange/export_csv.h"
#include "exchange/exportfile.h"
#include "exchangeoptions/exchangeui.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace qvlexp {

RelExportEngine::RelExportEngine(ProjectManager const* manager, std::shared_ptr<ExportOptions> options)
    : ExportEngine(manager, std::move(options))
{
}

bool RelExportEngine::prepare()
{
    return chooseExportFile("Export Relationships...", "CSV Files|*.csv", ".csv", m_fileName);
}

void RelExportEngine::writeLines(std::ostream& out, ActivityManager const& manager)
{
    std::string line;
    for (Activity const* activity : qvlexch::activitiesInIdOrder(manager)) {
        for (Relationship const& relationship : manager.getActivitySuccessorRelationships(activity)) {
            // A relationship without a successor has no second ID to write, so it gets no line.
            if (!relationship.getSuccessor())
                continue;
            line = qvlexch::csvTextField(activity->getId().utf8_string());
            line += ',';
            line += qvlexch::csvTextField(relationship.getSuccessor()->getId().utf8_string());
            line += ',';
            line += csvSpan(relationship.getLag());
            line += ',';
            line += relationship.typeToStringCode().utf8_string();
            line += '\n';
            out << line;
        }
    }
}

bool RelExportEngine::run()
{
    auto const layout = m_manager->getActiveLayout();
    Storepoint const* const sp = layout ? layout->SP() : nullptr;
    qvlexch::ExportFile file(m_fileName);
    // A missing layout or storepoint ends with the same message as a failed open. It is tested
    // first, so open() is not even tried when there is nothing to export.
    if (!sp || !file.open()) {
        exchangeUi().showError("Exporter", "Could not open the specified file");
        LOG(ERROR) << "Could not open '" << m_fileName.utf8_string() << "' during relationship export";
        return false;
    }
    writeLines(file.stream(), *sp->activityManager());
    if (!file.commit()) {
        exchangeUi().showError("Exporter", "The relationships could not be written (" + file.error() + ").");
        return false;
    }
    exchangeUi().showMessage("Exporter", "Relationships exported successfully");
    return true;
}

} // namespace qvlexp
