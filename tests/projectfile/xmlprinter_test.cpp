/*
 * Prints a document through XmlPrinter and parses the result again, to show which characters are
 * escaped, which are dropped and what survives the round trip.
 */
#include "projectfile/xmlprinter.h"

#include <string>

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {

// The literal is split because a hex escape takes every hex digit that follows: \x1f directly
// before "end" would swallow the e.
std::string const kText = std::string("tab\there\nline\r\ncr\x01\x1f"
                                      "end & <b>");

TEST(XmlPrinter, LineBreaksAndTabsAreReferencedAndOtherControlCharactersLeftOut)
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* element = document.NewElement("note");
    element->SetAttribute("text", kText.c_str());
    element->SetText(kText.c_str());
    document.InsertEndChild(element);

    XmlPrinter printer;
    document.Print(&printer);
    std::string const printed = printer.CStr();
    std::string const escaped = "tab&#9;here&#10;line&#13;&#10;crend &amp; &lt;b&gt;";
    EXPECT_EQ("<note text=\"" + escaped + "\">" + escaped + "</note>", printed);
    // The text holds two such characters, \x01 and \x1f, and is printed twice, as attribute and as
    // content.
    EXPECT_EQ(4u, printer.droppedControlCharacters());

    // Read back, the texts are what was written less the characters XML cannot hold.
    tinyxml2::XMLDocument read(true, tinyxml2::PRESERVE_WHITESPACE);
    ASSERT_EQ(tinyxml2::XML_SUCCESS, read.Parse(printed.c_str(), printed.size()));
    std::string const expected = "tab\there\nline\r\ncrend & <b>";
    EXPECT_EQ(expected, read.RootElement()->Attribute("text"));
    EXPECT_EQ(expected, read.RootElement()->GetText());
}

} // namespace
