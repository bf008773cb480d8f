/*
 * Takes storepoints from another project file into the open project in three stages. A caller
 * first loads the file into a temporary ProjectManager through read_other_project_with_progress,
 * then shows ImportStorepointsDlg over that project, and passes the dialog's importList() to
 * import_storepoints, which makes the copies. The dialog keeps a plain pointer to the temporary
 * project and looks up its rows there, so that project has to outlive the dialog. The list's ticks
 * are the only record of the choice: the Import button and importList() both read them afresh.
 */
#include "manage/importstorepoints.h"

#include <algorithm>
#include <exception>
#include <map>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/uuid/nil_generator.hpp>
#include <boost/uuid/random_generator.hpp>
#include <glog/logging.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "document/dialogcreation.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "manage/checkedlist.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace pt = boost::posix_time;

wxIMPLEMENT_DYNAMIC_CLASS(ImportStorepointsDlg, wxDialog);

wxBEGIN_EVENT_TABLE(ImportStorepointsDlg, wxDialog)
    EVT_LIST_COL_CLICK(ID_STOREPOINTS, ImportStorepointsDlg::OnStorepointsHeaderLeftClick)
    EVT_LIST_ITEM_CHECKED(ID_STOREPOINTS, ImportStorepointsDlg::OnStorepointChecked)
    EVT_LIST_ITEM_UNCHECKED(ID_STOREPOINTS, ImportStorepointsDlg::OnStorepointUnchecked)
wxEND_EVENT_TABLE()

bool read_other_project(ProjectManager& other, wxString const& path, ProjectSerializer::IdToUuid ids,
                        ProjectSerializer::Progress const& progress)
{
    // A reader that returns false and one that throws a standard exception end the same way, with
    // a log line and false, so callers have one failure case to handle.
    try {
        if (other.serializer().deserialize(path, progress, std::move(ids)))
            return true;
        LOG(ERROR) << "Could not read " << path.utf8_string();
    } catch (std::exception const& error) {
        LOG(ERROR) << "Could not read " << path.utf8_string() << ": " << error.what();
    }
    return false;
}

bool read_other_project_with_progress(wxWindow* parent, ProjectManager& other, wxString const& path,
                                      ProjectSerializer::IdToUuid ids)
{
    int const steps = 11;
    wxProgressDialog progress(_("Loading Project"), _("Loading ..."), steps, parent,
                              wxPD_APP_MODAL | wxPD_AUTO_HIDE);
    progress.SetSize(250, progress.GetSize().GetHeight());
    int count = 0;
    return read_other_project(other, path, std::move(ids), [&](std::string const& step) {
        // The count stops at 10, one short of the maximum of 11, because a wxPD_AUTO_HIDE dialog
        // closes itself when the maximum is reached. The tenth step gives min(9 + 1, 10) = 10, and
        // later steps stay at 10 and change only the text.
        count = std::min(count + 1, steps - 1);
        progress.Update(count, wxString::FromUTF8(step));
    });
}

wxString unreadable_file_message(wxString const& path)
{
    return wxString::Format(_("The file \"%s\" could not be read as a Quorval project. Nothing was imported."),
                            path);
}

namespace {

// The storepoint as a member of the project: the same schedule, dates and metadata.
std::shared_ptr<Storepoint> copy_into(ProjectManager& project, Storepoint const& source)
{
    // Neither the uuid nor the parent link is carried over here. import_storepoints sets both,
    // since it alone knows which other storepoints are being copied.
    auto const copy = std::make_shared<Storepoint>(source.name(), &project, false);
    *copy->activityManager() = *source.activityManager();
    copy->setIDIncrement(source.IDIncrement());
    copy->setDataDate(source.dataDate());
    copy->setProposedDataDate(source.proposedDataDate());
    for (auto const& entry : source.allMetadata())
        copy->metadata(entry.first) = entry.second;
    copy->setCreationTime(source.creationTime());
    return copy;
}

} // namespace

std::vector<std::shared_ptr<Storepoint>> import_storepoints(ProjectManager& project,
                                                            std::vector<std::shared_ptr<Storepoint>> const& chosen)
{
    // All new ids are drawn before the first copy is made, because a child may stand before its
    // parent in the chosen order. With {child, parent}, the child's copy can already name the id
    // that the parent's copy will get later.
    boost::uuids::random_generator generate;
    std::map<Storepoint const*, boost::uuids::uuid> newIds;
    std::map<boost::uuids::uuid, Storepoint const*> byOldId;
    for (auto const& storepoint : chosen) {
        newIds[storepoint.get()] = generate();
        byOldId[storepoint->uuid()] = storepoint.get();
    }
    // Creation times already in use, each with the name of a holder for the log line. Special
    // times (not-a-date-time, the infinities) are left out, as they cannot clash with the ordinary
    // times looked up below.
    std::map<pt::ptime, wxString> taken;
    for (auto const& storepoint : project.storepoints())
        if (!storepoint->creationTime().is_special())
            taken.emplace(storepoint->creationTime(), storepoint->name());

    std::vector<std::shared_ptr<Storepoint>> added;
    for (auto const& storepoint : chosen) {
        std::shared_ptr<Storepoint> const copy = copy_into(project, *storepoint);
        copy->setUuid(newIds[storepoint.get()]);
        // The old parent id is translated to the new id of the parent's copy. A storepoint whose
        // parent was not chosen becomes a root, with the nil uuid.
        auto const parent = byOldId.find(storepoint->parentUuid());
        copy->setParentUuid(parent != byOldId.end() ? newIds[parent->second] : boost::uuids::nil_uuid());
        pt::ptime created = copy->creationTime();
        if (created.is_special()) {
            // Such a time cannot be moved apart from another; the copy is made now.
            LOG(WARNING) << "Storepoint '" << copy->name().utf8_string() << "' has no creation time ("
                         << pt::to_simple_string(created) << "); giving it the current time";
            // The clock's time goes through the clash loop as well, so two copies stamped in the
            // same microsecond still end up apart.
            created = schedule::now();
        }
        // One step down may land on another taken time, so the lookup is repeated until a free one
        // is found. With .000005 and .000004 taken, a copy created at .000005 moves to .000004 and
        // then to .000003.
        for (auto clash = taken.find(created); clash != taken.end(); clash = taken.find(created)) {
            LOG(ERROR) << "Storepoint '" << copy->name().utf8_string() << "' has identical creation time to '"
                       << clash->second.utf8_string() << "': " << pt::to_iso_string(created)
                       << ". Shifting down a microsecond.";
            created -= pt::microseconds(1);
        }
        copy->setCreationTime(created);
        // Recording the time makes later copies avoid it too: two chosen storepoints both created
        // at a free time T get T and T minus one microsecond, the earlier in the list keeping T.
        taken.emplace(created, copy->name());
        project.addStorepoint(copy);
        added.push_back(copy);
    }
    return added;
}

ImportStorepointsDlg::ImportStorepointsDlg() = default;

ImportStorepointsDlg::ImportStorepointsDlg(ProjectManager* project, wxString const& path, wxWindow* parent,
                                           wxWindowID id, wxString const& caption, wxPoint const& pos,
                                           wxSize const& size, long style)
    : m_other(project), m_path(path)
{
    // m_other and m_path must be set by now, since Create fills the labels and the list from them.
    Create(parent, id, caption, pos, size, style);
}

bool ImportStorepointsDlg::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                                  wxSize const& size, long style)
{
    return createDialog(
        this, parent, id, caption, pos, size, style, true,
        [this] {
            // The controls come first, as everything after this works on them. The columns in turn
            // have to exist before the rows are filled in.
            CreateControls();
            wxString const name = m_other != nullptr ? m_other->projectTitle() : wxString();
            if (name.empty()) {
                m_project->Hide();
            } else {
                wxFont bold = m_project->GetFont();
                bold.SetWeight(wxFONTWEIGHT_BOLD);
                m_project->SetFont(bold);
                m_project->SetLabel(name);
            }
            // Only the name and extension are shown: work/plan.qvx appears as plan.qvx.
            m_file->SetLabel(wxFileName(m_path).GetFullName());
            add_storepoint_columns(*m_list);
            populateStorepointList();
        },
        "ImportStorepointsDlg");
}

void ImportStorepointsDlg::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    m_project = new wxStaticText(this, ID_PROJECT, _("<project name>"));
    top->Add(m_project, 0, wxALL, 5);
    m_file = new wxStaticText(this, ID_FILE, _("<filename>"));
    top->Add(m_file, 0, wxALL, 5);
    m_list = new wxListCtrl(this, ID_STOREPOINTS, wxDefaultPosition, ConvertDialogToPixels(wxSize(200, 92)),
                            wxLC_REPORT);
    // Without check boxes the list would send no checked or unchecked events and importList()
    // would find no ticked row.
    m_list->EnableCheckBoxes();
    top->Add(m_list, 1, wxGROW | wxALL, 5);
    auto* const buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&Import")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);
}

void ImportStorepointsDlg::populateStorepointList()
{
    refill_keeping_ticks(*m_list, [this] {
        if (m_other == nullptr) {
            m_list->DeleteAllItems();
            return;
        }
        // The other project may have no active layout; the list is then filled with a null
        // storepoint in its place.
        auto const layout = m_other->getActiveLayout();
        fill_storepoint_list(*m_list, ordered_storepoints(m_other->storepoints(), m_order), *m_other,
                             layout ? layout->SP() : nullptr);
    });
    syncButtons();
}

// Import is enabled only while at least one row is ticked. This has to run after each refill as
// well as after each tick, because a refill replaces the rows.
void ImportStorepointsDlg::syncButtons()
{
    if (wxWindow* const ok = FindWindow(wxID_OK))
        ok->Enable(any_ticked(*m_list));
}

void ImportStorepointsDlg::OnStorepointsHeaderLeftClick(wxListEvent& event)
{
    // The new order is derived from the present one and the clicked column, and must be stored
    // before the refill, which sorts by m_order.
    m_order = clicked_storepoint_order(m_order, event.GetColumn());
    populateStorepointList();
}

void ImportStorepointsDlg::OnStorepointChecked(wxListEvent&) { syncButtons(); }

void ImportStorepointsDlg::OnStorepointUnchecked(wxListEvent&) { syncButtons(); }

// Reads the rows from top to bottom, so the sort order on screen decides the order of import and
// with it which of two copies keeps a shared creation time. A row whose storepoint can no longer
// be found is skipped.
std::vector<std::shared_ptr<Storepoint>> ImportStorepointsDlg::importList() const
{
    std::vector<std::shared_ptr<Storepoint>> result;
    if (m_other == nullptr)
        return result;
    for (long row = 0; row < m_list->GetItemCount(); ++row) {
        if (!m_list->IsItemChecked(row))
            continue;
        if (auto const storepoint = storepoint_of_row(*m_list, row, *m_other))
            result.push_back(storepoint);
    }
    return result;
}
