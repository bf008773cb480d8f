/*
 * Checks how settings from an XML file are laid over the built-in defaults, how a file that is not
 * well formed is refused, and how changes are written back. The fixture's load() writes the given
 * text to settings.dat in a folder of the test's own and reads it into m_settings; an empty answer
 * means the file was taken, other text is the reason it was not. Saving takes no path and goes to
 * the file that was loaded, so a load has to come first. The last test covers the application's
 * separate conversion between flags and text.
 */
#include "app/settings.h"

#include <fstream>
#include <iterator>
#include <string>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "../support/logcapture.h"
#include "app/quorvalapp.h"
#include "tests/support/readfile.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the name must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/quorval-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_folder = name;
    }
    void TearDown() override
    {
        // The overload with an error code does not throw, so a failed clean-up does not turn into
        // a test failure.
        boost::system::error_code error;
        boost::filesystem::remove_all(m_folder, error);
    }
    std::string load(std::string const& text)
    {
        // The stream is a temporary: it is closed at the end of this statement, so the text is on
        // disk before load reads it. The "/data" below is the folder from which the default
        // autosave path, /data/autosaves, is made.
        std::ofstream(m_folder + "/settings.dat") << text;
        return m_settings.load(m_folder + "/settings.dat", "/data");
    }

    std::string m_folder;
    Settings m_settings;
};

TEST_F(SettingsTest, UserValuesOverTheDefaults)
{
    // The text of a file and the values expected after loading it; settings that the text leaves
    // out are expected at their defaults.
    struct Case {
        std::string file;
        unsigned seconds;
        bool developer;
        std::string path;
    };
    for (Case const& c : {
             // A number must be one as a whole: " 300 " counts, "300x" gives the default 600. A
             // flag is on for "1" and for "true" in small letters. An empty path element is a
             // value and replaces the default. Groups stand at the top level without a common
             // root, so the same group inside a settings element is not found under autosave.
             Case{"", 600, false, "/data/autosaves"},
             Case{"<autosave><seconds>300</seconds></autosave>", 300, false, "/data/autosaves"},
             Case{"<autosave><seconds> 300 </seconds></autosave>", 300, false, "/data/autosaves"},
             Case{"<autosave><seconds>300x</seconds></autosave>", 600, false, "/data/autosaves"},
             Case{"<autosave><seconds>soon</seconds></autosave>", 600, false, "/data/autosaves"},
             Case{"<autosave><seconds>-</seconds></autosave>", 600, false, "/data/autosaves"},
             Case{"<developer><tools><enable>1</enable></tools></developer>", 600, true, "/data/autosaves"},
             Case{"<developer><tools><enable>true</enable></tools></developer>", 600, true, "/data/autosaves"},
             Case{"<developer><tools><enable>TRUE</enable></tools></developer>", 600, false, "/data/autosaves"},
             Case{"<developer><tools><enable>yes</enable></tools></developer>", 600, false, "/data/autosaves"},
             Case{"<autosave><path></path></autosave>", 600, false, ""},
             // Values are what the user means: the white space around them and comments in them are no part.
             Case{"<autosave><path> /x </path></autosave>", 600, false, "/x"},
             Case{"<autosave><path><!-- mine -->/home/u/saves</path></autosave>", 600, false, "/home/u/saves"},
             Case{"<autosave>\n    <path>\n        <!-- mine -->/home/u/saves\n    </path>\n</autosave>", 600,
                  false, "/home/u/saves"},
             Case{"<autosave><path>/home/<!-- x -->u/saves</path><seconds><![CDATA[ 90 ]]></seconds></autosave>", 90,
                  false, "/home/u/saves"},
             Case{"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<autosave><seconds>300</seconds></autosave>", 300,
                  false, "/data/autosaves"},
             Case{"\xEF\xBB\xBF<autosave a=\"1\"><seconds>300</seconds></autosave>", 300, false, "/data/autosaves"},
             Case{"<autosave><path>/a&amp;b &#x41;</path></autosave>", 600, false, "/a&b A"},
             Case{"<settings><autosave><seconds>300</seconds></autosave></settings>", 600, false, "/data/autosaves"},
             Case{"<autosave><seconds>120</seconds></autosave><developer><tools><enable>1</enable></tools></developer>",
                  120, true, "/data/autosaves"},
         }) {
        SCOPED_TRACE(c.file);
        // A value that cannot be used is no fault of the file: even "soon" loads without a reason
        // and falls back to its default.
        EXPECT_EQ(load(c.file), "");
        // The same Settings object is loaded again for each case, so a load must begin from the
        // defaults; otherwise the 300 of one row would show up in the next.
        EXPECT_EQ(m_settings.get<unsigned int>("autosave.seconds"), c.seconds);
        EXPECT_EQ(m_settings.get<unsigned int>("autosave.maximum"), 6u);
        EXPECT_EQ(m_settings.get<bool>("developer.tools.enable"), c.developer);
        EXPECT_EQ(m_settings.get<std::string>("autosave.path"), c.path);
        EXPECT_EQ(m_settings.get<std::string>("help.website"), std::string("https://www.quorval.example/"));
    }
}

TEST_F(SettingsTest, AnUnreadableFileGivesTheDefaultsAndAReason)
{
    // Cut short, noise, and what is not well-formed XML though a lenient reader took it.
    for (std::string const text :
         {"<autosave><seconds>300</sec", "<autosave>", "\x01\x02 not xml",
          "<autosave><seconds>300</minutes></autosave>", "<autosave><path>&mine;</path></autosave>",
          "<autosave><seconds>300</seconds></autosave>junk", "junk<autosave/>",
          "<!DOCTYPE a [<!ENTITY x \"y\">]><autosave><path>&x;</path></autosave>",
          "<autosave><seconds>3\x01</seconds></autosave>", "<autosave><seconds a=1>300</seconds></autosave>",
          "<autosave><path>&#1;</path></autosave>"}) {
        SCOPED_TRACE(text);
        // Nothing of a refused file is kept: in the text that ends in "junk" the 300 is complete
        // and comes first, yet the setting stays at 600.
        EXPECT_NE(load(text), "");
        EXPECT_EQ(m_settings.get<unsigned int>("autosave.seconds"), 600u);
    }
    boost::filesystem::remove(m_folder + "/settings.dat");
    // A folder in the file's place exists but cannot be read as a file, which must give a reason
    // too, unlike a file that is absent.
    boost::filesystem::create_directory(m_folder + "/settings.dat");
    EXPECT_NE(m_settings.load(m_folder + "/settings.dat", "/data"), "");
    EXPECT_EQ(m_settings.get<bool>("developer.tools.enable"), false);
}

TEST_F(SettingsTest, AnUnknownKeyIsLogged)
{
    load("");
    // Capturing starts after the load, so the warning found below comes from the lookup.
    LogCapture const log;
    // An unknown key gives an empty result and does not throw.
    EXPECT_FALSE(m_settings.get<std::string>("no.such.key"));
    EXPECT_TRUE(log.contains(google::GLOG_WARNING, "No default value for settings key 'no.such.key'"));
}

TEST_F(SettingsTest, RefusedWithTheLineOfTheProblem)
{
    // The closing tag that does not match stands on the third line: autosave is on the first,
    // seconds on the second.
    std::string const reason = load("<autosave>\n<seconds>300</seconds>\n<path>x</paht>\n</autosave>\n");
    EXPECT_NE(reason.find("settings.dat, line 3: mismatched tag"), std::string::npos) << reason;
    std::string nested;
    // Wraps the text in one more element per turn, which makes 40 levels, more than the reader
    // accepts.
    for (int i = 0; i < 40; ++i)
        nested = "<a>" + nested + "</a>";
    std::string const deep = load(nested);
    EXPECT_NE(deep.find("nested more than"), std::string::npos) << deep;
}

TEST_F(SettingsTest, OnlyWhatTheUserSetIsWrittenOnceEach)
{
    // A hand-edited file: indentation, comments, attributes, a group of the user's own.
    load("<?xml version=\"1.0\"?>\n<autosave>\n    <seconds> 300 </seconds>\n    <path><!-- mine -->/home/u/saves"
         "</path>\n</autosave>\n\n<mine note=\"x\"><colour>blue &amp; green</colour></mine>\n");
    // Nothing changed: nothing to write.
    EXPECT_TRUE(m_settings.saveChanges());
    // A rewrite drops comments, as the text expected below shows, so finding this one proves that
    // the file was left untouched.
    EXPECT_NE(readFile(m_folder + "/settings.dat").find("<!-- mine -->"), std::string::npos);

    // A change writes the user's settings, each once, on one line a group, without the defaults.
    EXPECT_TRUE(m_settings.set("autosave.maximum", " 9\n"));
    std::string const written = readFile(m_folder + "/settings.dat");
    // set() has written the file at once. Blanks around 300 and 9 are gone, the new value joins
    // the existing autosave group, the comment and the note attribute are dropped, and the
    // ampersand is escaped again.
    EXPECT_EQ(written, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<autosave><seconds>300</seconds><path>/home/u/saves</path><maximum>9</maximum></autosave>\n"
                       "<mine><colour>blue &amp; green</colour></mine>\n");
    Settings again;
    // Loaded with another data folder, to show that the path from the file wins over the default
    // made from that folder.
    EXPECT_EQ(again.load(m_folder + "/settings.dat", "/elsewhere"), "");
    EXPECT_EQ(again.get<unsigned int>("autosave.seconds"), 300u);
    EXPECT_EQ(again.get<unsigned int>("autosave.maximum"), 9u);
    EXPECT_EQ(again.get<std::string>("autosave.path"), std::string("/home/u/saves"));
    EXPECT_EQ(again.get<std::string>("mine.colour"), std::string("blue & green"));
    // The defaults stay the program's: a later release's default reaches this user.
    EXPECT_EQ(again.get<std::string>("update.host"), std::string("www.quorval.example"));

    // Written again, the same text; no temporary file is left beside it.
    EXPECT_TRUE(again.save());
    EXPECT_EQ(readFile(m_folder + "/settings.dat"), written);
    // Counts what lies in the folder; settings.dat alone gives 1.
    std::size_t entries = 0;
    for (auto const& entry : boost::filesystem::directory_iterator(m_folder)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

TEST_F(SettingsTest, AFileThatCouldNotBeReadIsNotOverwritten)
{
    std::string const broken = "<autosave><seconds>300</sec";
    EXPECT_NE(load(broken), "");
    // After a refused load both save() and set() report failure, so the user's damaged text stays
    // on disk to be mended by hand.
    EXPECT_FALSE(m_settings.save());
    EXPECT_FALSE(m_settings.set("autosave.maximum", "9"));
    std::ifstream in(m_folder + "/settings.dat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, broken);
    // The change still holds for this run.
    EXPECT_EQ(m_settings.get<unsigned int>("autosave.maximum"), 9u);

    // Without a file, none is made until the user changes a setting.
    boost::filesystem::remove(m_folder + "/settings.dat");
    // A new object, because m_settings still has the refused load behind it.
    Settings fresh;
    // A missing file is not an error: the defaults apply and no reason is given.
    EXPECT_EQ(fresh.load(m_folder + "/settings.dat", "/data"), "");
    EXPECT_TRUE(fresh.saveChanges());
    EXPECT_FALSE(boost::filesystem::exists(m_folder + "/settings.dat"));
    // The first change creates the file, with that one setting and none of the defaults.
    EXPECT_TRUE(fresh.set("autosave.seconds", "120"));
    EXPECT_EQ(readFile(m_folder + "/settings.dat"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<autosave><seconds>120</seconds></autosave>\n");
}

TEST(SettingsFlagTextTest, OnlyTrueInAnyCaseIsTrue)
{
    EXPECT_EQ(QuorvalApp::BoolToString(true), "true");
    EXPECT_EQ(QuorvalApp::BoolToString(false), "false");
    for (wxString const text : {"true", "TRUE", "tRuE"})
        EXPECT_TRUE(QuorvalApp::StringToBool(text));
    // The rule differs from that of the settings file, where "1" is true and "TRUE" is not. Blanks
    // are not trimmed here either.
    for (wxString const text : {"1", "yes", "", " true", "false"})
        EXPECT_FALSE(QuorvalApp::StringToBool(text));
}

} // namespace
