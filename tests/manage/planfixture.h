#pragma once

// A real view over a project of named storepoints (and layouts), with the manage dialogs installed, and the
// small drivers the layout and comparison tests share.

#include <memory>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/testing.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "manage/managedialogsimpl.h"
#include "model/storepoint.h"
#include "tests/view/viewfixture.h"
#include "view/projectview.h"
#include "view/viewdialogs.h"

using Names = std::vector<std::string>;

// Ends the dialog with the code as soon as it is shown.
template <class Dialog>
class EndsWith : public wxExpectModalBase<Dialog, EndsWith<Dialog>> {
public:
    explicit EndsWith(int code) : m_code(code) {}

protected:
    int OnInvoked(Dialog*) const override { return m_code; }

private:
    int m_code;
};

class PlanFixture : public ViewFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Storepoints created a month apart in the order given, the last shown; layouts named after the first
    // (the active one, "Default Layout" when none are named).
    void openPlan(Names const& storepoints, Names const& layouts = {});
    void closePlan();

    ProjectManager& project() const { return *m_document->PM(); }
    LayoutData& layout() const { return *project().getActiveLayout(); }
    std::shared_ptr<Storepoint> storepoint(std::string const& name) const;
    std::shared_ptr<LayoutData> layoutNamed(std::string const& name) const;
    Names layoutNames() const;

    static Names rows(wxListCtrl const& list);
    static long rowOf(wxListCtrl const& list, std::string const& name);
    // The rows with the active row's background.
    static std::string tinted(wxListCtrl const& list);
    static void select(wxDialog& dialog, wxListCtrl& list, std::string const& name);
    static void press(wxDialog& dialog, int id);
    static bool enabled(wxDialog& dialog, int id) { return dialog.FindWindow(id)->IsEnabled(); }

    // Runs the action with the view's updates held back; the hint flags it gathered.
    template <typename Action>
    unsigned hintsOf(Action const& action)
    {
        m_view->updateFreeze();
        action();
        unsigned const flags = m_view->pendingHints().m_flags;
        m_view->updateThaw();
        return flags;
    }
};
