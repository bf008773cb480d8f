#pragma once

// A small project for reports on a fixed clock, and a scratch folder of templates written by the tests.

#include <functional>
#include <memory>
#include <string>

#include <boost/date_time/posix_time/ptime.hpp>
#include <gtest/gtest.h>
#include <wx/string.h>

#include "document/projectmanager.h"
#include "libschedule/src/clock.h"

class Activity;
class ActivityManager;
class LayoutData;
class Storepoint;

boost::posix_time::ptime reportTime(int y, int m, int d, int h = 0);

class ReportTest : public ::testing::Test {
protected:
    ReportTest();
    ~ReportTest() override;

    ActivityManager& manager() const;
    // Adds a task; progress 0 none, 1 started, 2 finished.
    void addActivity(wxString const& id, wxString const& description, int days, int progress = 0,
                     std::function<void(Activity&)> const& adjust = {});
    void relate(wxString const& from, wxString const& to, int lagDays);
    // Writes a template into the scratch folder and renders it for the project.
    wxString render(std::string const& body, bool organizeByCodes = false);
    std::string writeTemplate(std::string const& name, std::string const& body) const;

    schedule::ScopedClock m_clock;
    ProjectManager m_project;
    std::shared_ptr<Storepoint> m_storepoint;
    std::shared_ptr<LayoutData> m_layout;
    std::string m_dir;
};

// The directory of the installed templates in the source tree.
wxString installedReportsDir();
