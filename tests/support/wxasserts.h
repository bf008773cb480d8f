#pragma once

// The default handler would only print a wx assertion (or, in a program with a wx application, ask about
// it); here every wx assertion is a test failure.

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/string.h>

// The assertion handler that fails the running test.
inline void failTestOnWxAssert(wxString const& file, int line, wxString const& func, wxString const& cond,
                               wxString const& msg)
{
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wx assertion failed in " << func.utf8_string() << ": " << cond.utf8_string() << " "
        << msg.utf8_string();
}

// For console test programs, which have no wx application to report assertions.
class WxAssertsFail : public ::testing::Environment {
public:
    void SetUp() override { wxSetAssertHandler(&failTestOnWxAssert); }
    void TearDown() override { wxSetAssertHandler(nullptr); }
};
