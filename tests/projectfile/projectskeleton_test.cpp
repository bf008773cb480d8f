// The skeleton read must read what the whole tree reads: for every text it accepts, the parser accepts the
// text too, and the skeleton with its long lists' children parsed one by one holds the same elements,
// attributes, texts and comments as the parser's tree. Texts it declines are parsed whole by the caller.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "projectfile/projectskeleton.h"

namespace {

bool isLongList(char const* name)
{
    return std::string(name) == "activities" || std::string(name) == "relationships" ||
           std::string(name) == "resources";
}

// Every node of the tree in order; a long list by its child elements alone, taken from the given source.
void dump(tinyxml2::XMLNode const& node, ElementChildren const& children, std::string& out)
{
    if (auto const* element = node.ToElement()) {
        out += "<";
        out += element->Name();
        for (auto const* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
            out += std::string(" ") + attribute->Name() + "=[" + attribute->Value() + "]";
        out += ">";
        if (isLongList(element->Name()))
            children.forEach(*element, nullptr,
                             [&](tinyxml2::XMLElement const& child) { dump(child, children, out); });
        else
            for (auto const* child = node.FirstChild(); child; child = child->NextSibling())
                dump(*child, children, out);
        out += "</>";
    } else if (node.ToText()) {
        out += "T[" + std::string(node.Value()) + "]";
    } else if (node.ToComment()) {
        out += "C[" + std::string(node.Value()) + "]";
    } else if (node.ToDeclaration()) {
        out += "D[" + std::string(node.Value()) + "]";
    } else if (node.ToUnknown()) {
        out += "U[" + std::string(node.Value()) + "]";
    }
}

std::string dump(tinyxml2::XMLDocument const& document, ElementChildren const& children)
{
    std::string out;
    for (auto const* node = document.FirstChild(); node; node = node->NextSibling())
        dump(*node, children, out);
    return out;
}

// Whether the skeleton accepts the text; when it does, the text must read the same both ways.
bool readsAsTheTree(std::string const& text)
{
    ProjectSkeleton skeleton;
    if (!skeleton.read(text.c_str()))
        return false;
    tinyxml2::XMLDocument whole(true, tinyxml2::PRESERVE_WHITESPACE);
    EXPECT_EQ(whole.Parse(text.c_str()), tinyxml2::XML_SUCCESS) << text;
    tinyxml2::XMLDocument cut(true, tinyxml2::PRESERVE_WHITESPACE);
    EXPECT_EQ(cut.Parse(skeleton.text().data(), skeleton.text().size()), tinyxml2::XML_SUCCESS) << text;
    tinyxml2::XMLElement const* project = cut.FirstChildElement("project");
    if (project == nullptr) {
        ADD_FAILURE() << "no project in " << skeleton.text();
        return true;
    }
    EXPECT_TRUE(skeleton.attach(*project)) << text;
    EXPECT_EQ(dump(cut, skeleton), dump(whole, ElementChildren::tree())) << text;
    return true;
}

char const* const kWritten = R"(<?xml version="1.0" encoding="UTF-8"?>
<project version="4.5" update_mode="true">
  <settings title="A &amp; B" baseunit="Days"/>
  <storepoints>
    <storepoint name="First" uuid="u1">
      <calendars><calendar name=""/></calendars>
      <activities numitems="2">
        <activity id="A1" description="x &lt; y &#x4e2d;"><constraint type="MSO"/><code_assignment code="Phase" value="P1"/></activity>
        <activity id="A2" notes="two
lines"/>
      </activities>
      <resources><resource name="Crew"><assignment activity="A1"/></resource></resources>
      <relationships><relationship predecessor="A1" successor="A2"/></relationships>
      <cost_accounts/>
    </storepoint>
    <storepoint name="Second"><activities/><relationships></relationships></storepoint>
  </storepoints>
  <layouts><layout name="L"><activities shown="yes"><x/></activities></layout></layouts>
  <update_storepoint name="U"><activities><activity id="B1"/></activities></update_storepoint>
</project>
)";

} // namespace

TEST(ProjectSkeleton, AcceptedTextsReadAsTheWholeTree)
{
    std::string const cases[] = {
        kWritten,
        // Comments, CDATA, unknown nodes and text between and inside the children of a long list.
        R"(<project><storepoints><storepoint><activities> text <!-- c --> <![CDATA[<a>]]> <!X>
           <activity id="A"> inner <!--<activity id="not"/>--><![CDATA[</activity>]]></activity>
           <activity id='B' x = "1"/></activities></storepoint></storepoints></project>)",
        // A byte-order mark, several declarations, attributes without space between them.
        "\xEF\xBB\xBF <?xml version=\"1.0\"?><?other?>\n<project version=\".40\"updatemode=\"true\">"
        "<datasets><dataset><activities><activity id=\"A\"/></activities></dataset></datasets>"
        "<tempdataset><relationships><r a=\"1\"/></relationships></tempdataset></project>  \n",
        // Every child of the storepoints list is a storepoint to the reader, whatever its name.
        "<project><storepoints><storepoint/><other><activities><a/></activities></other></storepoints></"
        "project>",
        // "<!-->" opens a comment that the next "-->" closes.
        "<project><storepoints><s><activities><!-->--><a/></activities></s></storepoints></project>",
        // Closing tags with space before '>'.
        "<project ><storepoints ><s ><activities ><a ></a ></activities ></s ></storepoints ></project >",
    };
    for (std::string const& text : cases)
        EXPECT_TRUE(readsAsTheTree(text)) << text;
}

TEST(ProjectSkeleton, DeclinesWhatItDoesNotReadAsTheParserDoes)
{
    char const* const cases[] = {
        "",
        "   ",
        "<!-- before --><project/>",
        "<project/> after",
        "<project/><project/>",
        "<project/></junk>",
        "<other/>",
        "< project/>",
        "<project></project x=\"1\">",
        "<project><a></b></project>",
        "<project><a x=\"1\" x=\"2\"/></project>",
        "<project><storepoints><s><activities><a x=\"1\" x=\"2\"/></activities></s></storepoints></project>",
        "<project><storepoints><s><activities><a x=\"1/></activities></s></storepoints></project>",
        "<project><storepoints><s><activities><a><?pi?></a></activities></s></storepoints></project>",
        "<project><storepoints><s><activities><!-- open </activities></s></storepoints></project>",
        "<project><storepoints><s><activities>",
        "<project>text",
        "<project><a/b/></project>",
    };
    for (char const* text : cases) {
        ProjectSkeleton skeleton;
        EXPECT_FALSE(skeleton.read(text)) << text;
    }
    std::string deep = "<project>";
    for (int i = 0; i < 70; ++i)
        deep += "<a>";
    for (int i = 0; i < 70; ++i)
        deep += "</a>";
    ProjectSkeleton skeleton;
    EXPECT_FALSE(skeleton.read((deep + "</project>").c_str()));
}

// Every shortening and every single-byte change of the texts above: whatever the walk accepts reads the same.
TEST(ProjectSkeleton, DamagedTextsAreDeclinedOrReadAsTheTree)
{
    std::string const text = kWritten;
    char const replacements[] = {'<', '>', '/', '"', '\'', '!', '-', ' ', 'a', '=', '&', '?', '\0'};
    int accepted = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        accepted += readsAsTheTree(text.substr(0, at));
        for (char replacement : replacements) {
            std::string changed = text;
            changed[at] = replacement;
            accepted += readsAsTheTree(changed.c_str());
        }
        accepted += readsAsTheTree(text.substr(0, at) + text.substr(at + 1));
    }
    EXPECT_GT(accepted, 0);
}

TEST(ProjectSkeleton, SavedInputsAreDeclinedOrReadAsTheTree)
{
    int files = 0;
    for (char const* folder : {QUORVAL_TEST_DATA_DIR "/fuzz", QUORVAL_FUZZ_CORPUS_DIR}) {
        for (auto const& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string const bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            SCOPED_TRACE(entry.path().string());
            // From the first tag on, as the file's header or a fuzzer's leading byte leaves it.
            std::size_t const tag = bytes.find('<');
            readsAsTheTree(tag == std::string::npos ? bytes : bytes.substr(tag));
            ++files;
        }
    }
    EXPECT_GT(files, 0);
}
