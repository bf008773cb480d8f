#include "controls/datefield.h"

#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "libschedule/src/clock.h"

namespace {

struct Told {
    wxDateTime date;
    int how;
};

// A date written in a form of the field, with the year as given (two or four digits, or a part of them).
wxString written(wxString form, int day, int month, wxString const& year)
{
    form.Replace("%d", wxString::Format("%02d", day));
    form.Replace("%m", wxString::Format("%02d", month));
    form.Replace("%Y", year);
    form.Replace("%y", year);
    return form;
}

class DateFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "dates");
        m_field = new DateField(m_frame, 4711, wxDateTime(5, wxDateTime::Mar, 2026));
        m_frame->Show();
        // The owner hears the field through its parent, as the dialogs and the editor do.
        m_frame->Bind(
            DATE_FIELD_CHANGED,
            [this](wxCommandEvent& event) {
                m_told.push_back({DateField::dateOf(event), event.GetInt()});
            },
            4711);
    }
    void TearDown() override { m_frame->Destroy(); }

    // Puts the text into the field's entry as typing does: the entry tells of every change.
    void type(wxString const& text) { m_field->entry()->SetValue(text); }
    wxString whole(int day, int month, int year) const
    {
        return written(m_field->format(), day, month, wxString::Format("%d", year));
    }
    wxString shortly(int day, int month, wxString const& year) const
    {
        return written(DateField::shortForm(), day, month, year);
    }

    // A two-digit year is read near the program's today: the tests pin it.
    schedule::ScopedClock m_clock{boost::posix_time::ptime(boost::gregorian::date(2026, 3, 5))};
    wxFrame* m_frame = nullptr;
    DateField* m_field = nullptr;
    std::vector<Told> m_told;
};

// Enter in the entry, as the keyboard sends it.
void pressEnter(DateField* field)
{
    wxCommandEvent enter(wxEVT_TEXT_ENTER, field->entry()->GetId());
    enter.SetEventObject(field->entry());
    field->entry()->ProcessWindowEvent(enter);
}

// The keyboard leaves the field as the toolkit tells it: the entry loses the focus.
void leave(DateField* field)
{
    wxFocusEvent lost(wxEVT_KILL_FOCUS, field->entry()->GetId());
    lost.SetEventObject(field->entry());
    field->entry()->ProcessWindowEvent(lost);
}

TEST_F(DateFieldTest, ItTakesTheShortFormAndTheFormWithTheCenturyAndNothingElse)
{
    ASSERT_NE(m_field->format().Find("%Y"), wxNOT_FOUND) << m_field->format();
    ASSERT_NE(DateField::shortForm().Find("%y"), wxNOT_FOUND) << DateField::shortForm();
    struct Case {
        wxString text;
        int year; // 0: no date
    };
    Case const cases[] = {
        {whole(18, 1, 2027), 2027},
        {shortly(18, 1, "27"), 2027},
        {shortly(1, 1, "20"), 2020},
        {shortly(31, 12, "68"), 2068},
        {shortly(31, 12, "69"), 2069},
        {shortly(31, 12, "77"), 1977},
        {"  " + whole(25, 3, 2027) + " ", 2027},
        {"\t" + shortly(25, 3, "27") + "  ", 2027},
        {whole(1, 1, 1400), 1400},
        {whole(31, 12, 9999), 9999},
        // Parts of a year, and texts that are no date.
        {shortly(18, 1, "2"), 0},
        {whole(18, 1, 202), 0},
        {written(m_field->format(), 18, 1, "0020"), 0},
        {whole(30, 2, 2027), 0},
        {whole(18, 1, 2027) + "x", 0},
        {whole(18, 13, 2027), 0},
        {whole(18, 1, 1399), 0},
        {whole(18, 1, 10000), 0},
        {"tomorrow", 0},
        {"", 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text.utf8_string());
        wxDateTime const read = DateField::readDate(c.text);
        EXPECT_EQ(read.IsValid(), c.year != 0);
        if (c.year != 0 && read.IsValid()) {
            EXPECT_EQ(read.GetYear(), c.year);
            EXPECT_EQ(read.GetHour(), 0);
        }
        type(c.text);
        EXPECT_EQ(m_field->holdsDate(), c.year != 0);
        EXPECT_EQ(m_field->problem().empty(), c.year != 0);
    }
}

// Two digits of a year name the year nearest today's that ends in them, from 49 years before it to 50
// after, so that a date shown in the short form reads back as itself.
TEST_F(DateFieldTest, ATwoDigitYearIsTheYearNearestToday)
{
    struct Case {
        int today;
        int day;
        int month;
        char const* digits;
        int year; // 0: no date
    };
    Case const cases[] = {
        {2026, 8, 1, "69", 2069},
        {2026, 8, 1, "76", 2076},
        {2026, 8, 1, "77", 1977},
        {2026, 8, 1, "26", 2026},
        {2026, 8, 1, "00", 2000},
        {2026, 8, 1, "99", 1999},
        {2080, 8, 1, "30", 2130},
        {2080, 8, 1, "31", 2031},
        {2080, 8, 1, "80", 2080},
        {1990, 8, 1, "40", 2040},
        {1990, 8, 1, "41", 1941},
        {2050, 8, 1, "00", 2100},
        {2050, 8, 1, "01", 2001},
        {2026, 29, 2, "00", 2000},
        // 2100 is no leap year.
        {2080, 29, 2, "00", 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.today << ": " << c.digits);
        schedule::ScopedClock const clock(boost::posix_time::ptime(boost::gregorian::date(c.today, 6, 15)));
        wxDateTime const read = DateField::readDate(shortly(c.day, c.month, c.digits));
        ASSERT_EQ(read.IsValid(), c.year != 0);
        if (c.year != 0) {
            EXPECT_EQ(read.GetYear(), c.year);
            EXPECT_EQ(read.GetMonth(), static_cast<wxDateTime::Month>(c.month - 1));
            EXPECT_EQ(read.GetDay(), c.day);
        }
    }
    // Every day of the hundred years around today reads back from the short form as itself.
    for (wxDateTime day(1, wxDateTime::Jan, 1977); day.GetYear() <= 2076; day += wxDateSpan::Days(97)) {
        wxString const text = day.Format(DateField::shortForm());
        EXPECT_TRUE(DateField::readDate(text).IsSameDate(day)) << text;
    }
}

TEST_F(DateFieldTest, ARefusalNamesTheFormWithTheCentury)
{
    wxString const first = whole(1, 1, 1400);
    wxString const last = whole(31, 12, 9999);
    wxString const example = wxDateTime::Today().Format(m_field->format());
    for (wxString const& wrong : {whole(30, 2, 2027), whole(18, 1, 202), wxString("tomorrow")}) {
        type(wrong);
        EXPECT_EQ(m_field->problem(), "\"" + wrong + "\" is not a date. Enter a date from " + first + " to " +
                                          last + ", such as " + example + ".");
    }
    type("  ");
    EXPECT_EQ(m_field->problem(), "No date is entered. Enter a date from " + first + " to " + last +
                                      ", such as " + example + ".");
}

TEST_F(DateFieldTest, AYearTypedDigitByDigitIsNeverJudgedAndTheOwnerHearsOfWholeDatesOnly)
{
    wxString const target = whole(18, 1, 2027);
    for (std::size_t length = 1; length <= target.length(); ++length) {
        wxString const typed = target.Left(length);
        SCOPED_TRACE(typed.utf8_string());
        type(typed);
        EXPECT_EQ(m_field->text(), typed);
        // The short form's two digits are a date on the way; every other part is none, and stays as typed.
        bool const date = length == target.length() || typed == shortly(18, 1, "20");
        EXPECT_EQ(m_field->holdsDate(), date);
    }
    ASSERT_EQ(m_told.size(), 2u);
    EXPECT_EQ(m_told[0].date.GetYear(), 2020);
    EXPECT_EQ(m_told[1].date.GetYear(), 2027);
    EXPECT_EQ(m_told[1].how, DateField::Typed);
    EXPECT_TRUE(m_field->GetValue().IsSameDate(wxDateTime(18, wxDateTime::Jan, 2027)));
    // The end of the entry tells of the typed date again, now entered; once.
    leave(m_field);
    pressEnter(m_field);
    ASSERT_EQ(m_told.size(), 3u);
    EXPECT_EQ(m_told[2].how, DateField::Ended);
    EXPECT_TRUE(m_told[2].date.IsSameDate(wxDateTime(18, wxDateTime::Jan, 2027)));
}

TEST_F(DateFieldTest, EndingTheEntryWritesADateInTheFieldsFormAndLeavesAnythingElseAsTyped)
{
    struct Case {
        wxString typed;
        wxString shown; // after the end of the entry
        bool heard;
    };
    Case const cases[] = {
        {shortly(1, 1, "20"), whole(1, 1, 2020), true},
        {" " + whole(25, 3, 2027) + " ", whole(25, 3, 2027), true},
        {whole(18, 1, 202), whole(18, 1, 202), false},
        {"tomorrow", "tomorrow", false},
    };
    for (bool byEnter : {true, false}) {
        for (Case const& c : cases) {
            SCOPED_TRACE(c.typed.utf8_string() + (byEnter ? " Enter" : " leaving"));
            m_field->SetValue(wxDateTime(5, wxDateTime::Mar, 2026));
            m_field->entry()->ChangeValue(c.typed);
            m_told.clear();
            if (byEnter)
                pressEnter(m_field);
            else
                leave(m_field);
            EXPECT_EQ(m_field->text(), c.shown);
            ASSERT_EQ(m_told.size(), c.heard ? 1u : 0u);
            if (c.heard) {
                EXPECT_EQ(m_told[0].how, DateField::Ended);
                EXPECT_TRUE(m_told[0].date.IsSameDate(DateField::readDate(c.shown)));
            }
            // A text that is no date is never replaced by the date the field held before.
            EXPECT_EQ(m_field->holdsDate(), c.heard);
        }
    }
    // Where no date is allowed, an empty text is taken, and a wrong one stays.
    auto* const optional =
        new DateField(m_frame, wxID_ANY, wxDateTime(5, wxDateTime::Mar, 2026), DateField::AllowNone);
    optional->entry()->SetValue(whole(18, 1, 202));
    leave(optional);
    EXPECT_EQ(optional->text(), whole(18, 1, 202));
    EXPECT_FALSE(optional->acceptable());
    optional->entry()->SetValue("  ");
    leave(optional);
    EXPECT_TRUE(optional->acceptable());
    EXPECT_FALSE(optional->GetValue().IsValid());
}

TEST_F(DateFieldTest, TheFieldKeepsTheWidthOfAWholeDateInItsFont)
{
    wxTextCtrl* const entry = m_field->entry();
    int const width = entry->GetMinSize().GetWidth();
    int const best = m_field->GetBestSize().GetWidth();
    EXPECT_GE(width, entry->GetTextExtent(whole(28, 12, 2888)).GetWidth());
    for (wxString const& text : {wxString("2"), wxString(), whole(18, 1, 202), whole(28, 12, 2888)}) {
        type(text);
        m_field->InvalidateBestSize();
        EXPECT_EQ(entry->GetMinSize().GetWidth(), width) << text;
        EXPECT_EQ(m_field->GetBestSize().GetWidth(), best) << text;
    }
    // A larger font makes a wider field.
    wxFont larger = m_field->GetFont();
    larger.SetPointSize(larger.GetPointSize() * 2);
    m_field->SetFont(larger);
    EXPECT_GT(entry->GetMinSize().GetWidth(), width);
}

TEST_F(DateFieldTest, ADayClickedInTheCalendarBecomesTheDateAndClosesIt)
{
    ASSERT_NE(m_field->calendarButton(), nullptr);
    wxCommandEvent click(wxEVT_BUTTON, m_field->calendarButton()->GetId());
    click.SetEventObject(m_field->calendarButton());
    m_field->calendarButton()->ProcessWindowEvent(click);
    ASSERT_TRUE(m_field->calendarShown());
    auto* const calendar = dynamic_cast<wxCalendarCtrlBase*>(m_field->calendar());
    ASSERT_NE(calendar, nullptr);
    // It opens on the field's date.
    EXPECT_TRUE(calendar->GetDate().IsSameDate(wxDateTime(5, wxDateTime::Mar, 2026)));
    // The mouse button goes down on the 19th.
    wxPoint at = wxDefaultPosition;
    wxSize const area = calendar->GetClientSize();
    for (int y = 0; y < area.GetHeight() && at == wxDefaultPosition; y += 2) {
        for (int x = 0; x < area.GetWidth() && at == wxDefaultPosition; x += 2) {
            wxDateTime day;
            if (calendar->HitTest(wxPoint(x, y), &day) == wxCAL_HITTEST_DAY &&
                day.IsSameDate(wxDateTime(19, wxDateTime::Mar, 2026)))
                at = wxPoint(x, y);
        }
    }
    ASSERT_NE(at, wxDefaultPosition);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(at);
    down.SetEventObject(calendar);
    calendar->ProcessWindowEvent(down);
    EXPECT_FALSE(m_field->calendarShown());
    EXPECT_EQ(m_field->text(), whole(19, 3, 2026));
    ASSERT_EQ(m_told.size(), 1u);
    EXPECT_EQ(m_told[0].how, DateField::Picked);
    EXPECT_TRUE(m_told[0].date.IsSameDate(wxDateTime(19, wxDateTime::Mar, 2026)));
}

TEST_F(DateFieldTest, ADateSetByTheProgramIsShownAndHeldWithoutAWord)
{
    m_field->SetValue(wxDateTime(9, wxDateTime::Apr, 2031));
    EXPECT_EQ(m_field->text(), whole(9, 4, 2031));
    EXPECT_TRUE(m_field->GetValue().IsSameDate(wxDateTime(9, wxDateTime::Apr, 2031)));
    EXPECT_TRUE(m_told.empty());
    // A date no schedule holds is no date of the field, whoever sets it.
    auto* const outside = new DateField(m_frame, wxID_ANY, wxDateTime(1, wxDateTime::Jan, 1200));
    EXPECT_TRUE(outside->GetValue().IsSameDate(wxDateTime::Today()));
    auto* const none =
        new DateField(m_frame, wxID_ANY, wxDateTime(1, wxDateTime::Jan, 1200), DateField::AllowNone);
    EXPECT_TRUE(none->text().empty());
    EXPECT_TRUE(none->acceptable());
}

} // namespace
