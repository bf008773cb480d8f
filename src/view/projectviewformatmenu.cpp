// Format menu handlers of the project view: each opens the Format window on its page. The window lives in
// the format library above the view, which installs its opener at start-up.

#include <glog/logging.h>
#include <wx/menu.h>

#include "document/messagebox.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

// Eight menu commands share one path here: each bound method hands its event to onFormatMenu,
// which looks up the page by the event's id and passes it to openFormatWindow, which calls the
// installed opener. That opener is a single object shared by all views, returned by reference so
// that it can be set from outside. As a local static it is built on the first call, so code that
// sets it during static initialisation finds it ready.
FormatWindowOpener& formatWindowOpener()
{
    static FormatWindowOpener opener;
    return opener;
}

// Without an opener the user sees a warning over m_frame, whatever parent was passed, and the
// caller is not told that no window opened.
void ProjectView::openFormatWindow(wxWindow* parent, int page)
{
    FormatWindowOpener const& opener = formatWindowOpener();
    if (!opener) {
        showMessageBox(_("The Format window is not installed in this program."), _("Format"),
                       wxOK | wxICON_WARNING, m_frame);
        return;
    }
    opener(*this, parent, page);
}

namespace {

struct FormatItem {
    int id;
    char const* name;
    int page;
};

// Rows are found by id, so their order is free, but each id bound in bindFormatMenu needs its row
// here.
FormatItem const kFormatItems[] = {
    {1099, "Timescale", ProjectView::FORMAT_PAGE_TIMESCALE},
    {1092, "Columns", ProjectView::FORMAT_PAGE_COLUMNS},
    {1093, "Bars", ProjectView::FORMAT_PAGE_BARS},
    {1094, "Network Diagram", ProjectView::FORMAT_PAGE_NETWORK},
    {1095, "Sightlines", ProjectView::FORMAT_PAGE_SIGHTLINES},
    {1096, "Organization", ProjectView::FORMAT_PAGE_ORGANIZATION},
    {1097, "Dates", ProjectView::FORMAT_PAGE_DATES},
    {1098, "Critical", ProjectView::FORMAT_PAGE_CRITICAL},
};

} // namespace

// Only the event's id picks the page, not the method it came through: 1092 opens Columns even by
// way of onFormatBars.
void ProjectView::onFormatMenu(wxCommandEvent& event)
{
    for (FormatItem const& item : kFormatItems) {
        if (item.id != event.GetId())
            continue;
        LOG(INFO) << "Entering Format > " << item.name;
        openFormatWindow(m_frame, item.page);
        LOG(INFO) << "Leaving Format > " << item.name;
        return;
    }
    // An id without a row is left for other handlers to take.
    event.Skip();
}

void ProjectView::onFormatTimescale(wxCommandEvent& event)
{
    onFormatMenu(event);
}

void ProjectView::onFormatColumns(wxCommandEvent& event)
{
    onFormatMenu(event);
}

void ProjectView::onFormatBars(wxCommandEvent& event)
{
    onFormatMenu(event);
}

void ProjectView::onFormatNetworkDiagram(wxCommandEvent& event)
{
    onFormatMenu(event);
}

void ProjectView::onFormatSightlines(wxCommandEvent& event)
{
    onFormatMenu(event);
}

void ProjectView::onFormatOrganization(wxCommandEvent& event)
{
    onFormatMenu(event);
}

void ProjectView::onFormatDates(wxCommandEvent& event)
{
    onFormatMenu(event);
}

void ProjectView::onFormatCritical(wxCommandEvent& event)
{
    onFormatMenu(event);
}

void ProjectView::bindFormatMenu()
{
    Bind(wxEVT_MENU, &ProjectView::onFormatTimescale, this, 1099);
    Bind(wxEVT_MENU, &ProjectView::onFormatColumns, this, 1092);
    Bind(wxEVT_MENU, &ProjectView::onFormatBars, this, 1093);
    Bind(wxEVT_MENU, &ProjectView::onFormatNetworkDiagram, this, 1094);
    Bind(wxEVT_MENU, &ProjectView::onFormatSightlines, this, 1095);
    Bind(wxEVT_MENU, &ProjectView::onFormatOrganization, this, 1096);
    Bind(wxEVT_MENU, &ProjectView::onFormatDates, this, 1097);
    Bind(wxEVT_MENU, &ProjectView::onFormatCritical, this, 1098);
}
