#include <gtest/gtest.h>
#include <wx/app.h>

#include "style/art.h"
#include "style/bitmapmanager.h"

namespace {

// Collects the toolkit's assertions instead of failing the test on them.
struct AssertCatcher {
    static wxString& last()
    {
        static wxString message;
        return message;
    }
    static void handler(wxString const&, int, wxString const&, wxString const&, wxString const& msg)
    {
        last() = msg;
    }
    AssertCatcher() { previous = wxSetAssertHandler(handler); }
    ~AssertCatcher() { wxSetAssertHandler(previous); }
    wxAssertHandler_t previous;
};

unsigned char const kNotPng[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};

} // namespace

TEST(BitmapManager, RegistersOnceAndAnswersByName)
{
    BitmapManager manager;
    initImageGraphics();
    wxBitmap const& logo = theBitmapManager.getBitmap("quorval_logo_white_png");
    ASSERT_TRUE(logo.IsOk());
    EXPECT_EQ(784, logo.GetWidth());
    EXPECT_EQ(408, logo.GetHeight());

    // A name keeps its first bitmap; later bytes are not decoded.
    wxBitmap const& first = manager.getBitmap("logo_png", quorval_logo_white_png,
                                              static_cast<unsigned int>(quorval_logo_white_png_size));
    manager.preloadBitmap("logo_png", kNotPng, sizeof kNotPng);
    EXPECT_TRUE(manager.getBitmap("logo_png").IsOk());
    EXPECT_EQ(&first, &manager.getBitmap("logo_png"));

    // Bytes that do not decode register an invalid bitmap, which callers get like any other.
    manager.preloadBitmap("broken_png", kNotPng, sizeof kNotPng);
    EXPECT_FALSE(manager.getBitmap("broken_png").IsOk());
}

TEST(BitmapManager, UnknownNameGivesTheNullBitmap)
{
    BitmapManager manager;
    AssertCatcher const catcher;
    wxBitmap const& bitmap = manager.getBitmap("no_such_png");
    EXPECT_FALSE(bitmap.IsOk());
    EXPECT_EQ("Requested bitmap (\"no_such_png\") hasn't been loaded. Returning an empty bitmap.",
              AssertCatcher::last());
}
