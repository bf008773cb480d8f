#include "typingmodel.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace typingmodel {

namespace {

// SplitMix64: the same numbers from the same seed with every compiler and library.
class Numbers {
public:
    explicit Numbers(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. count - 1.
    int below(int count) { return static_cast<int>(next() % static_cast<std::uint64_t>(count)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, std::size_t N> T const& pick(T const (&from)[N]) { return from[below(int(N))]; }

private:
    std::uint64_t m_state;
};

char const* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Valid:
        return "taken";
    case Kind::Refused:
        return "refused";
    case Kind::Uncountable:
        return "uncountable";
    case Kind::Untouched:
        return "left as it opened";
    }
    return "";
}

// What the user types of each kind into each pane.
std::string validText(Pane pane, int activity, Numbers& numbers)
{
    static char const* const weights[] = {"7.5", "12", "3.25", "0.5", "42"};
    static char const* const totals[] = {"24", "32", "40", "8"};
    switch (pane) {
    case Pane::Fields:
        return numbers.pick(weights);
    case Pane::Predecessors:
    case Pane::Successors:
        return std::to_string(1 + numbers.below(9));
    case Pane::Resources:
        return numbers.pick(totals);
    case Pane::Editor:
    case Pane::DurationBox: {
        // Four to nine days, or four to nine times 24 hours where the activity counts in hours: a node short
        // enough to hide its duration under its start node could not be typed into.
        int const days = 4 + numbers.below(6);
        return std::to_string(Values().unit[activity] == 'h' ? days * 24 : days);
    }
    }
    return std::string();
}

std::string refusedText(Pane pane, Numbers& numbers)
{
    switch (pane) {
    case Pane::Fields:
        return "12kg";
    case Pane::Predecessors:
    case Pane::Successors:
        return "2.5";
    case Pane::Resources:
        return "-1";
    case Pane::Editor:
        // The duration emptied: the field takes no letters.
        return "";
    case Pane::DurationBox:
        // Or the box emptied.
        return numbers.chance(50) ? "-3" : "";
    }
    return std::string();
}

bool takesUncountable(Pane pane)
{
    return pane == Pane::Editor || pane == Pane::DurationBox;
}

// The field's name in the words of an end that could not enter the typing.
std::string fieldWords(Pane pane)
{
    switch (pane) {
    case Pane::Fields:
        return "Weight";
    case Pane::Predecessors:
        return "Predecessors: Lag";
    case Pane::Successors:
        return "Successors: Lag";
    case Pane::Resources:
        return "Resources: Crew, Total";
    case Pane::Editor:
    case Pane::DurationBox:
        return "Original Duration";
    }
    return std::string();
}

} // namespace

char const* projectName(int project)
{
    return project == 0 ? "T" : "U";
}

char const* activityId(int activity)
{
    static char const* const ids[] = {"C1030", "C1040", "C1050"};
    return ids[activity];
}

char const* paneName(Pane pane)
{
    static char const* const names[] = {"Weight",    "Predecessors' lag", "Successors' lag",
                                        "Crew Total", "Original Duration", "network duration box"};
    return names[static_cast<int>(pane)];
}

std::string describe(Step const& step)
{
    std::ostringstream out;
    switch (step.act) {
    case Act::Type:
        if (step.kind == Kind::Untouched)
            out << "open " << projectName(step.project) << "'s " << paneName(step.pane) << " of "
                << activityId(step.activity) << " and leave it as it opened";
        else
            out << "type \"" << step.text << "\" (" << kindName(step.kind) << ") into "
                << projectName(step.project) << "'s " << paneName(step.pane) << " of "
                << activityId(step.activity);
        break;
    case Act::TabSwitch:
        out << "click the other project's tab";
        break;
    case Act::Dialog:
        out << "open File > Project Info... and close it with Escape";
        break;
    case Act::Escape:
        out << (step.twice ? "click the other project's tab and back, then Escape" : "Escape");
        break;
    case Act::Insert:
        out << (step.twice ? "Ctrl+U where the keyboard is" : "Insert > Unrelated Activity");
        break;
    case Act::SaveAs:
        out << "File > Save As..., its own name chosen";
        break;
    case Act::KillUnderCommandsBox:
        out << "click C1040, type \"" << step.text << "\" (" << kindName(step.kind)
            << ") into its Original Duration, then C1050 into its Predecessors, and kill -TERM while the "
               "command's box says the loop";
        break;
    case Act::ClickActivity:
        out << "click " << activityId(step.activity);
        break;
    case Act::ClickPane:
        out << "click the Activity Editor's Description";
        break;
    case Act::Save:
        out << "Ctrl+S";
        break;
    case Act::Undo:
        out << "Ctrl+Z";
        break;
    case Act::ScheduleNow:
        out << "F2";
        break;
    case Act::Quit:
        out << "Ctrl+Q, answered " << (step.save ? "Yes" : "No");
        break;
    case Act::Kill:
        out << "kill -TERM";
        break;
    }
    for (Resolution const& resolution : step.resolutions)
        out << (resolution.mend ? "; on a refusal, mend it with \"" + resolution.text + "\""
                                : std::string("; on a refusal, give it up"));
    return out.str();
}

bool Values::operator==(Values const& other) const
{
    for (int a = 0; a < kActivities; ++a) {
        if (weight[a] != other.weight[a] || crew[a] != other.crew[a] || duration[a] != other.duration[a] ||
            unit[a] != other.unit[a])
            return false;
    }
    return lag[0] == other.lag[0] && lag[1] == other.lag[1] && activities == other.activities;
}

std::string Values::text() const
{
    std::ostringstream out;
    out << "weight";
    for (double w : weight)
        out << ' ' << w;
    out << ", lag " << lag[0] << ' ' << lag[1] << ", crew";
    for (double c : crew)
        out << ' ' << c;
    out << ", duration";
    for (int d : duration)
        out << ' ' << d;
    out << ", unit";
    for (char u : unit)
        out << ' ' << u;
    out << ", activities " << activities;
    return out.str();
}

std::optional<Values> Values::fromText(std::string const& text)
{
    std::istringstream in(text);
    Values values;
    std::string word;
    if (!(in >> word) || word != "weight")
        return std::nullopt;
    for (double& w : values.weight)
        in >> w;
    char comma = 0;
    in >> comma >> word;
    if (comma != ',' || word != "lag")
        return std::nullopt;
    in >> values.lag[0] >> values.lag[1] >> comma >> word;
    if (comma != ',' || word != "crew")
        return std::nullopt;
    for (double& c : values.crew)
        in >> c;
    in >> comma >> word;
    if (comma != ',' || word != "duration")
        return std::nullopt;
    for (int& d : values.duration)
        in >> d;
    in >> comma >> word;
    if (comma != ',' || word != "unit")
        return std::nullopt;
    for (char& u : values.unit)
        in >> u;
    in >> comma >> word >> values.activities;
    if (comma != ',' || word != "activities" || in.fail())
        return std::nullopt;
    return values;
}

bool paneEdits(Pane pane, int activity, bool network)
{
    switch (pane) {
    case Pane::Predecessors:
        return activity > 0;
    case Pane::Successors:
        return activity < kActivities - 1;
    case Pane::DurationBox:
        return network;
    default:
        return true;
    }
}

bool Model::keptOnPaneClick(Pane pane)
{
    // The Activity Editor keeps its typing until a step on the project or another activity; the other panes
    // enter theirs when the keyboard goes to another pane of the project.
    return pane == Pane::Editor;
}

bool Model::modified(int project) const
{
    return changedAside[project] || savedAt[project] != static_cast<int>(history[project].size());
}

std::string Model::currentText(int project, Pane pane, int activity) const
{
    Values const& values = entered[project];
    std::ostringstream out;
    switch (pane) {
    case Pane::Fields:
        out << values.weight[activity];
        break;
    case Pane::Predecessors:
        out << values.lag[activity - 1];
        break;
    case Pane::Successors:
        out << values.lag[activity];
        break;
    case Pane::Resources:
        out << values.crew[activity];
        break;
    case Pane::Editor:
    case Pane::DurationBox:
        out << values.duration[activity];
        break;
    }
    return out.str();
}

void Model::commandDone(int project, Values const& after)
{
    // A new command drops the undone ones: a saved state among them is gone.
    if (savedAt[project] > static_cast<int>(history[project].size()))
        savedAt[project] = -1;
    history[project].push_back(entered[project]);
    entered[project] = after;
}

void Model::enter(int project, Pending const& typing)
{
    Values after = entered[project];
    int const a = typing.activity;
    switch (typing.pane) {
    case Pane::Fields:
        after.weight[a] = std::strtod(typing.text.c_str(), nullptr);
        break;
    case Pane::Predecessors:
        after.lag[a - 1] = std::atoi(typing.text.c_str());
        break;
    case Pane::Successors:
        after.lag[a] = std::atoi(typing.text.c_str());
        break;
    case Pane::Resources:
        after.crew[a] = std::strtod(typing.text.c_str(), nullptr);
        break;
    case Pane::Editor:
    case Pane::DurationBox:
        after.duration[a] = std::atoi(typing.text.c_str());
        break;
    }
    // A value the activity already holds makes no step; the Resources pane's rows typed into are applied as
    // its Apply applies them, one step whatever the figures.
    if (after == entered[project] && typing.pane != Pane::Resources)
        return;
    commandDone(project, after);
}

void Model::save(int project)
{
    saved[project] = entered[project];
    savedAt[project] = static_cast<int>(history[project].size());
    changedAside[project] = false;
}

void Model::end(bool underCommand, Expected& expected)
{
    for (int project = 0; project < kProjects; ++project) {
        if (!pending[project])
            continue;
        Pending const typing = *pending[project];
        pending[project].reset();
        // A value the activity already holds is no typing.
        if (typing.kind == Kind::Valid && currentText(project, typing.pane, typing.activity) == typing.text)
            continue;
        // Under the command's box the history takes no command: the project's typing is named, as typed.
        bool const named = typing.kind != Kind::Valid || (underCommand && project == front);
        if (!named) {
            enter(project, typing);
            continue;
        }
        this->named.push_back(std::string(projectName(project)) + ".qvx: activity " +
                              activityId(typing.activity) + ", " + fieldWords(typing.pane) + ": \"" +
                              typing.text + "\"");
    }
    for (int project = 0; project < kProjects; ++project)
        copied[project] = modified(project);
    ended = true;
    killed = true;
    expected.ends = true;
}

void Model::resolve(int project)
{
    Resolution answer;
    if (m_resolution < m_step->resolutions.size())
        answer = m_step->resolutions[m_resolution];
    else if (*m_answering)
        answer = (*m_answering)(pending[project]->pane, pending[project]->activity);
    else
        throw std::logic_error("a refusal the step has no answer for: " + describe(*m_step));
    ++m_resolution;
    if (answer.mend)
        pending[project] = Pending{pending[project]->pane, pending[project]->activity, Kind::Valid, answer.text};
    else
        pending[project].reset();
}

bool Model::walk(int project, Expected& expected)
{
    if (!pending[project])
        return true;
    Pending const typing = *pending[project];
    if (typing.kind == Kind::Valid) {
        pending[project].reset();
        enter(project, typing);
        return true;
    }
    // Said with the project in front, then answered by the user.
    front = project;
    expected.refusalsIn.push_back(project);
    resolve(project);
    return false;
}

Expected Model::apply(Step const& step, Answering const& answering)
{
    Expected expected;
    if (ended)
        throw std::logic_error("a step after the end: " + describe(step));
    m_step = &step;
    m_answering = &answering;
    m_resolution = 0;
    switch (step.act) {
    case Act::Type:
        front = step.project;
        // The activity is clicked first; after a refusal is answered, clicked again.
        if (!walk(front, expected) && !walk(front, expected))
            throw std::logic_error("a refusal after a mend: " + describe(step));
        // A box left as it opened holds nothing.
        if (step.kind != Kind::Untouched)
            pending[front] = Pending{step.pane, step.activity, step.kind, step.text};
        break;
    case Act::TabSwitch:
        front = 1 - front;
        break;
    case Act::ClickActivity:
    case Act::Dialog:
        // A dialog comes of a command of the window, which enters the typing first.
        walk(front, expected);
        break;
    case Act::ClickPane:
        if (pending[front] && !keptOnPaneClick(pending[front]->pane))
            walk(front, expected);
        break;
    case Act::Escape:
        // Given up in its pane, where the keyboard is (put back there as the project comes to the front).
        pending[front].reset();
        break;
    case Act::Insert:
        if (walk(front, expected)) {
            Values after = entered[front];
            ++after.activities;
            commandDone(front, after);
            // The insertion marks the project changed beside its command too (its layout places the new
            // activity): an Undo back to the last save leaves the project unsaved.
            changedAside[front] = true;
        }
        break;
    case Act::Save:
    case Act::SaveAs:
        if (walk(front, expected))
            save(front);
        break;
    case Act::Undo:
        // Undo is offered only while the history has a step to take back.
        if (!history[front].empty() && walk(front, expected)) {
            entered[front] = history[front].back();
            history[front].pop_back();
        }
        break;
    case Act::ScheduleNow:
        if (walk(front, expected))
            changedAside[front] = true;
        break;
    case Act::Quit: {
        // The project in front first, then the others in the order they opened.
        int const order[] = {front, 1 - front};
        for (int const project : order) {
            if (!walk(project, expected))
                return expected;
        }
        if (step.save) {
            for (int project = 0; project < kProjects; ++project)
                save(project);
        }
        ended = true;
        expected.ends = true;
        break;
    }
    case Act::Kill:
        end(false, expected);
        break;
    case Act::KillUnderCommandsBox:
        // The click on C1040 enters what the project holds, as any click on an activity.
        if (!walk(front, expected) && !walk(front, expected))
            throw std::logic_error("a refusal after a mend: " + describe(step));
        pending[front] = Pending{Pane::Editor, 1, step.kind, step.text};
        end(true, expected);
        break;
    }
    return expected;
}

std::vector<Step> makeSequence(std::uint64_t seed, int index, int length)
{
    Numbers numbers(seed * 0x100000001B3ull + static_cast<std::uint64_t>(index));
    Model model;
    std::vector<Step> steps;
    static Pane const panes[] = {Pane::Fields, Pane::Predecessors, Pane::Successors,
                                 Pane::Resources, Pane::Editor, Pane::DurationBox};
    while (!model.ended) {
        Step step;
        bool const last = static_cast<int>(steps.size()) + 1 >= length;
        int const roll = numbers.below(100);
        if (last) {
            int const end = numbers.below(100);
            step.act = end < 45 ? Act::Kill : end < 65 ? Act::KillUnderCommandsBox : Act::Quit;
        } else if (roll < 34) {
            step.act = Act::Type;
        } else if (roll < 42) {
            step.act = Act::TabSwitch;
        } else if (roll < 46) {
            step.act = Act::Dialog;
        } else if (roll < 54) {
            step.act = Act::ClickActivity;
        } else if (roll < 60) {
            step.act = Act::ClickPane;
        } else if (roll < 66) {
            step.act = Act::Escape;
        } else if (roll < 72) {
            step.act = Act::Insert;
        } else if (roll < 79) {
            step.act = Act::Save;
        } else if (roll < 82) {
            step.act = Act::SaveAs;
        } else if (roll < 89) {
            step.act = Act::Undo;
        } else if (roll < 95) {
            step.act = Act::ScheduleNow;
        } else {
            step.act = Act::Quit;
        }
        step.project = numbers.below(kProjects);
        step.activity = numbers.below(kActivities);
        step.save = numbers.chance(50);
        step.twice = numbers.chance(50);
        if (step.act == Act::Type) {
            // U shows the network, where the box over a node takes a duration; T the bar chart.
            bool const network = step.project == 1;
            do {
                step.pane = numbers.pick(panes);
                step.activity = numbers.below(kActivities);
            } while (!paneEdits(step.pane, step.activity, network));
            int const kindRoll = numbers.below(100);
            // The box over C1050, counted in hours, is also opened and left as it opened.
            bool const untouched = step.pane == Pane::DurationBox && step.activity == 2 && kindRoll < 25;
            step.kind = untouched                                       ? Kind::Untouched
                        : kindRoll < 55                                 ? Kind::Valid
                        : kindRoll < 85 || !takesUncountable(step.pane) ? Kind::Refused
                                                                        : Kind::Uncountable;
            step.text = step.kind == Kind::Valid       ? validText(step.pane, step.activity, numbers)
                        : step.kind == Kind::Refused   ? refusedText(step.pane, numbers)
                        : step.kind == Kind::Untouched ? std::string()
                                                       : std::string("99999999");
        }
        if (step.act == Act::KillUnderCommandsBox) {
            int const kindRoll = numbers.below(100);
            step.kind = kindRoll < 60 ? Kind::Valid : Kind::Refused;
            step.text = step.kind == Kind::Valid ? validText(Pane::Editor, 1, numbers)
                                                 : refusedText(Pane::Editor, numbers);
        }
        // The user's answers to the refusals the step meets, chosen as the step is applied.
        std::vector<Resolution> answered;
        model.apply(step, [&numbers, &answered](Pane refused, int activity) {
            Resolution answer;
            answer.mend = numbers.chance(60);
            answer.pane = refused;
            if (answer.mend)
                answer.text = validText(refused, activity, numbers);
            answered.push_back(answer);
            return answer;
        });
        step.resolutions = answered;
        steps.push_back(step);
    }
    return steps;
}

} // namespace typingmodel
