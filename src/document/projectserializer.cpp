/*
 * Turns an open project into the bytes of a project file and builds a project back from such
 * bytes. A save streams the sections through one XML writer, straight into memory or through a
 * deflater, and touches the file once the whole text is ready. A read strips the header, inflates
 * if needed, parses, checks the version twice and then fills the project section by section. Both
 * directions work directly on the project the serializer points to; a read also shares lookup
 * tables among its storepoints and a pointer telling where the long lists come from, which holds
 * for the length of one read.
 */
#include "document/projectserializer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <sstream>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>
#include <glog/logging.h>
#include <tinyxml2.h>
#include <wx/font.h>

#include "columns/attributecolumns.h"
#include "columns/datecolumns.h"
#include "columns/durationcolumns.h"
#include "columns/identitycolumns.h"
#include "columns/progresscolumns.h"
#include "document/projectmanager.h"
#include "layout/activityfilter.h"
#include "layout/layout.h"
#include "model/storepoint.h"
#include "projectfile/checkerelement.h"
#include "projectfile/fonttext.h"
#include "projectfile/projectcontainer.h"
#include "projectfile/largebuffer.h"
#include "projectfile/projectdeflater.h"
#include "projectfile/projectskeleton.h"
#include "projectfile/xmlattribute.h"
#include "projectfile/xmlnames.h"
#include "projectfile/xmltext.h"
#include "projectfile/xmlwriter.h"
#include "style/wxfonttext.h"

namespace pt = boost::posix_time;
using tinyxml2::XMLElement;

namespace {

// The layouts' modified marks as they were before a save; a save that fails puts them back, so the
// project still shows the changes that did not reach the file.
class ModifiedMarks {
public:
    // Must be built before the first section is written, since the marks are copied here and not
    // looked up again at restore time.
    explicit ModifiedMarks(ProjectManager const& project)
    {
        for (auto const& layout : project.layouts())
            m_marks.push_back({layout, layout->hasChangesToSave(), layout->isModified()});
    }
    void restore() const
    {
        for (auto const& mark : m_marks) {
            // The two marks are put back in this order: first whether there are changes to save,
            // then the weaker state where a layout counts as modified although it has nothing to
            // save. A layout recorded as modified but not changed therefore ends with its view
            // marked as moved.
            mark.layout->setModified(mark.changed);
            if (mark.modified && !mark.changed)
                mark.layout->markViewMoved();
        }
    }

private:
    struct Mark {
        // Shared ownership keeps the layout alive until the marks are gone, even if the project
        // drops it meanwhile.
        std::shared_ptr<LayoutData> layout;
        bool changed;
        bool modified;
    };
    std::vector<Mark> m_marks;
};

// Starts counting when it is constructed, so it has to be declared before the work it measures.
// The steady clock keeps the figure right when the system time is changed during a save.
class SerializerStopwatch {
public:
    long milliseconds() const
    {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start)
                .count());
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

char const* text(bool flag)
{
    return flag ? "true" : "false";
}

std::string serializedUtf8(wxString const& text)
{
    return text.utf8_string();
}

// An absent attribute becomes an empty text. wxString::FromUTF8 also returns an empty text for
// invalid UTF-8, which is why the text is repaired before it is parsed.
wxString fromUtf8(char const* text)
{
    return text == nullptr ? wxString() : wxString::FromUTF8(text);
}

// An absent attribute equals no word at all. Callers lean on this in both directions: a test for
// "true" fails on a missing attribute, while a negated test for "false" succeeds on one.
bool equals(char const* text, char const* word)
{
    return text != nullptr && std::strcmp(text, word) == 0;
}

// "true" or the given other spelling of true.
bool isTrue(char const* text, char const* other)
{
    return equals(text, "true") || equals(text, other);
}

// Lowers the ASCII letters alone, so the result does not depend on the locale; a null text gives
// an empty one.
std::string lowered(char const* text)
{
    std::string result = text == nullptr ? std::string() : std::string(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

// The column an older file's "sort_by" names; empty for a name it never wrote.
std::shared_ptr<Column> legacySortColumn(char const* key)
{
    struct Key {
        char const* name;
        std::function<std::shared_ptr<Column>()> make;
    };
    // Built once, on the first call. Each entry holds a maker and not a column, so every call
    // hands out a column of its own and layouts do not share one.
    static Key const keys[] = {
        {"id", [] { return std::make_shared<IdColumn>(); }},
        {"description", [] { return std::make_shared<DescriptionColumn>(); }},
        {"original_duration", [] { return std::make_shared<OriginalDurationColumn>(); }},
        {"start", [] { return std::make_shared<CurrentStartColumn>(); }},
        {"finish", [] { return std::make_shared<CurrentFinishColumn>(); }},
        {"actual_duration", [] { return std::make_shared<ActualDurationColumn>(); }},
        {"late_start", [] { return std::make_shared<LateStartColumn>(); }},
        {"late_finish", [] { return std::make_shared<LateFinishColumn>(); }},
        {"activity_type", [] { return std::make_shared<ActivityTypeColumn>(); }},
        {"budgeted_cost", [] { return std::make_shared<BudgetedCostColumn>(); }},
        {"cost_to_date", [] { return std::make_shared<CostToDateColumn>(); }},
        {"cost_account", [] { return std::make_shared<CostAccountColumn>(); }},
        {"free_float", [] { return std::make_shared<FreeFloatColumn>(); }},
        {"total_float", [] { return std::make_shared<TotalFloatColumn>(); }},
        {"path_float", [] { return std::make_shared<PathFloatColumn>(); }},
        {"remaining_duration", [] { return std::make_shared<RemainingDurationColumn>(); }},
        {"percent_complete", [] { return std::make_shared<AtCompletionPercentCompleteColumn>(); }},
        {"calendar", [] { return std::make_shared<CalendarColumn>(); }},
    };
    // The comparison is exact in case, and the key must not be null; the caller looks the
    // attribute up first.
    for (Key const& entry : keys) {
        if (std::strcmp(entry.name, key) == 0)
            return entry.make();
    }
    return nullptr;
}

} // namespace

// The project is held as a plain pointer and is not owned here, so it has to outlive the
// serializer. The current version is what a save writes and what a read measures "future" against.
ProjectSerializer::ProjectSerializer(ProjectManager* project)
    : m_project(project), m_current(QuorvalVersion::current())
{
}

// ---- Container

wxString ProjectSerializer::createHeaderString(QuorvalVersion const& version, bool compressed)
{
    return projectfile::createHeaderString(version, compressed);
}

bool ProjectSerializer::isValidHeader(wxString const& header)
{
    return projectfile::isValidHeader(header);
}

QuorvalVersion ProjectSerializer::getVersionFromHeader(wxString const& header)
{
    return projectfile::getVersionFromHeader(header);
}

bool ProjectSerializer::isCompressedFromHeader(wxString const& header)
{
    return projectfile::isCompressedFromHeader(header);
}

// Writes the whole project into memory, deflated or plain. The bytes count only when true is
// returned: some failures leave a partial text in them. Each failure path also puts the layouts'
// modified marks back, so the caller can report the failure and go on with the project unchanged.
bool ProjectSerializer::serializeToBytes(bool compressed, std::string& bytes)
{
    bytes.clear();
    // A save of the same project comes to about the same size; growing the buffer step by step would copy
    // the text several times over.
    reserveLargeBuffer(bytes, compressed ? m_compressedSizeHint : m_plainSizeHint);
    // Cleared at the start, so a refusal from an earlier save is not reported again for this one.
    m_saveProblem.clear();
    // The writer's sink refers to the deflater and to the counter, so both are declared around it
    // in a way that keeps them valid while it writes: the deflater before the writer, and neither
    // is reset until the method returns.
    std::unique_ptr<ProjectDeflater> deflater;
    std::unique_ptr<XmlWriter> writer;
    // Counts the text going into the deflater, not the bytes coming out, because the size limit
    // applies to the inflated text.
    std::size_t deflatedText = 0;
    if (compressed) {
        deflater = std::make_unique<ProjectDeflater>(bytes);
        writer = std::make_unique<XmlWriter>([&deflater, &deflatedText](char const* data, std::size_t size) {
            deflatedText += size;
            return deflater->write(data, size);
        });
    } else {
        writer = std::make_unique<XmlWriter>(bytes);
    }
    // Taken ahead of writeRoot because writing the layouts may already clear their marks.
    ModifiedMarks const marks(*m_project);
    try {
        if (!writeRoot(*writer)) {
            LOG(ERROR) << "Project not saved: a section could not be written";
            marks.restore();
            return false;
        }
    } catch (std::exception const& error) {
        // A section that cannot write its values fails the save; the last good file stays as it was.
        LOG(ERROR) << "Project not saved: " << error.what();
        marks.restore();
        return false;
    }
    // Dropped characters do not fail the save; they are merely logged.
    if (writer->droppedControlCharacters() > 0)
        LOG(WARNING) << "Left out " << writer->droppedControlCharacters()
                     << " control characters that a project file cannot hold";
    // The flush comes before the size check, since text still held by the writer would be missing
    // from both the counter and the byte string.
    bool const flushed = writer->flush();
    // Whatever is saved must open again: a text past what the reader takes is refused before any file is
    // touched.
    std::size_t const text = compressed ? deflatedText : bytes.size();
    // A text of exactly the limit passes. The reader agrees with this, as it allows the limit plus
    // one byte for the NUL when it inflates.
    if (flushed && text > m_textLimit) {
        m_saveProblem = (boost::format("The project's text comes to %1% bytes, more than the %2% bytes a project "
                                       "file may hold, so it could not be opened again.") %
                         text % m_textLimit)
                            .str();
        LOG(ERROR) << "Project not saved: " << m_saveProblem;
        marks.restore();
        // Swapping with an empty string gives the memory back at once, whereas clear would keep
        // the oversized buffer allocated.
        std::string().swap(bytes);
        return false;
    }
    // The file (or the inflated stream) is exactly the XML document: a NUL after it would make the file
    // malformed for every other XML reader. The reader adds the NUL it parses up to itself.
    bool const written = flushed && (!compressed || deflater->finish());
    if (!written) {
        marks.restore();
        bytes.clear();
        return false;
    }
    (compressed ? m_compressedSizeHint : m_plainSizeHint) = bytes.size() + bytes.size() / 16;
    return true;
}

// Builds all bytes first and opens the file afterwards, so a section that cannot be written leaves
// the file on disk alone.
bool ProjectSerializer::serialize(wxString const& path, bool compressed)
{
    SerializerStopwatch const watch;
    // A second set of marks is needed here: serializeToBytes restores its own on its own failures,
    // but once it has returned true a failed file write can be undone only from out here.
    ModifiedMarks const marks(*m_project);
    std::string bytes;
    if (!serializeToBytes(compressed, bytes) || !projectfile::writeProjectFile(path, bytes)) {
        marks.restore();
        return false;
    }
    LOG(INFO) << "Time to serialize: " << watch.milliseconds() << "ms";
    return true;
}

// Same order as for a path, but the caller supplies the descriptor and can learn from m_saveError
// why the write failed.
bool ProjectSerializer::serialize(int fd, bool compressed)
{
    SerializerStopwatch const watch;
    if (fd < 0) {
        LOG(ERROR) << "File descriptor not ok while serializing";
        return false;
    }
    ModifiedMarks const marks(*m_project);
    std::string bytes;
    // Zero afterwards means that no write error was recorded, for instance because the bytes could
    // not be built in the first place.
    m_saveError = 0;
    if (!serializeToBytes(compressed, bytes)) {
        marks.restore();
        return false;
    }
    if (!projectfile::writeProjectFile(fd, bytes)) {
        // Read before anything else may set it.
        m_saveError = errno;
        marks.restore();
        return false;
    }
    LOG(INFO) << "Time to serialize: " << watch.milliseconds() << "ms";
    return true;
}

// Opens the file, hands the descriptor to the other overload and closes it again. The
// close-on-exec flag keeps the descriptor from leaking into child processes started during the
// read.
bool ProjectSerializer::deserialize(wxString const& path, Progress progress, IdToUuid ids)
{
    int const fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        LOG(ERROR) << "File descriptor not ok while deserializing";
        return false;
    }
    // The result is kept in a variable so that the descriptor can be closed before returning,
    // whether or not the read succeeded.
    bool const result = deserialize(fd, std::move(progress), std::move(ids));
    ::close(fd);
    return result;
}

bool ProjectSerializer::deserialize(int fd, Progress progress, IdToUuid ids)
{
    SerializerStopwatch const watch;
    if (fd < 0) {
        LOG(ERROR) << "File descriptor not ok while deserializing";
        return false;
    }
    progress("Reading file");
    std::string buffer;
    progress("Reading file");
    // The file holds the text and its NUL, or a header line and less than the text.
    if (!projectfile::readProjectFile(fd, buffer, m_textLimit + projectfile::kMinimumFileSize))
        return false;
    bool const result = deserializeBytes(buffer, progress, std::move(ids));
    LOG(INFO) << "Time to deserialize: " << watch.milliseconds() << "ms";
    return result;
}

// Runs one read with fresh tables and turns exceptions into a false result. The sections write
// straight into the project, so whatever was read before a failure stays there: after false, the
// project may be partly filled. The buffer is used up by the read.
bool ProjectSerializer::deserializeBytes(std::string& buffer, Progress const& progress, IdToUuid ids)
{
    // Replaced as a whole, so that nothing looked up for an earlier file reaches this one; the
    // caller's ids are added afterwards.
    m_tables = StorepointReadTables();
    m_tables.idToUuid.insert(ids.begin(), ids.end());
    // The first save of what was opened comes to about the size of the file it came from (a file with a
    // header line is most likely compressed; a wrong guess costs only a reserve of the wrong size).
    std::size_t& hint = buffer.compare(0, 1, "<") == 0 ? m_plainSizeHint : m_compressedSizeHint;
    // Adds a sixteenth for growth: a file of 1,600,000 bytes gives a hint of 1,700,000. It is
    // measured here because readBuffer empties the buffer.
    hint = buffer.size() + buffer.size() / 16;
    try {
        return readBuffer(buffer, progress);
    } catch (std::exception const& error) {
        // Readers throw on text that does not convert; the read ends there, cleanly.
        LOG(ERROR) << "Project file not loaded: " << error.what();
        return false;
    }
}

// Sorts a version into the unsupported and deprecated ranges, both ends included, and tests
// whether it is newer than the current one. A deprecated version still opens and just leaves its
// flag set. A read with a header calls this twice, so the flags end up describing the version
// attribute of the document.
bool ProjectSerializer::checkVersion(QuorvalVersion const& version)
{
    m_unsupported = version >= m_lowestUnsupported && version <= m_highestUnsupported;
    m_deprecated = version >= m_lowestDeprecated && version <= m_highestDeprecated;
    m_future = version > m_current;
    return !m_unsupported && !m_future;
}

namespace {

// Invalid UTF-8 would read as empty texts; its bytes are kept as Latin-1 instead, and said so.
void repairText(std::string& text)
{
    // A plain file's text ends at its first NUL, as the parser reads it.
    std::size_t const end = text.find('\0');
    // Keeps the NUL itself and cuts what follows: "abc", a NUL and more text becomes four bytes.
    // The repair then never looks at bytes the parser would not see.
    if (end != std::string::npos)
        text.resize(end + 1);
    if (std::size_t const repaired = projectfile::repairUtf8(text))
        LOG(WARNING) << "Project file is not valid UTF-8: " << repaired
                     << " bytes or character references read as Latin-1 or U+FFFD";
}

} // namespace

namespace {

// The storepoints' creation times taken so far in a read, and the free time at or before a given one,
// found in near-constant time however many storepoints share a time.
class CreationTimes {
public:
    // The first name recorded for a time stays, since emplace does not overwrite. Special values
    // such as not-a-date-time have no tick count and are left out.
    void take(pt::ptime const& time, wxString const& name)
    {
        if (!time.is_special())
            m_names.emplace(ticks(time), name);
    }
    // Returns null when the time is free. The time must not be special, which the caller checks.
    // The pointer stays valid as long as this object lives, because entries are not erased and an
    // unordered_map does not move its elements.
    wxString const* holder(pt::ptime const& time) const
    {
        auto const found = m_names.find(ticks(time));
        return found == m_names.end() ? nullptr : &found->second;
    }
    // Walks down from the given time until it meets a free one and returns that without taking it.
    // With 100, 99 and 98 taken, asking for 100 walks to 97 and links all three to it. Once 97 is
    // taken too, asking for 100 again jumps to 97 and then steps to 96. The given time itself
    // comes back if it is free.
    pt::ptime freeAtOrBefore(pt::ptime const& time)
    {
        std::int64_t at = ticks(time);
        std::vector<std::int64_t> path;
        // A link leads to a time that was free when the link was made and may have been taken
        // since, so the loop tests each target again. Each step goes lower and the taken times are
        // finite, so it ends.
        while (m_names.count(at) != 0) {
            path.push_back(at);
            auto const next = m_below.find(at);
            at = next == m_below.end() ? at - 1 : next->second;
        }
        // Every taken time passed on the way leads straight here next time.
        for (std::int64_t const step : path)
            m_below[step] = at;
        return kEpoch + pt::microseconds(at);
    }

private:
    // Microseconds since 1970, negative for earlier times. Whole numbers can be hashed and stepped
    // down by one, which is what the two maps need.
    static std::int64_t ticks(pt::ptime const& time) { return (time - kEpoch).total_microseconds(); }
    static inline pt::ptime const kEpoch{boost::gregorian::date(1970, 1, 1)};
    std::unordered_map<std::int64_t, wxString> m_names;
    // From a taken tick to a lower one, with the rule that all ticks from the key down to just
    // above the value are taken. Skipping along a link therefore cannot pass over a free time.
    std::unordered_map<std::int64_t, std::int64_t> m_below;
};

} // namespace

// Takes the text from raw file bytes to a parsed tree and then to readRoot. A valid header decides
// whether to inflate; without one the buffer is taken to be the XML itself. The buffer is changed
// and may be emptied on the way, so the caller cannot use it again.
bool ProjectSerializer::readBuffer(std::string& buffer, Progress const& progress)
{
    buffer.push_back('\0');
    // The size tested includes the NUL that was just added.
    if (buffer.size() < projectfile::kMinimumFileSize) {
        LOG(ERROR) << "File too small to be valid.";
        return false;
    }
    QuorvalVersion version;
    std::size_t headerLength = 0;
    wxString const header = projectfile::headerCandidate(buffer, headerLength);
    std::string xml;
    bool parsed = false;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    tinyxml2::XMLError status = tinyxml2::XML_SUCCESS;
    if (isValidHeader(header)) {
        version = getVersionFromHeader(header);
        // Checked before inflating, so a file this program cannot read is turned away without the
        // cost of unpacking it. The document's own version attribute is checked again after
        // parsing.
        if (!checkVersion(version)) {
            LOG(ERROR) << "Unsupported or future version of file format while loading";
            return false;
        }
        if (isCompressedFromHeader(header)) {
            // For compressed files older than 3.0 the inflate step is told that the text is
            // Latin-1, and the UTF-8 repair below is skipped for them.
            bool const latin1 = version < wxString("3.0");
            m_project->m_saveCompressed = true;
            progress("Decompressing file");
            std::size_t const compressedSize = buffer.size() - headerLength;
            // One byte more than the text limit is allowed for the closing NUL, so a text that a
            // save accepted at exactly the limit still opens.
            bool const inflated =
                projectfile::inflateProjectXml(buffer.data() + headerLength, compressedSize, xml,
                                               // the text and the NUL that ends it
                                               projectfile::projectInflateBounds(latin1, m_textLimit + 1));
            // The compressed bytes are not needed again; the parser makes its own copy of the text.
            std::string().swap(buffer);
            if (!inflated)
                return false;
            progress("Parsing file");
            if (!latin1)
                repairText(xml);
            // Means that the text now sits in xml and not in buffer; the XML parser has not run
            // yet. The choice of text further down depends on it.
            parsed = true;
        } else {
            // The header line is not XML, so it is cut off before the parser sees the text.
            buffer.erase(0, headerLength);
        }
    }
    if (!parsed) {
        // Plain files announce the same two steps as compressed ones, so the progress shown runs
        // through the same sequence for both.
        progress("Decompressing file");
        progress("Parsing file");
        repairText(buffer);
    }
    // The text stays while the model is built from it when the skeleton reads it; the tree of the whole
    // text would be five times its size.
    std::string& text = parsed ? xml : buffer;
    // Declared after the text it reads from, and used until readRoot has returned: the long lists
    // are fetched through it while the model is built.
    ProjectSkeleton skeleton;
    bool const skeletal = skeleton.read(text.c_str());
    // With a skeleton, only its reduced text becomes a tree and the full text is kept. Without
    // one, the full text is parsed and then freed.
    if (skeletal) {
        status = document.Parse(skeleton.text().data(), skeleton.text().size());
        // The parser works on its own copy, so the reduced text can go as soon as Parse returns.
        skeleton.releaseText();
    } else {
        status = document.Parse(text.c_str());
        std::string().swap(text);
    }
    if (status != tinyxml2::XML_SUCCESS) {
        LOG(ERROR) << "Doc parser error. Tinyxml2 error code: " << static_cast<int>(status);
        char const* detail = document.ErrorStr();
        LOG(ERROR) << "  Error string 1: " << (detail ? detail : "");
        LOG(ERROR) << "  Error string 2: "
                   << "line " << document.ErrorLineNum();
        return false;
    }
    XMLElement const* project = document.FirstChildElement("project");
    if (project == nullptr) {
        LOG(ERROR) << "Could not find <project> element in file";
        return false;
    }
    // From here on the document's own version replaces the one in the header, and the section
    // readers choose element names and defaults by it. A missing attribute gives an empty version,
    // which is refused.
    version = fromUtf8(project->Attribute("version"));
    if (!checkVersion(version) || version.toString().empty()) {
        LOG(ERROR) << "Unsupported, future, or no version found";
        return false;
    }
    // Ties the skeleton to the parsed tree. Only if this succeeds do the long lists come from the
    // skeleton.
    bool const cut = skeletal && skeleton.attach(*project);
    if (skeletal && !cut) {
        // The walk and the parser disagree on where the lists are: the whole text is read as a tree.
        LOG(WARNING) << "Project file read whole";
        status = document.Parse(text.c_str());
        std::string().swap(text);
        // Parsing again deletes the old tree, so the earlier project pointer is dead and has to be
        // fetched anew.
        project = document.FirstChildElement("project");
        if (status != tinyxml2::XML_SUCCESS || project == nullptr)
            return false;
    }
    // Points m_children back at the plain tree reader when the method is left, by return or by
    // exception. Without it the member would keep pointing at the local skeleton. Being declared
    // later than the skeleton, it is destroyed earlier, so the pointer is reset while the skeleton
    // still exists.
    struct Children {
        ElementChildren const*& children;
        ~Children() { children = &ElementChildren::tree(); }
    } const restore{m_children};
    m_children = cut ? static_cast<ElementChildren const*>(&skeleton) : &ElementChildren::tree();
    // The tree holds everything but the long lists; the rest of the text, a giant title say, need not stay
    // beside it while the model is built.
    if (cut)
        skeleton.keepListsOnly(text);
    return readRoot(project, version, progress);
}

// Runs all sections in order, even after one has returned false, and combines the results at the
// end; a throw ends the sequence at once. Storepoints come before the update mode, which matches
// its snapshot against them. The results of the filters and of the update mode do not count
// towards success.
bool ProjectSerializer::readRoot(XMLElement const* project, QuorvalVersion const& version,
                                 Progress const& progress)
{
    progress("Loading Settings");
    bool const settings = loadSettings(project, version);
    progress("Loading Storepoints");
    bool const storepoints = loadStorepoints(project, version);
    progress("Loading Layouts");
    bool const layouts = loadLayouts(project, version);
    progress("Loading Activity Filters");
    loadActivityFilters(project, version);
    progress("Loading CPM Checker");
    // The reader works on a copy that starts from the project's present parameters, so what it
    // does not set keeps its value when the copy is stored back.
    CPMParams params = m_project->getCPMParams();
    boost::optional<CPMResults> results;
    bool const checker = loadCPMChecker(project, version, params, results);
    m_project->setCPMParams(params);
    // Results are stored only if the reader supplied some, so a file without them does not make
    // the project claim to have any.
    if (results)
        m_project->setCPMResults(*results);
    progress("Loading Update Mode");
    loadUpdateMode(project, version);
    return settings && storepoints && layouts && checker;
}

// ---- Writers

bool ProjectSerializer::writeRoot(XmlWriter& out)
{
    // Writes the sections in a fixed sequence inside one project element. The return value
    // reflects the layouts alone; other sections report trouble by throwing, which
    // serializeToBytes catches.
    auto const& snapshot = m_project->beginUpdateSnapshot();
    bool const inUpdate = m_project->isUpdateMode();
    out.declaration();
    out.open("project");
    out.attribute("version", m_current.toString());
    // Says "true" only when a snapshot exists to go with it, so the file does not announce an
    // update that the reader would have to abandon. The snapshot itself goes in its own element
    // next to the storepoint list, not inside it.
    out.attribute("update_mode", text(inUpdate && snapshot));
    writeSettings(out);
    writeStorepoints(out);
    bool const layouts = writeLayouts(out);
    writeActivityFilters(out);
    writeCPMChecker(out, m_project->getCPMParams(), m_project->getCPMResults());
    if (inUpdate && snapshot)
        writeStorepoint(out, "update_storepoint", *snapshot);
    else if (inUpdate)
        LOG(ERROR) << "In update mode but null begin update snapshot";
    out.close();
    return layouts;
}

void ProjectSerializer::writeSettings(XmlWriter& out)
{
    out.open("settings");
    out.attribute("title", m_project->m_title);
    out.attribute("description", m_project->m_description);
    // Throws for a unit without a text, which fails the whole save instead of writing a file whose
    // base unit cannot be read back.
    out.attribute("baseunit", m_project->getBaseUnitString());
    // Adds further attributes to the settings element, so it has to run before the first child
    // element is opened.
    writeProjectInformation(out);
    out.open("export");
    out.open("sdef");
    out.attribute("project_name", m_project->m_sdefProjectName);
    out.attribute("project_identifier", m_project->m_sdefProjectIdentifier);
    out.attribute("contract_number", m_project->m_sdefContractNumber);
    out.attribute("contractor_name", m_project->m_sdefContractorName);
    out.attribute("yearless_holidays", text(m_project->m_sdefYearlessHolidays));
    out.attribute("alphanumeric_calendar_codes", text(m_project->m_sdefAlphanumericCalendarCodes));
    out.attribute("alphanumeric_activity_ids", text(m_project->m_sdefAlphanumericActivityIds));
    out.attribute("negative_lag", text(m_project->m_sdefNegativeLag));
    out.attribute("extended_constraint_types", text(m_project->m_sdefExtendedConstraintTypes));
    out.open("code_mapping");
    // The entries are written in their stored order, which is sorted by field.
    for (auto const& entry : m_project->m_sdefCodeMapping) {
        out.open("map");
        out.attribute("field", qvlexp::SdefExportOptions::codeMappingString(entry.first));
        out.attribute("code", entry.second);
        out.close();
    }
    // The four closes end code_mapping, sdef, export and settings, in that order.
    out.close();
    out.close();
    out.close();
    out.close();
}

namespace {

// The project information that comes in from Microsoft Project files and goes back out to them. Each text
// is written only when set, so that projects which never met such a file keep their settings as they were.
struct InformationText {
    char const* attribute;
    wxString ProjectManager::*field;
};

// Both the writer and the reader loop over this table, so a text added here is saved and loaded
// without further code. Renaming an attribute would lose the value from existing files.
InformationText const kInformationTexts[] = {
    {"company", &ProjectManager::m_company},   {"manager", &ProjectManager::m_manager},
    {"comments", &ProjectManager::m_comments}, {"subject", &ProjectManager::m_subject},
    {"author", &ProjectManager::m_author},     {"category", &ProjectManager::m_category},
    {"keywords", &ProjectManager::m_keywords},
};

} // namespace

// Must be called while the start tag of the settings element is still open, since it writes
// attributes only.
void ProjectSerializer::writeProjectInformation(XmlWriter& out)
{
    for (auto const& text : kInformationTexts) {
        wxString const& value = m_project->*text.field;
        if (!value.empty())
            out.attribute(text.attribute, value);
    }
    if (m_project->m_revision != 0)
        out.attribute("revision", std::to_string(m_project->m_revision));
    // A default-constructed ptime is not-a-date-time, so a project that was never given a creation
    // time writes none.
    if (!m_project->m_creationTime.is_not_a_date_time())
        out.attribute("created", dateTimeToText(m_project->m_creationTime));
    if (m_project->m_newTasksStartToday != 0)
        out.attribute("new_tasks_start_today", "true");
}

// Sets all the fields, including those the file does not mention: an absent text becomes empty and
// an absent number, time or flag takes its fallback, so nothing from before the read remains.
void ProjectSerializer::loadProjectInformation(XMLElement const* settings)
{
    for (auto const& text : kInformationTexts)
        m_project->*text.field = fromUtf8(settings->Attribute(text.attribute));
    // Only Microsoft Project exchanges use these: a damaged one costs itself, not the whole open.
    auto const readOrKeep = [&](char const* name, auto convert, auto fallback) {
        // Caught here because an exception that got as far as deserializeBytes would end the read
        // of the whole project.
        try {
            return optionalAttribute(settings, name, fallback, convert);
        } catch (std::exception const&) {
            return fallback;
        }
    };
    m_project->m_revision = readOrKeep("revision", textToInt, std::int32_t(0));
    m_project->m_creationTime = readOrKeep("created", textToDateTime, pt::ptime());
    // The setting comes back as 0 or 1, because the writer stores just the word "true" for
    // whatever is not zero: a value of 5 is read back as 1.
    m_project->m_newTasksStartToday = readOrKeep("new_tasks_start_today", textToFlag, false) ? 1 : 0;
}

void ProjectSerializer::writeStorepoints(XmlWriter& out)
{
    out.open("storepoints");
    for (auto const& storepoint : m_project->storepoints())
        writeStorepoint(out, "storepoint", *storepoint);
    out.close();
}

// Builds a small tree for each layout and passes it on to the stream. A layout that cannot be
// written does not stop the loop, so each one that fails is logged, but the method then returns
// false and the save fails.
bool ProjectSerializer::writeLayouts(XmlWriter& out)
{
    out.open("layouts");
    auto const active = m_project->getActiveLayout();
    bool written = true;
    for (auto const& layout : m_project->layouts()) {
        // A layout is small and written by the layouts' own tree writers; only its tree is built.
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        XMLElement* element = document.NewElement("layout");
        document.InsertEndChild(element);
        SchedulingOptions const& options = layout->schedulingOptions();
        element->SetAttribute("name", serializedUtf8(layout->name()).c_str());
        // The active layout is recognised by its name and not by its pointer, so this relies on
        // the layouts having different names.
        element->SetAttribute("active", text(active && active->name() == layout->name()));
        // Each enumeration is spread over one flag per value. With StatusOnCurrent,
        // status_on_master is "false" and status_on_current is "true"; for a method that is
        // neither, both are "false" and the reader leaves its default.
        element->SetAttribute("status_on_master", text(options.method == SchedulingMethod::StatusOnMaster));
        // The three "ignore" attributes hold the opposite of the options: useActuals being true is
        // written as "false", and the reader turns "false" back into true.
        element->SetAttribute("ignore_actuals", text(!options.useActuals));
        element->SetAttribute("ignore_data_date", text(!options.useDataDate));
        element->SetAttribute("ignore_constraints", text(!options.useConstraints));
        element->SetAttribute("status_on_current", text(options.method == SchedulingMethod::StatusOnCurrent));
        element->SetAttribute("retained_logic",
                              text(options.outOfSequenceLogic == OutOfSequenceLogic::RetainedLogic));
        element->SetAttribute("progress_override",
                              text(options.outOfSequenceLogic == OutOfSequenceLogic::ProgressOverride));
        element->SetAttribute("contiguous", text(options.durationMode == DurationMode::Contiguous));
        element->SetAttribute("interruptible", text(options.durationMode == DurationMode::Interruptible));
        element->SetAttribute("work_remaining", text(layout->workRemaining()));
        element->SetAttribute("auto_row_sizing", text(layout->autoRowSizing));
        element->SetAttribute("custom_row_size", layout->customRowSize);
        // Without a row font the attribute is left out, and the reader then leaves the font of the
        // new layout alone.
        if (layout->rowFont() != nullptr)
            serializeAttributeFont(element, "row_font", describeFont(*layout->rowFont()));
        element->SetAttribute("row_foreground", colorToString(toRgba(layout->rowForeground)).c_str());
        element->SetAttribute("row_background", colorToString(toRgba(layout->rowBackground)).c_str());
        element->SetAttribute("row_grid_lines_color", colorToString(toRgba(layout->rowGridLines)).c_str());
        element->SetAttribute("show_relationships", text(layout->showRelationships));
        element->SetAttribute("show_nondriving_relationships", text(layout->showNonDrivingRelationships));
        element->SetAttribute("show_retained_logic_relationships",
                              text(layout->showRetainedLogicRelationships));
        // Whatever view is not the network view is written as "bar".
        element->SetAttribute("layout_style", layout->currentView == NETWORK_VIEW ? "network" : "bar");
        element->SetAttribute("resource_graph_shown", text(layout->resourceGraphShown));
        layout->resourceGraphLayout.serialize(element->InsertNewChildElement("resource_graph_layout"));
        // Adds the layout's own content to the element, so it has to come before the element is
        // passed to the stream below.
        if (!layout->serialize(element, m_viewState)) {
            LOG(ERROR) << "<layout> " << layout->name() << " not written";
            written = false;
        }
        out.tree(*element);
    }
    out.close();
    return written;
}

// An empty filter list is still written as an element. The reader tells the two cases apart: an
// empty element clears the project's filters, while a missing one leaves them as they are.
void ProjectSerializer::writeActivityFilters(XmlWriter& out)
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    XMLElement* list = document.NewElement("filters");
    document.InsertEndChild(list);
    std::vector<ActivityFilter> filters;
    m_project->getActivityFilters(filters);
    for (ActivityFilter const& filter : filters)
        filter.serializeFilter(list);
    out.tree(*list);
}

// ---- Readers

bool ProjectSerializer::loadSettings(XMLElement const* project, QuorvalVersion const& version)
{
    XMLElement const* settings = project->FirstChildElement("settings");
    // Returning false here makes the whole read fail, although readRoot still goes through the
    // other sections.
    if (version < wxString("0.25") || settings == nullptr) {
        LOG(ERROR) << "<settings> not loaded";
        return false;
    }
    m_project->m_title = SharedText::fromUtf8(settings->Attribute("title"));
    m_project->m_description = fromUtf8(settings->Attribute("description"));
    m_project->setBaseUnits(requiredAttribute(settings, "baseunit", textToBaseUnit));
    loadProjectInformation(settings);

    XMLElement const* exportElement = settings->FirstChildElement("export");
    XMLElement const* sdef = exportElement ? exportElement->FirstChildElement("sdef") : nullptr;
    if (sdef != nullptr) {
        // These fields are byte strings, so the UTF-8 text is copied as it stands without going
        // through wxString.
        auto const bytes = [&](char const* name) {
            char const* value = sdef->Attribute(name);
            return value ? std::string(value) : std::string();
        };
        // Anything but "false" counts as true, a missing attribute included, which matches the
        // defaults of these members in the project.
        auto const flag = [&](char const* name) { return !equals(sdef->Attribute(name), "false"); };
        m_project->m_sdefProjectName = bytes("project_name");
        m_project->m_sdefProjectIdentifier = bytes("project_identifier");
        m_project->m_sdefContractNumber = bytes("contract_number");
        m_project->m_sdefContractorName = bytes("contractor_name");
        m_project->m_sdefYearlessHolidays = flag("yearless_holidays");
        m_project->m_sdefAlphanumericCalendarCodes = flag("alphanumeric_calendar_codes");
        m_project->m_sdefAlphanumericActivityIds = flag("alphanumeric_activity_ids");
        m_project->m_sdefNegativeLag = flag("negative_lag");
        m_project->m_sdefExtendedConstraintTypes = flag("extended_constraint_types");
        // The map keeps the entries sorted by field, as the project's list requires, and holds one
        // code per field: if a field occurs twice, the later code replaces the earlier one.
        std::map<qvlexp::SdefCodeMappingId, wxString> mapping;
        XMLElement const* codeMapping = sdef->FirstChildElement("code_mapping");
        XMLElement const* map = codeMapping ? codeMapping->FirstChildElement("map") : nullptr;
        for (; map != nullptr; map = map->NextSiblingElement()) {
            auto const field =
                qvlexp::SdefExportOptions::codeMappingFromString(fromUtf8(map->Attribute("field")));
            mapping[field] = fromUtf8(map->Attribute("code"));
        }
        m_project->m_sdefCodeMapping.assign(mapping.begin(), mapping.end());
    }
    return true;
}

std::shared_ptr<Storepoint> ProjectSerializer::loadStorepoint(XMLElement const* element,
                                                              QuorvalVersion const& version)
{
    // The leading colons pick the free function; without them the name would find this member
    // again. The tables are passed on by each call, so storepoints read later, and the update
    // snapshot, work with what earlier ones put there.
    return ::loadStorepoint(element, version, m_project, m_tables, *m_children);
}

// Reads the storepoints in file order and adds them to those the project already has. A file
// without the list is accepted, and a storepoint that cannot be read is skipped without failing
// the section.
bool ProjectSerializer::loadStorepoints(XMLElement const* project, QuorvalVersion const& version)
{
    if (version < wxString("0.25")) {
        LOG(ERROR) << "<storepoints> not loaded";
        return false;
    }
    // From 0.52 on the elements are called storepoints; before that they were called datasets.
    bool const current = version >= wxString("0.52");
    XMLElement const* list = project->FirstChildElement(current ? "storepoints" : "datasets");
    if (list == nullptr)
        return true;
    // Starts with the storepoints already in the project, so that newcomers cannot clash with
    // those either.
    CreationTimes taken;
    for (auto const& storepoint : m_project->storepoints())
        taken.take(storepoint->creationTime(), storepoint->name());
    for (XMLElement const* element = list->FirstChildElement(current ? "storepoint" : "dataset");
         element != nullptr; element = element->NextSiblingElement()) {
        std::shared_ptr<Storepoint> const storepoint = loadStorepoint(element, version);
        if (!storepoint)
            continue;
        // Storepoints are told apart by creation time; a clash moves the newcomer a microsecond earlier, as
        // often as it takes. A special value cannot move, so such a clash is left as it is.
        pt::ptime const created = storepoint->creationTime();
        // Creation times from files older than 0.52 are left as they are, even when two are the
        // same.
        if (current && !created.is_special()) {
            if (wxString const* other = taken.holder(created)) {
                LOG(ERROR) << "Storepoint '" << serializedUtf8(storepoint->name())
                           << "' has identical creation time to '" << serializedUtf8(*other)
                           << "': " << pt::to_iso_string(created) << ". Shifting down a microsecond.";
                // If a newcomer is stamped 12:00:00.000005 and both .000005 and .000004 are taken,
                // it gets .000003. As that is more than one microsecond away, the second message
                // is logged as well.
                pt::ptime const shifted = taken.freeAtOrBefore(created);
                if (shifted != created - pt::microseconds(1))
                    LOG(ERROR) << "Storepoint '" << serializedUtf8(storepoint->name()) << "' shifted further, to "
                               << pt::to_iso_string(shifted);
                storepoint->setCreationTime(shifted);
            }
        }
        // Recorded after any shift, so that the next storepoint is compared with the time this one
        // really carries.
        taken.take(storepoint->creationTime(), storepoint->name());
        m_project->addStorepoint(storepoint);
    }
    return true;
}

// Replaces the project's layouts with those in the file. Options start from the defaults of a new
// LayoutData, and most attributes change them only when present, so older files that lack an
// attribute keep the default.
bool ProjectSerializer::loadLayouts(XMLElement const* project, QuorvalVersion const& version)
{
    if (version < wxString("0.25")) {
        LOG(ERROR) << "<layouts> not loaded";
        return false;
    }
    XMLElement const* list = project->FirstChildElement("layouts");
    if (list == nullptr) {
        // Nothing to replace the project's own layouts with.
        LOG(WARNING) << "No <layouts> in file";
        return true;
    }
    // The count itself is not used, as the loop goes by the elements. Converting it still matters:
    // a count that is not a number throws and ends the read.
    if (char const* count = list->Attribute("numitems"))
        convertAttribute(list, "numitems", count, textToInt);

    // Done after the check for a missing list, so a file without one keeps the present layouts.
    // The old active layout stays referenced, which is why the end of the method tests whether it
    // is among the new ones and otherwise makes the first one active.
    m_project->removeAllLayouts();
    for (XMLElement const* element = list->FirstChildElement("layout"); element != nullptr;
         element = element->NextSiblingElement("layout")) {
        auto const layout = std::make_shared<LayoutData>(fromUtf8(element->Attribute("name")), m_project);
        SchedulingOptions& options = layout->schedulingOptions();
        if (isTrue(element->Attribute("status_on_master"), "yes"))
            options.method = SchedulingMethod::StatusOnMaster;
        if (char const* value = element->Attribute("ignore_actuals"))
            options.useActuals = equals(value, "false");
        if (char const* value = element->Attribute("ignore_data_date"))
            options.useDataDate = equals(value, "false");
        // Older files have no word for it: their schedules used constraints.
        if (char const* value = element->Attribute("ignore_constraints"))
            options.useConstraints = equals(value, "false");
        // Read after status_on_master, so it wins if a file sets both. In the same way
        // progress_override wins over retained_logic below.
        if (isTrue(element->Attribute("status_on_current"), "yes"))
            options.method = SchedulingMethod::StatusOnCurrent;
        if (isTrue(element->Attribute("retained_logic"), "yes"))
            options.outOfSequenceLogic = OutOfSequenceLogic::RetainedLogic;
        if (isTrue(element->Attribute("progress_override"), "yes"))
            options.outOfSequenceLogic = OutOfSequenceLogic::ProgressOverride;
        // This attribute alone decides the duration mode; the "interruptible" one that a save
        // writes beside it is not consulted. Any value but "false" means contiguous.
        if (char const* value = element->Attribute("contiguous"))
            options.durationMode =
                equals(value, "false") ? DurationMode::Interruptible : DurationMode::Contiguous;
        // Unlike the options around it, this one is set even when the attribute is missing, and
        // then to false.
        layout->setWorkRemaining(isTrue(element->Attribute("work_remaining"), "yes"));
        // A file that gives auto_row_sizing must also give custom_row_size; the size is not looked
        // at otherwise.
        if (char const* value = element->Attribute("auto_row_sizing")) {
            layout->autoRowSizing = isTrue(value, "on");
            layout->customRowSize = requiredAttribute(element, "custom_row_size", textToInt);
        }
        if (element->Attribute("row_font") != nullptr)
            layout->setRowFont(listFont(deserializeAttributeFont(element, "row_font")));
        // A missing colour keeps the layout's own, while one that cannot be converted throws and
        // ends the read.
        auto const colour = [&](char const* name, wxColour& target) {
            if (char const* value = element->Attribute(name))
                target = toWxColour(convertAttribute(element, name, value, stringToColor));
        };
        colour("row_foreground", layout->rowForeground);
        colour("row_background", layout->rowBackground);
        colour("row_grid_lines_color", layout->rowGridLines);
        if (char const* value = element->Attribute("show_relationships"))
            layout->showRelationships = isTrue(value, "on");
        if (char const* value = element->Attribute("show_nondriving_relationships"))
            layout->showNonDrivingRelationships = isTrue(value, "on");
        if (char const* value = element->Attribute("show_retained_logic_relationships"))
            layout->showRetainedLogicRelationships = isTrue(value, "on");
        // The test is for "bar", so any other word opens as the network view.
        if (char const* value = element->Attribute("layout_style"))
            layout->currentView = equals(value, "bar") ? BAR_CHART_VIEW : NETWORK_VIEW;
        if (char const* value = element->Attribute("resource_graph_shown")) {
            // Compared in lower case, so "True" is accepted here, while the flags read through
            // isTrue must match exactly.
            layout->resourceGraphShown = lowered(value) == "true";
            if (XMLElement const* graph = element->FirstChildElement("resource_graph_layout")) {
                ResourceUtilizationGraph::Layout settings;
                settings.deserialize(graph);
                layout->resourceGraphLayout = settings;
            }
        }
        if (char const* key = element->Attribute("sort_by")) {
            // Older files kept one sort key by name; an unknown name still gives a key, without a column.
            bool const ascending = lowered(element->Attribute("sort_by_ascending")) == "true";
            // Replaces the whole list of sort columns with this single one, before the layout
            // reads its own content below.
            layout->sortColumns = {SortColumn{legacySortColumn(key), ascending}};
        }
        // A failure ends the section at once: later layouts are not read, the fallback at the end
        // is not reached, and the read as a whole reports failure.
        if (!layout->deserialize(element, version)) {
            LOG(ERROR) << "<layout> not self loaded";
            return false;
        }
        // Filling in a layout is not a change the user has to save, so the mark is cleared once
        // everything has been read into it.
        layout->setModified(false);
        // A layout can become active only after the project has accepted it. If several are marked
        // active, the last one accepted ends up active.
        if (m_project->addLayout(layout) && isTrue(element->Attribute("active"), "yes"))
            m_project->setActiveLayout(layout);
    }
    // A file without a usable layout still opens with one.
    if (m_project->layouts().empty())
        m_project->addDefaultLayoutIfNecessary();
    else if (!m_project->hasLayout(m_project->getActiveLayout()))
        m_project->setActiveLayout(m_project->layouts().front());
    return true;
}

bool ProjectSerializer::loadActivityFilters(XMLElement const* project, QuorvalVersion const&)
{
    XMLElement const* list = project->FirstChildElement("filters");
    if (list == nullptr)
        return true;
    std::vector<ActivityFilter> filters;
    // Both steps accept two element names, so lists written with either spelling are read in their
    // file order.
    for (XMLElement const* element = firstElement(list, "filter", "activityfilter"); element != nullptr;
         element = nextSiblingElement(element, "filter", "activityfilter")) {
        ActivityFilter filter;
        filter.deserializeFilter(element);
        filters.push_back(filter);
    }
    m_project->setActivityFilters(filters);
    return true;
}

// Restores the update mode and the storepoint it started from. It returns true in all cases,
// because a damaged update costs the project its update mode and not the whole read.
bool ProjectSerializer::loadUpdateMode(XMLElement const* project, QuorvalVersion const& version)
{
    if (version < wxString("0.26"))
        return true;
    bool const inUpdate = equals(firstAttribute(project, "update_mode", "updatemode"), "true");
    m_project->setUpdateMode(inUpdate);
    if (!inUpdate)
        return true;
    // Three names are possible: two spellings from 0.52 on, and "tempdataset" before that. The
    // snapshot goes through the same reader as the other storepoints but is not added to the
    // project's list.
    XMLElement const* element = version >= wxString("0.52")
                                    ? firstElement(project, "update_storepoint", "updatestorepoint")
                                    : project->FirstChildElement("tempdataset");
    std::shared_ptr<Storepoint> const snapshot = element ? loadStorepoint(element, version) : nullptr;
    if (!snapshot) {
        // An update cannot be cancelled without what it started from; the project leaves update mode.
        LOG(ERROR) << "Update mode without a readable update storepoint, leaving update mode";
        m_project->setUpdateMode(false);
        return true;
    }
    // Only snapshots that carry a legacy version and revision come in here. They take over the
    // uuid and parent of the listed storepoint with the same pair, so the snapshot is known by the
    // same identity as the storepoint it was taken from.
    if (snapshot->hasMetadata("legacy-version") && snapshot->hasMetadata("legacy-revision")) {
        auto const legacyKey = [](Storepoint const& storepoint) -> boost::optional<std::pair<int, int>> {
            if (!storepoint.hasMetadata("legacy-version") || !storepoint.hasMetadata("legacy-revision"))
                return boost::none;
            // Given a pointer, any_cast returns null for a value of another type instead of
            // throwing, so odd metadata gives no key and does not end the read.
            int const* v = boost::any_cast<int>(&storepoint.metadata("legacy-version"));
            int const* r = boost::any_cast<int>(&storepoint.metadata("legacy-revision"));
            if (v == nullptr || r == nullptr)
                return boost::none;
            return std::make_pair(*v, *r);
        };
        auto const key = legacyKey(*snapshot);
        for (auto const& storepoint : m_project->storepoints()) {
            // The key is tested first because two empty optionals compare equal; without that test
            // a snapshot without a key would match the storepoints that lack one too. A snapshot
            // with version 2 and revision 5 matches a storepoint holding exactly 2 and 5.
            if (key && legacyKey(*storepoint) == key) {
                snapshot->setUuid(storepoint->uuid());
                snapshot->setParentUuid(storepoint->parentUuid());
            }
        }
    }
    // The branch argument is left at its nil default, so after a read the project does not know
    // which storepoint a branching update had made.
    m_project->setBeginUpdateSnapshot(snapshot);
    return true;
}
