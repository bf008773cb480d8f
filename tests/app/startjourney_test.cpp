// The program started from a terminal, as a user types it, in child processes of this program with a home
// folder of their own:
// - files named on the command line that hold no project (an MPX file of a locale that writes a decimal
// comma,
//   an XER file) are said to be what they are in the program's own words, over the main window, with the
//   import that reads them; and of several files named, none is left without a word;
// - programs started at the same moment in a new home make its folders side by side without a word.
// The same program is each child: the role comes in QUORVAL_START_ROLE.

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "childapp.h"
#include "controls/messageboxdialog.h"
#include "document/projectdocument.h"
#include "tests/support/childprocess.h"
#include "tests/support/readfile.h"

namespace fs = boost::filesystem;

namespace {

// ---- The children: the real application object started as the program starts it.

std::vector<std::string> split(std::string const& text, char separator)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; std::getline(in, word, separator);)
        words.push_back(word);
    return words;
}

// The texts a window shows: its labels and the lines of its lists, each on a line of its own.
std::string textsOf(wxWindow* window)
{
    std::string texts;
    if (auto* const label = dynamic_cast<wxStaticText*>(window))
        texts += "\n" + label->GetLabel().utf8_string();
    if (auto* const list = dynamic_cast<wxListCtrl*>(window)) {
        for (long item = 0; item < list->GetItemCount(); ++item)
            texts += "\n" + list->GetItemText(item).utf8_string();
    }
    for (wxWindow* const child : window->GetChildren())
        texts += textsOf(child);
    return texts;
}

// Writes down every box the program shows, as the user sees it: the program's own message boxes once they
// stand on the screen, with whether they stand over the middle of the main window, and the toolkit's own
// boxes; each is answered as its OK answers it.
class BoxesOnScreen : public wxModalDialogHook {
public:
    int Enter(wxDialog* dialog) override
    {
        if (auto* const box = dynamic_cast<MessageBoxDialog*>(dialog)) {
            box->CallAfter([box] { look(box); });
            return wxID_NONE;
        }
        if (auto* const box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            note("boxes", "toolkit's box " + box->GetTitle().utf8_string() + ": " +
                              box->GetMessage().utf8_string() + "\n--\n");
            return wxID_OK;
        }
        // The toolkit's box of several messages lists them.
        note("boxes",
             "toolkit's window " + dialog->GetTitle().utf8_string() + ":" + textsOf(dialog) + "\n--\n");
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

private:
    static void look(MessageBoxDialog* box)
    {
        // Until the box and the main window are on the display: a window manager maps them in its own time.
        wxWindow* const main = wxGetApp().m_mainFrame;
        for (int turn = 0; turn < 500 && !(gtk_widget_get_mapped(box->GetHandle()) &&
                                           gtk_widget_get_mapped(main->GetHandle()));
             ++turn) {
            wxGetApp().Yield(true);
            wxMilliSleep(10);
        }
        wxRect const shown = box->GetScreenRect();
        wxRect const window = main->GetScreenRect();
        int const offX = shown.x + shown.width / 2 - (window.x + window.width / 2);
        int const offY = shown.y + shown.height / 2 - (window.y + window.height / 2);
        bool const centred = std::abs(offX) <= 2 && std::abs(offY) <= 2;
        note("boxes", box->GetTitle().utf8_string() + ": " + box->message().utf8_string() + "\n" +
                          (centred ? "over the main window"
                                   : "off the main window's middle by " + std::to_string(offX) + "," +
                                         std::to_string(offY)) +
                          "\n--\n");
        box->EndModal(box->GetEscapeId());
    }
};

// Lets the program be idle a while after its start: the toolkit shows the messages it was given then.
void idle()
{
    for (int turn = 0; turn < 20; ++turn) {
        wxGetApp().Yield(true);
        wxGetApp().ProcessIdle();
        wxMilliSleep(10);
    }
}

// Started in the test's folder with the words of QUORVAL_START_WORDS (separated by "|") after the program's
// name, as typed in a terminal; the toolkit's own messages are shown in its boxes, as the program shows
// them. Once the start has finished and the program has been idle, writes down the projects open, then
// exits.
int commandLineChild(char* program)
{
    ChildApplication application(program, split(setting("QUORVAL_START_WORDS"), '|'));
    BoxesOnScreen boxes;
    boxes.Register();
    if (!application.start(ChildApplication::ToolkitMessages::InBoxes))
        return 3;
    idle();
    std::string projects;
    for (ProjectDocument* const project : openProjects())
        projects += wxFileName(project->GetFilename()).GetFullName().utf8_string() + "\n";
    note("projects", projects);
    application.exit();
    boxes.Unregister();
    return 0;
}

// A first start in a new home: the program starts at the moment QUORVAL_START_AT names (nanoseconds of the
// system's clock), as the other programs the test starts for that moment do, with the toolkit's own messages
// shown in its boxes as the program shows them; it exits once its start has finished and it has been idle.
int firstStartChild(char* program)
{
    ChildApplication application(program);
    BoxesOnScreen boxes;
    boxes.Register();
    std::chrono::nanoseconds const moment(std::stoll(setting("QUORVAL_START_AT")));
    while (std::chrono::system_clock::now().time_since_epoch() < moment) {
    }
    if (!application.start(ChildApplication::ToolkitMessages::InBoxes))
        return 3;
    idle();
    application.exit();
    boxes.Unregister();
    return 0;
}

int child(std::string const& role, char** argv)
{
    if (role == "command-line")
        return commandLineChild(argv[0]);
    if (role == "first-start")
        return firstStartChild(argv[0]);
    return 2;
}

// ---- The parent: prepares a home folder and the files, runs the children and looks at what they left.

// What a user typed after the program's name, the files made for it in the folder the terminal is in, and
// what the program shows: its boxes, in order, and the projects open once it has started.
struct CommandLineCase {
    char const* what;
    std::vector<std::pair<char const*, char const*>> files; // name, text; a text of "plan" is a project
    char const* words;                                      // separated by "|"
    std::vector<std::string> boxes;
    char const* projects;
};

void PrintTo(CommandLineCase const& c, std::ostream* out)
{
    *out << c.what;
}

// The header a locale with a decimal comma gives an MPX file: its fields are separated by semicolons.
char const* const kMpxOfADecimalComma = "MPX;Microsoft Project for Windows;4,0;ANSI\r\n";
// The start of an XER file as the program exports it.
char const* const kExportedXer =
    "ERMHDR\t5.0.0\t2026-12-17\tProject\tadmin\tPrimavera Admin\tERPM\tPrmConvert\tUSD\n"
    "%T\tPROJECT\n%F\tproj_id\tproj_short_name\n%R\t1\tJourney\n%E";

std::string mpxTold(char const* file)
{
    return std::string("Open Error: The file \"") + file +
           "\" is an MPX file, not a Quorval project: Tools > Import > MPX reads it.\nover the main window";
}

CommandLineCase const kCommandLineCases[] = {
    // Its second record has as many fields as its first, as a table's rows do.
    {"AnMpxFileOfADecimalCommaThatReadsAsATable",
     {{"Plan-de.qvx", "MPX;Microsoft Project for Windows;4,0;ANSI\r\n30;Plan;;\r\n"}},
     "Plan-de.qvx",
     {mpxTold("Plan-de.qvx")},
     ""},
    {"AnMpxFileOfADecimalComma",
     {{"Plan-de.qvx", "MPX;Microsoft Project for Windows;4,0;ANSI\r\n30;Plan\r\n"}},
     "Plan-de.qvx",
     {mpxTold("Plan-de.qvx")},
     ""},
    {"AnXerTheProgramExported",
     {{"journey.xer", kExportedXer}},
     "journey.xer",
     {"Open Error: The file \"journey.xer\" is a Primavera P6 XER file, not a Quorval project: Tools > "
      "Import > "
      "Primavera P6 XER reads it.\nover the main window"},
     ""},
    {"TwoProjects",
     {{"A.qvx", "plan"}, {"B.qvx", "plan"}},
     "A.qvx|B.qvx",
     {"Not Opened: Only one project is opened from the command line: \"B.qvx\" was not opened. File > Open "
      "opens it.\nover the main window"},
     "A.qvx\n"},
};

class CommandLineJourney : public ChildHomeJourney, public ::testing::WithParamInterface<CommandLineCase> {
protected:
    CommandLineJourney() : ChildHomeJourney("startjourney", "QUORVAL_START_") {}

    // The program started from a terminal in the test's folder with the words typed after its name; its
    // exit status, -1 when it did not end in time.
    int startFromTerminal(std::string const& words)
    {
        pid_t const child = spawnSelf(childSettings("command-line", {"QUORVAL_START_WORDS=" + words}),
                                      "QUORVAL_START_", m_folder);
        if (child < 0)
            return -2;
        int const status = waitForChild(child, 90);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<std::string> boxes() const
    {
        std::vector<std::string> found;
        std::string const all = readFile(m_folder + "/boxes");
        for (std::size_t at = 0; at < all.size();) {
            std::size_t const end = all.find("\n--\n", at);
            found.push_back(all.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? all.size() : end + 4;
        }
        return found;
    }
};

TEST_P(CommandLineJourney, EachFileNamedIsOpenedOrSaidWhyNot)
{
    CommandLineCase const& c = GetParam();
    for (auto const& [name, text] : c.files) {
        std::string const path = m_folder + "/" + name;
        if (std::string(text) == "plan")
            ASSERT_NO_FATAL_FAILURE(writePlan(path));
        else
            std::ofstream(path, std::ios::binary) << text;
    }
    ASSERT_EQ(startFromTerminal(c.words), 0);
    EXPECT_EQ(boxes(), c.boxes);
    EXPECT_EQ(readFile(m_folder + "/projects"), c.projects);
}

INSTANTIATE_TEST_SUITE_P(Starts, CommandLineJourney, ::testing::ValuesIn(kCommandLineCases),
                         [](::testing::TestParamInfo<CommandLineCase> const& info) {
                             return info.param.what;
                         });

// Programs started at the same moment in a new home, round after round: each makes the folders of the home it
// needs (the schedules folder and its samples, its data folder, the folder of its recent projects) while the
// others make the same folders, and none says a word of a folder another has just made.
TEST(FirstStartsJourney, ProgramsStartedAtOnceInANewHomeMakeItsFoldersWithoutAWord)
{
    int const rounds = 12;
    int const programs = 3;
    std::string pattern = "/tmp/quorval-firststarts-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    std::string const folder = pattern;
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A new home, and beside it the children's notes.
        std::string const home = folder + "/home" + std::to_string(round);
        std::string const notes = folder + "/notes" + std::to_string(round);
        fs::create_directories(home);
        fs::create_directories(notes);
        // Late enough for every child to have started the toolkit and to wait for the moment.
        auto const moment =
            std::chrono::system_clock::now().time_since_epoch() + std::chrono::milliseconds(1500);
        std::string const at =
            std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(moment).count());
        std::vector<pid_t> children;
        for (int n = 0; n < programs; ++n)
            children.push_back(spawnSelf({"QUORVAL_START_ROLE=first-start", childFolderSetting(notes),
                                          "HOME=" + home, "QUORVAL_START_AT=" + at},
                                         "QUORVAL_START_", home));
        for (pid_t const child : children) {
            ASSERT_GT(child, 0);
            int const status = waitForChild(child, 60);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        EXPECT_EQ(readFile(notes + "/boxes"), "");
        for (char const* made :
             {"/Documents/Schedules/Samples", "/.local/share/Quorval Project Manager", "/.config"})
            EXPECT_TRUE(fs::is_directory(home + made)) << made;
        if (::testing::Test::HasFailure())
            break;
    }
    boost::system::error_code ignored;
    fs::remove_all(folder, ignored);
}

} // namespace

int main(int argc, char** argv)
{
    if (char const* const role = std::getenv("QUORVAL_START_ROLE"))
        return child(role, argv);
    return runParentTests(argc, argv);
}
