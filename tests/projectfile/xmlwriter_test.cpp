/*
 * Checks streamed XML against a tinyxml2 document built from the same data: the tree is printed
 * with XmlPrinter, the writer gets the matching calls, and the two byte strings must be equal. The
 * writer runs over a string or over a sink callback with a chosen piece size, and its count of
 * dropped control characters is checked too. Its output is complete after flush() or the end of
 * the writer's life, so comparisons wait for one of them. Further cases join elements written
 * apart, put written elements into a tree, and compare a streaming deflater with compression in
 * one call.
 */
#include "projectfile/xmlwriter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <zlib.h>

#include "model/storabletext.h"
#include "projectfile/projectcontainer.h"
#include "projectfile/projectdeflater.h"
#include "projectfile/xmlprinter.h"

namespace {

// What the file held when it was printed from a document tree.
std::string printedTree(tinyxml2::XMLDocument const& document)
{
    XmlPrinter printer;
    document.Print(&printer);
    // CStrSize() counts the terminating NUL, so one is taken off: for "<e/>" it reports 5 and the
    // string gets 4 bytes.
    return std::string(printer.CStr(), static_cast<std::size_t>(printer.CStrSize()) - 1);
}

// Values that need entities, references, dropped control characters and multi-byte UTF-8.
std::vector<std::string> const kValues = {
    "",
    "plain",
    "a & b < c > d \" e ' f",
    "line\nbreak\ttab\rreturn",
    std::string("bell\x07 and escape\x1b", 17),
    "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
    "&amp; stays literal",
};

} // namespace

// Sends each value down three routes, a narrow attribute, a wide attribute and element text,
// because they are separate calls on the writer and must escape alike. The calls must follow the
// order in which the tree was built, since the comparison covers the whole output.
TEST(XmlWriter, WritesTheBytesTheTreePrinterWrites)
{
    for (std::string const& value : kValues) {
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        document.InsertEndChild(document.NewDeclaration());
        tinyxml2::XMLElement* root = document.NewElement("project");
        document.InsertEndChild(root);
        root->SetAttribute("version", "4.5");
        root->SetAttribute("value", value.c_str());
        // A childless element stands beside "text", which for the empty value holds an empty text
        // node. The two need not print alike, and the writer has to follow the tree in both.
        root->InsertNewChildElement("empty");
        tinyxml2::XMLElement* nested = root->InsertNewChildElement("nested");
        nested->InsertNewChildElement("leaf")->SetAttribute("wide", value.c_str());
        nested->InsertNewChildElement("text")->SetText(value.c_str());

        std::string written;
        XmlWriter out(written);
        out.declaration();
        out.open("project");
        out.attribute("version", "4.5");
        out.attribute("value", value);
        out.open("empty");
        out.close();
        out.open("nested");
        out.open("leaf");
        out.attribute("wide", wxString::FromUTF8(value.c_str()));
        out.close();
        out.open("text");
        out.text(value.c_str());
        out.close();
        out.close();
        out.close();
        ASSERT_TRUE(out.flush());
        EXPECT_EQ(written, printedTree(document)) << value;
        // The bell value holds two control characters, \x07 and \x1b, and is written three times,
        // so 2 * 3 = 6 are dropped. Tab, line feed and carriage return are kept and do not count.
        EXPECT_EQ(out.droppedControlCharacters(), value.find('\x07') != std::string::npos ? 6u : 0u);
    }
}

TEST(XmlWriter, TextsTheToolkitCannotEncodeGiveWhatItsConversionGives)
{
    // A lone surrogate half and a NUL inside a text: the toolkit's UTF-8 conversion decides, as it did.
    wxString lone = "ab";
    lone.append(wchar_t(0xD800));
    // The explicit length keeps the NUL and the y; without it the string would end at x.
    wxString withNul("x\0y", 3);
    for (wxString const& value : {lone, withNul}) {
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        tinyxml2::XMLElement* root = document.NewElement("e");
        document.InsertEndChild(root);
        // SetAttribute takes a C string, so the tree sees the second text only up to its NUL and
        // holds "x". The writer gets the full wxString and still has to end up with the same
        // bytes.
        root->SetAttribute("v", value.utf8_string().c_str());
        std::string written;
        XmlWriter out(written);
        out.open("e");
        out.attribute("v", value);
        out.close();
        ASSERT_TRUE(out.flush());
        EXPECT_EQ(written, printedTree(document));
    }
}

TEST(XmlWriter, WideTextsGiveTheSameBytesWhereverTheBufferStands)
{
    // Each text after a filler that leaves the buffer nearly full, so that some texts need room made first
    // and a text the toolkit must convert has already been partly encoded when its odd character comes.
    wxString lone = "bell\x07 then ";
    lone.append(wchar_t(0xD800));
    std::vector<wxString> values = {lone, wxString("x\0y", 3), wxString(20000, wchar_t(0xE9)) + "&"};
    for (std::string const& value : kValues)
        values.push_back(wxString::FromUTF8(value.c_str()));
    // The piece sizes are 16 and 131072 bytes, with fillers of 0, 8 and 13 or 0, 65536 and 131069.
    // The 20000 accented letters take two bytes each in UTF-8, and the ampersand becomes five,
    // 40005 in all: far more than the small piece, within the large one after the first two
    // fillers, and across its end after the third.
    for (std::size_t const piece : {std::size_t(16), std::size_t(1) << 17}) {
        for (wxString const& value : values) {
            for (std::size_t const filler : {std::size_t(0), piece / 2, piece - 3}) {
                tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
                tinyxml2::XMLElement* root = document.NewElement("e");
                document.InsertEndChild(root);
                std::string const padding(filler, 'p');
                root->SetAttribute("f", padding.c_str());
                root->SetAttribute("v", value.utf8_string().c_str());
                XmlPrinter printer;
                document.Print(&printer);

                std::string written;
                XmlWriter out(
                    [&written](char const* data, std::size_t size) {
                        // The bytes are copied during the call, so nothing here relies on the
                        // pointer afterwards. Returning true lets the writer go on.
                        written.append(data, size);
                        return true;
                    },
                    piece);
                out.open("e");
                out.attribute("f", padding);
                out.attribute("v", value);
                out.close();
                ASSERT_TRUE(out.flush());
                EXPECT_EQ(written,
                          std::string(printer.CStr(), static_cast<std::size_t>(printer.CStrSize()) - 1))
                    << piece << " " << filler;
                // In the first value the bell comes before the lone surrogate. If the writer
                // starts such a text over, the bell counted in the abandoned attempt must not stay
                // in the total, which equal bytes alone would not show.
                EXPECT_EQ(out.droppedControlCharacters(), printer.droppedControlCharacters())
                    << piece << " " << filler;
            }
        }
    }
}

TEST(XmlWriter, SmallTreesAndSinksInPieces)
{
    tinyxml2::XMLDocument tree(true, tinyxml2::PRESERVE_WHITESPACE);
    tinyxml2::XMLElement* layout = tree.NewElement("layout");
    tree.InsertEndChild(layout);
    layout->SetAttribute("name", "Default & more");
    layout->InsertNewChildElement("logo")->SetText("a\nb");

    std::vector<std::string> pieces;
    XmlWriter out(
        [&pieces](char const* data, std::size_t size) {
            pieces.emplace_back(data, size);
            return true;
        },
        16);
    // Even the outer tags, 9 and 10 bytes, exceed the piece size of 16, so the sink has to be
    // called more than once. The document has no declaration, which is why its print can be set
    // between the tags as it stands.
    out.open("layouts");
    out.tree(*layout);
    out.close();
    ASSERT_TRUE(out.flush());
    EXPECT_GT(pieces.size(), 1u);
    std::string joined;
    for (std::string const& piece : pieces)
        joined += piece;
    EXPECT_EQ(joined, "<layouts>" + printedTree(tree) + "</layouts>");

    // A sink that refuses stops the writing for good.
    XmlWriter refused([](char const*, std::size_t) { return false; }, 1);
    // The sink answers false to whatever it is given. The failure has to show in the result of
    // flush() and stay readable from failed() afterwards.
    refused.open("x");
    refused.close();
    EXPECT_FALSE(refused.flush());
    EXPECT_TRUE(refused.failed());
}

// The writer drops exactly the characters the project's texts are cleaned of, by narrow and wide texts alike.
TEST(XmlWriter, KeepsEveryCharacterAProjectTextKeeps)
{
    for (unsigned long code : {0x01UL, 0x08UL, 0x09UL, 0x0AUL, 0x0BUL, 0x0DUL, 0x1FUL, 0x20UL, 0x41UL, 0x7FUL,
                               0xE9UL, 0xFFFEUL, 0x1F600UL}) {
        wxString value = "a";
        // wxUniChar takes the whole code point, so 0x1F600 also works where wchar_t has 16 bits
        // and the string needs a surrogate pair.
        value += wxUniChar(static_cast<wxUint32>(code));
        std::string narrow;
        std::string wide;
        XmlWriter narrowOut(narrow);
        XmlWriter wideOut(wide);
        // No element is open here: the attribute is written bare, as a space, the name and the
        // quoted value. That makes the expected text of a dropped character simply ' v="a"'.
        narrowOut.attribute("v", value.utf8_string());
        wideOut.attribute("v", value);
        narrowOut.flush();
        wideOut.flush();
        EXPECT_EQ(narrow, wide) << std::hex << code;
        bool const storable = isStorableCode(code);
        EXPECT_EQ(wideOut.droppedControlCharacters(), storable ? 0u : 1u) << std::hex << code;
        EXPECT_EQ(narrowOut.droppedControlCharacters(), storable ? 0u : 1u) << std::hex << code;
        // The comparison holds exactly when the second character is gone, so it has to be the
        // opposite of storable. A character that was replaced instead of dropped would fail here.
        EXPECT_EQ(wide == " v=\"a\"", !storable) << std::hex << code << " " << wide;
    }
}

TEST(XmlWriter, ElementsWrittenApartJoinAsOneWriterWouldWriteThem)
{
    // Writes one element with a writer of its own, as a fragment without a parent. The flush must
    // come before the return, because the returned string may be moved out of text before the
    // writer is destroyed.
    auto const part = [](char const* id, wxString const& note) {
        std::string text;
        XmlWriter out(text);
        out.open("activity");
        out.attribute("id", id);
        out.attribute("notes", note);
        out.close();
        out.flush();
        return text;
    };
    std::string whole;
    {
        // No flush is called on this writer. The block ends its life before whole is read, and the
        // comparison below relies on the rest of the output being handed over by then.
        XmlWriter out(whole);
        out.open("activities");
        for (char const* id : {"A1", "A2"}) {
            out.open("activity");
            out.attribute("id", id);
            out.attribute("notes", wxString::FromUTF8("\xc3\xa9 <x>\x01"));
            out.close();
        }
        out.close();
        out.open("relationships");
        out.close();
        EXPECT_EQ(out.droppedControlCharacters(), 2u);
    }
    std::string joined;
    XmlWriter out(joined);
    out.open("activities");
    // The second argument carries over the count of characters dropped while the fragment was
    // written, here one \x01. The joining writer sees finished bytes and could not count it; the
    // two parts add up to the 2 checked at the end.
    out.written(part("A1", wxString::FromUTF8("\xc3\xa9 <x>\x01")), 1);
    // An empty fragment between two others must leave no trace in the output.
    out.written(std::string());
    out.written(part("A2", wxString::FromUTF8("\xc3\xa9 <x>\x01")), 1);
    out.close();
    // Nothing written apart leaves the element empty, closed on itself.
    out.open("relationships");
    out.written(std::string());
    out.close();
    ASSERT_TRUE(out.flush());
    EXPECT_EQ(joined, whole);
    EXPECT_EQ(out.droppedControlCharacters(), 2u);
}

TEST(XmlWriter, AppendWrittenPutsTheElementsIntoATree)
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    tinyxml2::XMLElement* parent = document.NewElement("storepoint");
    document.InsertEndChild(parent);
    // The callback writes two sibling elements with no root around them, and both must become
    // children of parent. The attribute is escaped on writing and read back by the parser, so its
    // line break, ampersand and quotes have to survive the round trip.
    appendWritten(parent, [](XmlWriter& out) {
        out.open("first");
        out.attribute("text", "line\nbreak & \"quote\"");
        out.close();
        out.open("second");
        out.close();
    });
    tinyxml2::XMLElement const* first = parent->FirstChildElement("first");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->Attribute("text"), "line\nbreak & \"quote\"");
    EXPECT_NE(parent->FirstChildElement("second"), nullptr);
}

TEST(ProjectDeflater, GivesTheBytesOfOneCallCompression)
{
    // Text of some size and little repetition, fed in uneven pieces.
    std::string text;
    // The largest product, 199999 * 7919 = 1583792081, still fits a 32-bit int. The ids jump
    // about, 0, 7919, 15838 and so on, and wrap at 100003: i = 13 gives 102947, which becomes
    // 2944.
    for (int i = 0; i < 200000; ++i)
        text += "<activity id=\"A" + std::to_string(i * 7919 % 100003) + "\"/>";
    std::string streamed;
    ProjectDeflater deflater(streamed);
    for (std::size_t at = 0; at < text.size();) {
        // Piece sizes run from 1 to 70000 and depend on the position: 1, 32, 1024, 32768, 68576
        // for the first five. The added 1 keeps the loop moving where the remainder is 0, and the
        // minimum cuts the last piece to what is left.
        std::size_t const piece = std::min<std::size_t>(text.size() - at, 1 + (at * 31) % 70000);
        ASSERT_TRUE(deflater.write(text.data() + at, piece));
        at += piece;
    }
    // finish() has to come before the comparison, since a deflate stream holds back output until
    // it is ended.
    ASSERT_TRUE(deflater.finish());

    std::string oneCall;
    ASSERT_TRUE(projectfile::encodeProjectFile(text.data(), text.size(), true, oneCall));
    EXPECT_EQ(streamed, oneCall);
}
