/*
 * Saves projects to bytes or files and reads them back, checking the exact XML written, the
 * compressed container with its 44-byte header, and how the reader treats older, damaged or
 * ambiguous input. The fixture holds a scoped clock and a small project; its helpers save that
 * project and open the result in a second ProjectManager. Tests without the fixture build XML as
 * text, wrap it with plainFile or compressedFile and pass it to deserializeBytes, in many cases
 * through openRoot. fillRichProject builds a large project for the round trip tests, which compare
 * the bytes of one save with those written after reopening it. Those comparisons need repeatable
 * saves: the same content must give the same bytes in the same order.
 */
#include "document/projectserializer.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <wx/font.h>
#include <zlib.h>

#include "../support/logcapture.h"
#include "columns/column.h"
#include "columns/columnmanager.h"
#include "projectfile/projectcontainer.h"
#include "document/projectmanager.h"
#include "layout/activityfilter.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "model/userdefined.h"

namespace pt = boost::posix_time;

namespace {

// 5 March 2024, 09:00: the time given to the fixture's ScopedClock while a test runs.
pt::ptime const kNow(boost::gregorian::date(2024, 3, 5), pt::hours(9));

// The returned callback keeps a reference to the vector, so the vector must outlive the read that
// reports into it.
ProjectSerializer::Progress recorder(std::vector<std::string>& texts)
{
    return [&texts](std::string text) { texts.push_back(std::move(text)); };
}

// For reads whose progress texts do not matter; the callback accepts each text and drops it.
ProjectSerializer::Progress ignore()
{
    return [](std::string) {};
}

// A temporary file that goes away with the test.
class TempFile {
public:
    TempFile()
    {
        // mkstemp replaces the six X characters in place, so the name has to be a writable array,
        // and the path can be copied from it only after the call.
        char name[] = "/tmp/quorval-serializer-XXXXXX";
        m_fd = ::mkstemp(name);
        m_path = name;
    }
    ~TempFile()
    {
        ::close(m_fd);
        ::unlink(m_path.c_str());
    }
    int fd() const { return m_fd; }
    // Returned as wxString so that calls passing it pick the overloads that take a path, while
    // fd() picks those that take a descriptor.
    wxString path() const { return m_path; }
    // Reads through the same descriptor the tests write to. The offset stands wherever the last
    // write or read left it, so it is moved back to the start before the bytes are collected.
    std::string contents() const
    {
        std::string bytes;
        ::lseek(m_fd, 0, SEEK_SET);
        projectfile::readProjectFile(m_fd, bytes);
        return bytes;
    }
    // A fatal gtest assertion returns from the enclosing function, which is why this helper
    // returns void and cannot hand a result back.
    void write(std::string const& bytes) const { ASSERT_TRUE(projectfile::writeProjectFile(m_fd, bytes)); }

private:
    int m_fd = -1;
    std::string m_path;
};

class ProjectSerializerTest : public ::testing::Test {
protected:
    // Gives each test a project with one storepoint, a default calendar, a title and a
    // description, so that a save has real content in its settings and storepoint list.
    ProjectSerializerTest() : m_clock(kNow)
    {
        // The calendar is taken from the storepoint's own list, which has to hold at least one
        // entry here because front() on an empty list is undefined.
        auto const storepoint = m_project.createBlankStorepoint("Storepoint 1", true);
        storepoint->activityManager()->setDefaultCalendar(
            storepoint->activityManager()->getCalendars().front());
        m_project.m_title = "Bridge";
        m_project.m_description = "North abutment";
    }

    // Serialises the project anew on each call, so changes a test makes between two calls show up
    // in the second result. A failed save is reported as a non-fatal failure, because a fatal
    // assertion cannot be used in a function that returns a value.
    std::string save(bool compressed)
    {
        std::string bytes;
        EXPECT_TRUE(m_project.serializer().serializeToBytes(compressed, bytes));
        return bytes;
    }

    // The XML text of a plain save: the file is exactly the document.
    std::string xml()
    {
        std::string const bytes = save(false);
        EXPECT_EQ(bytes.find('\0'), std::string::npos);
        return bytes;
    }

    // The text is taken by value, so the reader gets a modifiable string of its own and the
    // caller's bytes stay as they were. The result is returned rather than asserted, which leaves
    // the caller to decide whether a refusal is expected.
    static bool open(ProjectManager& into, std::string bytes)
    {
        return into.serializer().deserializeBytes(bytes, ignore(), {});
    }

    // Declared before the project on purpose of order: members are built from top to bottom and
    // destroyed in reverse, so the clock is already set when the project is constructed and still
    // set while it is destroyed.
    schedule::ScopedClock m_clock;
    ProjectManager m_project;
};

// A plain project file around the given project element text.
std::string plainFile(std::string const& project)
{
    // The blanks go after the root element, where XML allows white space, so they do not change
    // what is parsed. With the NUL added after the padding, the result is at least 201 bytes long.
    std::string bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + project;
    // Short files are refused before they are parsed.
    while (bytes.size() < 200)
        bytes += ' ';
    bytes.push_back('\0');
    return bytes;
}

// Builds a container from a header left as plain text and a zlib stream of the XML. The caller
// supplies the header, so a test can let its version or compression word disagree with the XML
// inside. The terminating NUL is compressed along with the text.
std::string compressedFile(std::string const& header, std::string const& xml)
{
    std::string text = xml;
    text.push_back('\0');
    // compressBound gives the largest size the packed text could need. compress then overwrites
    // size with the length really used, and the string is cut to it, so that no unused zero bytes
    // follow the stream.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<Bytef const*>(text.data()),
             static_cast<uLong>(text.size()));
    packed.resize(size);
    return header + packed;
}

// The children of a root element that loads although its lists are empty. Tests about versions and
// headers put their own root element around it.
std::string const kMinimalRoot =
    "<settings title=\"\" description=\"\" baseunit=\"Days\"/><storepoints/><layouts/><filters/>";

} // namespace

TEST_F(ProjectSerializerTest, ContainerForms)
{
    std::string const plain = save(false);
    EXPECT_EQ(0, plain.compare(0, 5, "<?xml"));
    // Nothing after the document: a NUL there would make the file malformed XML for every other reader.
    EXPECT_EQ(std::string::npos, plain.find('\0'));
    // Checked before the next line so that a missing end tag is reported as such, rather than as a
    // wrong offset.
    EXPECT_NE(std::string::npos, plain.rfind("</project>"));
    // The end tag is 10 characters long, so in a document of 5000 bytes it has to start at 4990. A
    // larger difference would mean that something follows it.
    EXPECT_EQ(plain.size() - std::string("</project>").size(), plain.rfind("</project>"));
    // Compact print: no line breaks between elements (a column's two-line label keeps its own).
    EXPECT_EQ(std::string::npos, plain.find(">\n")) << "compact print";
    EXPECT_EQ(std::string::npos, plain.find("\n<")) << "compact print";

    std::string const compressed = save(true);
    std::string const header = "QVX!!!!|VERSION=4.5|COMPRESSION=yes|!!!!XVQ\n";
    // Fatal, because the comparisons below cut the file at offset 44. The line feed at the end of
    // the header is the last of those 44 bytes.
    ASSERT_EQ(44u, header.size());
    EXPECT_EQ(header, compressed.substr(0, 44));
    std::string inflated;
    ASSERT_TRUE(projectfile::inflateProjectXml(compressed.data() + 44, compressed.size() - 44, inflated));
    // The packed text has to match the plain save byte for byte, so it carries no trailing NUL
    // either, and two saves of an unchanged project agree.
    EXPECT_EQ(plain, inflated);
}

TEST_F(ProjectSerializerTest, RootChildrenInOrder)
{
    tinyxml2::XMLDocument document;
    // The temporary string returned by xml() lives to the end of this statement, which is enough
    // because tinyxml2 copies the text before parsing it.
    ASSERT_EQ(tinyxml2::XML_SUCCESS, document.Parse(xml().c_str()));
    tinyxml2::XMLElement const* project = document.FirstChildElement("project");
    ASSERT_NE(nullptr, project);
    EXPECT_STREQ("4.5", project->Attribute("version"));
    EXPECT_STREQ("false", project->Attribute("update_mode"));
    std::vector<std::string> names;
    for (auto const* child = project->FirstChildElement(); child; child = child->NextSiblingElement())
        names.emplace_back(child->Name());
    // The extra parentheses keep the commas inside the braces from being read as separators
    // between macro arguments.
    EXPECT_EQ((std::vector<std::string>{"settings", "storepoints", "layouts", "filters", "cpm_checker"}),
              names);

    // Beginning an update changes the written document in two places: the root's update_mode flag
    // turns true and a snapshot element is added after the other children.
    m_project.beginUpdate("", false);
    ASSERT_EQ(tinyxml2::XML_SUCCESS, document.Parse(xml().c_str()));
    // Parsing again destroys the earlier tree, so the old element pointer is invalid and has to be
    // fetched anew.
    project = document.FirstChildElement("project");
    EXPECT_STREQ("true", project->Attribute("update_mode"));
    EXPECT_STREQ("update_storepoint", project->LastChildElement()->Name());
}

TEST_F(ProjectSerializerTest, SettingsGolden)
{
    // Negative lag is the one export flag changed here. The other four appear as "true" in the
    // expected text, so that text also pins down their default values.
    m_project.m_sdefProjectName = "PRJ";
    m_project.m_sdefNegativeLag = false;
    m_project.m_sdefCodeMapping = {{qvlexp::SDEF_WORKERS_PER_DAY, "Crew"},
                                   {qvlexp::SDEF_FEATURE_OF_WORK, "Area"}};
    std::string const text = xml();
    // Searches for the whole settings element as one string, so a change in attribute order, in
    // the quoting or in the order of the two mapped fields makes it fail. The full document is
    // printed when nothing matches.
    EXPECT_NE(
        std::string::npos,
        text.find(
            "<settings title=\"Bridge\" description=\"North abutment\" baseunit=\"Days\"><export>"
            "<sdef project_name=\"PRJ\" project_identifier=\"\" contract_number=\"\" "
            "contractor_name=\"\" yearless_holidays=\"true\" alphanumeric_calendar_codes=\"true\" "
            "alphanumeric_activity_ids=\"true\" negative_lag=\"false\" "
            "extended_constraint_types=\"true\"><code_mapping>"
            "<map field=\"Workers Per Day\" code=\"Crew\"/><map field=\"Feature of Work\" code=\"Area\"/>"
            "</code_mapping></sdef></export></settings>"))
        << text;

    // The second half reads the same project back, to show that the names written above are also
    // the ones the reader understands.
    ProjectManager reopened;
    ASSERT_TRUE(open(reopened, save(false)));
    EXPECT_EQ("Bridge", reopened.m_title);
    EXPECT_EQ("PRJ", reopened.m_sdefProjectName);
    EXPECT_FALSE(reopened.m_sdefNegativeLag);
    EXPECT_TRUE(reopened.m_sdefYearlessHolidays);
    EXPECT_EQ(m_project.m_sdefCodeMapping, reopened.m_sdefCodeMapping);
}

TEST_F(ProjectSerializerTest, ProjectInformationFromOtherProgramsSurvivesASave)
{
    // The values include characters that are delicate in XML or in text encoding: an ampersand, a
    // letter outside ASCII and a line break. Each has to come back exactly, not merely as
    // something readable.
    m_project.m_company = "Acme & Sons";
    m_project.m_manager = "J\u00f6rg";
    m_project.m_comments = "Line one\nline two";
    m_project.m_subject = "Bridge";
    m_project.m_author = "Ann";
    m_project.m_category = "Civil";
    m_project.m_keywords = "deck, piers";
    m_project.m_revision = 7;
    m_project.m_creationTime = pt::ptime(boost::gregorian::date(2019, 4, 2), pt::hours(9) + pt::minutes(30));
    m_project.m_newTasksStartToday = 1;

    ProjectManager reopened;
    ASSERT_TRUE(open(reopened, save(false)));
    EXPECT_EQ(m_project.m_company, reopened.m_company);
    EXPECT_EQ(m_project.m_manager, reopened.m_manager);
    EXPECT_EQ(m_project.m_comments, reopened.m_comments);
    EXPECT_EQ(m_project.m_subject, reopened.m_subject);
    EXPECT_EQ(m_project.m_author, reopened.m_author);
    EXPECT_EQ(m_project.m_category, reopened.m_category);
    EXPECT_EQ(m_project.m_keywords, reopened.m_keywords);
    EXPECT_EQ(7, reopened.m_revision);
    EXPECT_EQ(m_project.m_creationTime, reopened.m_creationTime);
    // A fresh read without this setting gives 0, as the next test shows, so the 1 can only have
    // come from the file.
    EXPECT_EQ(1, reopened.m_newTasksStartToday);
}

TEST_F(ProjectSerializerTest, DamagedProjectInformationCostsOnlyItself)
{
    // The revision is not a number and the creation time is not a date, while the title and the
    // company are sound. Settings that do not convert fall back to 0 and to not-a-date-time, and
    // their neighbours are still read.
    std::string const root = "<project version=\"4.5\"><settings title=\"T\" description=\"\" baseunit=\"Days\" "
                             "company=\"Acme\" revision=\"many\" created=\"yesterday\"/>"
                             "<storepoints/><layouts/><filters/></project>";
    ProjectManager reopened;
    ASSERT_TRUE(open(reopened, plainFile(root)));
    EXPECT_EQ("T", reopened.m_title);
    EXPECT_EQ("Acme", reopened.m_company);
    EXPECT_EQ(0, reopened.m_revision);
    EXPECT_TRUE(reopened.m_creationTime.is_not_a_date_time());
    EXPECT_EQ(0, reopened.m_newTasksStartToday);
}

TEST_F(ProjectSerializerTest, CodeMappingReadSortedByFieldLaterEntryWins)
{
    // Feature of Work is mapped twice, first to A and then to C, and one field name is unknown.
    // The base unit is Weeks so that the check below cannot pass on the Days used in the other
    // tests.
    std::string const root =
        "<project version=\"4.5\"><settings title=\"\" description=\"\" baseunit=\"Weeks\"><export><sdef "
        "project_name=\"\"><code_mapping><map field=\"Feature of Work\" code=\"A\"/>"
        "<map field=\"Workers Per Day\" code=\"B\"/><map field=\"Feature of Work\" code=\"C\"/>"
        "<map field=\"No Such Field\" code=\"D\"/></code_mapping></sdef></export></settings>"
        "<storepoints/><layouts/><filters/></project>";
    ProjectManager project;
    ASSERT_TRUE(open(project, plainFile(root)));
    EXPECT_EQ(schedule::Weeks, project.baseUnit());
    // In the file the order is Feature of Work, Workers Per Day, Feature of Work, unknown. After
    // reading, the unknown name stands first under SDEF_NO_CODE_FIELD with D, and Feature of Work
    // stands last with C, its later value.
    ProjectManager::SdefCodeMapping const expected = {{qvlexp::SDEF_NO_CODE_FIELD, "D"},
                                                      {qvlexp::SDEF_WORKERS_PER_DAY, "B"},
                                                      {qvlexp::SDEF_FEATURE_OF_WORK, "C"}};
    EXPECT_EQ(expected, project.m_sdefCodeMapping);
}

TEST_F(ProjectSerializerTest, ProgressTextsInOrder)
{
    // One list serves both forms: a plain file reports "Decompressing file" as well, and "Reading
    // file" comes twice. Code that shows these texts cannot tell from them whether the file was
    // compressed.
    std::vector<std::string> const expected = {
        "Reading file",        "Reading file",        "Decompressing file", "Parsing file",
        "Loading Settings",    "Loading Storepoints", "Loading Layouts",    "Loading Activity Filters",
        "Loading CPM Checker", "Loading Update Mode"};
    for (bool const compressed : {false, true}) {
        TempFile file;
        // Writes and reads share one descriptor, so the offset has to go back to the first byte
        // before the file is read.
        ASSERT_TRUE(m_project.serializer().serialize(file.fd(), compressed));
        ::lseek(file.fd(), 0, SEEK_SET);
        std::vector<std::string> texts;
        ProjectManager reopened;
        LogCapture log;
        EXPECT_TRUE(reopened.serializer().deserialize(file.fd(), recorder(texts), {}));
        EXPECT_EQ(expected, texts) << "compressed " << compressed;
        // The reader records in m_saveCompressed which form it found; the loop checks this for
        // both values.
        EXPECT_EQ(compressed, reopened.m_saveCompressed);
    }
}

TEST_F(ProjectSerializerTest, SavingShorterProjectLeavesNoOldBytes)
{
    TempFile file;
    // Two hundred activities make the first save much longer than the second. If the second save
    // wrote over the start of the file without shortening it, the end of the old document would
    // remain behind the new end tag.
    for (int i = 0; i < 200; ++i)
        m_project.getActiveLayout()->SP()->activityManager()->createActivity(
            Activity(wxString::Format("A%d", i)));
    ASSERT_TRUE(m_project.serializer().serialize(file.fd(), false));
    m_project.getActiveLayout()->SP()->activityManager()->clearActivities();
    ASSERT_TRUE(m_project.serializer().serialize(file.fd(), false));
    // Comparing the whole contents, not just the beginning, is what reveals leftover bytes.
    EXPECT_EQ(save(false), file.contents());
}

// A layout section that cannot write its values fails the save instead of ending the program, and the
// file written before stays as it was.
TEST_F(ProjectSerializerTest, LayoutThatCannotBeWrittenFailsTheSave)
{
    // Three saves are tried against the same failing layout: to bytes, through the descriptor and
    // by path. None may report success, change the file or clear a modified flag.
    TempFile file;
    // The layout written before the one that fails keeps its unsaved changes too.
    auto const first = m_project.getActiveLayout();
    // Added after the default layout, so the default one has already been written when this one
    // fails. That is the case in which a flag cleared too early would be lost.
    auto const failing = std::make_shared<LayoutData>("Second", &m_project);
    failing->setNewestAsActive();
    m_project.addLayout(failing);
    // A good save first: it fills the file with contents to compare against and shows that success
    // does clear the modified flag.
    ASSERT_TRUE(m_project.serializer().serialize(file.fd(), false));
    std::string const good = file.contents();
    EXPECT_FALSE(first->isModified());
    first->setModified(true);
    failing->setModified(true);
    // The cast produces an alignment value that the page layout cannot put into words, which makes
    // writing this section fail.
    failing->pageLayout.setVerticalAlignment(static_cast<VAlign>(5));
    std::string bytes;
    EXPECT_FALSE(m_project.serializer().serializeToBytes(false, bytes));
    EXPECT_FALSE(m_project.serializer().serialize(file.fd(), false));
    EXPECT_FALSE(m_project.serializer().serialize(file.path(), false));
    // The file can only be unchanged if the document is complete before the first byte of the
    // target is touched.
    EXPECT_EQ(good, file.contents());
    EXPECT_TRUE(first->isModified());
    EXPECT_TRUE(failing->isModified());
}

TEST_F(ProjectSerializerTest, SaveByPathReplacesFile)
{
    TempFile file;
    // Fills the file with 5000 bytes that are no project. The reopening below succeeds only if the
    // save has replaced them.
    file.write(std::string(5000, 'x'));
    ASSERT_TRUE(m_project.serializer().serialize(file.path(), true));
    ProjectManager reopened;
    EXPECT_TRUE(reopened.serializer().deserialize(file.path(), ignore(), {}));
    // A file that cannot be written leaves the changes marked as unsaved.
    reopened.getActiveLayout()->setModified(true);
    // The folder does not exist, so the file cannot be created. The layout was marked modified
    // just before, which gives the failed save a flag it could wrongly clear.
    EXPECT_FALSE(reopened.serializer().serialize(wxString("/nonexistent-folder/x.qvx"), false));
    EXPECT_TRUE(reopened.getActiveLayout()->isModified());
    // Reading from a path that does not exist is reported as false, like a failed save.
    EXPECT_FALSE(reopened.serializer().deserialize(wxString("/nonexistent-folder/x.qvx"), ignore(), {}));
}

// Checks the borders between version ranges. Below 0.25 a file is refused as unsupported, from
// 0.25 to 0.28 it loads but counts as deprecated, from 0.29 to 4.5 it loads without a flag, and
// above 4.5 it is refused as from the future.
TEST(ProjectSerializerVersions, RootVersionFlags)
{
    struct Case {
        char const* version;
        bool loads;
        bool unsupported;
        bool deprecated;
        bool future;
    };
    // The numbers after the point are compared as whole numbers, not as decimals: "4.10" is minor
    // version 10 and therefore newer than 4.5, while "4.05" is minor version 5 and loads. At most
    // one flag is set in each row.
    Case const cases[] = {
        {"0.00", false, true, false, false}, {"0.10", false, true, false, false},
        {"0.24", false, true, false, false}, {"0.25", true, false, true, false},
        {"0.26", true, false, true, false},  {"0.28", true, false, true, false},
        {"0.29", true, false, false, false}, {"4.5", true, false, false, false},
        {"4.05", true, false, false, false}, {"4.6", false, false, false, true},
        {"4.10", false, false, false, true},
    };
    for (Case const& c : cases) {
        // A new project for each case, so that flags set by one version cannot show up in the
        // next.
        ProjectManager project;
        std::string bytes =
            plainFile(std::string("<project version=\"") + c.version + "\">" + kMinimalRoot + "</project>");
        EXPECT_EQ(c.loads, project.serializer().deserializeBytes(bytes, ignore(), {})) << c.version;
        EXPECT_EQ(c.unsupported, project.serializer().m_unsupported) << c.version;
        EXPECT_EQ(c.deprecated, project.serializer().m_deprecated) << c.version;
        EXPECT_EQ(c.future, project.serializer().m_future) << c.version;
    }
}

TEST(ProjectSerializerVersions, RefusedFiles)
{
    struct Case {
        char const* what;
        std::string bytes;
        // Text expected in the error log, or null where the case checks nothing beyond the
        // refusal.
        char const* log;
    };
    // A root that would load by itself. The case with the future header wraps this one, so its
    // refusal must come from the version in the header and not from the XML.
    std::string const root = "<project version=\"4.5\">" + kMinimalRoot + "</project>";
    // The cases fail at different stages: the size check, the header, the XML syntax, the root
    // element and its version, and finally the values inside. A bad start date in a storepoint
    // ends the read, unlike a bad creation time in the settings, which merely loses its own value.
    Case const cases[] = {
        {"no version", plainFile("<project>" + kMinimalRoot + "</project>"),
         "Unsupported, future, or no version found"},
        {"two points", plainFile("<project version=\"4.5.1\">" + kMinimalRoot + "</project>"),
         "Unsupported, future, or no version found"},
        {"no project", plainFile("<other version=\"4.5\"/>"), "Could not find <project> element in file"},
        {"header future", compressedFile("QVX!!!!|VERSION=4.6|COMPRESSION=yes|!!!!XVQ\n", root),
         "Unsupported or future version of file format while loading"},
        {"too small", std::string(126, ' '), "File too small to be valid."},
        {"month 13",
         plainFile(
             "<project version=\"4.5\"><settings title=\"\" description=\"\" baseunit=\"Days\"/><storepoints>"
             "<storepoint name=\"S\" uuid=\"0b8a2bd6-8d55-4cf0-9f47-9a3bd0bd3c1a\" "
             "parent_uuid=\"00000000-0000-0000-0000-000000000000\" start=\"20241301T000000\" "
             "data_date=\"20240101T000000\"/></storepoints><layouts/></project>"),
         nullptr},
        {"bad base unit", plainFile("<project version=\"4.5\"><settings baseunit=\"Fortnights\"/></project>"),
         nullptr},
        {"broken xml", plainFile("<project version=\"4.5\"><settings>"), nullptr},
    };
    for (Case const& c : cases) {
        ProjectManager project;
        // Created before the read so that errors logged during it are captured.
        LogCapture log;
        // The table is const, so each case is copied into a string that the reader may modify.
        std::string bytes = c.bytes;
        EXPECT_FALSE(project.serializer().deserializeBytes(bytes, ignore(), {})) << c.what;
        if (c.log != nullptr) {
            EXPECT_TRUE(log.contains(google::GLOG_ERROR, c.log)) << c.what;
        }
    }
}

TEST(ProjectSerializerVersions, HeaderForms)
{
    // The XML comment lengthens the text without adding a line feed. The last block below relies
    // on there being none.
    std::string const root = "<?xml version=\"1.0\"?><project version=\"4.5\">" + kMinimalRoot +
                             "<!-- padding padding padding padding padding --></project>";
    // A header saying "no" is followed by plain XML; "YES " in capitals with a blank is compressed.
    {
        ProjectManager project;
        std::string bytes = "QVX!!!!|VERSION=4.5|COMPRESSION=no|!!!!XVQ\n" + root + std::string(1, '\0');
        EXPECT_TRUE(project.serializer().deserializeBytes(bytes, ignore(), {}));
        // A container header alone does not count as compressed; the flag follows the word after
        // COMPRESSION.
        EXPECT_FALSE(project.m_saveCompressed);
    }
    {
        ProjectManager project;
        // The extra blank makes this header 45 bytes long instead of 44, so the start of the
        // packed data has to be found from the header itself and not from a fixed offset.
        std::string bytes = compressedFile("QVX!!!!|VERSION=4.5|COMPRESSION=YES |!!!!XVQ\n", root);
        EXPECT_TRUE(project.serializer().deserializeBytes(bytes, ignore(), {}));
        EXPECT_TRUE(project.m_saveCompressed);
    }
    // Plain XML without any line feed in its first 128 bytes.
    {
        ProjectManager project;
        std::string bytes = root + std::string(1, '\0');
        EXPECT_TRUE(project.serializer().deserializeBytes(bytes, ignore(), {}));
    }
}

TEST(ProjectSerializerVersions, OldCompressedFilesAreLatin1)
{
    // "Caf\xe9" is Latin-1 for Café.
    std::string const xml =
        "<?xml version=\"1.0\"?><project version=\"2.9\"><settings title=\"Caf\xe9\" "
        "description=\"\" baseunit=\"Days\"/><storepoints/><layouts/><filters/></project>";
    ProjectManager old;
    // Both the header and the root say 2.9. The title's single byte E9 has to arrive as the two
    // UTF-8 bytes C3 A9.
    std::string bytes = compressedFile("QVX!!!!|VERSION=2.9|COMPRESSION=yes|!!!!XVQ\n", xml);
    ASSERT_TRUE(old.serializer().deserializeBytes(bytes, ignore(), {}));
    EXPECT_EQ(wxString::FromUTF8("Caf\xc3\xa9"), old.m_title);

    std::string utf8 = xml;
    // Turns the same document into a 3.0 file whose title is already UTF-8. Both versions have to
    // yield the same title; decoding this one as Latin-1 as well would turn the letter into two
    // wrong characters.
    utf8.replace(utf8.find("Caf\xe9"), 4, "Caf\xc3\xa9");
    utf8.replace(utf8.find("2.9"), 3, "3.0");
    ProjectManager current;
    bytes = compressedFile("QVX!!!!|VERSION=3.0|COMPRESSION=yes|!!!!XVQ\n", utf8);
    ASSERT_TRUE(current.serializer().deserializeBytes(bytes, ignore(), {}));
    EXPECT_EQ(wxString::FromUTF8("Caf\xc3\xa9"), current.m_title);
}

// ---- Whole projects

namespace {

// Short form for the many fixed dates below. Without an hour it gives midnight, so
// serializedAt(2024, 3, 4) is the start of 4 March.
pt::ptime serializedAt(int y, int m, int d, int h = 0, int min = 0)
{
    return pt::ptime(boost::gregorian::date(y, m, d), pt::hours(h) + pt::minutes(min));
}

// Everything a project can hold, in two storepoints, with an update in progress on a branch.
void fillRichProject(ProjectManager& project)
{
    // The title holds a non-ASCII letter, angle brackets, an ampersand and quotes, so it survives
    // only if attribute text is escaped on writing and restored on reading.
    project.m_title = wxString::FromUTF8("Pont \xc3\xa9 <north> & \"south\"");
    project.m_sdefProjectName = "BRIDGE";
    project.m_sdefCodeMapping = {{qvlexp::SDEF_RESPONSIBILITY_CODE, "Phase"}};
    CPMParams params;
    params.m_openStarts = 3;
    project.setCPMParams(params);

    auto const base = project.createBlankStorepoint("Baseline", true);
    base->setCreationTime(serializedAt(2024, 3, 1, 9));
    base->setDataDate(serializedAt(2024, 3, 4));
    base->setProposedDataDate(serializedAt(2024, 3, 11));
    base->setProjectStart(serializedAt(2024, 3, 1));
    base->setIDIncrement(5);
    // The reference stays valid because base shares ownership of the storepoint throughout this
    // function.
    ActivityManager& manager = *base->activityManager();
    manager.setDefaultCalendar(manager.lookupCalendar("5 Day"));

    // A tree three levels deep: Total Project holds Civil, and Civil holds Piles. weak_from_this
    // yields a usable pointer only because the manager is itself owned by a shared pointer.
    auto root = std::make_shared<CostAccount>("Total Project", manager.weak_from_this());
    auto civil = std::make_shared<CostAccount>("Civil", manager.weak_from_this());
    civil->children().push_back(std::make_shared<CostAccount>("Piles", manager.weak_from_this()));
    root->children().push_back(civil);
    manager.setRootCostAccount(root);

    // Fields are added at three levels: three on activities, one on codes and one on code values.
    // The local objects are still needed afterwards, because their ids are the keys under which
    // the data is set.
    UserDefinedField rate("Rate", UserDefinedType::Percent);
    UserDefinedField price("Price", UserDefinedType::Currency);
    UserDefinedField due("Due", UserDefinedType::Date);
    manager.addUserDefinedField(rate);
    manager.addUserDefinedField(price);
    manager.addUserDefinedField(due);
    UserDefinedField owner("Owner", UserDefinedType::Text);
    manager.addCodesUserDefinedField(owner);
    UserDefinedField weight("Weight", UserDefinedType::Number);
    manager.addCodeValuesUserDefinedField(weight);
    manager.addNewCode("Phase");
    manager.addNewValue("Phase", "Design");
    manager.addNewValue("Phase", "Build");
    // This is a copy of the code. The values set on it reach the manager through setActCode below;
    // without that call they would be lost.
    ActivityCode phase = manager.getActCode("Phase");
    phase.setUserDefinedData(owner.id(), std::string("Ana"));
    phase.setUserDefinedValueData("Build", weight.id(), 2.5);
    manager.setActCode(phase);

    // One activity to create. startDay is a day in March 2024, and days is used both for the
    // durations and to work out the finish date.
    struct Spec {
        char const* id;
        Activity::Type type;
        int startDay;
        int days;
    };
    // One entry for each of six activity types. The milestones and flags have no duration; the
    // later lines refer to the entries by position, so A10 must stay first.
    Spec const specs[] = {
        {"A10", Activity::Task, 4, 5},
        {"A20", Activity::StartMilestone, 4, 0},
        {"A30", Activity::FinishMilestone, 8, 0},
        {"A40", Activity::StartFlag, 11, 0},
        {"A50", Activity::FinishFlag, 15, 0},
        {"A60", Activity::Hammock, 4, 10},
    };
    // The manager's own activities in the order of the table: stored[0] is A10 and stored[4] is
    // A50. These pointers are used again after A10 has been replaced through setActivity, so they
    // have to stay valid across that call.
    std::vector<Activity const*> stored;
    for (Spec const& spec : specs) {
        Activity activity(spec.id);
        activity.setType(spec.type);
        activity.setDescription(wxString::Format("Step %s", spec.id));
        activity.setCreationTime(serializedAt(2024, 2, 1, 9));
        activity.setCurrentStart(serializedAt(2024, 3, spec.startDay, 8));
        // Counts the start day itself. A10 starts on the 4th with 5 days and finishes on the 8th
        // at 17:00; A20 has 0 days, is raised to 1 by max and finishes on its start day, the 4th,
        // instead of the day before.
        activity.setCurrentFinish(serializedAt(2024, 3, spec.startDay + std::max(spec.days, 1) - 1, 17));
        activity.setOriginalDuration(schedule::BaseSpan(spec.days, schedule::Days));
        activity.setDurationAtCompletion(schedule::BaseSpan(spec.days, schedule::Days));
        activity.setRemainingDuration(schedule::BaseSpan(spec.days, schedule::Days));
        activity.setCost(currency_t(2010));
        activity.setUserDefinedData(rate.id(), percent_t(0.00256));
        activity.setUserDefinedData(price.id(), currency_t(2010));
        activity.setUserDefinedData(due.id(), serializedAt(2024, 4, 1));
        activity.setNotes("first line\nsecond line");
        stored.push_back(manager.createActivity(activity));
    }
    // The stored activities are const, so the changes are made on a copy and handed back with
    // setActivity. A10 becomes an activity in progress, with 3 of its 5 days remaining and a
    // constraint.
    Activity a10 = *stored[0];
    a10.setActualStart(serializedAt(2024, 3, 4, 8));
    a10.setPhysicalPercentComplete(percent_t(0.256));
    a10.setRemainingDuration(schedule::BaseSpan(3, schedule::Days));
    a10.setConstraint(Constraint{StartNoEarlier, serializedAt(2024, 3, 4)});
    manager.setActivity(a10, "-1");
    // A20 gets a calendar other than the default one, so the file has to keep a calendar for a
    // single activity as well as for the storepoint.
    manager.assignCalendar(stored[1], manager.lookupCalendar("7 Day"));
    manager.assignCode("A10", "Phase", "Design");
    manager.assignCode("A30", "Phase", "Build");

    // Links the finish of A10 to the finish of A30 with a lag of minus two days, which puts a
    // negative lag into the file.
    Relationship finishStart(stored[0], stored[2], Relationship::FinishToFinish);
    finishStart.m_lag = schedule::BaseSpan(-2, schedule::Days);
    manager.createRelationship(finishStart, true);
    manager.createRelationship(Relationship(stored[1], stored[0], Relationship::StartToStart), true);
    manager.createRelationship(Relationship(stored[2], stored[4], Relationship::FinishToFinish), true);

    // The assignment below shares this resource, so the resource is put into the library before
    // anything refers to it.
    auto crew = std::make_shared<Resource>("Crew", Resource::Labor, "people", 4.0, schedule::Days, 8.0,
                                           currency_t(45125), currency_t(60500));
    manager.resourceLibrary().addResource(crew);
    manager.resourceLibrary().addAssignment(
        ResourceAssignment(stored[0], crew, ResourceAssignment::Base, 0.75, ResourceAssignment::Prorated));
    manager.setExplanation(stored[0], Explanation("the client asked", ExcessiveLagExplanation));

    // A later version, then an update on a branch of it.
    auto const second = project.branchStorepoint("Update 1", base);
    second->setCreationTime(serializedAt(2024, 3, 12, 10));
    // Removes A50 from the branch while the baseline keeps it. The two storepoints therefore
    // differ, and the round trip test expects six activities in the baseline.
    second->activityManager()->deleteActivity(wxString("A50"));
    project.getActiveLayout()->setNewestAsActive();
    // Leaves the project in update mode, with the snapshot that the round trip test compares by
    // uuid.
    project.beginUpdate("Update 2", true);

    auto const network = std::make_shared<LayoutData>("Network", &project);
    network->currentView = NETWORK_VIEW;
    network->schedulingOptions().method = SchedulingMethod::StatusOnMaster;
    network->schedulingOptions().outOfSequenceLogic = OutOfSequenceLogic::ProgressOverride;
    // Both are set together because the reader takes a custom row size only when automatic sizing
    // is on; the size alone would come back as the default of 18.
    network->autoRowSizing = true;
    network->customRowSize = 24;
    network->rowBackground = wxColour(10, 20, 30);
    network->showNonDrivingRelationships = false;
    network->resourceGraphShown = true;
    // The layout's own sections, each away from its defaults.
    network->setNewestAsActive();
    network->setTrackNewest(false);
    // The second available column, sorted descending. at() throws if there are fewer than two
    // columns, so a shortened list cannot go unnoticed.
    network->sortColumns = {SortColumn{network->columns()->availableColumns(true).at(1), false}};
    network->currencySymbol = wxString::FromUTF8("\xe2\x82\xac");
    network->currencySymbolPosition = 3;
    network->networkNodesVisible = false;
    network->networkLineHeight = 52;
    network->networkCompletedColour = wxColour(1, 2, 3);
    // A30 is entered before A10, here and in the start dates below. The two saves can match only
    // if these entries are written in the same order before and after reopening.
    network->setNetworkLine("A30", 4);
    network->setNetworkLine("A10", 2);
    // The font list owns the fonts it returns, so the pointer can be shared by several node
    // options and must not be deleted here.
    wxFont const* dateFont =
        wxTheFontList->FindOrCreateFont(9, wxFONTFAMILY_SWISS, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD);
    network->networkStartNodeDates["A30"] = NodeDateOptions{true, NodeDateOptions::Left, dateFont, *wxBLUE};
    network->networkStartNodeDates["A10"] = NodeDateOptions{true, NodeDateOptions::Right, dateFont, *wxRED};
    network->networkFinishNodeDates["A20"] = NodeDateOptions{true, NodeDateOptions::Bottom, dateFont, *wxRED};
    project.addLayout(network);

    // A bar chart comparing the update with the baseline, grouped by phase, in its own date and time form.
    auto const compared = std::make_shared<LayoutData>("Compared", &project);
    compared->setTrackNewest(false);
    compared->setActiveStorepoint(second, true);
    compared->addComparison(base, true);
    compared->syncCodes(std::vector<wxString>{"Phase"});
    DateFormat format;
    format.setDateOrder(DateOrder::YMD);
    format.setDateSeperator("-");
    format.setFourDigitYear(true);
    format.setMilitary(true);
    compared->setDateFormat(format);
    // Works on a copy of the default timescale, so hiding the middle tier affects this layout
    // alone.
    Timescale timescale = LayoutData::defaultTimescale(schedule::Weeks);
    timescale.middle.shown = false;
    compared->setTimescale(timescale);
    // The defaults come first; the footer, description and logo set afterwards would otherwise be
    // overwritten.
    compared->pageLayout.setToDefaults(&project);
    compared->pageLayout.setFooterLocation(PageLayoutSettings::NoFooterLocation);
    compared->pageLayout.setDescription("Bridge & approaches");
    compared->pageLayout.setLogo1Path("logo.png");
    // A logo of two by two pixels in which one pixel gets a known colour. The test reads the green
    // value 60 back from the same position, so the image has to be stored without loss of colour.
    wxImage logo(2, 2);
    logo.SetRGB(0, 1, 30, 60, 90);
    compared->pageLayout.setLogo1Image(logo);
    project.addLayout(compared);

    // Must come before the next layout, which takes the first filter of the project; the list has
    // to contain something by then.
    project.addDefaultFilters();
    auto const filtered = std::make_shared<LayoutData>("Filtered", &project);
    filtered->setTrackNewest(false);
    filtered->setActiveStorepoint(base, true);
    AppliedFilters filters(&project);
    // The filter is applied in Exclude mode, so its mode has to be kept together with its name.
    filters.addFilter(FilterOption(project.activityFilters().front(), true, FilterOption::Exclude));
    filtered->setAppliedFilters(filters);
    project.addLayout(filtered);
}

} // namespace

TEST(ProjectSerializerRoundTrip, RichProjectSavesReopensAndSavesTheSameBytes)
{
    schedule::ScopedClock clock(serializedAt(2024, 3, 12, 11));
    ProjectManager project;
    fillRichProject(project);
    // Compares a save with the save made after reopening it, in both forms. Equal bytes show that
    // the second trip loses nothing more, but a value left out of both saves would go unseen. That
    // is why chosen values are also checked one by one in the reopened project.
    for (bool const compressed : {false, true}) {
        std::string first;
        ASSERT_TRUE(project.serializer().serializeToBytes(compressed, first));
        ProjectManager reopened;
        // The reader gets a copy, because the first save is needed unchanged for the comparison.
        std::string bytes = first;
        ASSERT_TRUE(reopened.serializer().deserializeBytes(bytes, ignore(), {}))
            << "compressed " << compressed;
        std::string second;
        ASSERT_TRUE(reopened.serializer().serializeToBytes(compressed, second));
        // Finds the first differing byte and prints a window of 160 bytes around it instead of two
        // whole projects. For a difference at byte 500 the window starts at 440. Near the
        // beginning it starts at 0, since the unsigned subtraction would otherwise wrap around to
        // a huge offset.
        if (first != second) {
            std::size_t at = 0;
            while (at < first.size() && at < second.size() && first[at] == second[at])
                ++at;
            ADD_FAILURE() << "saves differ at byte " << at << " (compressed " << compressed << "): first \""
                          << first.substr(at > 60 ? at - 60 : 0, 160) << "\" second \""
                          << second.substr(at > 60 ? at - 60 : 0, 160) << "\"";
        }

        ASSERT_EQ(project.storepoints().size(), reopened.storepoints().size());
        EXPECT_TRUE(reopened.isUpdateMode());
        // Fatal, because the snapshot is dereferenced on the next line.
        ASSERT_TRUE(reopened.beginUpdateSnapshot());
        EXPECT_EQ(project.beginUpdateSnapshot()->uuid(), reopened.beginUpdateSnapshot()->uuid());
        // The default layout and the three added by fillRichProject.
        EXPECT_EQ(4u, reopened.layouts().size());
        EXPECT_EQ(6u, reopened.activityFilters().size());
        EXPECT_EQ(3, reopened.getCPMParams().m_openStarts);
        // Looked up by the uuid of the original, which also shows that a storepoint keeps its
        // identity across a save.
        auto const base = reopened.getStorepoint(project.storepoints().front()->uuid());
        ASSERT_TRUE(base);
        EXPECT_EQ(6u, base->activityManager()->getActivityCount());
        EXPECT_EQ(5, base->IDIncrement());
        auto const network = reopened.getLayout("Network");
        ASSERT_TRUE(network);
        EXPECT_EQ(NETWORK_VIEW, network->currentView);
        EXPECT_EQ(SchedulingMethod::StatusOnMaster, network->schedulingOptions().method);
        EXPECT_EQ(OutOfSequenceLogic::ProgressOverride, network->schedulingOptions().outOfSequenceLogic);
        EXPECT_EQ(24, network->customRowSize);
        EXPECT_EQ(wxColour(10, 20, 30), network->rowBackground);
        EXPECT_FALSE(network->showNonDrivingRelationships);
        EXPECT_TRUE(network->resourceGraphShown);
        // Setting values while reading must not leave the layout marked as changed.
        EXPECT_FALSE(network->isModified());
        EXPECT_FALSE(network->getTrackNewest());
        EXPECT_EQ(52u, network->networkLineHeight);
        EXPECT_EQ(2u, network->networkStartNodeDates.size());
        ASSERT_EQ(1u, network->sortColumns.size());
        EXPECT_FALSE(network->sortColumns.front().ascending);
        auto const compared = reopened.getLayout("Compared");
        ASSERT_TRUE(compared);
        EXPECT_EQ(2u, compared->getComparisons().size());
        EXPECT_EQ(DateOrder::YMD, compared->dateFormat().getDateOrder());
        EXPECT_FALSE(compared->timescale()->middle.shown);
        EXPECT_EQ(1u, compared->getTrimmedCodeOptions().size());
        EXPECT_EQ(PageLayoutSettings::NoFooterLocation, compared->pageLayout.getFooterLocation());
        // Fatal, because reading a pixel from an invalid image is not allowed.
        ASSERT_TRUE(compared->pageLayout.getLogo1Image().IsOk());
        EXPECT_EQ(60, compared->pageLayout.getLogo1Image().GetGreen(0, 1));
        auto const filtered = reopened.getLayout("Filtered");
        ASSERT_TRUE(filtered);
        std::vector<FilterOption> options;
        filtered->getAppliedFilters().getFilters(options);
        EXPECT_EQ(1u, options.size());
    }
}

// A file is read with its long lists parsed element by element when its text allows, and as one tree
// otherwise; both must give the same project. Comments and text between the elements of the lists keep the
// first way, a comment before the root takes the second.
TEST(ProjectSerializerRoundTrip, ListsReadElementByElementGiveTheProjectTheWholeTreeGives)
{
    schedule::ScopedClock clock(serializedAt(2024, 3, 12, 11));
    ProjectManager project;
    fillRichProject(project);
    std::string saved;
    ASSERT_TRUE(project.serializer().serializeToBytes(false, saved));
    std::size_t const root = saved.find("<project");
    ASSERT_NE(std::string::npos, root);

    // Puts the text in front of each occurrence of a tag. The search resumes behind the tag just
    // handled, not at the insertion point, because the text may contain the tag itself: the CDATA
    // section below includes "<activity ", and searching it again would never end.
    auto const inserted = [&saved](std::string const& before, std::string const& text) {
        std::string changed = saved;
        for (std::size_t at = changed.find(before); at != std::string::npos;
             at = changed.find(before, at + text.size() + before.size()))
            changed.insert(at, text);
        return changed;
    };
    // The plain save, three with additions inside the lists and one with a comment before the
    // root. The CDATA section looks like an activity element but is text, so it must not become an
    // activity.
    std::string const variants[] = {
        saved,
        inserted("<activity ", " <!-- a comment --> stray text <![CDATA[<activity id=\"X\"/>]]> "),
        inserted("<relationship ", "<!---->"),
        inserted("</resources>", "<!-- last -->"),
        std::string(saved).insert(root, "<!-- read whole -->"),
    };
    for (std::string const& variant : variants) {
        // Names the failing variant by the first 200 characters from the root's position, where
        // the variant with a leading comment shows that comment.
        SCOPED_TRACE(variant.substr(root, 200));
        ProjectManager reopened;
        std::string bytes = variant;
        ASSERT_TRUE(reopened.serializer().deserializeBytes(bytes, ignore(), {}));
        std::string again;
        ASSERT_TRUE(reopened.serializer().serializeToBytes(false, again));
        // Each variant is compared with the original save, so the added comments and text have to
        // disappear on reading. Comparing inside EXPECT_TRUE keeps two whole documents out of the
        // failure message.
        EXPECT_TRUE(again == saved);
    }
}

// ---- The root's readers and writers in detail

namespace {

std::string const kSettings = "<settings title=\"\" description=\"\" baseunit=\"Days\"/>";

// A current storepoint element with the given name, uuid digit and creation time.
std::string storepointElement(char const* name, int digit, char const* created)
{
    // The number completes the last group of the uuid, so it must be a single digit, and a
    // different one for each storepoint in a list. The creation time is inserted as text, which
    // lets a test pass something that is no date.
    return std::string("<storepoint name=\"") + name + "\" uuid=\"5e000000-0000-4000-8000-00000000000" +
           std::to_string(digit) +
           "\" parent_uuid=\"00000000-0000-0000-0000-000000000000\" creation_time=\"" + created +
           "\" start=\"20240301T000000\" data_date=\"20240304T000000\" "
           "proposed_data_date=\"20240304T000000\" default_calendar=\"\" id_increment=\"10\"><calendars/>"
           "<cost_accounts/></storepoint>";
}

// Returns the loaded project, or null when the reader refuses the file, so a test can check either
// outcome. The children come as raw XML and are placed inside a root of the given version.
std::unique_ptr<ProjectManager> openRoot(std::string const& children, char const* version = "4.5")
{
    auto project = std::make_unique<ProjectManager>();
    std::string bytes =
        plainFile(std::string("<project version=\"") + version + "\">" + children + "</project>");
    if (!project->serializer().deserializeBytes(bytes, ignore(), {}))
        return nullptr;
    return project;
}

} // namespace

TEST_F(ProjectSerializerTest, LayoutAttributesWrittenInOrder)
{
    auto const layout = m_project.getActiveLayout();
    // Changed from its default so that one logic flag of the pair can be seen moving:
    // retained_logic is written as "false" and progress_override as "true".
    layout->schedulingOptions().outOfSequenceLogic = OutOfSequenceLogic::ProgressOverride;
    std::string const text = xml();
    std::size_t const at = text.find("<layout ");
    ASSERT_NE(std::string::npos, at);
    // A choice between several values is written as one flag for each value, so in each group one
    // flag is "true". The string stops at the opening quote of the row font, because the font's
    // description depends on the platform.
    std::string const expected =
        "<layout name=\"Default Layout\" active=\"true\" status_on_master=\"false\" ignore_actuals=\"false\" "
        "ignore_data_date=\"true\" ignore_constraints=\"false\" status_on_current=\"true\" "
        "retained_logic=\"false\" "
        "progress_override=\"true\" "
        "contiguous=\"true\" interruptible=\"false\" work_remaining=\"false\" auto_row_sizing=\"false\" "
        "custom_row_size=\"18\" row_font=\"";
    EXPECT_EQ(expected, text.substr(at, expected.size()));
    // Searching from the layout's start skips the font text, whatever its length, and the fixed
    // comparison resumes behind it.
    std::size_t const tail = text.find("\" row_foreground=", at);
    ASSERT_NE(std::string::npos, tail);
    // The layout's own sections follow, beginning with its attributes.
    std::string const rest = "\" row_foreground=\"rgb(0, 0, 0)\" row_background=\"rgb(255, 255, 255)\" "
                             "row_grid_lines_color=\"rgb(192, 192, 192)\" show_relationships=\"true\" "
                             "show_nondriving_relationships=\"true\" "
                             "show_retained_logic_relationships=\"true\" layout_style=\"bar\" "
                             "resource_graph_shown=\"false\" track_newest=\"";
    EXPECT_EQ(rest, text.substr(tail, rest.size()));
    std::size_t const children = text.find('>', tail);
    // The 24 characters compared cover the end of the start tag and the name of the first child,
    // so nothing can stand between the last attribute and that child.
    EXPECT_EQ("><resource_graph_layout ", text.substr(children, 24));

    ProjectManager reopened;
    ASSERT_TRUE(open(reopened, save(false)));
    SchedulingOptions const& options = reopened.getActiveLayout()->schedulingOptions();
    EXPECT_EQ(SchedulingMethod::StatusOnCurrent, options.method);
    EXPECT_EQ(OutOfSequenceLogic::ProgressOverride, options.outOfSequenceLogic);
    ASSERT_NE(nullptr, reopened.getActiveLayout()->rowFont());
    // Compares the properties of the two fonts rather than their pointers, since the reopened
    // layout has made its own font from the text.
    EXPECT_TRUE(layout->rowFont()->IsSameAs(*reopened.getActiveLayout()->rowFont()));
}

TEST_F(ProjectSerializerTest, ViewStateIsRecordedForTheLayoutTheViewShowsOnly)
{
    // A view showing the second layout; the first one is the active layout of the project.
    struct ShownView : LayoutViewState {
        // Compared by address, so it has to point to the layout object the project holds, not to a
        // copy of it.
        LayoutData const* shown = nullptr;
        bool showsLayout(LayoutData const& layout) const override { return &layout == shown; }
        // Scroll positions and scale differ between directions and between kinds of view, so a
        // mixed-up value shows: 40 must come back for the bar chart's horizontal position, not 60
        // or 3.
        int scrollUnitsHoriz(ViewLayout kind) const override { return kind == NETWORK_VIEW ? 3 : 40; }
        int scrollUnitsVert(ViewLayout kind) const override { return kind == NETWORK_VIEW ? 5 : 60; }
        double deviceUnitsPerBaseUnit(ViewLayout) const override { return 12.5; }
    } view;
    auto const other = std::make_shared<LayoutData>("Other", &m_project);
    other->setNewestAsActive();
    m_project.addLayout(other);
    view.shown = other.get();

    // The view is a local object handed over by pointer. It has to live through the saves that use
    // it, and the pointer is cleared again before the last save.
    m_project.serializer().setViewState(&view);
    ProjectManager reopened;
    ASSERT_TRUE(open(reopened, save(false)));
    ASSERT_TRUE(reopened.getLayout("Other")->rememberedBarChartView);
    EXPECT_EQ(40, reopened.getLayout("Other")->rememberedBarChartView->horizontalScroll);
    EXPECT_EQ(12.5, reopened.getLayout("Other")->rememberedNetworkView->deviceUnitsPerBaseUnit);
    // The default layout is the project's active one, but the view does not show it, so nothing is
    // remembered for it.
    EXPECT_FALSE(reopened.getLayout("Default Layout")->rememberedBarChartView);

    // Without a view nothing is recorded, and the save still succeeds.
    m_project.serializer().setViewState(nullptr);
    EXPECT_EQ(std::string::npos, xml().find("<view_settings"));
}

TEST(ProjectSerializerRoot, LayoutReadRules)
{
    // One reading rule: the attributes added to an otherwise minimal layout, and a check on the
    // layout that results.
    struct Case {
        char const* attributes;
        std::function<void(LayoutData const&)> check;
    };
    // The words for true include "true", "yes", "on" and "TRUE". The ignore flags follow a
    // different rule: "false" or a missing ignore_actuals leaves actuals in use, but "no" does
    // not. The layout style is compared exactly, so "Bar" and an empty text give the network view
    // and just "bar" gives the bar chart.
    Case const cases[] = {
        {"status_on_master=\"true\" retained_logic=\"yes\"",
         [](LayoutData const& l) {
             EXPECT_EQ(SchedulingMethod::StatusOnMaster, l.schedulingOptions().method);
             EXPECT_EQ(OutOfSequenceLogic::RetainedLogic, l.schedulingOptions().outOfSequenceLogic);
         }},
        {"ignore_actuals=\"false\"",
         [](LayoutData const& l) { EXPECT_TRUE(l.schedulingOptions().useActuals); }},
        {"ignore_actuals=\"no\"",
         [](LayoutData const& l) { EXPECT_FALSE(l.schedulingOptions().useActuals); }},
        {"", [](LayoutData const& l) { EXPECT_TRUE(l.schedulingOptions().useActuals); }},
        {"ignore_data_date=\"false\"",
         [](LayoutData const& l) { EXPECT_TRUE(l.schedulingOptions().useDataDate); }},
        {"contiguous=\"false\"",
         [](LayoutData const& l) {
             // Turning contiguous off is enough to select the interruptible mode; the file need
             // not carry the matching flag.
             EXPECT_EQ(DurationMode::Interruptible, l.schedulingOptions().durationMode);
         }},
        {"layout_style=\"network\"", [](LayoutData const& l) { EXPECT_EQ(NETWORK_VIEW, l.currentView); }},
        {"layout_style=\"Bar\"", [](LayoutData const& l) { EXPECT_EQ(NETWORK_VIEW, l.currentView); }},
        {"layout_style=\"\"", [](LayoutData const& l) { EXPECT_EQ(NETWORK_VIEW, l.currentView); }},
        {"layout_style=\"bar\"", [](LayoutData const& l) { EXPECT_EQ(BAR_CHART_VIEW, l.currentView); }},
        {"auto_row_sizing=\"on\" custom_row_size=\"30\"",
         [](LayoutData const& l) {
             // The size of 30 is taken because automatic sizing is on as well. The next case gives
             // the same size without it and keeps 18.
             EXPECT_TRUE(l.autoRowSizing);
             EXPECT_EQ(30, l.customRowSize);
         }},
        {"custom_row_size=\"30\"", [](LayoutData const& l) { EXPECT_EQ(18, l.customRowSize); }},
        {"show_relationships=\"off\" show_nondriving_relationships=\"on\"",
         [](LayoutData const& l) {
             EXPECT_FALSE(l.showRelationships);
             EXPECT_TRUE(l.showNonDrivingRelationships);
         }},
        {"work_remaining=\"yes\"", [](LayoutData const& l) { EXPECT_TRUE(l.workRemaining()); }},
        {"resource_graph_shown=\"TRUE\"", [](LayoutData const& l) { EXPECT_TRUE(l.resourceGraphShown); }},
        {"row_background=\"rgb(1, 2, 3)\"",
         [](LayoutData const& l) { EXPECT_EQ(wxColour(1, 2, 3), l.rowBackground); }},
    };
    // The older spellings and missing attributes are all read under the current version, so these
    // rules do not depend on the version of the file.
    for (Case const& c : cases) {
        auto const project = openRoot(kSettings + "<layouts><layout name=\"L\" active=\"true\" " +
                                      c.attributes + "/></layouts>");
        ASSERT_TRUE(project) << c.attributes;
        ASSERT_TRUE(project->getLayout("L")) << c.attributes;
        SCOPED_TRACE(c.attributes);
        c.check(*project->getLayout("L"));
        // The layout has just been read and not edited, whatever attributes it had.
        EXPECT_FALSE(project->getLayout("L")->isModified());
    }
    // An empty row size after "auto_row_sizing" does not convert and ends the read.
    EXPECT_FALSE(openRoot(kSettings +
                          "<layouts><layout name=\"L\" auto_row_sizing=\"true\" custom_row_size=\"\"/>"
                          "</layouts>"));
    // A count of items that is not a number ends the read too, even though the list itself is
    // sound.
    EXPECT_FALSE(openRoot(kSettings + "<layouts numitems=\"two\"><layout name=\"L\"/></layouts>"));
}

// A damaged section fails the open without ending the program; a date format that cannot be read is the
// one section that only costs its own settings.
TEST(ProjectSerializerRoot, DamagedLayoutSectionsFailTheOpenCleanly)
{
    struct Case {
        char const* layout;
        // Whether the file is expected to open in spite of the damage.
        bool opens;
    };
    // Each case damages a different section of the layout: the network line height, the currency
    // position, a timescale unit, a bar setting and the date format.
    Case const cases[] = {
        {"<layout name=\"L\" network_line_height=\"tall\"/>", false},
        {"<layout name=\"L\"><currency symbol=\"$\" position=\"before\" digits=\"2\"/></layout>", false},
        {"<layout name=\"L\"><timescale><tier level=\"1\" unit=\"eons\"/></timescale></layout>", false},
        {"<layout name=\"L\"><bars><bar_group name=\"B\"><bar name=\"center\" non_works=\"x\"/></bar_group>"
         "</bars></layout>",
         false},
        {"<layout name=\"L\"><date_format order=\"DMY\"/></layout>", true},
    };
    for (Case const& c : cases) {
        auto const project = openRoot(kSettings + "<layouts>" + c.layout + "</layouts>");
        EXPECT_EQ(c.opens, project != nullptr) << c.layout;
        if (project) {
            ASSERT_TRUE(project->getLayout("L"));
            // Reached only by the date format case. The file asks for DMY but the section is
            // incomplete, so the layout keeps the default MDY.
            EXPECT_EQ(DateOrder::MDY, project->getLayout("L")->dateFormat().getDateOrder());
        }
    }
}

TEST(ProjectSerializerRoot, LayoutsReplaceTheProjectsOwnAndOneIsActive)
{
    // Two layouts of one name: the second is refused by the project but the read goes on.
    auto project = openRoot(kSettings + "<layouts><layout name=\"A\"/><layout name=\"A\" active=\"true\"/>"
                                        "<layout name=\"B\"/></layouts>");
    ASSERT_TRUE(project);
    // The refused second A carried the one active mark in the list, and the mark is dropped with
    // it.
    ASSERT_EQ(2u, project->layouts().size());
    EXPECT_FALSE(project->getLayout("Default Layout"));
    // None was marked active: the first one read is, rather than the project's discarded default.
    EXPECT_EQ(project->layouts().front(), project->getActiveLayout());

    project =
        openRoot(kSettings + "<layouts><layout name=\"A\"/><layout name=\"B\" active=\"yes\"/></layouts>");
    ASSERT_TRUE(project);
    EXPECT_EQ(project->getLayout("B"), project->getActiveLayout());

    // An empty list keeps a usable project.
    project = openRoot(kSettings + "<layouts/>");
    ASSERT_TRUE(project);
    // With no layout to take over, the project keeps one of its own, because code that asks for
    // the active layout needs something to get.
    ASSERT_EQ(1u, project->layouts().size());
    EXPECT_TRUE(project->getActiveLayout());
}

TEST(ProjectSerializerRoot, FiltersEmptyOrAbsent)
{
    auto project = openRoot(kSettings + "<layouts/><filters/>");
    ASSERT_TRUE(project);
    // An empty filters element means that the project has no filters. A missing element, tested
    // next, says nothing about them, so the two must not be treated alike.
    EXPECT_TRUE(project->activityFilters().empty());

    // Without the element the project keeps what it had: read into a project that already has filters.
    ProjectManager existing;
    // Added before the read, so the check afterwards can tell filters that were kept from filters
    // that were replaced.
    existing.addFilter(ActivityFilter("Mine", true));
    std::string bytes = plainFile("<project version=\"4.5\">" + kSettings + "<layouts/></project>");
    ASSERT_TRUE(existing.serializer().deserializeBytes(bytes, ignore(), {}));
    ASSERT_EQ(1u, existing.activityFilters().size());
    EXPECT_EQ("Mine", existing.activityFilters().front().getName());

    project = openRoot(kSettings + "<layouts/><filters><activityfilter name=\"Old\"/><activityfilter "
                                   "name=\"Older\"/></filters>");
    ASSERT_TRUE(project);
    ASSERT_EQ(2u, project->activityFilters().size());
    // The filters keep the order of the file, so the second one read is at the back.
    EXPECT_EQ("Older", project->activityFilters().back().getName());
}

TEST(ProjectSerializerRoot, EqualCreationTimesAreShiftedApart)
{
    LogCapture log;
    // Three storepoints share one creation time, and two more have a time that cannot be read.
    auto const project = openRoot(
        kSettings + "<storepoints>" + storepointElement("One", 1, "20240301T090000") +
        storepointElement("Two", 2, "20240301T090000") + storepointElement("Three", 3, "20240301T090000") +
        storepointElement("Never", 4, "not-a-date-time") + storepointElement("Again", 5, "not-a-date-time") +
        "</storepoints><layouts/>");
    ASSERT_TRUE(project);
    ASSERT_EQ(5u, project->storepoints().size());
    pt::ptime const nine = serializedAt(2024, 3, 1, 9);
    // The first storepoint keeps its time. Two clashes with One and moves down to one microsecond
    // before nine. Three clashes with One, then with Two's new time, and ends two microseconds
    // before nine.
    EXPECT_EQ(nine, project->storepoints()[0]->creationTime());
    EXPECT_EQ(nine - pt::microseconds(1), project->storepoints()[1]->creationTime());
    EXPECT_EQ(nine - pt::microseconds(2), project->storepoints()[2]->creationTime());
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Storepoint 'Two' has identical creation time to 'One': "
                                                 "20240301T090000. Shifting down a microsecond."));
    // Special values cannot move; the read still ends.
    EXPECT_TRUE(project->storepoints()[4]->creationTime().is_not_a_date_time());
}

TEST(ProjectSerializerRoot, OlderStorepointListsAndUpdateMode)
{
    // A storepoint in the older form, with its own element name, dates written out as text and a
    // version and revision in place of a uuid.
    std::string const legacyStorepoint =
        "<dataset name=\"HEAD\" version=\"3\" revision=\"7\" start=\"Fri, 01 Mar 2024 00:00:00\" "
        "datadate=\"Mon, 04 Mar 2024 00:00:00\" proposeddatadate=\"Mon, 04 Mar 2024 00:00:00\">"
        "<allcalendars/><allcostaccounts><costaccount id=\"1\" parentid=\"-1\" description=\"Project\"/>"
        "</allcostaccounts></dataset>";
    // The same version 3 and revision 7 as the storepoint above. The snapshot is matched by this
    // pair.
    std::string const snapshot =
        "<tempdataset name=\"HEAD\" version=\"3\" revision=\"7\" start=\"Fri, 01 Mar 2024 00:00:00\" "
        "datadate=\"Mon, 04 Mar 2024 00:00:00\" proposeddatadate=\"Mon, 04 Mar 2024 00:00:00\">"
        "<allcalendars/><allcostaccounts><costaccount id=\"1\" parentid=\"-1\" description=\"Project\"/>"
        "</allcostaccounts></tempdataset>";
    std::string const settings = "<settings title=\"Old\" baseunit=\"Days\"/>";
    // Both lists are present in a 0.40 file, the newer one even after the layouts. At this version
    // the older list is the one read, so Ignored must not appear.
    auto const old = openRoot(settings + "<datasets>" + legacyStorepoint +
                                  "</datasets><layouts/>"
                                  "<storepoints>" +
                                  storepointElement("Ignored", 1, "20240301T090000") + "</storepoints>",
                              "0.40");
    ASSERT_TRUE(old);
    ASSERT_EQ(1u, old->storepoints().size());
    EXPECT_EQ("Unnamed Storepoint", old->storepoints().front()->name());

    // From 0.52 only the current list is read (0.53 here, for the date texts of the storepoint used).
    auto const current =
        openRoot(settings + "<datasets>" + legacyStorepoint + "</datasets><storepoints>" +
                     storepointElement("Kept", 1, "20240301T090000") + "</storepoints><layouts/>",
                 "0.53");
    ASSERT_TRUE(current);
    ASSERT_EQ(1u, current->storepoints().size());
    EXPECT_EQ("Kept", current->storepoints().front()->name());

    // The older update snapshot takes the identity of the storepoint with the same version and revision.
    auto const updating =
        openRoot(settings + "<datasets>" + legacyStorepoint + "</datasets><layouts/>" + snapshot, "0.40");
    ASSERT_TRUE(updating);
    EXPECT_FALSE(updating->isUpdateMode()) << "no update_mode attribute";
    // The older files spell the flag updatemode, without the underscore of the current format. The
    // same content without this flag, just above, opens outside update mode although the snapshot
    // is there.
    std::string bytes = plainFile("<project version=\"0.40\" updatemode=\"true\">" + settings + "<datasets>" +
                                  legacyStorepoint + "</datasets><layouts/>" + snapshot + "</project>");
    ProjectManager project;
    ASSERT_TRUE(project.serializer().deserializeBytes(bytes, ignore(), {}));
    EXPECT_TRUE(project.serializer().m_deprecated == false);
    ASSERT_TRUE(project.isUpdateMode());
    ASSERT_TRUE(project.beginUpdateSnapshot());
    // The snapshot has no uuid of its own in the file. Equal uuids show that it was matched to its
    // storepoint.
    EXPECT_EQ(project.storepoints().front()->uuid(), project.beginUpdateSnapshot()->uuid());

    // Update mode without a readable snapshot leaves update mode rather than keeping an update that
    // cannot be cancelled.
    auto const broken = openRoot(kSettings + "<layouts/>", "4.5");
    // The same children without the flag open normally, so the next file differs only by claiming
    // to be in update mode.
    ASSERT_TRUE(broken);
    std::string noSnapshot =
        plainFile("<project version=\"4.5\" update_mode=\"true\">" + kSettings + "<layouts/></project>");
    ProjectManager lost;
    ASSERT_TRUE(lost.serializer().deserializeBytes(noSnapshot, ignore(), {}));
    EXPECT_FALSE(lost.isUpdateMode());
}

TEST(ProjectSerializerRoot, UpdateModeWithoutSnapshotIsWrittenAsOff)
{
    ProjectManager project;
    project.createBlankStorepoint("S", true);
    // Sets the flag directly instead of calling beginUpdate, so no snapshot exists. The writer
    // logs this and saves the project as not being updated, which matches what the reader does
    // with such a file.
    project.setUpdateMode(true);
    LogCapture log;
    std::string bytes;
    ASSERT_TRUE(project.serializer().serializeToBytes(false, bytes));
    EXPECT_NE(std::string::npos, bytes.find("update_mode=\"false\""));
    EXPECT_EQ(std::string::npos, bytes.find("update_storepoint"));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "In update mode but null begin update snapshot"));
}

TEST(ProjectSerializerRoot, OlderSortKeyBecomesOneSortColumn)
{
    struct Case {
        char const* attributes;
        char const* column;
        bool ascending;
    };
    // The direction is read without regard to case and is descending when missing. An unknown key
    // still yields one sort entry that keeps its direction but has no column, so code using the
    // sort columns has to expect an empty column.
    Case const cases[] = {
        {"sort_by=\"calendar\" sort_by_ascending=\"TRUE\"", "Calendar", true},
        {"sort_by=\"percent_complete\" sort_by_ascending=\"false\"", "At Completion Percent Complete", false},
        {"sort_by=\"start\"", "Current Start", false},
        {"sort_by=\"unknown\" sort_by_ascending=\"true\"", nullptr, true},
    };
    for (Case const& c : cases) {
        auto const project =
            openRoot(kSettings + "<layouts><layout name=\"L\" " + c.attributes + "/></layouts>", "0.40");
        ASSERT_TRUE(project) << c.attributes;
        auto const layout = project->getLayout("L");
        ASSERT_EQ(1u, layout->sortColumns.size()) << c.attributes;
        SortColumn const& key = layout->sortColumns.front();
        EXPECT_EQ(c.ascending, key.ascending) << c.attributes;
        // Null marks the case whose key names no known column.
        if (c.column == nullptr) {
            EXPECT_FALSE(key.column) << c.attributes;
        } else {
            ASSERT_TRUE(key.column) << c.attributes;
            EXPECT_STREQ(c.column, key.column->defaultLabel());
        }
    }
    // Without the older key the new layout's own sort stays.
    auto const project = openRoot(kSettings + "<layouts><layout name=\"L\"/></layouts>");
    EXPECT_STREQ("ID", project->getLayout("L")->sortColumns.front().column->defaultLabel());
}

namespace {

// Like storepointElement, but for any count of up to twelve digits: the index fills the last group
// of the uuid, padded with zeros, which keeps the uuids distinct. Each uuid takes 36 characters
// and a terminator, well within the buffer.
std::string manyStorepoints(int count, char const* created)
{
    std::string list;
    char uuid[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(uuid, sizeof uuid, "5e000000-0000-4000-8000-%012d", i);
        list += std::string("<storepoint name=\"S") + std::to_string(i) + "\" uuid=\"" + uuid +
                "\" parent_uuid=\"00000000-0000-0000-0000-000000000000\" creation_time=\"" + created +
                "\" start=\"20240301T000000\" data_date=\"20240304T000000\" "
                "proposed_data_date=\"20240304T000000\" default_calendar=\"\" id_increment=\"10\"><calendars/>"
                "<cost_accounts/></storepoint>";
    }
    return list;
}

} // namespace

TEST(ProjectSerializerRoot, ManyEqualCreationTimesAreShiftedApartInOneStepEach)
{
    LogCapture log;
    // Large enough for repeated passes to stand out. If each storepoint logged a clash with each
    // earlier one, there would be 0 + 1 + ... + 999 = 499500 messages instead of 999.
    int const count = 1000;
    auto const project =
        openRoot(kSettings + "<storepoints>" + manyStorepoints(count, "20240301T090000") + "</storepoints><layouts/>");
    ASSERT_TRUE(project);
    ASSERT_EQ(std::size_t(count), project->storepoints().size());
    pt::ptime const nine = serializedAt(2024, 3, 1, 9);
    // The storepoint at index i ends i microseconds before nine: index 0 stays at nine, and index
    // 999 has moved by 999.
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(nine - pt::microseconds(i), project->storepoints()[std::size_t(i)]->creationTime()) << i;
    // Each storepoint reports its clash once, not once per storepoint it passes.
    EXPECT_EQ(std::size_t(count - 1), log.count("identical creation time"));
}

TEST(ProjectSerializerRoot, CompressedBombsAreRefusedEarly)
{
    std::string const header = "QVX!!!!|VERSION=4.5|COMPRESSION=yes|!!!!XVQ\n";
    std::string const project = "<?xml version=\"1.0\"?><project version=\"4.5\">" + kMinimalRoot + "</project>";
    struct Case {
        char const* what;
        std::string text;
    };
    // Each text starts with 2 MiB of one repeated character, which shrinks to a tiny fraction of
    // that when packed. The first case ends in a project that would load by itself, so it is the
    // long run of blanks that has to cause the refusal.
    Case const cases[] = {
        {"blanks before a valid project", std::string(std::size_t(2) << 20, ' ') + project},
        {"zeros", std::string(std::size_t(2) << 20, '\0')},
        {"text that is not XML", std::string(std::size_t(2) << 20, 'x')},
    };
    for (Case const& c : cases) {
        LogCapture log;
        ProjectManager opened;
        std::string bytes = compressedFile(header, c.text);
        EXPECT_FALSE(opened.serializer().deserializeBytes(bytes, ignore(), {})) << c.what;
    }
    // The same project with its own blanks and comments opens.
    ProjectManager opened;
    // A line feed and two blanks before the same project are accepted, so it is the amount of
    // leading white space that matters and not its presence.
    std::string bytes = compressedFile(header, "\n  " + project);
    EXPECT_TRUE(opened.serializer().deserializeBytes(bytes, ignore(), {}));
}

TEST(ProjectSerializerRoot, InvalidUtf8KeepsItsText)
{
    LogCapture log;
    // Holds five items that are not valid: the byte E9 in the title and again in the storepoint
    // name, the bytes FF and FE in the description, and a reference to D800, which is half of a
    // surrogate pair and no character by itself.
    std::string const root = "<settings title=\"caf\xE9\" description=\"ok \xFF\xFE end &#xD800;\" baseunit=\"Days\"/>"
                             "<storepoints>" +
                             storepointElement("Base\xE9", 1, "20240301T090000") + "</storepoints><layouts/>";
    auto const project = openRoot(root);
    ASSERT_TRUE(project);
    EXPECT_EQ(wxString::FromUTF8("caf\xC3\xA9"), project->m_title);
    // The stray bytes are read as Latin-1, so FF becomes C3 BF and FE becomes C3 BE. The surrogate
    // reference has no Latin-1 meaning and becomes U+FFFD. The valid text around them is
    // unchanged.
    EXPECT_EQ(wxString::FromUTF8("ok \xC3\xBF\xC3\xBE end \xEF\xBF\xBD"), project->m_description);
    ASSERT_EQ(1u, project->storepoints().size());
    EXPECT_EQ(wxString::FromUTF8("Base\xC3\xA9"), project->storepoints()[0]->name());
    // The number in the message is the total for the whole file, covering the settings and the
    // storepoint list together.
    EXPECT_TRUE(log.contains(google::GLOG_WARNING, "Project file is not valid UTF-8: 5 bytes or character "
                                                   "references read as Latin-1 or U+FFFD"));

    // A compressed file of the current version is repaired the same way.
    std::string bytes =
        compressedFile("QVX!!!!|VERSION=4.5|COMPRESSION=yes|!!!!XVQ\n",
                       "<?xml version=\"1.0\"?><project version=\"4.5\">" + root + "</project>");
    ProjectManager compressed;
    ASSERT_TRUE(compressed.serializer().deserializeBytes(bytes, ignore(), {}));
    EXPECT_EQ(wxString::FromUTF8("caf\xC3\xA9"), compressed.m_title);
}
