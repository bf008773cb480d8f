/*
 * Pins down how the option text of a table tag is split into names and settings, and how report
 * text is escaped, unescaped and given line breaks. The grammar cases go through flatten, which
 * turns the parsed options into one string per name so that they compare in a single check.
 * Malformed input is partly accepted, so the cases record what comes out as well as whether it
 * counts as valid.
 */
#include <vector>

#include <gtest/gtest.h>

#include "reports/reporttemplateoptions.h"

namespace {

struct OptionCase {
    char const* text;
    bool valid;
    // "name:setting|setting" entries, in map order.
    std::vector<char const*> expected;
};

std::vector<wxString> flatten(ReportTemplateOptions const& options)
{
    std::vector<wxString> out;
    for (wxString const& name : options.options()) {
        wxString entry = name + ":";
        wxArrayString const settings = options.settings(name);
        for (size_t i = 0; i < settings.size(); ++i)
            entry += (i ? "|" : "") + settings[i];
        out.push_back(entry);
    }
    return out;
}

TEST(ReportTemplateOptions, GrammarCases)
{
    // Without brackets a setting runs to the next comma, blanks included; inside them commas
    // separate and quotes protect a comma. A repeated name keeps its last settings, and an empty
    // item leaves none at all. In =columns=[a,b] the bracket does not follow the name, so the
    // comma splits it: columns gets =[a and b becomes a flag.
    OptionCase const cases[] = {
        {"", true, {}},
        {"=", true, {}},
        {"=columns[id=ID, description] pred-succ", true, {"columns:id=ID|description", "pred-succ:"}},
        {"=sort-by finish, filter critical", true, {"filter:critical", "sort-by:finish"}},
        {"=sort-by finish filter critical", true, {"sort-by:finish filter critical"}},
        {"=columns [ id , description ]", true, {"columns:id|description"}},
        {"=a[x], a[y]", true, {"a:y"}},
        {"=a[\"x, y\", z]", true, {"a:\"x, y\"|z"}},
        {", a", false, {}},
        {"=columns=[a,b]", true, {"b:", "columns:=[a"}},
        {"=a[x,,y]", true, {"a:"}},
        {"=a x]y", true, {"a:"}},
        {"=a[unclosed", false, {}},
        {"=columns[], flag;", true, {"columns:", "flag:;"}},
        {"=columns[], flag", true, {"columns:", "flag:"}},
    };
    for (OptionCase const& c : cases) {
        ReportTemplateOptions const options(wxString::FromUTF8(c.text));
        EXPECT_EQ(options.valid(), c.valid) << c.text;
        std::vector<wxString> expected(c.expected.begin(), c.expected.end());
        EXPECT_EQ(flatten(options), expected) << c.text;
        EXPECT_EQ(options.option_count(), expected.size()) << c.text;
    }
}

TEST(ReportTemplateOptions, NamesAreCaseSensitiveAndFlagsExistWithoutSettings)
{
    ReportTemplateOptions const options("=Filter x, pred-succ");
    EXPECT_FALSE(options.option_exists("filter"));
    EXPECT_TRUE(options.option_exists("Filter"));
    EXPECT_TRUE(options.option_exists("pred-succ"));
    EXPECT_TRUE(options.settings("pred-succ").empty());
    // An absent name and a flag both give empty settings, so option_exists is what tells them
    // apart.
    EXPECT_TRUE(options.settings("absent").empty());
}

TEST(ReportHtmlText, EscapeUnescapeAndLineBreaks)
{
    struct Case {
        char const* in;
        char const* out;
    };
    Case const escapes[] = {{"\"&'<>", "&quot;&amp;&#39;&lt;&gt;"},
                            {"&amp;", "&amp;amp;"},
                            {"Ünïcode stays", "Ünïcode stays"}};
    for (Case const& c : escapes)
        EXPECT_EQ(QuorvalHtmlEscape(wxString::FromUTF8(c.in)), wxString::FromUTF8(c.out)) << c.in;
    // The ampersand entity is decoded first, so a doubly escaped bracket comes all the way back in
    // one call. The non-breaking space is left as it is.
    Case const unescapes[] = {{"&amp;lt;", "<"}, {"&lt;b&gt;", "<b>"}, {"&nbsp;", "&nbsp;"}, {"&quot;&#39;", "\"'"}};
    for (Case const& c : unescapes)
        EXPECT_EQ(QuorvalHtmlUnescape(c.in), wxString(c.out)) << c.in;
    Case const breaks[] = {{"plain", "plain"}, {"a\n\nb", "a<br><br>b"}, {"a\r\nb", "a\r<br>b"}};
    for (Case const& c : breaks)
        EXPECT_EQ(QuorvalNL2BR(c.in), wxString(c.out)) << c.in;
}

} // namespace
