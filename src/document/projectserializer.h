#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/container_hash/hash.hpp>
#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

#include "projectfile/projectcontainer.h"
#include "projectfile/quorvalversion.h"
#include "projectfile/storepointelement.h"

class LayoutViewState;
class ProjectManager;
class Storepoint;
class XmlWriter;

namespace tinyxml2 {
class XMLElement;
}

// Writes a project into its .qvx file and reads one back: the container and its version checks, and the
// project element with its settings, storepoints, layouts, filters, CPM checker and update mode.
class ProjectSerializer {
public:
    using IdToUuid = std::unordered_map<wxString, boost::uuids::uuid, boost::hash<wxString>>;
    using Progress = std::function<void(std::string)>;

    explicit ProjectSerializer(ProjectManager* project);

    // Both build the whole file in memory first, writing the text straight from the project (and, for a
    // compressed file, deflating it as it is written). By path a new file replaces the old one only once it
    // is complete; by descriptor the file is overwritten from its start, cut to the new length and flushed.
    // A failed write is logged and returns false.
    bool serialize(wxString const& path, bool compressed);
    bool serialize(int fd, bool compressed);
    // The bytes of the file.
    bool serializeToBytes(bool compressed, std::string& bytes);

    // The view of this project's document, which records its scroll positions and scales in the element
    // of the layout it shows; null while the project has no view (nothing is recorded then).
    void setViewState(LayoutViewState const* view) { m_viewState = view; }

    // Reads into the project. Any failure, malformed content included, is logged and returns false; what
    // was read so far stays in the project, which the caller then discards.
    bool deserialize(wxString const& path, Progress progress, IdToUuid ids);
    bool deserialize(int fd, Progress progress, IdToUuid ids);
    // The same from the file's bytes; the buffer is used up (its memory is given back during the read).
    bool deserializeBytes(std::string& buffer, Progress const& progress, IdToUuid ids);

    static wxString createHeaderString(QuorvalVersion const& version, bool compressed);
    static bool isValidHeader(wxString const& header);
    static QuorvalVersion getVersionFromHeader(wxString const& header);
    static bool isCompressedFromHeader(wxString const& header);

    // ---- The project element and its direct children
    // The whole document: the declaration, then `project` with its version and update-mode flag and its
    // children settings, storepoints, layouts, filters, cpm_checker and, in update mode, update_storepoint.
    // False when a layout could not be written.
    bool writeRoot(XmlWriter& out);
    void writeSettings(XmlWriter& out);
    void writeProjectInformation(XmlWriter& out);
    void writeStorepoints(XmlWriter& out);
    bool writeLayouts(XmlWriter& out);
    void writeActivityFilters(XmlWriter& out);
    bool loadSettings(tinyxml2::XMLElement const* project, QuorvalVersion const& version);
    void loadProjectInformation(tinyxml2::XMLElement const* settings);
    bool loadStorepoints(tinyxml2::XMLElement const* project, QuorvalVersion const& version);
    bool loadLayouts(tinyxml2::XMLElement const* project, QuorvalVersion const& version);
    bool loadActivityFilters(tinyxml2::XMLElement const* project, QuorvalVersion const& version);
    bool loadUpdateMode(tinyxml2::XMLElement const* project, QuorvalVersion const& version);
    std::shared_ptr<Storepoint> loadStorepoint(tinyxml2::XMLElement const* element,
                                               QuorvalVersion const& version);

    // Why the last save was refused, for the user; empty when it was not refused for a reason of its own.
    std::string m_saveProblem;
    // The system's error number of the last save by descriptor whose write failed, as the failing call left
    // it; 0 when its write did not fail.
    int m_saveError = 0;
    // The largest project text saved and read; one limit for both, so that whatever is saved opens again.
    std::size_t m_textLimit = projectfile::kMaximumProjectText;

    // The projects of schedules that the last read did not find whole in the file: repaired or left out.
    std::vector<RepairedProject> const& repairedProjects() const { return m_tables.repairedProjects; }

    // Set by each version check of a read; the caller picks its message from them.
    bool m_unsupported = false;
    bool m_deprecated = false;
    bool m_future = false;

private:
    bool readBuffer(std::string& buffer, Progress const& progress);
    bool checkVersion(QuorvalVersion const& version);
    bool readRoot(tinyxml2::XMLElement const* project, QuorvalVersion const& version,
                  Progress const& progress);

    ProjectManager* m_project;
    LayoutViewState const* m_viewState = nullptr;
    QuorvalVersion const m_lowestUnsupported{"0.00"};
    QuorvalVersion const m_highestUnsupported{"0.24"};
    QuorvalVersion const m_lowestDeprecated{"0.25"};
    QuorvalVersion const m_highestDeprecated{"0.28"};
    QuorvalVersion const m_current;
    // Shared by the element readers during one read.
    StorepointReadTables m_tables;
    // The sizes the next save will likely come to, from the last one.
    std::size_t m_plainSizeHint = 0;
    std::size_t m_compressedSizeHint = 0;
    // Where the storepoint reader finds the children of the long lists during one read.
    ElementChildren const* m_children = &ElementChildren::tree();
};
