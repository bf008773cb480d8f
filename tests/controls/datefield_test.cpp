#include "controls/datefield.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/combo.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

namespace {

class DateFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "dates");
        m_field = new DateField(m_frame, 4711, wxDateTime(5, wxDateTime::Mar, 2026));
        m_frame->Show();
        // The owner hears the picker through its parent, as the dialogs and the editor do.
        m_frame->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent& event) {
            EXPECT_EQ(event.GetId(), 4711);
            m_told.push_back(event.GetDate());
        });
    }
    void TearDown() override { m_frame->Destroy(); }

    // Puts the text into the field's entry as typing does: the entry tells the picker of every change.
    void type(wxString const& text)
    {
        wxTextCtrl* entry = nullptr;
        for (wxWindow* child : m_field->GetChildren()) {
            if (auto* const box = wxDynamicCast(child, wxComboCtrl))
                entry = box->GetTextCtrl();
        }
        ASSERT_NE(entry, nullptr);
        entry->SetValue(text);
    }
    // A date written in the field's own form.
    wxString form(int day, int month, int year) const
    {
        wxString text = m_field->format();
        text.Replace("%d", wxString::Format("%02d", day));
        text.Replace("%m", wxString::Format("%02d", month));
        text.Replace("%Y", wxString::Format("%d", year));
        return text;
    }

    wxFrame* m_frame = nullptr;
    DateField* m_field = nullptr;
    std::vector<wxDateTime> m_told;
};

TEST_F(DateFieldTest, AYearTypedDigitByDigitIsTakenOnlyWhole)
{
    ASSERT_TRUE(m_field->holdsDate());
    wxString const whole = form(18, 1, 2027);
    ASSERT_NE(m_field->format().Find("%Y"), wxNOT_FOUND) << m_field->format();
    // Every prefix of the text, the way a user types it: none but the whole is a date the owner hears of.
    for (std::size_t length = 1; length <= whole.length(); ++length) {
        wxString const typed = whole.Left(length);
        SCOPED_TRACE(typed.utf8_string());
        type(typed);
        bool const complete = length == whole.length();
        EXPECT_EQ(m_field->holdsDate(), complete);
        EXPECT_EQ(m_field->text(), typed);
        EXPECT_EQ(m_field->problem().empty(), complete);
    }
    ASSERT_EQ(m_told.size(), 1u);
    EXPECT_TRUE(m_told.front().IsSameDate(wxDateTime(18, wxDateTime::Jan, 2027)));
    EXPECT_TRUE(m_field->GetValue().IsSameDate(wxDateTime(18, wxDateTime::Jan, 2027)));

    // A digit deleted, then typed again: the year 202 passes unheard, the whole date comes back.
    type(whole.Left(whole.length() - 1));
    EXPECT_FALSE(m_field->holdsDate());
    EXPECT_FALSE(m_field->GetValue().IsValid());
    type(whole);
    EXPECT_TRUE(m_field->holdsDate());
    ASSERT_EQ(m_told.size(), 2u);
    EXPECT_TRUE(m_told.back().IsSameDate(wxDateTime(18, wxDateTime::Jan, 2027)));
}

TEST_F(DateFieldTest, WrongTextsHoldNoDateAndSayWhy)
{
    wxString const first = wxDateTime(1, wxDateTime::Jan, 1400).Format(m_field->format());
    wxString const last = wxDateTime(31, wxDateTime::Dec, 9999).Format(m_field->format());
    wxString const example = wxDateTime::Today().Format(m_field->format());
    for (wxString const& wrong : {form(30, 2, 2027), form(18, 1, 2027) + "x", form(18, 13, 2027),
                                  form(18, 1, 1399), form(18, 1, 10000), wxString("tomorrow")}) {
        SCOPED_TRACE(wrong.utf8_string());
        type(wrong);
        EXPECT_FALSE(m_field->holdsDate());
        EXPECT_FALSE(m_field->acceptable());
        EXPECT_EQ(m_field->problem(), "\"" + wrong + "\" is not a date. Enter a date from " + first + " to " +
                                          last + ", such as " + example + ".");
    }
    type("");
    EXPECT_EQ(m_field->problem(), "No date is entered. Enter a date from " + first + " to " + last +
                                      ", such as " + example + ".");
    // The first and the last day of the schedule's years are dates.
    for (wxString const& edge : {form(1, 1, 1400), form(31, 12, 9999)}) {
        type(edge);
        EXPECT_TRUE(m_field->holdsDate()) << edge;
    }
    // The owner heard of the two edge days only.
    ASSERT_EQ(m_told.size(), 2u);
    EXPECT_EQ(m_told.front().GetYear(), 1400);
    EXPECT_EQ(m_told.back().GetYear(), 9999);
}

// The keyboard leaves the field as the toolkit tells it: the entry loses the focus.
void leave(DateField* field)
{
    wxTextCtrl* const entry = field->entry();
    ASSERT_NE(entry, nullptr);
    wxFocusEvent lost(wxEVT_KILL_FOCUS, entry->GetId());
    lost.SetEventObject(entry);
    entry->ProcessWindowEvent(lost);
}

TEST_F(DateFieldTest, APartOfADateStaysAsTypedWhenTheKeyboardLeavesTheField)
{
    // The picker would write its own reading of the year 202 there (0202): the user's text stays, so that
    // the missing digit typed later makes the whole date.
    wxString const whole = form(18, 1, 2027);
    wxString const partial = whole.Left(whole.length() - 1);
    type(partial);
    leave(m_field);
    EXPECT_EQ(m_field->text(), partial);
    EXPECT_FALSE(m_field->holdsDate());
    type(whole);
    EXPECT_TRUE(m_field->holdsDate());
    // A whole date left in the field stays the same date.
    leave(m_field);
    EXPECT_EQ(m_field->text(), whole);
    EXPECT_TRUE(m_field->GetValue().IsSameDate(wxDateTime(18, wxDateTime::Jan, 2027)));
    // Where no date is allowed, the picker would empty a wrong text, and the field would say it holds none.
    auto* const optional =
        new DateField(m_frame, wxID_ANY, wxDateTime(5, wxDateTime::Mar, 2026), wxDefaultPosition,
                      wxDefaultSize, wxDP_DROPDOWN | wxDP_SHOWCENTURY | wxDP_ALLOWNONE);
    optional->entry()->SetValue(partial);
    leave(optional);
    EXPECT_EQ(optional->text(), partial);
    EXPECT_FALSE(optional->acceptable());
    // The owner heard of the whole date only.
    ASSERT_EQ(m_told.size(), 1u);
    EXPECT_TRUE(m_told.front().IsSameDate(wxDateTime(18, wxDateTime::Jan, 2027)));
}

TEST_F(DateFieldTest, ADateSetByTheProgramIsShownAndHeld)
{
    m_field->SetValue(wxDateTime(9, wxDateTime::Apr, 2031));
    EXPECT_EQ(m_field->text(), form(9, 4, 2031));
    EXPECT_TRUE(m_field->GetValue().IsSameDate(wxDateTime(9, wxDateTime::Apr, 2031)));
    EXPECT_TRUE(m_told.empty());
    // A date no schedule holds is no date of the field, whoever sets it.
    auto* const outside = new DateField(m_frame, wxID_ANY, wxDateTime(1, wxDateTime::Jan, 1200));
    EXPECT_TRUE(outside->holdsDate());
    EXPECT_TRUE(outside->GetValue().IsSameDate(wxDateTime::Today()));
}

} // namespace
