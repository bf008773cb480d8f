// Schedule > Scheduling Options: the layout's options into the dialog and back.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>

#include "layout/layout.h"
#include "projectsettings/schedulingoptions.h"
#include "tests/projectsettings/settingsfixture.h"
#include "view/projectview.h"

namespace {

// Builds one set of options in a single expression for the tables below. The three flags are in
// the order actuals, data date, constraints, and true means the item is used, whereas the dialog's
// check boxes say ignore.
SchedulingOptions options(SchedulingMethod method, OutOfSequenceLogic logic, bool actuals, bool dataDate,
                          bool constraints, DurationMode durations)
{
    SchedulingOptions o;
    o.method = method;
    o.outOfSequenceLogic = logic;
    o.useActuals = actuals;
    o.useDataDate = dataDate;
    o.useConstraints = constraints;
    o.durationMode = durations;
    return o;
}

// Compares field by field, so a field added to SchedulingOptions must be added here as well, or
// the tests will not notice when the dialog loses it.
bool same(SchedulingOptions const& a, SchedulingOptions const& b)
{
    return a.method == b.method && a.outOfSequenceLogic == b.outOfSequenceLogic &&
           a.useActuals == b.useActuals && a.useDataDate == b.useDataDate &&
           a.useConstraints == b.useConstraints && a.durationMode == b.durationMode;
}

// SetValue on a radio button sends no event, so the event is sent by hand to let the dialog update
// its enabled controls.
void choose(wxRadioButton* button)
{
    button->SetValue(true);
    click(button, wxEVT_RADIOBUTTON);
}

// Adds no set-up of its own: a test that needs a project calls openProject() itself, and the
// others build the dialog without a parent.
class SchedulingOptionsTest : public SettingsFixture {};

TEST_F(SchedulingOptionsTest, OptionsGoInAndComeOutUnchanged)
{
    // Under each method every flag occurs both true and false, and the logic and duration mode
    // vary too. The round trip thus also covers values whose controls are disabled for that
    // method.
    for (SchedulingOptions const& o :
         {options(SchedulingMethod::StatusOnCurrent, OutOfSequenceLogic::RetainedLogic, true, false, true,
                  DurationMode::Contiguous),
          options(SchedulingMethod::StatusOnCurrent, OutOfSequenceLogic::ProgressOverride, false, true, false,
                  DurationMode::Interruptible),
          options(SchedulingMethod::StatusOnMaster, OutOfSequenceLogic::ProgressOverride, false, false, true,
                  DurationMode::Contiguous),
          options(SchedulingMethod::StatusOnMaster, OutOfSequenceLogic::RetainedLogic, true, true, false,
                  DurationMode::Interruptible)}) {
        SchedulingOptionsDialog dialog(o, nullptr, wxID_ANY, "Scheduling Options");
        EXPECT_TRUE(same(dialog.schedulingOptions(), o));
        // The method decides which group can be edited: the out-of-sequence logic for
        // StatusOnCurrent, the three ignore boxes for StatusOnMaster.
        bool const current = o.method == SchedulingMethod::StatusOnCurrent;
        EXPECT_EQ(dialog.m_retainedLogic->IsEnabled(), current);
        EXPECT_EQ(dialog.m_progressOverride->IsEnabled(), current);
        EXPECT_EQ(dialog.m_ignoreActuals->IsEnabled(), !current);
        EXPECT_EQ(dialog.m_ignoreDataDate->IsEnabled(), !current);
        EXPECT_EQ(dialog.m_ignoreConstraints->IsEnabled(), !current);
    }
}

TEST_F(SchedulingOptionsTest, SwitchingTheMethodKeepsTheOtherMethodsSettings)
{
    SchedulingOptions const master =
        options(SchedulingMethod::StatusOnMaster, OutOfSequenceLogic::ProgressOverride, false, true, true,
                DurationMode::Contiguous);
    SchedulingOptionsDialog dialog(master, nullptr, wxID_ANY, "Scheduling Options");
    EXPECT_TRUE(dialog.m_statusOnMaster->GetValue());
    // The box is the inverse of the option: useActuals is false, so ignoring is checked.
    EXPECT_TRUE(dialog.m_ignoreActuals->GetValue());
    EXPECT_TRUE(dialog.m_progressOverride->GetValue());
    choose(dialog.m_statusOnCurrent);
    EXPECT_FALSE(dialog.m_statusOnMaster->GetValue());
    EXPECT_TRUE(dialog.m_retainedLogic->IsEnabled());
    EXPECT_FALSE(dialog.m_ignoreActuals->IsEnabled());
    // Disabling a control must not clear it, or switching back would lose the setting.
    EXPECT_TRUE(dialog.m_ignoreActuals->GetValue());
    SchedulingOptions const chosen = dialog.schedulingOptions();
    EXPECT_EQ(chosen.method, SchedulingMethod::StatusOnCurrent);
    // The options carry the disabled box's value as well, so useActuals stays false although the
    // method is now StatusOnCurrent.
    EXPECT_FALSE(chosen.useActuals);
    choose(dialog.m_statusOnMaster);
    EXPECT_FALSE(dialog.m_statusOnCurrent->GetValue());
    // After a switch there and back, all six fields must equal the starting options.
    EXPECT_TRUE(same(dialog.schedulingOptions(), master));
}

TEST_F(SchedulingOptionsTest, OkStoresTheOptionsInTheActiveLayoutWithoutRescheduling)
{
    openProject();
    // A copy, so that it keeps the values from before the dialog was opened.
    SchedulingOptions const before = layout()->schedulingOptions();
    ProjectViewUpdateHints hints;
    wxTEST_DIALOG(hints = hintOf([this] { menu(ProjectView::ID_SCHEDULING_OPTIONS); }),
                  Drive<SchedulingOptionsDialog>([](SchedulingOptionsDialog* dialog) {
                      EXPECT_EQ(dialog->GetTitle(), "Scheduling Options");
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(hints.m_flags, 0u);
    EXPECT_FALSE(modified());
    EXPECT_TRUE(same(layout()->schedulingOptions(), before));

    wxTEST_DIALOG(hints = hintOf([this] { menu(ProjectView::ID_SCHEDULING_OPTIONS); }),
                  Drive<SchedulingOptionsDialog>([](SchedulingOptionsDialog* dialog) {
                      choose(dialog->m_statusOnMaster);
                      // Checked means ignored, so useConstraints is expected to be false
                      // afterwards; selection 1 of the durations stands for Interruptible.
                      dialog->m_ignoreConstraints->SetValue(true);
                      dialog->m_durations->SetSelection(1);
                      press(dialog, wxID_OK);
                      return wxID_OK;
                  }));
    // The flags are compared as a whole, so a further request, such as one for rescheduling, would
    // fail here.
    EXPECT_EQ(hints.m_flags, 0x180Cu);
    EXPECT_EQ(hints.m_reason, "schedule > scheduling options");
    EXPECT_TRUE(modified());
    // The options are written to the layout directly, without an undoable command.
    EXPECT_EQ(commandCount(), 0u);
    SchedulingOptions const& stored = layout()->schedulingOptions();
    EXPECT_EQ(stored.method, SchedulingMethod::StatusOnMaster);
    EXPECT_FALSE(stored.useConstraints);
    EXPECT_EQ(stored.durationMode, DurationMode::Interruptible);
}

} // namespace
