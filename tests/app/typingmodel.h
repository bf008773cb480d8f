#pragma once

// What a user types into the panes of two open projects, step by step, and what the program must make of it:
// the model the seeded typing journey holds the real program to. It knows no window: the same seed gives the
// same steps and the same expectations on every machine.
//
// The projects T and U each hold C1030 and C1040 of three days and C1050 of 120 hours, one after the other,
// the number field Weight, and Crew working 16 hours on each activity; U is shown as the network. A step
// types a value (one the program takes, one it refuses, or one the schedule cannot count; in the network's
// box also none, the box left as it opened) into a pane, gives the typing up with Escape (also after a tab
// round trip), switches the tab, opens and closes a dialog by a command, clicks another activity or another
// pane, inserts an activity (by the menu or by its key, pressed where the keyboard is), saves (also by Save
// As), undoes, schedules, quits (the questions answered Yes or No) or ends the program as the system does
// (kill -TERM), also while a command shows a box of its own.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace typingmodel {

constexpr int kProjects = 2;
constexpr int kActivities = 3;

// "T" and "U", the names of their files without the extension.
char const* projectName(int project);
// "C1030", "C1040", "C1050".
char const* activityId(int activity);

enum class Pane { Fields, Predecessors, Successors, Resources, Editor, DurationBox };
// Untouched: the network's box opened and left as it opened, which holds no typing.
enum class Kind { Valid, Refused, Uncountable, Untouched };
enum class Act {
    Type,
    TabSwitch,
    Dialog,
    ClickActivity,
    ClickPane,
    Save,
    Undo,
    ScheduleNow,
    Quit,
    Kill,
    Escape,
    Insert,
    SaveAs,
    // On C1040: its Original Duration typed into the Activity Editor, then in the Predecessors pane the ID of
    // C1050, whose relationship would make a loop; kill -TERM while the command says so in its own box.
    KillUnderCommandsBox,
};

char const* paneName(Pane pane);

// What the user does when a refusal is said: types a value the pane takes over the refused one, or gives the
// typing up (Escape; Cancel in the Resources pane).
struct Resolution {
    bool mend = false;
    std::string text;
    // The pane whose typing was refused.
    Pane pane = Pane::Fields;
};

struct Step {
    Act act = Act::TabSwitch;
    // Type: the project typed into (brought to the front first); the other steps act on the project in front.
    int project = 0;
    Pane pane = Pane::Fields;
    // Type and ClickActivity: the activity clicked first.
    int activity = 0;
    Kind kind = Kind::Valid;
    std::string text;
    // Quit: the questions whether to save answered Yes (else No).
    bool save = false;
    // Escape: after the other project's tab and back. Insert: by its key (Ctrl+U) where the keyboard is,
    // else by the menu.
    bool twice = false;
    // For each refusal the step meets, in order: what the user does about it.
    std::vector<Resolution> resolutions;
};

// One line for a failure's message, such as "type \"12kg\" (refused) into T's Weight of C1040".
std::string describe(Step const& step);

// What the projects' activities hold of what the panes edit: the Weight (-1 for none), the lags of C1030 to
// C1040 and of C1040 to C1050, Crew's total hours, the original duration and the unit it counts in ('d' for
// days, 'h' for hours); and how many activities the project holds.
struct Values {
    double weight[kActivities] = {-1, -1, -1};
    int lag[kActivities - 1] = {0, 0};
    double crew[kActivities] = {16, 16, 16};
    int duration[kActivities] = {3, 3, 120};
    char unit[kActivities] = {'d', 'd', 'h'};
    int activities = kActivities;

    bool operator==(Values const& other) const;
    bool operator!=(Values const& other) const { return !(*this == other); }
    // "weight -1 7.5 -1, lag 0 4, crew 16 16 24, duration 3 5 120, unit d d h, activities 3", as the children
    // write it down.
    std::string text() const;
    static std::optional<Values> fromText(std::string const& text);
};

// Typing a pane holds and has not entered.
struct Pending {
    Pane pane = Pane::Fields;
    int activity = 0;
    Kind kind = Kind::Valid;
    std::string text;
};

// What one step must bring about, beside the values.
struct Expected {
    // The project in front as each refusal was said, in order.
    std::vector<int> refusalsIn;
    // The program ends with the step (its questions answered, or the kill).
    bool ends = false;
};

// Says what the user does about a refusal of the pane's typing, when the step does not say it yet.
using Answering = std::function<Resolution(Pane refused, int activity)>;

class Model {
public:
    // Applies the step (and the resolutions of the refusals it meets, taken from the step, else from
    // `answering`, which then adds them to `answered`); what it must bring about.
    Expected apply(Step const& step, Answering const& answering = Answering());

    Values entered[kProjects];
    Values saved[kProjects];
    std::optional<Pending> pending[kProjects];
    int front = 0;
    // The values before each command of the project's history that is done, newest last.
    std::vector<Values> history[kProjects];
    // The number of done commands when the project was last saved; -1 once that state can no longer be
    // reached by undoing.
    int savedAt[kProjects] = {0, 0};
    // Changed other than by a command since the last save (Schedule Now).
    bool changedAside[kProjects] = {false, false};
    bool ended = false;
    bool killed = false;
    // What the next start names as typing not entered, in the program's words.
    std::vector<std::string> named;
    // Whether the end kept a copy of the project, holding `entered`.
    bool copied[kProjects] = {false, false};

    bool modified(int project) const;
    // What the pane holds for the project's activity now.
    std::string currentText(int project, Pane pane, int activity) const;

private:
    // Enters the project's typing as the steps on the project do; false when it was refused (and said).
    bool walk(int project, Expected& expected);
    void enter(int project, Pending const& typing);
    // A command of the project that leaves its values `after`.
    void commandDone(int project, Values const& after);
    void save(int project);
    // The end as the system asks for it; `underCommand`: while a command of the project in front shows its
    // own box.
    void end(bool underCommand, Expected& expected);
    void resolve(int project);

    // While a step is applied: its answers to refusals, and where they stand.
    Step const* m_step = nullptr;
    Answering const* m_answering = nullptr;
    std::size_t m_resolution = 0;
    static bool keptOnPaneClick(Pane pane);
};

// Where a value of the pane is written: whether the pane edits the activity at all.
bool paneEdits(Pane pane, int activity, bool network);

// The steps of one sequence of the seeded journey: the same seed and index give the same steps. The last
// step ends the program.
std::vector<Step> makeSequence(std::uint64_t seed, int index, int length);

} // namespace typingmodel
