/*
 * Builds a small project in memory, opens it as a document with a real view, and drives dialogs by
 * sending them the events that clicks would raise. The manage dialogs are installed after the base
 * fixture is up and unhooked before it goes down. openPlan has to run before closePlan or a lookup
 * by name, because those reach the project through m_document, which closePlan sets back to null.
 * The list helpers read what the control shows, so a test can compare it with the project.
 */
#include "tests/manage/planfixture.h"

#include <boost/date_time/gregorian/gregorian.hpp>

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

void PlanFixture::SetUp()
{
    ViewFixture::SetUp();
    installManageDialogs();
}

void PlanFixture::TearDown()
{
    lagDatePrompt() = nullptr;
    viewDialogs().manage = nullptr;
    ViewFixture::TearDown();
}

void PlanFixture::openPlan(Names const& storepoints, Names const& layouts)
{
    ProjectManager plan;
    plan.m_title = "Plan";
    int month = 1;
    for (std::string const& name : storepoints) {
        auto const storepoint = plan.createBlankStorepoint(wxString::FromUTF8(name), true);
        // The counter sets both the creation month and the day of the data date: the third name
        // gets 1 March 2023 and 3 March 2024. A thirteenth name would throw for an invalid month.
        storepoint->setCreationTime(pt::ptime(gr::date(2023, month, 1), pt::hours(9)));
        storepoint->setProjectStart(pt::ptime(gr::date(2024, 3, 4)));
        storepoint->setDataDate(pt::ptime(gr::date(2024, 3, month)));
        ++month;
    }
    auto const first = plan.getActiveLayout();
    first->setTrackNewest(false);
    // back() needs at least one storepoint name.
    first->setActiveStorepoint(plan.storepoints().back(), true);
    if (!layouts.empty()) {
        first->setName(wxString::FromUTF8(layouts.front()));
        // The first name went to the existing layout, so the branches start at index 1.
        for (std::size_t i = 1; i < layouts.size(); ++i)
            plan.addLayout(first->branch(wxString::FromUTF8(layouts[i])));
    }
    // A failed assertion returns from this helper only; the calling test carries on.
    ASSERT_NE(open(plan), nullptr);
    m_document->Modify(false);
}

void PlanFixture::closePlan()
{
    m_manager->CloseDocument(m_document, true);
    m_document = nullptr;
    settle();
}

std::shared_ptr<Storepoint> PlanFixture::storepoint(std::string const& name) const
{
    for (auto const& storepoint : project().storepoints())
        if (storepoint->name() == wxString::FromUTF8(name))
            return storepoint;
    return nullptr;
}

std::shared_ptr<LayoutData> PlanFixture::layoutNamed(std::string const& name) const
{
    return project().getLayout(wxString::FromUTF8(name));
}

Names PlanFixture::layoutNames() const
{
    Names names;
    for (auto const& layout : project().layouts())
        names.push_back(layout->name().utf8_string());
    return names;
}

Names PlanFixture::rows(wxListCtrl const& list)
{
    Names names;
    for (long row = 0; row < list.GetItemCount(); ++row)
        names.push_back(list.GetItemText(row).utf8_string());
    return names;
}

long PlanFixture::rowOf(wxListCtrl const& list, std::string const& name)
{
    for (long row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItemText(row).utf8_string() == name)
            return row;
    return -1;
}

std::string PlanFixture::tinted(wxListCtrl const& list)
{
    std::string names;
    for (long row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItemBackgroundColour(row) == wxColour(240, 255, 240))
            names += list.GetItemText(row).utf8_string();
    return names;
}

void PlanFixture::select(wxDialog& dialog, wxListCtrl& list, std::string const& name)
{
    long const row = rowOf(list, name);
    ASSERT_GE(row, 0) << name;
    list.SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, list.GetId());
    selected.m_itemIndex = row;
    selected.SetEventObject(&list);
    dialog.ProcessWindowEvent(selected);
}

void PlanFixture::press(wxDialog& dialog, int id)
{
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(dialog.FindWindow(id));
    dialog.ProcessWindowEvent(event);
}
