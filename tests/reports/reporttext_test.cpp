#include <string>

#include <gtest/gtest.h>

#include "reports/reporttemplateoptions.h"
#include "reports/reporttext.h"

namespace {

TEST(ReportText, Utf8BothWaysAsTheToolkitConvertsIt)
{
    // Valid texts of every sequence length, and the invalid forms the strict converter refuses whole.
    struct Case {
        std::string utf8;
        bool valid;
    } const cases[] = {
        {"", true},
        {"plain <td>ascii</td>", true},
        {"caf\xC3\xA9 \xE2\x82\xAC 100 \xF0\x9F\x93\x85 end", true},
        {std::string("nul\0inside", 10), true},
        {"\xC3", false},                 // cut short at the end
        {"a\xE2\x82", false},            // cut short at the end
        {"a\x80z", false},                // a continuation byte with no lead
        {"\xC0\xAF", false},             // overlong slash
        {"\xE0\x80\xAF", false},         // overlong slash
        {"\xED\xA0\x80", false},         // a surrogate
        {"\xF4\x90\x80\x80", false},     // beyond Unicode
        {"\xF8\x88\x80\x80\x80", false}, // five-byte form
        {"ok \xC3\xA9 then \xC3(", false}, // a lead followed by no continuation
    };
    for (Case const& c : cases) {
        wxString const expected = wxString::FromUTF8(c.utf8.data(), c.utf8.size());
        wxString const decoded = report_from_utf8(c.utf8.data(), c.utf8.size());
        EXPECT_EQ(decoded, expected) << c.utf8;
        if (c.valid) {
            EXPECT_EQ(report_utf8(decoded), c.utf8);
            EXPECT_EQ(report_utf8(decoded), decoded.utf8_string());
        }
    }
}

TEST(ReportText, EscapesLikeTheHtmlTextFunctionWhileAppending)
{
    wxString const texts[] = {"", "plain", "<script>alert(1)</script>", "\"><img src=x onerror=alert(1)>",
                              "a & b's", wxString::FromUTF8("\xC3\xA9<\xE2\x82\xAC>"), "&&&"};
    for (wxString const& text : texts) {
        wxString out = "before|";
        append_html_escaped(out, text);
        wxString expected = "before|";
        for (wxUniChar const c : text) {
            switch (c.GetValue()) {
            case '"': expected += "&quot;"; break;
            case '&': expected += "&amp;"; break;
            case '\'': expected += "&#39;"; break;
            case '<': expected += "&lt;"; break;
            case '>': expected += "&gt;"; break;
            default: expected += c;
            }
        }
        EXPECT_EQ(out, expected) << text;
        EXPECT_EQ("before|" + QuorvalHtmlEscape(text), expected) << text;
    }
}

TEST(ReportText, LongTextsConvertTheSameAcrossEveryBlockBoundary)
{
    // Rows of one- to four-byte characters, so that blocks of either direction end inside and between them,
    // written row by row through the sink as a table is, and decoded back in one go.
    wxString const row = wxString::FromUTF8("<tr><td>A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\x85</td></tr>\n");
    ReportUtf8Sink sink(0);
    wxString whole;
    for (int i = 0; i < 20000; ++i) {
        wxString const text = i % 7 == 0 ? row + wxString::Format("%d", i) : row;
        sink.text() << text;
        sink.flush_if_full();
        whole << text;
    }
    std::string const utf8 = sink.take();
    EXPECT_EQ(utf8, whole.utf8_string());
    EXPECT_EQ(report_from_utf8(utf8.data(), utf8.size()), whole);
    // Cut anywhere, a broken sequence at the very end is refused whole, however long the text before it.
    std::string const cut = utf8.substr(0, utf8.size() - 2) + "\xF0\x9F";
    EXPECT_EQ(report_from_utf8(cut.data(), cut.size()), wxString::FromUTF8(cut.data(), cut.size()));
}

} // namespace
