// The letter typed on a relationship's Type cell: the next type whose name starts with it, round the end.
#include <gtest/gtest.h>
#include <wx/arrstr.h>

#include "editing/predsucctypeeditor.h"

namespace {

TEST(PredSuccTypeEditor, ALetterChoosesTheNextTypeThatStartsWithItRoundTheEnd)
{
    wxArrayString choices;
    for (char const* name : {"Start to Start", "Start to Finish", "Finish to Start", "Finish to Finish"})
        choices.Add(name);
    struct Case {
        int current;
        wxUniChar letter;
        int chosen;
    } const cases[] = {
        {2, 's', 0},  // from Finish to Start: the first S after it, round the end
        {0, 's', 1},  // again: the next S
        {1, 'S', 0},  // a capital is the same letter; round the end again
        {2, 'f', 3},  // the next F after Finish to Start
        {3, 'f', 2},  // round to the first F
        {-1, 'f', 2}, // nothing chosen yet: the first F
        {0, 'x', -1}, // no type starts with X
        {0, 0, -1},   // no letter
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " " << static_cast<int>(c.letter.GetValue()));
        EXPECT_EQ(next_choice_by_letter(choices, c.current, c.letter), c.chosen);
    }
    // The only type offered stays chosen.
    wxArrayString one;
    one.Add("Finish to Start");
    EXPECT_EQ(next_choice_by_letter(one, 0, 'f'), 0);
    EXPECT_EQ(next_choice_by_letter(wxArrayString(), -1, 'f'), -1);
}

} // namespace
