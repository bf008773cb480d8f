#pragma once

#include <iosfwd>
#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/string.h>

#include "exchangeoptions/exportengine.h"
#include "exchange/xer/xer.h"
#include "exchange/xer/xercolumns.h"

class Storepoint;

namespace qvlexp {

// The WBS short name an export starts with, which Primavera takes as the project's ID: the project's title
// without the spaces at either end, cut to the twenty characters the field holds.
wxString defaultWbsShortName(wxString const& title);

// Writes the storepoint the active layout shows as a Primavera XER file: calendars, project, a work
// breakdown derived from activity codes, activities, relationships, code types, values and assignments, and
// the OBS entry. The WBS is derived once, when the engine is made.
class XerExportEngine : public ExportEngine {
public:
    // Owns the options from this call on; throws std::runtime_error for options of another format.
    XerExportEngine(ProjectManager const* project, std::shared_ptr<ExportOptions> options);
    ~XerExportEngine() override;

    // Asks for the output file; true when one was chosen.
    bool prepare() override;
    // Writes the file; false when no file was chosen. Throws std::runtime_error when the file cannot be
    // opened or fully written (the last good file of that name is left in place).
    bool run() override;

    // The output path, for callers that choose it without the dialog.
    void setFileName(wxString const& fileName) { m_fileName = fileName; }
    wxString const& fileName() const { return m_fileName; }

    // A new WBS tree from the project's active layout; the caller owns it.
    static xer::WBSNode* populateWBS(ProjectManager const* project, wxString const& projectName,
                                     wxString const& wbsShortName, XerCodeConversion conversion);

    // The project nodes of the file: one, or for a schedule of several projects one per project (each with
    // its own data date), and one more for activities of none.
    static std::vector<std::unique_ptr<xer::WBSNode>> populateProjects(ProjectManager const* project,
                                                                       wxString const& projectName,
                                                                       wxString const& wbsShortName,
                                                                       XerCodeConversion conversion);

    // The whole file.
    void writeXer(std::ostream& out);
    void writeHeader(std::ostream& out) const;
    void writeCALENDAR(std::ostream& out) const;
    void writePROJECT(std::ostream& out) const;
    void writeSCHEDOPTIONS(std::ostream& out) const;
    void writePROJWBS(std::ostream& out) const;
    void writeTASK(std::ostream& out) const;
    void writeTASKPRED(std::ostream& out) const;
    void writeACTVTYPE(std::ostream& out) const;
    void writeACTVCODE(std::ostream& out) const;
    void writeTASKACTV(std::ostream& out) const;
    void writeOBS(std::ostream& out) const;
    // The activities' user-defined fields of the types a file holds and their values; nothing at all for a
    // schedule without such fields. Last in the file, so that the numbers of the other rows stay as they
    // were.
    void writeUDFTYPE(std::ostream& out) const;
    void writeUDFVALUE(std::ostream& out) const;

private:
    Storepoint* storepoint() const;
    xer::Row row(int context) const;

    // The writers are const in what they write; numbers are handed out as values are computed.
    mutable xer::IdRegistry m_ids;
    std::unique_ptr<xer::OBSDummy> m_obs;
    // The project node of the WBS; for a schedule of several projects the first project's, and the other
    // projects' nodes after it. A file of several numbers each as a project of its own.
    std::unique_ptr<xer::WBSNode> m_wbsRoot;
    std::vector<std::unique_ptr<xer::WBSNode>> m_otherProjectRoots;
    bool m_severalProjects = false;
    std::vector<xer::WBSNode const*> projectRoots() const;
    std::unordered_map<Activity const*, xer::WBSNode const*> m_activityProjects;
    // The project node the row's project is numbered by: null in a file of one project.
    xer::WBSNode const* projectNodeOf(xer::WBSNode const* root) const
    {
        return m_severalProjects ? root : nullptr;
    }
    xer::WBSNode const* projectNodeOf(Activity const* activity) const;
    // The WBS level codes, and the codes that mark the schedule's projects, which the PROJECT rows carry.
    bool leftOutCode(wxString const& name) const;
    XerExportOptions* m_xerOptions = nullptr;
    wxString m_fileName;
    // The working days of the storepoint's calendars, worked out at the start of each export.
    xer::CalendarDays m_days;
};

} // namespace qvlexp
