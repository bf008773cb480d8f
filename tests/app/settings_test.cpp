#include "app/settings.h"

#include <fstream>
#include <iterator>
#include <string>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "../support/logcapture.h"
#include "app/quorvalapp.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/quorval-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_folder = name;
    }
    void TearDown() override
    {
        boost::system::error_code error;
        boost::filesystem::remove_all(m_folder, error);
    }
    std::string load(std::string const& text)
    {
        std::ofstream(m_folder + "/settings.dat") << text;
        return m_settings.load(m_folder + "/settings.dat", "/data");
    }

    std::string m_folder;
    Settings m_settings;
};

TEST_F(SettingsTest, UserValuesOverTheDefaults)
{
    struct Case {
        std::string file;
        unsigned seconds;
        bool developer;
        std::string path;
    };
    for (Case const& c : {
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
             Case{"<autosave><path> /x </path></autosave>", 600, false, " /x "},
             Case{"<settings><autosave><seconds>300</seconds></autosave></settings>", 600, false, "/data/autosaves"},
             Case{"<autosave><seconds>120</seconds></autosave><developer><tools><enable>1</enable></tools></developer>",
                  120, true, "/data/autosaves"},
         }) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(load(c.file), "");
        EXPECT_EQ(m_settings.get<unsigned int>("autosave.seconds"), c.seconds);
        EXPECT_EQ(m_settings.get<unsigned int>("autosave.maximum"), 6u);
        EXPECT_EQ(m_settings.get<bool>("developer.tools.enable"), c.developer);
        EXPECT_EQ(m_settings.get<std::string>("autosave.path"), c.path);
        EXPECT_EQ(m_settings.get<std::string>("help.website"), std::string("https://www.quorval.example/"));
    }
}

TEST_F(SettingsTest, AnUnreadableFileGivesTheDefaultsAndAReason)
{
    for (std::string const text : {"<autosave><seconds>300</sec", "<autosave>", "\x01\x02 not xml"}) {
        SCOPED_TRACE(text);
        EXPECT_NE(load(text), "");
        EXPECT_EQ(m_settings.get<unsigned int>("autosave.seconds"), 600u);
    }
    boost::filesystem::remove(m_folder + "/settings.dat");
    boost::filesystem::create_directory(m_folder + "/settings.dat");
    EXPECT_NE(m_settings.load(m_folder + "/settings.dat", "/data"), "");
    EXPECT_EQ(m_settings.get<bool>("developer.tools.enable"), false);
}

TEST_F(SettingsTest, AnUnknownKeyIsLogged)
{
    load("");
    LogCapture const log;
    EXPECT_FALSE(m_settings.get<std::string>("no.such.key"));
    EXPECT_TRUE(log.contains(google::GLOG_WARNING, "No default value for settings key 'no.such.key'"));
}

TEST_F(SettingsTest, WrittenWholeAndReadBack)
{
    // The user's values, blanks and unknown groups stay; the defaults the file lacked are added.
    load("<autosave><seconds> 300 </seconds></autosave>\n<mine><colour>blue</colour></mine>\n");
    ASSERT_TRUE(m_settings.save());
    Settings again;
    EXPECT_EQ(again.load(m_folder + "/settings.dat", "/elsewhere"), "");
    EXPECT_EQ(again.get<std::string>("autosave.seconds"), std::string(" 300 "));
    EXPECT_EQ(again.get<unsigned int>("autosave.seconds"), 300u);
    EXPECT_EQ(again.get<std::string>("mine.colour"), std::string("blue"));
    // The defaults in effect were written, so the file names every setting the user may change.
    EXPECT_EQ(again.get<std::string>("autosave.path"), std::string("/data/autosaves"));
    EXPECT_EQ(again.get<std::string>("developer.tools.enable"), std::string("false"));

    // A change is written at once; no temporary file is left beside it.
    EXPECT_TRUE(again.set("autosave.maximum", "9"));
    Settings third;
    third.load(m_folder + "/settings.dat", "/data");
    EXPECT_EQ(third.get<unsigned int>("autosave.maximum"), 9u);
    EXPECT_EQ(third.get<unsigned int>("autosave.seconds"), 300u);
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
    EXPECT_FALSE(m_settings.save());
    EXPECT_FALSE(m_settings.set("autosave.maximum", "9"));
    std::ifstream in(m_folder + "/settings.dat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, broken);
    // The change still holds for this run.
    EXPECT_EQ(m_settings.get<unsigned int>("autosave.maximum"), 9u);

    // Without a file the first save makes it.
    boost::filesystem::remove(m_folder + "/settings.dat");
    Settings fresh;
    EXPECT_EQ(fresh.load(m_folder + "/settings.dat", "/data"), "");
    EXPECT_TRUE(fresh.save());
    EXPECT_TRUE(boost::filesystem::exists(m_folder + "/settings.dat"));
}

TEST(SettingsFlagTextTest, OnlyTrueInAnyCaseIsTrue)
{
    EXPECT_EQ(QuorvalApp::BoolToString(true), "true");
    EXPECT_EQ(QuorvalApp::BoolToString(false), "false");
    for (wxString const text : {"true", "TRUE", "tRuE"})
        EXPECT_TRUE(QuorvalApp::StringToBool(text));
    for (wxString const text : {"1", "yes", "", " true", "false"})
        EXPECT_FALSE(QuorvalApp::StringToBool(text));
}

} // namespace
