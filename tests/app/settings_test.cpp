#include "app/settings.h"

#include <fstream>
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
