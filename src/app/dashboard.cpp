/*
 * Runs the start window: buttons for a new or existing project, a list of recent projects, and a
 * strip that appears when a newer version is found. The list mirrors the document manager's file
 * history row by row, so a selected row number is also the index of its path. The update check
 * runs on its own thread, while a timer on the user interface thread polls the checker's flags and
 * alone touches the controls. Closing normally only hides the window, so the polling goes on until
 * a result is in or the object is destroyed.
 */
#include "app/dashboard.h"

#include <algorithm>
#include <vector>

#include <glog/logging.h>
#include <wx/dcclient.h>
#include <wx/dir.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/gbsizer.h>
#include <wx/hyperlink.h>
#include <wx/icon.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/uri.h>

#include "app/updateavailable.h"
#include "controls/dashboardbutton.h"
#include "controls/dialogescape.h"
#include "controls/displayfit.h"
#include "style/bitmapmanager.h"
#include "style/guiutils.h"

wxIMPLEMENT_DYNAMIC_CLASS(Dashboard, wxDialog);

// The 1 of EVT_TIMER is the id that both constructors give m_pollTimer; the two must stay equal,
// or no poll arrives.
wxBEGIN_EVENT_TABLE(Dashboard, wxDialog) EVT_CLOSE(Dashboard::OnCloseWindow) EVT_PAINT(Dashboard::OnPaint)
    EVT_BUTTON(Dashboard::ID_NEW, Dashboard::OnDashboardNewClick) EVT_BUTTON(Dashboard::ID_OPEN,
                                                                             Dashboard::OnDashboardOpenClick)
        EVT_BUTTON(Dashboard::ID_SHOW_FOLDER, Dashboard::OnShowFolderClick)
            EVT_BUTTON(Dashboard::ID_OPEN_RECENT, Dashboard::OnRecentOpenClick)
                EVT_LIST_ITEM_SELECTED(Dashboard::ID_RECENT_LIST, Dashboard::OnRecentProjectSelected)
                    EVT_LIST_ITEM_DESELECTED(Dashboard::ID_RECENT_LIST, Dashboard::OnRecentProjectDeselected)
                        EVT_TIMER(1, Dashboard::checkUpdateCheckStatus) wxEND_EVENT_TABLE()

                            namespace
{

    // The project files directly inside the folder, in the order of their names; none when it cannot be read.
    std::vector<wxString> dashboardProjectsIn(wxString const& folder)
    {
        std::vector<wxString> projects;
        if (folder.empty() || !wxDirExists(folder))
            return projects;
        // Silences wxWidgets' own messages until the return, so that an unreadable folder gives an
        // empty list and no error box.
        wxLogNull const quiet;
        wxDir dir(folder);
        wxString name;
        if (dir.IsOpened()) {
            // Asks for files only, so subfolders are neither listed nor entered.
            for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more; more = dir.GetNext(&name)) {
                // wxDir gives bare names, so the folder is put back in front; the extension comes
                // without its dot.
                if (wxFileName(name).GetExt() == "qvx")
                    projects.push_back(wxFileName(folder, name).GetFullPath());
            }
        }
        // wxDir promises no order. All paths share one folder, so sorting them sorts by name.
        std::sort(projects.begin(), projects.end());
        return projects;
    }

    // An address from the server, checked and rebuilt for the link.
    wxString linkAddress(std::string const& address)
    {
        // Text that is not valid UTF-8 becomes an empty string here, and so an empty address.
        return wxURI(wxString::FromUTF8(address)).BuildURI();
    }

} // namespace

// Leaves the context empty: no check is started, and the caller still has to call Create.
Dashboard::Dashboard() : m_pollTimer(this, 1) {}

Dashboard::Dashboard(DashboardContext context, wxWindow* parent, int id, wxString const& caption,
                     wxPoint const& pos, wxSize const& size, long style)
    : m_context(std::move(context)), m_pollTimer(this, 1)
{
    // The checker is configured before the thread exists, so these writes need no lock: starting a
    // thread makes everything written before it visible there.
    if (m_context.checkForUpdates) {
        m_updateChecker.configure(m_context.updateServer, m_context.runningVersion, platformText());
        // Without a thread the start window simply goes without a check.
        try {
            // The thread uses this object through `this`, which is why the destructor waits for
            // it. When the thread cannot start, m_checkerThread stays unjoinable, and the test
            // below then leaves the timer off.
            m_checkerThread = std::thread([this] { m_updateChecker.checkForUpdates(); });
        } catch (std::exception const& error) {
            LOG(ERROR) << "Could not start the update check: " << error.what();
        }
    }
    Create(parent, id, caption, pos, size, style);
    // Starts polling, twice a second, only when a check is really running. The window has been
    // created by then, so showUpdate finds its controls.
    if (m_checkerThread.joinable())
        m_pollTimer.Start(500, wxTIMER_CONTINUOUS);
}

Dashboard::~Dashboard()
{
    // The order matters: no more polls, then the checker is told to stop, then the wait for its
    // thread. Destroying a std::thread that is still joinable would end the program.
    m_pollTimer.Stop();
    m_updateChecker.stop();
    if (m_checkerThread.joinable())
        m_checkerThread.join();
}

bool Dashboard::Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos,
                       wxSize const& size, long style)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style))
        return false;
    CreateControls();
    // The size is settled before the window is centred, since centring uses it.
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    Centre();
    // It has no Cancel button for Escape to press: Escape closes it as its close box does, and it comes with
    // the keyboard, so that Escape pressed at once reaches it.
    closeWithEscape(*this);
    openWithKeyboard(this);
    return true;
}

void Dashboard::CreateControls()
{
    int const border = ConvertDialogToPixels(wxSize(3, 0)).GetWidth();
    int const listBorder = ConvertDialogToPixels(wxSize(7, 0)).GetWidth();
    SetForegroundColour(wxColour(255, 255, 255));
    SetBackgroundColour(wxColour(35, 31, 32));

    m_topSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(m_topSizer);
    // This band lies over the welcome picture that OnPaint draws; the spacers added at the end of
    // this method give it the picture's size.
    m_bandSizer = new wxBoxSizer(wxHORIZONTAL);
    m_topSizer->Add(m_bandSizer, 1, wxEXPAND, 0);
    m_buttonColumn = new wxBoxSizer(wxVERTICAL);
    m_bandSizer->Add(m_buttonColumn, 1, wxEXPAND | wxLEFT, border);
    auto* bigButtons = new wxBoxSizer(wxVERTICAL);
    m_buttonColumn->Add(bigButtons, 0, 0, 0);
    m_newButton = new DashboardButton(this, ID_NEW, _("&New Project"));
    bigButtons->Add(m_newButton, 0, wxEXPAND | wxALL, border);
    m_openButton = new DashboardButton(this, ID_OPEN, _("&Open Project"));
    bigButtons->Add(m_openButton, 0, wxEXPAND | wxALL, border);

    auto* recent = new wxGridBagSizer(0, 0);
    // The first grid item sits in row 4, so this keeps the empty rows 0 to 3 down to one dialog
    // unit each.
    recent->SetEmptyCellSize(ConvertDialogToPixels(wxSize(1, 1)));
    m_topSizer->Add(recent, 0, wxEXPAND | wxALL, border);
    auto* title = new wxStaticText(this, wxID_STATIC, _("Recent projects:"));
    title->SetForegroundColour(wxColour(255, 255, 255));
    recent->Add(title, wxGBPosition(4, 0), wxGBSpan(1, 1), wxALIGN_CENTER_VERTICAL | wxALL, border);
    // With single selection the first selected row is the only one, as selectedPath and
    // syncRecentButtons assume.
    m_recentList = new wxListView(this, ID_RECENT_LIST, wxDefaultPosition,
                                  wxSize(-1, ConvertDialogToPixels(wxSize(0, 111)).GetHeight()),
                                  wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL);
    m_recentList->SetForegroundColour(wxColour(248, 248, 248));
    m_recentList->SetBackgroundColour(wxColour(54, 54, 54));
    m_recentList->InsertColumn(0, _("Filename"));
    m_recentList->SetToolTip(_("Double-click to open"));
    auto* images = new wxImageList(16, 16, true);
    wxIcon icon;
    icon.CopyFromBitmap(GetBitmapResource("quorval_document_16_png"));
    images->Add(icon);
    // AssignImageList hands the images to the list, which deletes them; SetImageList would leave
    // that to this class.
    m_recentList->AssignImageList(images, wxIMAGE_LIST_SMALL);
    recent->Add(m_recentList, wxGBPosition(5, 0), wxGBSpan(1, 3), wxEXPAND | wxLEFT | wxRIGHT, listBorder);
    auto* showBox = new wxBoxSizer(wxHORIZONTAL);
    m_showFolderButton = new DashboardButton(this, ID_SHOW_FOLDER, _("Show in folder"));
    showBox->Add(m_showFolderButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    recent->Add(showBox, wxGBPosition(6, 0), wxGBSpan(1, 1), wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    auto* openBox = new wxBoxSizer(wxHORIZONTAL);
    m_openRecentButton = new DashboardButton(this, ID_OPEN_RECENT, _("Open Recent"));
    openBox->Add(m_openRecentButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    recent->Add(openBox, wxGBPosition(6, 2), wxGBSpan(1, 1),
                wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxRIGHT, border);
    recent->AddGrowableRow(2);
    recent->AddGrowableRow(5);
    // The three columns share extra width, which keeps one button at the left edge and the other
    // at the right.
    for (int column = 0; column < 3; ++column)
        recent->AddGrowableCol(column);

    m_updateStrip = new wxPanel(this, ID_UPDATE_STRIP, wxDefaultPosition, wxDefaultSize,
                                wxBORDER_THEME | wxTAB_TRAVERSAL);
    m_updateStrip->SetBackgroundColour(wxColour(255, 255, 225));
    // Hidden windows take no room in a sizer, so the strip leaves no gap until showUpdate shows
    // it.
    m_updateStrip->Hide();
    m_topSizer->Add(m_updateStrip, 0, wxEXPAND, 0);
    auto* strip = new wxBoxSizer(wxHORIZONTAL);
    m_updateStrip->SetSizer(strip);
    auto* available = new wxStaticText(m_updateStrip, wxID_STATIC, _("Update available:"));
    available->SetForegroundColour(wxColour(0, 0, 0));
    strip->Add(available, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxLEFT, border);
    // Label and address are placeholders until showUpdate sets them.
    m_fileLink = new wxHyperlinkCtrl(m_updateStrip, ID_FILE_LINK, _("[filename]"), wxEmptyString,
                                     wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE);
    strip->Add(m_fileLink, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxLEFT, border);
    strip->Add(new wxStaticBitmap(m_updateStrip, wxID_STATIC, GetBitmapResource("drive_download_png"),
                                  wxDefaultPosition, m_updateStrip->ConvertDialogToPixels(wxSize(11, 10))),
               0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, border);
    // A stretching spacer that pushes the What's New link to the right edge.
    strip->Add(4, 4, 1, 0, 0);
    m_whatsNewLink = new wxHyperlinkCtrl(m_updateStrip, ID_WHATS_NEW, _("What's New?"), wxEmptyString,
                                         wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE);
    strip->Add(m_whatsNewLink, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);

    // Bound to the list itself because mouse events, unlike command events, do not travel up to
    // the dialog, whose event table would never see them.
    m_recentList->Bind(wxEVT_LEFT_DCLICK, &Dashboard::OnRecentProjectsLeftDClick, this);
    m_newButton->setBitmap("document_png");
    m_openButton->setBitmap("folder_horizontal_open_png");
    // wxWidgets remembers a best size once measured; dropping it lets the Fit below measure the
    // buttons with their bitmaps.
    m_newButton->InvalidateBestSize();
    m_openButton->InvalidateBestSize();

    // Has to follow the creation of the list's two buttons, which syncRecentButtons uses without a
    // null test.
    refreshRecentProjects();

    auto const dpi = dpi_for_handle(this);
    // The larger picture is taken from 144 dpi on either axis, which is 150% scaling on Windows;
    // at 96 or 120 dpi the normal one is used.
    m_welcomeBitmap =
        GetBitmapResource(std::max(dpi.first, dpi.second) >= 144 ? "new_project_welcome_144dpi_png"
                                                                 : "new_project_welcome_png");
    // Spacers reserve the picture's room: one 500 wide and 300 high puts 120 pixels above the
    // buttons, makes the band at least 300 high and the window at least 500 wide. Without a
    // picture the controls alone set the size.
    if (m_welcomeBitmap.IsOk()) {
        int const height = m_welcomeBitmap.GetHeight();
        int const width = m_welcomeBitmap.GetWidth();
        m_buttonColumn->Insert(0, 0, static_cast<int>(height * 0.4));
        m_bandSizer->Add(0, height);
        m_topSizer->Add(width, 0);
    }
    m_topSizer->Fit(this);
}

// Rebuilds the list from the history. Row i must show entry i, because selectedPath turns the row
// back into a path by its number; so entries are neither sorted nor skipped here, and the list
// needs a refresh when the history changes.
void Dashboard::refreshRecentProjects()
{
    if (m_recentList == nullptr)
        return;
    m_recentList->DeleteAllItems();
    wxFileHistory* const history =
        m_context.documents != nullptr ? m_context.documents->GetFileHistory() : nullptr;
    if (history == nullptr) {
        syncRecentButtons();
        return;
    }
    if (history->GetCount() == 0) {
        // The user's own copies of the samples when there are any: those are the ones File > Open shows and
        // the user works in, and listing the shipped files beside them would show every sample twice.
        std::vector<wxString> samples = dashboardProjectsIn(m_context.userSamplesFolder);
        if (samples.empty())
            samples = dashboardProjectsIn(m_context.samplesFolder);
        // The samples go into the document manager's history itself, so rows and entries still
        // match, and the next refresh finds it filled. Each added file goes to the front: a, b, c
        // are listed as c, b, a.
        for (wxString const& sample : samples)
            history->AddFileToHistory(sample);
    }
    for (size_t i = 0; i < history->GetCount(); ++i) {
        wxString const path = history->GetHistoryFile(i);
        long const row = m_recentList->InsertItem(static_cast<long>(i), wxFileName(path).GetName());
        // A project whose file is missing is greyed instead of left out, which would shift the
        // rows after it.
        if (!wxFileExists(path))
            m_recentList->SetItemTextColour(row, wxColour(128, 128, 128));
    }
    // Fits the column to the longest name, so the rows have to be in first.
    m_recentList->SetColumnWidth(0, wxLIST_AUTOSIZE);
    syncRecentButtons();
}

// Answers an empty string when nothing is selected or there is no history; the callers take that
// as nothing to do. The range test covers a history that has become shorter since the list was
// filled.
wxString Dashboard::selectedPath() const
{
    wxFileHistory* const history =
        m_context.documents != nullptr ? m_context.documents->GetFileHistory() : nullptr;
    long const row = m_recentList != nullptr ? m_recentList->GetFirstSelected() : -1;
    if (history == nullptr || row < 0 || static_cast<size_t>(row) >= history->GetCount())
        return wxString();
    return history->GetHistoryFile(static_cast<size_t>(row));
}

// Both buttons act on the selected row, so they are enabled only while there is one. May be called
// only once CreateControls has made them.
void Dashboard::syncRecentButtons()
{
    bool const selected = m_recentList != nullptr && m_recentList->GetFirstSelected() >= 0;
    m_openRecentButton->Enable(selected);
    m_showFolderButton->Enable(selected);
}

void Dashboard::OnCloseWindow(wxCloseEvent& event)
{
    Hide();
    // A close that can be refused only hides the window, which keeps the object and its update
    // check alive. A forced one goes on to the default handling.
    if (event.CanVeto())
        event.Veto();
    else
        event.Skip();
}

void Dashboard::OnPaint(wxPaintEvent&)
{
    // The paint DC is made even when there is no picture: on Windows, a paint handler without one
    // leaves the area invalid and is called again and again.
    wxPaintDC dc(this);
    if (m_welcomeBitmap.IsOk())
        dc.DrawBitmap(m_welcomeBitmap, 0, 0, false);
}

void Dashboard::OnDashboardNewClick(wxCommandEvent& event)
{
    if (m_context.documents != nullptr)
        m_context.documents->OnFileNew(event);
}

void Dashboard::OnDashboardOpenClick(wxCommandEvent& event)
{
    if (m_context.documents != nullptr)
        m_context.documents->OnFileOpen(event);
}

void Dashboard::OnShowFolderClick(wxCommandEvent&)
{
    wxString const path = selectedPath();
    if (path.empty())
        return;
    wxString const folder = wxFileName(path).GetPath();
    // Only the folder has to exist, so the place of a moved or deleted project can still be shown.
    if (!wxDirExists(folder)) {
        LOG(WARNING) << "The folder of '" << path.utf8_string() << "' no longer exists";
        return;
    }
    // The callback is optional; without it the button does nothing.
    if (m_context.revealFolder)
        m_context.revealFolder(folder);
}

void Dashboard::OnRecentOpenClick(wxCommandEvent&)
{
    wxString const path = selectedPath();
    if (path.empty() || m_context.documents == nullptr)
        return;
    // wxDOC_SILENT opens the given path without a file dialog, and needs a path that is not empty,
    // which the test above ensures.
    m_context.documents->CreateDocument(path, wxDOC_SILENT);
}

void Dashboard::OnRecentProjectSelected(wxListEvent& event)
{
    // The state is read from the list and not taken from the kind of event, so selecting and
    // deselecting share one path.
    syncRecentButtons();
    event.Skip();
}

void Dashboard::OnRecentProjectDeselected(wxListEvent& event)
{
    syncRecentButtons();
    event.Skip();
}

void Dashboard::OnRecentProjectsLeftDClick(wxMouseEvent& event)
{
    event.Skip();
    // The event only satisfies the signature, as the handler ignores it. A double-click with no
    // row selected ends there at the empty path.
    wxCommandEvent open(wxEVT_BUTTON, ID_OPEN_RECENT);
    OnRecentOpenClick(open);
}

bool Dashboard::mayInterrupt() const
{
    // A captured mouse means that a window of this program is in the middle of a drag.
    if (wxWindow::GetCapture() != nullptr)
        return false;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* const dialog = wxDynamicCast(window, wxDialog);
        // The list of top-level windows also holds modeless dialogs, which block nothing; only a
        // modal one counts.
        if (dialog != nullptr && dialog->IsModal())
            return false;
    }
    return true;
}

// Reads the checker's strings without a lock, so it may run only after pollUpdateCheck has seen
// the completed flag.
void Dashboard::showUpdate()
{
    m_fileLink->SetLabel(wxString::FromUTF8(m_updateChecker.m_filename));
    m_fileLink->SetURL(linkAddress(m_updateChecker.m_url));
    if (!m_updateChecker.m_blog.empty()) {
        m_whatsNewLink->SetURL(linkAddress(m_updateChecker.m_blog));
        m_whatsNewLink->Show();
    } else {
        m_whatsNewLink->Hide();
    }
    // The strip is shown before the layouts, which pass over hidden windows; Fit then enlarges the
    // dialog to make room for it.
    m_updateStrip->Show();
    m_updateStrip->Layout();
    Layout();
    m_topSizer->Fit(this);
    m_updateShown = true;
}

void Dashboard::checkUpdateCheckStatus(wxTimerEvent&)
{
    pollUpdateCheck();
}

void Dashboard::pollUpdateCheck()
{
    // An acquire load makes visible here what the checker's thread wrote before its release store
    // of the same flag.
    if (m_updateChecker.m_failed.load(std::memory_order_acquire)) {
        m_pollTimer.Stop();
        return;
    }
    if (m_updateChecker.m_complete.load(std::memory_order_acquire) &&
        m_updateChecker.m_updateAvailable.load(std::memory_order_acquire)) {
        // Polls repeat while the dialog waits, so the flag keeps the strip from being filled again
        // and the command-line question from being asked twice. Without that callback, or when it
        // answers no, the strip alone tells of the update.
        if (!m_updateShown) {
            showUpdate();
            m_dialogPending = m_context.openedFromCommandLine && m_context.openedFromCommandLine();
        }
        // The dialog waits while another dialog is up or a drag is in progress.
        if (m_dialogPending && !mayInterrupt())
            return;
        // ShowModal runs its own event loop, in which timer events still arrive; stopping the
        // timer and clearing the flag first keeps a second dialog from opening over this one.
        m_pollTimer.Stop();
        if (m_dialogPending) {
            m_dialogPending = false;
            // Belongs to the dashboard's parent, so it does not hang on a dashboard that the user
            // may have closed, and so hidden, by then.
            UpdateAvailableDialog dialog(
                GetParent(), 10000, _("Update Available"), wxDefaultPosition, wxSize(267, 185),
                wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
            dialog.setUpdateUrl(linkAddress(m_updateChecker.m_url),
                                wxString::FromUTF8(m_updateChecker.m_filename));
            if (!m_updateChecker.m_blog.empty())
                dialog.setWhatsNewUrl(linkAddress(m_updateChecker.m_blog));
            dialog.ShowModal();
        }
        return;
    }
    // A check that found the running version current ends without a result to show.
    if (m_updateChecker.m_ended.load(std::memory_order_acquire))
        m_pollTimer.Stop();
}

wxBitmap Dashboard::GetBitmapResource(wxString const& name)
{
    return theBitmapManager.getBitmap(name);
}

// The name is ignored; the list's icon is made from a bitmap instead.
wxIcon Dashboard::GetIconResource(wxString const&)
{
    return wxNullIcon;
}
