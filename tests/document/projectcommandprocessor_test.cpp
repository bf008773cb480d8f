// The project's undo history takes commands one at a time: a command handed in while another one is done or
// undone, and an Undo or Redo asked for meanwhile, are refused, and the history stays as it was.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/projectcommandprocessor.h"

namespace {

// A command that records its runs and, while running, does what the test asks of it.
class Step : public wxCommand, public FindsNothingToChange {
public:
    Step(std::string name, std::vector<std::string>& log)
        : wxCommand(true, name), m_name(std::move(name)), m_log(log)
    {
    }
    bool Do() override
    {
        m_log.push_back("do " + m_name);
        if (duringDo)
            duringDo();
        return doAnswer == Answer::Done;
    }
    bool foundNothingToChange() const override { return doAnswer == Answer::NothingToChange; }
    bool Undo() override
    {
        m_log.push_back("undo " + m_name);
        if (duringUndo)
            duringUndo();
        return true;
    }

    std::function<void()> duringDo;
    std::function<void()> duringUndo;
    enum class Answer { Done, Failed, NothingToChange } doAnswer = Answer::Done;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

std::vector<std::string> names(wxCommandProcessor& history)
{
    std::vector<std::string> out;
    for (wxList::compatibility_iterator node = history.GetCommands().GetFirst(); node; node = node->GetNext())
        out.push_back(static_cast<wxCommand*>(node->GetData())->GetName().utf8_string());
    return out;
}

TEST(ProjectCommandProcessorTest, NothingEntersOrMovesTheHistoryWhileAStepRuns)
{
    ProjectCommandProcessor history;
    std::vector<std::string> log;
    std::vector<bool> answers;
    auto* const first = new Step("first", log);
    // Inside its own Do, Undo and Redo: a command handed in, an Undo and a Redo.
    auto const meddle = [&] {
        EXPECT_TRUE(history.isRunning());
        EXPECT_TRUE(commandUnderWay(&history));
        answers.push_back(history.Submit(new Step("inner", log)));
        answers.push_back(history.Undo());
        answers.push_back(history.Redo());
    };
    first->duringDo = meddle;
    first->duringUndo = meddle;
    ASSERT_TRUE(history.Submit(first));
    EXPECT_FALSE(history.isRunning());
    EXPECT_EQ(names(history), std::vector<std::string>{"first"});
    EXPECT_EQ(history.GetCurrentCommand(), first);

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(history.GetCurrentCommand(), nullptr);
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(history.GetCurrentCommand(), first);
    EXPECT_EQ(names(history), std::vector<std::string>{"first"});
    // The inner command never ran; it was deleted when refused.
    EXPECT_EQ(log, (std::vector<std::string>{"do first", "undo first", "do first"}));
    EXPECT_EQ(answers, std::vector<bool>(9, false));

    // Outside a step everything goes on as before.
    EXPECT_FALSE(commandUnderWay(&history));
    ASSERT_TRUE(history.Submit(new Step("second", log)));
    EXPECT_EQ(names(history), (std::vector<std::string>{"first", "second"}));
    wxCommandProcessor plain;
    EXPECT_FALSE(commandUnderWay(&plain));
    EXPECT_FALSE(commandUnderWay(nullptr));
}

} // namespace

// Undone or redone back to where the history stood at the last save, with nothing changed beside it, the
// project is as its file holds it, and the history says so once; a saved state that the history can no longer
// reach (its command replaced by a new one after an Undo, a change made by no command) is never reached again.
TEST(ProjectCommandProcessorTest, AnUndoOrRedoBackToTheSavedStateIsKnownAsSuch)
{
    enum Move { Do, Undo, Redo, Save, Beside, Unstored, Failed, NothingToChange };
    struct Case {
        char const* name;
        std::vector<Move> moves;
        // After the last move: whether the history stands at the saved state, and how many times it said it
        // came back to it.
        bool atSaved;
        int backs;
    };
    Case const cases[] = {
        {"opened, a step done and undone", {Do, Undo}, true, 1},
        {"saved after a step, undone and redone", {Do, Save, Undo, Redo}, true, 1},
        {"saved after two steps, both undone", {Do, Do, Save, Undo, Undo}, false, 0},
        {"saved after a step that is undone and replaced by another", {Do, Save, Undo, Do, Undo}, false, 0},
        {"saved, a step done, the project changed beside, undone", {Save, Do, Beside, Undo}, false, 0},
        {"saved, a change the history does not keep, a step done and undone", {Save, Unstored, Do, Undo}, false, 0},
        {"saved again after a change beside", {Beside, Save, Do, Undo}, true, 1},
        {"saved, a step done, a command that fails, undone", {Save, Do, Failed, Undo}, false, 0},
        {"saved, a step done, a command that finds nothing to change, undone", {Save, Do, NothingToChange, Undo},
         true, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectCommandProcessor history;
        std::vector<std::string> log;
        int backs = 0;
        history.setBackAtSave([&backs] { ++backs; });
        for (Move const move : c.moves) {
            switch (move) {
            case Do:
                ASSERT_TRUE(history.Submit(new Step("step", log)));
                break;
            case Undo:
                ASSERT_TRUE(history.Undo());
                break;
            case Redo:
                ASSERT_TRUE(history.Redo());
                break;
            case Save:
                history.noteSaved();
                break;
            case Beside:
                history.changedBeside();
                break;
            case Unstored:
                ASSERT_TRUE(history.Submit(new Step("unstored", log), false));
                break;
            case Failed:
            case NothingToChange: {
                auto* const step = new Step("refused", log);
                step->doAnswer = move == Failed ? Step::Answer::Failed : Step::Answer::NothingToChange;
                ASSERT_FALSE(history.Submit(step));
                break;
            }
            }
        }
        EXPECT_EQ(history.atSavedState(), c.atSaved);
        EXPECT_EQ(backs, c.backs);
    }
}
