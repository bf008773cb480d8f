/*
 * Takes the place of the program's status bar in tests and keeps what it is told in public fields
 * that a test can read afterwards. Texts and progress values pile up in call order, while shown
 * and maximum hold just the latest state. checkCancel answers false each time, so no cancel ever
 * comes from here.
 */
#pragma once

#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/string.h>

#include "document/statusprogress.h"

// A status bar that records the texts and progress it is given.
class RecordingStatusBar : public ProjectStatusBar {
public:
    void showStatusProgress() override { shown = true; }
    void hideStatusProgress() override { shown = false; }
    void setStatusString(wxString text) override { texts.push_back(text); }
    void setStatusProgressMax(int max) override { maximum = max; }
    void setStatusProgressValue(int value) override { values.push_back(value); }
    bool checkCancel() override { return false; }
    void setMouseDate(wxView*, boost::posix_time::ptime const&) override {}
    void hideMouseDate() override {}
    bool mouseDateShown() const override { return false; }
    void clearFields() override { ++cleared; }

    bool shown = false;
    int maximum = 0;
    int cleared = 0;
    std::vector<wxString> texts;
    std::vector<int> values;
};
