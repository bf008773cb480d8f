/*
 * Tests the colour button and the font button by reading their bitmaps and members and by
 * answering their modal dialogs from code. The colour button draws its swatch into a bitmap label,
 * so the tests inspect pixels of that bitmap and not of the screen. Accepted colours go into
 * colour data that all colour buttons share, which is why that test clears it first. The font
 * button keeps a pointer to a font from the shared wxWidgets font list.
 */
#include "controls/colorbutton.h"
#include "controls/fontbutton.h"
#include "tests/support/pickcolour.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/colordlg.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/fontdlg.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/testing.h>

namespace {

// Stands in for the user in a font dialog: it records the font the dialog opened with, fills in
// the prepared choice and returns the prepared answer. The choice is filled in even for a cancel,
// so a button that ignored the answer would be caught.
class PickFont : public wxExpectModalBase<wxFontDialog, PickFont> {
public:
    PickFont(wxFont font, wxColour colour, int answer) : m_font(font), m_colour(colour), m_answer(answer) {}
    // Mutable because OnInvoked is const. A test that reads it must keep the expectation in a
    // named variable, as it is set only once the dialog is invoked.
    mutable wxFont m_initial;

protected:
    int OnInvoked(wxFontDialog* dialog) const override
    {
        m_initial = dialog->GetFontData().GetInitialFont();
        dialog->GetFontData().SetChosenFont(m_font);
        dialog->GetFontData().SetColour(m_colour);
        return m_answer;
    }

private:
    wxFont m_font;
    wxColour m_colour;
    int m_answer;
};

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "buttons");
        m_frame->Show();
    }
    // Destroying the frame also deletes its child buttons, so the tests create them with new and
    // never delete them.
    void TearDown() override { m_frame->Destroy(); }

    static wxColour pixel(ColorButton const& button, int x, int y)
    {
        wxImage const image = button.GetBitmapLabel().ConvertToImage();
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    // The middle of the left edge: corners are blended where the outline's ends meet.
    static wxColour leftEdge(ColorButton const& button)
    {
        return pixel(button, 0, button.GetBitmapLabel().GetHeight() / 2);
    }
    static wxColour centre(ColorButton const& button)
    {
        wxBitmap const bitmap = button.GetBitmapLabel();
        return pixel(button, bitmap.GetWidth() / 2, bitmap.GetHeight() / 2);
    }

    wxFrame* m_frame = nullptr;
};

TEST_F(ButtonTest, TheSwatchIsOutlinedInADarkerShadeOfItsColour)
{
    // The red and grey rows come to about 56 per cent of each channel: 143 of 255 and 72 of 128.
    // White is the exception and is outlined in white, while black has nothing darker to go to.
    struct Case {
        wxColour fill;
        wxColour border;
    } const cases[] = {
        {wxColour(255, 255, 255), wxColour(255, 255, 255)},
        {wxColour(255, 0, 0), wxColour(143, 0, 0)},
        {wxColour(128, 128, 128), wxColour(72, 72, 72)},
        {wxColour(0, 0, 0), wxColour(0, 0, 0)},
    };
    auto* button = new ColorButton(m_frame, wxID_ANY, *wxBLUE, wxDefaultPosition, wxSize(60, 30));
    for (Case const& c : cases) {
        EXPECT_EQ(ColorButton::borderColor(c.fill), c.border) << c.fill.GetAsString().utf8_string();
        button->setColor(c.fill);
        EXPECT_EQ(leftEdge(*button), c.border) << c.fill.GetAsString().utf8_string();
        EXPECT_EQ(centre(*button), c.fill) << c.fill.GetAsString().utf8_string();
    }
    // Without the swatch the bitmap is only cleared.
    button->m_showSwatch = false;
    // The flag was written straight to the member, so this call is what redraws the bitmap. A
    // swatch that was still drawn would show red in the centre.
    button->setColor(*wxRED);
    EXPECT_EQ(leftEdge(*button), *wxWHITE);
    EXPECT_EQ(centre(*button), *wxWHITE);
}

TEST_F(ButtonTest, ABitmapButtonShowsAWhiteSwatchAndATinyOneGrows)
{
    // Red, so that the white found later cannot have come from the bitmap passed in.
    wxBitmap red(12, 12);
    {
        // The inner block ends the device context, which releases the bitmap before the button is
        // given it.
        wxMemoryDC dc(red);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
    }
    ColorButton* fromBitmap = new ColorButton(m_frame, wxID_ANY, red, wxDefaultPosition, wxSize(60, 30));
    EXPECT_EQ(fromBitmap->m_color, wxColour(255, 255, 255, 255));
    EXPECT_EQ(centre(*fromBitmap), *wxWHITE);

    auto* tiny = new ColorButton(m_frame, wxID_ANY, *wxGREEN, wxDefaultPosition, wxSize(4, 4));
    // The margins are in dialog units and depend on the font, so they are converted here too. With
    // margins of 8 by 7 pixels, for example, the client area grows to 21 by 19, which leaves 5 by
    // 5 for the swatch.
    wxSize const margins = tiny->ConvertDialogToPixels(wxSize(5, 4));
    EXPECT_EQ(tiny->GetClientSize(), wxSize(5 + 2 * margins.GetWidth(), 5 + 2 * margins.GetHeight()));
    EXPECT_EQ(tiny->getBitmapSize(), wxSize(5, 5));
    EXPECT_EQ(tiny->GetBitmapLabel().GetSize(), wxSize(5, 5));
}

TEST_F(ButtonTest, OnlyAChangedSizeRedrawsTheSwatch)
{
    auto* button = new ColorButton(m_frame, wxID_ANY, *wxRED, wxDefaultPosition, wxSize(60, 30));
    button->SetSize(wxSize(70, 30));
    // Written directly: only a redraw shows it.
    button->m_color = *wxBLUE;
    // This event repeats the present size of 70 by 30, so the swatch must stay red although the
    // member is already blue. The next one reports a width of 80 and must redraw. Both are
    // processed directly, without waiting for the event loop.
    wxSizeEvent same(button->GetSize(), button->GetId());
    button->GetEventHandler()->ProcessEvent(same);
    EXPECT_EQ(centre(*button), *wxRED);
    wxSizeEvent other(wxSize(80, 30), button->GetId());
    button->GetEventHandler()->ProcessEvent(other);
    EXPECT_EQ(centre(*button), *wxBLUE);
}

TEST_F(ButtonTest, AcceptedColoursBecomeTheSharedRecentColoursNewestFirst)
{
    // The colour data is static and may hold colours from an earlier test. Emptying it also makes
    // the check of slot 3 at the end meaningful.
    for (int i = 0; i < wxColourData::NUM_CUSTOM; ++i)
        ColorButton::m_colorData.SetCustomColour(i, wxColour());
    auto* one = new ColorButton(m_frame, wxID_ANY, *wxWHITE);
    auto* two = new ColorButton(m_frame, wxID_ANY, *wxWHITE);
    wxColour const a(10, 20, 30), b(40, 50, 60), c(70, 80, 90);

    // The two buttons take turns, so the order c, b, a in slots 0 to 2 can only come from one
    // shared list with the newest in front.
    wxTEST_DIALOG(EXPECT_TRUE(one->showColorDialog()), PickColour(a, wxID_OK));
    wxTEST_DIALOG(EXPECT_TRUE(two->showColorDialog()), PickColour(b, wxID_OK));
    wxTEST_DIALOG(EXPECT_TRUE(one->showColorDialog()), PickColour(c, wxID_OK));
    EXPECT_EQ(one->m_color, c);
    EXPECT_EQ(two->m_color, b);
    EXPECT_EQ(centre(*one), c);
    EXPECT_EQ(ColorButton::m_colorData.GetCustomColour(0), c);
    EXPECT_EQ(ColorButton::m_colorData.GetCustomColour(1), b);
    EXPECT_EQ(ColorButton::m_colorData.GetCustomColour(2), a);

    // Cancelling changes neither the button nor the shared colours.
    wxTEST_DIALOG(EXPECT_FALSE(two->showColorDialog()), PickColour(*wxRED, wxID_CANCEL));
    EXPECT_EQ(two->m_color, b);
    EXPECT_EQ(centre(*two), b);
    EXPECT_EQ(ColorButton::m_colorData.GetCustomColour(0), c);
    // The three accepted colours fill slots 0 to 2, so a fourth entry would mean that the
    // cancelled red, or a repeat, had been pushed in.
    EXPECT_EQ(ColorButton::m_colorData.GetCustomColour(3), wxColour());
}

TEST_F(ButtonTest, AFontButtonAlwaysReadsFontAndStartsFromTheGuiFontWithoutOne)
{
    auto* button = new FontButton(m_frame, wxID_ANY, "Anything", wxDefaultPosition, wxDefaultSize);
    EXPECT_EQ(button->GetLabel(), "Font...");
    // As wide as the other buttons of a dialog, not fitted tightly to its caption.
    EXPECT_FALSE(button->HasFlag(wxBU_EXACTFIT));
    EXPECT_EQ(button->m_font, nullptr);

    wxFont const chosen(wxFontInfo(13).Bold().FaceName("DejaVu Serif"));
    PickFont pick(chosen, *wxRED, wxID_OK);
    wxTEST_DIALOG(EXPECT_TRUE(button->showFontDialog()), pick);
    EXPECT_EQ(pick.m_initial, wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    ASSERT_NE(button->m_font, nullptr);
    EXPECT_EQ(button->m_font->GetPointSize(), 13);
    EXPECT_EQ(button->m_font->GetWeight(), wxFONTWEIGHT_BOLD);
    // The font list returns the same pointer for the same attributes, so equality shows that the
    // button holds the list's font and not a copy of its own.
    EXPECT_EQ(button->m_font,
              wxTheFontList->FindOrCreateFont(13, chosen.GetFamily(), chosen.GetStyle(), wxFONTWEIGHT_BOLD,
                                              false, chosen.GetFaceName()));
    EXPECT_EQ(button->m_color, *wxRED);
    EXPECT_EQ(button->GetLabel(), "Font...");

    // Cancel keeps both.
    wxFont* const kept = button->m_font;
    wxTEST_DIALOG(EXPECT_FALSE(button->showFontDialog()), PickFont(*wxNORMAL_FONT, *wxBLUE, wxID_CANCEL));
    EXPECT_EQ(button->m_font, kept);
    EXPECT_EQ(button->m_color, *wxRED);
}

} // namespace
