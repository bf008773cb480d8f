/*
 * Pins the wording of the messages about control characters removed from texts: the name of each
 * kind of text, the message for a text just typed, and the list for several activities. Most
 * checks search for a fragment, so the wording around it may change freely, but line breaks inside
 * a fragment are part of the check.
 */
#include "document/cleanedtexts.h"

#include <gtest/gtest.h>

namespace {

TEST(CleanedTextsTest, TheMessagesNameWhatTheModelCleaned)
{
    struct {
        CleanedText text;
        char const* name;
    } const names[] = {
        {CleanedText::Id, "ID"},
        {CleanedText::Description, "description"},
        {CleanedText::Notes, "notes"},
        {CleanedText::UserDefinedField, "a user-defined field"},
    };
    for (auto const& c : names) {
        EXPECT_EQ(cleanedTextName(c.text), c.name);
        // The literal is split because a hex escape takes in every hex digit after it, so an
        // unsplit "b" would become part of the character's code.
        wxString const typed = cleanedTypedTextMessage("A10", c.text,
                                                       wxString("a\x0B"
                                                                "b"),
                                                       "ab");
        EXPECT_NE(typed.find(wxString("removed from the ") + c.name +
                             " typed for activity A10:\n\na<U+000B>b\nis now\nab"),
                  wxString::npos)
            << typed;
    }

    std::vector<CleanedActivity> const cleaned = {
        {"A1000_1", {CleanedText::Id}, "A1000<U+000B>"},
        {"A2000", {CleanedText::Description, CleanedText::Notes, CleanedText::UserDefinedField}, ""},
        {"ID", {CleanedText::Id}, "<U+0001><U+0002>"},
    };
    wxString const message = cleanedTextsMessage(cleaned);
    EXPECT_NE(message.find("A1000_1: ID (the ID was A1000<U+000B>)"), wxString::npos) << message;
    EXPECT_NE(message.find("\nA2000: description, notes, a user-defined field\n"), wxString::npos) << message;
    EXPECT_NE(message.find("\nID: ID (the ID was <U+0001><U+0002>)"), wxString::npos) << message;
    EXPECT_EQ(message.find("more."), wxString::npos) << message;
    // Of 25 entries the message counts 5 as "more", so 20 are listed; the three above stay under
    // that limit.
    std::vector<CleanedActivity> many(25, cleaned.front());
    EXPECT_NE(cleanedTextsMessage(many).find("and 5 more."), wxString::npos);
    EXPECT_EQ(cleanedTextsCaption(), "Control Characters Removed");
}

} // namespace
