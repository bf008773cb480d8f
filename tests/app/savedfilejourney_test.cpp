// File > Save in the real main window writes exactly the project document: a plain file is well-formed XML
// for any other tool (expat reads it to its last byte), a compressed file inflates to the same, and both
// open again; a file written the old way, with a NUL after the document, still opens.
#include <fstream>
#include <iterator>
#include <string>

#include <expat.h>
#include <gtest/gtest.h>
#include <wx/docview.h>
#include <zlib.h>

#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/support/readfile.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

// Empty when expat takes the whole text as one well-formed document, else its complaint.
std::string xmlProblem(std::string const& text)
{
    XML_Parser const parser = XML_ParserCreate(nullptr);
    std::string problem;
    // The length is passed explicitly and XML_TRUE marks the text as final, so expat reads past a
    // NUL instead of stopping there, and reports a document that is cut short. The error code and
    // position must be taken before the parser is freed.
    if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) != XML_STATUS_OK)
        problem = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                  std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
                  std::to_string(XML_GetCurrentColumnNumber(parser));
    XML_ParserFree(parser);
    return problem;
}

// The inflated content of a compressed project file (its header line skipped).
std::string inflated(std::string const& file)
{
    // The zlib stream starts at the byte after the first newline; a file without a newline gives
    // an empty result.
    std::size_t const header = file.find('\n');
    if (header == std::string::npos)
        return std::string();
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::string();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.data() + header + 1));
    stream.avail_in = static_cast<uInt>(file.size() - header - 1);
    std::string out;
    char buffer[65536];
    int status = Z_OK;
    // inflate returns Z_OK as long as it makes progress, so cut-off input ends the loop with an
    // error status instead of repeating forever. Each pass appends only what was produced: 100000
    // bytes come out as 65536, then 34464.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    // Output gathered before an error is dropped, so a damaged stream reads as empty and fails the
    // caller's check for text.
    return status == Z_STREAM_END ? out : std::string();
}

class SavedFileJourney : public ::testing::Test {
protected:
    void SetUp() override { m_previous = journey::failOnMessages(); }
    void TearDown() override
    {
        // Closing comes first, so that a message raised while the project closes still meets the
        // handler set in SetUp.
        close();
        setMessageBoxHandler(m_previous);
    }
    void write(std::string const& path, bool compressed)
    {
        ProjectManager project;
        project.m_title = "Saved file";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        // X100 is the activity that editAndSave changes and description reads; the old-form test
        // counts on there being exactly two.
        for (char const* id : {"X100", "X110"})
            storepoint->activityManager()->createActivity(Activity(id));
        ASSERT_TRUE(project.serializer().serialize(wxString(path), compressed));
    }
    void open(std::string const& path) { journey::openProject(path, m_document, m_view); }
    // After this m_view must not be used until open has set it again.
    void close()
    {
        journey::closeProject(m_document);
        m_document = nullptr;
    }
    // File > Save after a description is changed.
    void editAndSave()
    {
        ActivityManager& manager = *m_document->PM()->getActiveLayout()->SP()->activityManager();
        // A copy is changed and handed back through setActivity; the stored activity is not edited
        // in place.
        Activity changed = **manager.getActivityPtr("X100");
        // The ampersand and angle brackets must be escaped in XML, so this text tests both
        // well-formedness and the reading back.
        changed.setDescription("Excavate & backfill <north>");
        manager.setActivity(changed, "-1");
        // With the flag set here, the check at the end shows that the save cleared it.
        m_document->Modify(true);
        wxCommandEvent save(wxEVT_MENU, wxID_SAVE);
        save.SetEventObject(m_view->m_frame);
        // ProcessEvent runs the handler before it returns, so the result can be checked at once.
        m_view->m_frame->GetEventHandler()->ProcessEvent(save);
        EXPECT_FALSE(m_document->IsModified());
    }
    wxString description() const
    {
        ActivityManager& manager = *m_document->PM()->getActiveLayout()->SP()->activityManager();
        return (*manager.getActivityPtr("X100"))->getDescription();
    }

    ProjectDocument* m_document = nullptr;
    ProjectView* m_view = nullptr;
    MessageBoxHandler m_previous;
};

TEST_F(SavedFileJourney, APlainSaveIsExactlyTheDocumentAndOpensAgain)
{
    std::string const path = testHome() + "/Plain.qvx";
    write(path, false);
    open(path);
    editAndSave();
    std::string const saved = readFile(path);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.find('\0'), std::string::npos) << "a NUL byte in the saved file";
    EXPECT_EQ(xmlProblem(saved), "");
    std::size_t const end = saved.rfind("</project>");
    ASSERT_NE(end, std::string::npos);
    // The 10 is the length of "</project>": a tag found at 500 is searched from 510. Only
    // whitespace may follow, and a NUL does not count as such.
    EXPECT_EQ(saved.find_first_not_of(" \t\r\n", end + 10), std::string::npos) << "bytes after </project>";
    // Reopening makes the description come from the file and not from the document in memory.
    close();
    open(path);
    EXPECT_EQ(description(), "Excavate & backfill <north>");
}

TEST_F(SavedFileJourney, ACompressedSaveInflatesToExactlyTheDocument)
{
    std::string const path = testHome() + "/Compressed.qvx";
    write(path, true);
    open(path);
    editAndSave();
    std::string const file = readFile(path);
    // The save is not told which form to write, so this shows that a project opened compressed
    // stays compressed.
    ASSERT_EQ(file.compare(0, 4, "QVX!"), 0);
    std::string const text = inflated(file);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find('\0'), std::string::npos) << "a NUL byte in the inflated document";
    EXPECT_EQ(xmlProblem(text), "");
    close();
    open(path);
    EXPECT_EQ(description(), "Excavate & backfill <north>");
}

TEST_F(SavedFileJourney, AFileWithTheOldTrailingNulStillOpens)
{
    std::string const path = testHome() + "/OldForm.qvx";
    write(path, false);
    std::string text = readFile(path);
    if (text.empty() || text.back() != '\0')
        text.push_back('\0');
    // The temporary stream is closed at the end of this statement, so the whole text, NUL
    // included, is on file before open reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    open(path);
    EXPECT_EQ(m_document->PM()->getActiveLayout()->SP()->activityManager()->activityCount(), 2u);
}

} // namespace
