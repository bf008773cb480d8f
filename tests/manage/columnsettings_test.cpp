// The column settings dialog: what it shows of a column entry and what OK or Cancel leave in it.

#include <gtest/gtest.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "columns/columnmanager.h"
#include "columns/identitycolumns.h"
#include "manage/columnsettings.h"

namespace {

// Types a label and a width into the dialog, then OK or Cancel.
class EditColumn : public wxExpectModalBase<ColumnSettings, EditColumn> {
public:
    // A width of 0 means that the width control is left alone.
    EditColumn(wxString label, int width, bool ok) : m_label(label), m_width(width), m_ok(ok) {}

protected:
    int OnInvoked(ColumnSettings* dialog) const override
    {
        dialog->labelBox()->SetValue(m_label);
        // Skipping the write keeps the value the dialog opened with, which lets a case show that
        // OK stores the clamped width without any typing.
        if (m_width > 0)
            dialog->widthControl()->SetValue(m_width);
        return m_ok ? wxID_OK : wxID_CANCEL;
    }

private:
    wxString m_label;
    int m_width;
    bool m_ok;
};

TEST(ColumnSettingsTest, ShowsTheEntryWithTheWidthClamped)
{
    auto const column = std::make_shared<UuidColumn>();
    // The width control holds 2 to 500: 600 is shown as 500 and 1 as 2, while both limits are
    // shown unchanged.
    struct Case {
        wxString label;
        int width;
        int shown;
    } const cases[] = {{"UUID", 120, 120}, {"Two\nlines", 600, 500}, {"", 1, 2}, {"Edge", 500, 500}, {"Low", 2, 2}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.width);
        auto const entry = std::make_shared<ColumnLayout>(column, c.label, c.width);
        ColumnSettings dialog(entry, nullptr);
        EXPECT_EQ(dialog.GetId(), 10013);
        EXPECT_EQ(dialog.GetTitle(), "Column Settings");
        EXPECT_EQ(dialog.officialName()->GetLabel(), wxString::FromUTF8(column->defaultLabel()));
        EXPECT_EQ(dialog.labelBox()->GetId(), ColumnSettings::ID_LABEL);
        EXPECT_EQ(dialog.labelBox()->GetValue(), c.label);
        EXPECT_EQ(dialog.widthControl()->GetId(), ColumnSettings::ID_WIDTH);
        EXPECT_EQ(dialog.widthControl()->GetValue(), c.shown);
        EXPECT_EQ(dialog.widthControl()->GetMin(), 2);
        EXPECT_EQ(dialog.widthControl()->GetMax(), 500);
        // The dialog itself never writes into the entry.
        EXPECT_EQ(entry->width, c.width);
    }
}

// The result tells whether the entry changed, not whether OK was pressed: OK with the same label
// and width returns false. In the first case the label stays "Name" and no width is typed, yet the
// result is true, because 900 was clamped to 500 on opening and OK writes that back.
TEST(ColumnSettingsTest, OkWritesLabelAndWidthCancelNothing)
{
    auto const column = std::make_shared<UuidColumn>();
    struct Case {
        char const* what;
        int width;
        wxString typed;
        int typedWidth;  // 0: untouched
        bool ok;
        bool changed;
        wxString label;
        int finalWidth;
    } const cases[] = {
        {"too wide becomes 500", 900, "Name", 0, true, true, "Name", 500},
        {"line break kept", 80, "First\nSecond", 0, true, true, "First\nSecond", 80},
        {"empty label", 80, "", 0, true, true, "", 80},
        {"not trimmed, new width", 80, " Name ", 250, true, true, " Name ", 250},
        {"nothing changed", 80, "Name", 0, true, false, "Name", 80},
        {"cancel after edits", 80, "Other", 300, false, false, "Name", 80},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const entry = std::make_shared<ColumnLayout>(column, "Name", c.width);
        // Starts as true so that the cases expecting false pass only if the call really returns
        // false.
        bool changed = true;
        // wxTEST_DIALOG also fails the test if the call never shows the expected dialog.
        wxTEST_DIALOG(changed = edit_column_settings(entry, nullptr), EditColumn(c.typed, c.typedWidth, c.ok));
        EXPECT_EQ(changed, c.changed);
        // The label is compared exactly: spaces around it, line breaks and an empty text must all
        // survive.
        EXPECT_EQ(entry->label, c.label);
        EXPECT_EQ(entry->width, c.finalWidth);
    }
}

} // namespace
