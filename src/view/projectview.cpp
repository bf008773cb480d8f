#include "view/projectview.h"

#include <glog/logging.h>
#include <wx/app.h>
#include <wx/toolbar.h>

#include "document/projectdocument.h"
#include "document/shell.h"
#include "document/statusprogress.h"
#include "document/updatehints.h"
#include "view/customchildframe.h"

wxIMPLEMENT_DYNAMIC_CLASS(ProjectView, wxView);

ProjectView::~ProjectView()
{
    // The application must not report through a status bar that goes with this view's frame.
    if (ApplicationShell* const shell = applicationShell()) {
        if (m_statusBar && shell->currentStatusBar() == getStatusBar())
            shell->setCurrentStatusBar(nullptr);
    }
}

ProjectDocument* ProjectView::projectDocument() const
{
    return dynamic_cast<ProjectDocument*>(GetDocument());
}

ProjectStatusBar* ProjectView::getStatusBar() const
{
    return dynamic_cast<ProjectStatusBar*>(m_statusBar.get());
}

bool ProjectView::OnCreate(wxDocument* document, long)
{
    ApplicationShell* const shell = applicationShell();
    if (shell == nullptr)
        return false;
    m_frame = dynamic_cast<CustomMDIChildFrame*>(shell->createChildFrame(document, this));
    if (m_frame == nullptr)
        return false;
    m_frame->SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    m_frame->Hide();
    m_frame->CreateStatusBar(4, wxSTB_DEFAULT_STYLE, 0, "status_line");
    m_statusBar = m_frame->GetStatusBar();
    m_toolBar = shell->createProjectToolbar(m_frame);
    if (m_toolBar != nullptr) {
        m_toolBar->Realize();
        m_frame->SetToolBar(m_toolBar);
    }
    m_frame->Layout();
    m_frame->Show(true);
    Activate(true);
    shell->syncInterface(this);
    m_frame->Refresh(true);
    m_frame->Layout();
    return true;
}

bool ProjectView::OnClose(bool deleteWindow)
{
    ProjectDocument* const document = projectDocument();
    if (document != nullptr && !document->Close()) {
        LOG(ERROR) << "Could not close document";
        LOG(ERROR) << "Closing view failed";
        return false;
    }
    if (m_toolBar != nullptr)
        m_toolBar->ToggleTool(1150, true);
    ApplicationShell* const shell = applicationShell();
    if (shell != nullptr && m_statusBar && shell->currentStatusBar() == getStatusBar())
        shell->setCurrentStatusBar(nullptr);
    CustomMDIChildFrame* const frame = m_frame;
    m_frame = nullptr;
    m_toolBar = nullptr;
    if (frame != nullptr) {
        frame->SetTitle(wxTheApp != nullptr ? wxTheApp->GetAppDisplayName() : wxString());
        SetFrame(nullptr);
    }
    Activate(false);
    if (deleteWindow && frame != nullptr)
        frame->Destroy();
    LOG(INFO) << "View closed";
    return true;
}

void ProjectView::OnActivateView(bool activate, wxView*, wxView*)
{
    if (!activate)
        return;
    if (ApplicationShell* const shell = applicationShell()) {
        shell->syncInterface(this);
        shell->setCurrentStatusBar(getStatusBar());
    }
}

void ProjectView::OnDraw(wxDC*) {}

void ProjectView::OnUpdate(wxView*, wxObject* hint)
{
    if (auto const* hints = dynamic_cast<ProjectViewUpdateHints const*>(hint))
        LOG(INFO) << "View update (" << hints->m_reason.utf8_string() << ")";
    if (m_frame != nullptr)
        m_frame->Refresh();
}

void ProjectView::OnChangeFilename()
{
    wxView::OnChangeFilename();
    ProjectDocument* const document = projectDocument();
    if (m_frame != nullptr && document != nullptr && document->isReadOnly())
        m_frame->SetTitle(m_frame->GetTitle() + " Read-Only");
}

bool ProjectView::isDockPaneShown(wxString const&) const
{
    return false;
}
