#pragma once

// Console test programs have no wx application to report assertions, and the default handler would only
// print them; this environment turns every wx assertion into a test failure.

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/string.h>

class WxAssertsFail : public ::testing::Environment {
public:
    void SetUp() override { wxSetAssertHandler(&WxAssertsFail::fail); }
    void TearDown() override { wxSetAssertHandler(nullptr); }

private:
    static void fail(wxString const& file, int line, wxString const& func, wxString const& cond,
                     wxString const& msg)
    {
        ADD_FAILURE_AT(file.utf8_string().c_str(), line)
            << "wx assertion failed in " << func.utf8_string() << ": " << cond.utf8_string() << " "
            << msg.utf8_string();
    }
};
