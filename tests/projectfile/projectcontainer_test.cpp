/*
 * Covers the container around a project's XML: the header line, the compressed body, recognising a
 * file by its first bytes, repairing its text, and moving bytes to and from disk. A compressed
 * file is a 44-byte header line followed by a zlib stream, while a plain file is the XML alone.
 * Streams made here directly with zlib let the inflating side be tested on gzip, cut and very
 * large input that the project writer would not produce. The disk tests work in temporary folders
 * and look at the resulting file, its permissions and its neighbours.
 */
#include "projectfile/projectcontainer.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <zlib.h>

using namespace projectfile;

namespace {

namespace fs = std::filesystem;

// Gives a test a folder of its own and removes it with everything inside when the test ends, also
// when an assertion leaves early.
struct TempFolder {
    fs::path path;
    TempFolder()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer and not a
        // literal.
        std::string name = (fs::temp_directory_path() / "qvx-container-XXXXXX").string();
        path = ::mkdtemp(&name[0]);
    }
    ~TempFolder() { fs::remove_all(path); }
};

std::string fileText(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// windowBits chooses the wrapping as well as the window: 15 gives a zlib stream, and 31, which is
// 15 + 16, gives gzip with the same window.
std::string deflateWith(std::string const& text, int windowBits, int level = Z_DEFAULT_COMPRESSION)
{
    z_stream stream{};
    deflateInit2(&stream, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is the worst case for this input, so a single deflate call with Z_FINISH can
    // complete the stream. The unused rest is cut off afterwards.
    std::string out(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace

TEST(ProjectContainer, HeaderLineOfAWrittenFile)
{
    wxString const header = createHeaderString(QuorvalVersion::current(), true);
    EXPECT_EQ(header, "QVX!!!!|VERSION=4.5|COMPRESSION=yes|!!!!XVQ\n");
    // The 44 bytes include the line feed. Other tests use this number to step over the header to
    // the compressed data.
    EXPECT_EQ(header.utf8_str().length(), 44u);
    EXPECT_EQ(createHeaderString(QuorvalVersion("2.9"), false),
              "QVX!!!!|VERSION=2.9|COMPRESSION=no|!!!!XVQ\n");
}

TEST(ProjectContainer, HeaderTests)
{
    struct Case {
        char const* header;
        bool valid;
        char const* version;
        bool compressed;
    } const cases[] = {
        {"QVX!!!!|VERSION=4.5|COMPRESSION=yes|!!!!XVQ", true, "4.5", true},
        {"QVX!!!!|VERSION=2.9|COMPRESSION=YES |!!!!XVQ", true, "2.9", true},
        {"QVX!!!!|VERSION=4.5|COMPRESSION=no|!!!!XVQ", true, "4.5", false},
        {"QVX!!!!|VERSION=4.5|COMPRESSION=maybe|!!!!XVQ", true, "4.5", false},
        {"QVX!!!!|COMPRESSION=yes|!!!!XVQ", true, "", true},
        {"QVX!!!!|VERSION=4.5|!!!!XVQ", true, "4.5", false},
        {"QVX!!!|VERSION=4.5|COMPRESSION=yes|!!!!XVQ", false, "", true},
        {"<?xml version=\"1.0\"?>", false, "", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(isValidHeader(c.header), c.valid);
        if (c.valid) {
            EXPECT_EQ(getVersionFromHeader(c.header).toString(), c.version);
        }
        EXPECT_EQ(isCompressedFromHeader(c.header), c.compressed);
    }
}

TEST(ProjectContainer, PlainAndCompressedFilesCarryExactlyTheText)
{
    std::string const xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><project version=\"4.5\"/>";
    std::string plain;
    ASSERT_TRUE(encodeProjectFile(xml.data(), xml.size(), false, plain));
    // An uncompressed project gets no header line at all.
    EXPECT_EQ(plain, xml);

    std::string compressed;
    ASSERT_TRUE(encodeProjectFile(xml.data(), xml.size(), true, compressed));
    EXPECT_EQ(compressed.substr(0, 44), "QVX!!!!|VERSION=4.5|COMPRESSION=yes|!!!!XVQ\n");
    std::string inflated;
    ASSERT_TRUE(inflateProjectXml(compressed.data() + 44, compressed.size() - 44, inflated));
    EXPECT_EQ(inflated, xml);
}

TEST(ProjectContainer, InflateTakesGzipKeepsDamagedPrefixAndRefusesOversizedContent)
{
    std::string const text(200000, 'x');
    std::string out;
    // Both calls deflate the same text and yield the same bytes, so the size from one fits the
    // data of the other.
    ASSERT_TRUE(inflateProjectXml(deflateWith(text, 31).data(), deflateWith(text, 31).size(), out));
    EXPECT_EQ(out, text);

    // A cut stream keeps what came out; the XML parser reports the damage.
    std::string const zlib = deflateWith(text, 15);
    // Half a stream still returns true, so success alone doesn't mean that the text is complete.
    ASSERT_TRUE(inflateProjectXml(zlib.data(), zlib.size() / 2, out));
    EXPECT_LT(out.size(), text.size());
    EXPECT_EQ(out, text.substr(0, out.size()));

    // A small file that would inflate past the limit is refused instead of filling memory.
    EXPECT_FALSE(inflateProjectXml(zlib.data(), zlib.size(), out, 100000));
    EXPECT_TRUE(out.empty());
}

TEST(ProjectContainer, HeaderCandidate)
{
    std::size_t length = 0;
    std::string withHeader = "QVX!!!!|VERSION=4.5|COMPRESSION=yes|!!!!XVQ\n" + std::string(200, 'z');
    EXPECT_EQ(headerCandidate(withHeader, length), "QVX!!!!|VERSION=4.5|COMPRESSION=yes|!!!!XVQ");
    // The returned header leaves out the line feed but the length counts it: 43 characters and 44
    // bytes, which is where the content starts.
    EXPECT_EQ(length, 44u);

    std::string const longLine(300, 'a');
    // With no line feed in reach, the candidate is cut at 127 characters and the length is 128, so
    // a long first line can't make the header grow.
    EXPECT_EQ(headerCandidate(longLine, length).length(), 127u);
    EXPECT_EQ(length, 128u);

    // A line feed beyond the first 128 bytes does not end a header.
    std::string const lateLineFeed = std::string(130, 'b') + "\n";
    EXPECT_EQ(headerCandidate(lateLineFeed, length).length(), 127u);
}

// A project file is known by its first bytes, whatever its name: the files the writer makes in both forms,
// and what another tool may put before the project element; other files are not taken for projects.
TEST(ProjectContainer, AProjectFileIsKnownByItsStart)
{
    std::string const xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><project version=\"4.5\"><settings/>";
    std::string compressed;
    ASSERT_TRUE(encodeProjectFile(xml.data(), xml.size(), true, compressed));
    struct Case {
        char const* what;
        std::string start;
        bool project;
    };
    // The name has to be exactly "project", in lower case, and followed by a character that ends
    // it. A text that stops right after the name is refused, since the next letter could have made
    // it "projects".
    Case const cases[] = {
        {"plain, as written", xml, true},
        {"compressed, as written", compressed, true},
        {"no declaration", "<project version=\"4.5\">", true},
        {"byte order mark, blanks and a comment",
         "\xEF\xBB\xBF\r\n <?xml version=\"1.0\"?>\n<!-- kept -->\n<project>", true},
        {"an empty project element", "<project/>", true},
        {"another root", "<?xml version=\"1.0\"?><Project xmlns=\"http://schemas.microsoft.com/project\">",
         false},
        {"a longer element name", "<projects>", false},
        {"cut inside the name", "<project", false},
        {"a declaration never closed", "<?xml version=\"1.0\" <project>", false},
        {"MPX", "MPX,Microsoft Project for Windows,4.0,ANSI\r\n", false},
        {"empty", "", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(startsLikeProjectFile(c.start), c.project) << c.what;
}

TEST(ProjectContainer, Latin1BecomesUtf8)
{
    // 0xE9 has its top two bits moved into the first byte, 0xC0 + 3 = 0xC3, and its low six into
    // the second, 0x80 + 0x29 = 0xA9. Bytes below 0x80 stay as they are.
    EXPECT_EQ(latin1ToUtf8("caf\xe9 \xff"), "caf\xc3\xa9 \xc3\xbf");
    EXPECT_EQ(latin1ToUtf8("plain"), "plain");
}

TEST(ProjectContainer, WritingInPlaceCutsOffTheOldTail)
{
    TempFolder folder;
    fs::path const file = folder.path / "project.qvx";
    int const fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(writeProjectFile(fd, std::string(10000, 'L')));
    // Uses the same descriptor again, so the write has to begin at the start of the file and
    // shorten it from 10000 bytes to 5. Otherwise old content would remain around the new.
    ASSERT_TRUE(writeProjectFile(fd, "short"));
    ::close(fd);
    EXPECT_EQ(fileText(file), "short");
}

TEST(ProjectContainer, AFullDiskIsAFailure)
{
    // On Linux, writing to this device fails as if no space were left, which lets the error path
    // run without filling a disk.
    int const fd = ::open("/dev/full", O_WRONLY);
    if (fd < 0)
        GTEST_SKIP() << "/dev/full is not available";
    EXPECT_FALSE(writeProjectFile(fd, std::string(100, 'x')));
    ::close(fd);
}

TEST(ProjectContainer, WritingByPathReplacesTheFileWhole)
{
    TempFolder folder;
    fs::path const file = folder.path / "project.qvx";
    {
        std::ofstream(file) << std::string(5000, 'o');
    }
    ASSERT_TRUE(writeProjectFile(wxString(file.string()), "new content"));
    EXPECT_EQ(fileText(file), "new content");
    // Nothing but the project is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);

    fs::path const fresh = folder.path / "fresh.qvx";
    ASSERT_TRUE(writeProjectFile(wxString(fresh.string()), "first save"));
    // A new file has no earlier permissions to keep and is expected to be readable by all and
    // writable by its owner.
    EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);

    // A missing folder is not created; the save returns false.
    EXPECT_FALSE(writeProjectFile(wxString((folder.path / "missing" / "p.qvx").string()), "x"));
}

TEST(ProjectContainer, WritingByPathKeepsLinksAndPermissions)
{
    TempFolder folder;
    fs::path const file = folder.path / "project.qvx";
    fs::path const link = folder.path / "link.qvx";
    {
        std::ofstream(file) << "old";
    }
    // Narrower than what a new file gets in the test above, so a replacement that forgot the old
    // permissions would show.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(file, link);

    ASSERT_TRUE(writeProjectFile(wxString(link.string()), "through the link"));
    // Putting a new file in place of the given path would turn the link into a plain file and
    // leave the project it points to unchanged.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fileText(file), "through the link");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(ProjectContainer, ReadingDoesNotStopAtAShortRead)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    // The pause lets the reader get the first 11 bytes alone, and the rest comes later. Closing
    // the write end is what tells the reader that the data is complete; until then it would keep
    // waiting.
    std::thread writer([&] {
        ASSERT_EQ(::write(pipeEnds[1], "first part,", 11), 11);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(::write(pipeEnds[1], " second part", 12), 12);
        ::close(pipeEnds[1]);
    });
    std::string bytes;
    EXPECT_TRUE(readProjectFile(pipeEnds[0], bytes));
    writer.join();
    ::close(pipeEnds[0]);
    EXPECT_EQ(bytes, "first part, second part");
}

TEST(ProjectContainer, Latin1TextIsBoundedAfterConversion)
{
    std::string const accented(600, '\xE9');
    std::string const zlib = deflateWith("<" + accented, 15);
    InflateBounds bounds;
    bounds.limit = 1000;
    bounds.latin1 = true;
    std::string out;
    // 601 bytes inflated, 1201 once converted.
    EXPECT_FALSE(inflateProjectXml(zlib.data(), zlib.size(), out, bounds));
    // Exactly the converted size, 1 + 600 * 2, so a text that just reaches the limit is accepted.
    bounds.limit = 1201;
    ASSERT_TRUE(inflateProjectXml(zlib.data(), zlib.size(), out, bounds));
    EXPECT_EQ(out, latin1ToUtf8("<" + accented));
}

TEST(ProjectContainer, ProjectBoundsAreTheLargestTextTheWriterSaves)
{
    // Without a second argument the limit is the general maximum for project text; a given one
    // takes its place, as the large comment test below uses.
    EXPECT_EQ(projectInflateBounds(false).limit, kMaximumProjectText);
    EXPECT_EQ(projectInflateBounds(true, 1000).limit, 1000u);
    EXPECT_TRUE(projectInflateBounds(true).latin1);
    EXPECT_TRUE(projectInflateBounds(false).projectXml);
}

TEST(ProjectContainer, RepairingUtf8KeepsEveryValidCharacter)
{
    struct Case {
        std::string in;
        std::string out;
        std::size_t repaired;
    } const cases[] = {
        {"plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", 0},
        {"caf\xE9", "caf\xC3\xA9", 1},
        // Overlong forms, surrogates, bytes past U+10FFFF and a cut sequence are single bytes of Latin-1.
        {"\xC0\xAF", "\xC3\x80\xC2\xAF", 2},
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80", 3},
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80", 4},
        {"end \xE2\x82", "end \xC3\xA2\xC2\x82", 2},
        // References to what no text may hold.
        {"a&#0;b&#xd800;c&#1114112;d&#65;&#x20AC;&amp;", "a&#xFFFD;b&#xFFFD;c&#xFFFD;d&#65;&#x20AC;&amp;", 3},
    };
    for (Case const& c : cases) {
        // The repair works in place and the cases are const, hence the copy.
        std::string text = c.in;
        EXPECT_EQ(repairUtf8(text), c.repaired) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(ProjectContainer, RepairingUtf8FindsAFaultAtEveryPlaceInALongText)
{
    // Plain text is passed over several bytes at a time: a stray byte or reference is found wherever it
    // lies, before, on and after the edges of those steps, and with plain text after it.
    struct Fault {
        std::string in;
        std::string out;
    } const faults[] = {{"\xE9", "\xC3\xA9"}, {"&#0;", "&#xFFFD;"}, {"\xE2\x82", "\xC3\xA2\xC2\x82"}};
    for (Fault const& fault : faults) {
        // Twenty starting places put the fault at every offset within a step of up to 16 bytes.
        for (std::size_t before = 0; before < 20; ++before) {
            for (std::size_t after : {0, 1, 7, 8, 9, 23}) {
                // The valid character at the very end must come through unchanged, so the repair
                // has to resume normal checking after the fault.
                std::string text = std::string(before, 'a') + fault.in + std::string(after, 'b') + "\xC3\xA9";
                std::string const expected =
                    std::string(before, 'a') + fault.out + std::string(after, 'b') + "\xC3\xA9";
                // Only asks for some repair, as the number differs: the cut sequence counts as
                // two, the other faults as one.
                EXPECT_GT(repairUtf8(text), 0u) << before << " " << after;
                EXPECT_EQ(text, expected) << before << " " << after;
            }
        }
    }
}

// A zlib stream of the start of an XML comment followed by `megabytes` MiB of 'a', built one flushed block
// per MiB: each block reads back from a window that holds only 'a', so the same block serves every MiB.
std::string commentBomb(std::size_t megabytes)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    std::string const megabyte(std::size_t(1) << 20, 'a');
    // All calls share one stream, so just the first output begins with the zlib header. That is
    // why the second output, not the first, is the one to repeat.
    auto const flushed = [&](std::string const& in) {
        std::string out(deflateBound(&stream, in.size()) + 64, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        stream.avail_in = static_cast<uInt>(in.size());
        stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
        stream.avail_out = static_cast<uInt>(out.size());
        // A full flush ends the output on a byte boundary and lets nothing later refer back across
        // it, which allows blocks to be joined as plain strings.
        deflate(&stream, Z_FULL_FLUSH);
        // Measured from the space left over, because total_out would add up both calls.
        out.resize(out.size() - stream.avail_out);
        return out;
    };
    std::string bomb = flushed("<?xml version=\"1.0\"?><!--" + megabyte);
    std::string const block = flushed(megabyte);
    // The stream is never finished, so it has no final block or checksum and inflates like a cut
    // one that keeps everything it produced.
    deflateEnd(&stream);
    // Starts at 1 because the opening piece already holds the first megabyte.
    for (std::size_t i = 1; i < megabytes; ++i)
        bomb += block;
    return bomb;
}

// A project of long repeated texts deflates as far as a bomb: the text is refused only past the largest a
// project may hold, never for how well it compressed.
TEST(ProjectContainer, ATextPastTheLimitIsRefusedHoweverItCompressed)
{
    std::string const zlib = commentBomb(100);
    std::string out;
    // 100 MiB of text against a limit of 64 MiB: refused, with nothing left in the output.
    EXPECT_FALSE(inflateProjectXml(zlib.data(), zlib.size(), out, projectInflateBounds(false, std::size_t(64) << 20)));
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(inflateProjectXml(zlib.data(), zlib.size(), out, projectInflateBounds(false)));
    // The extra 25 bytes are the declaration, 21 characters, and the comment opening, 4. The same
    // stream passes here under the default limit, so its compression ratio plays no part.
    EXPECT_EQ(out.size(), (std::size_t(100) << 20) + 25);
}
