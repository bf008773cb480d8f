/*
 * Builds a dialog with a picture page, a read-only license text page, a version line and a Close
 * button. The constructor runs Create, which hands CreateControls to createDialog as a callback,
 * and then fills the controls through the member pointers that CreateControls sets. Filling
 * therefore has to come after creation, and the final layout after filling.
 */
#include "app/about.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/quorvalapp.h"
#include "document/dialogcreation.h"
#include "style/bitmapmanager.h"

wxIMPLEMENT_DYNAMIC_CLASS(AboutQuorval, wxDialog);

wxBEGIN_EVENT_TABLE(AboutQuorval, wxDialog)
wxEND_EVENT_TABLE()

AboutQuorval::AboutQuorval(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                           wxSize const& size, long style)
{
    Create(parent, id, caption, pos, size, style);
    wxBitmap const& picture = theBitmapManager.getBitmap("about_png");
    m_picture->SetBitmap(picture);
    // The control was made with a null bitmap and is added with wxFIXED_MINSIZE, so the sizer
    // learns the picture's size only from this call.
    if (picture.IsOk())
        m_picture->SetMinSize(wxSize(picture.GetWidth(), picture.GetHeight()));
    m_version->SetLabel(wxGetApp().getVersionString());
    // A missing file and an unreadable one give different messages, shown in place of the license,
    // so the dialog still opens.
    wxString const file = licenseFile();
    if (!wxFileName::FileExists(file))
        m_licenseText->SetValue(wxString::Format(_("Could not find %s"), file));
    else if (!m_licenseText->LoadFile(file))
        m_licenseText->SetValue(wxString::Format(_("Could not read %s"), file));
    // Sizes are recomputed last, because the picture and version label were empty when the sizers
    // were filled.
    Layout();
    Fit();
}

bool AboutQuorval::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                          wxSize const& size, long style)
{
    return createDialog(this, parent, id, caption, pos, size, style, true, [this] { CreateControls(); }, "dialog");
}

void AboutQuorval::CreateControls()
{
    int const border = ConvertDialogToPixels(wxSize(3, 0)).GetWidth();
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    auto* const notebook = new wxNotebook(this, 10001, wxDefaultPosition, wxDefaultSize, wxNB_TOP);
    auto* const aboutPage = new wxPanel(notebook, 10004, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* const aboutSizer = new wxBoxSizer(wxVERTICAL);
    aboutPage->SetSizer(aboutSizer);
    m_picture = new wxStaticBitmap(aboutPage, wxID_STATIC, wxNullBitmap);
    aboutSizer->Add(m_picture, 0, wxALIGN_CENTER_HORIZONTAL | wxFIXED_MINSIZE, 0);
    notebook->AddPage(aboutPage, _("About"));

    auto* const infoPage = new wxPanel(notebook, 10002, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxSUNKEN_BORDER);
    auto* const infoSizer = new wxBoxSizer(wxVERTICAL);
    infoPage->SetSizer(infoSizer);
    m_licenseText = new wxTextCtrl(infoPage, 10003, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxTE_MULTILINE | wxTE_READONLY);
    infoSizer->Add(m_licenseText, 1, wxGROW, 0);
    notebook->AddPage(infoPage, _("Info"));
    top->Add(notebook, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);

    auto* const grid = new wxFlexGridSizer(1, 2, 0, 0);
    // Columns count from zero, so the version value, not its caption, takes the spare width.
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Version:")), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL,
              border);
    m_version = new wxStaticText(this, wxID_STATIC, wxEmptyString);
    grid->Add(m_version, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    top->Add(grid, 0, wxGROW | wxALL, border);

    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW, 0);
    auto* const buttons = new wxStdDialogButtonSizer;
    // The standard wxID_OK id lets wxDialog's own handling close the dialog, so the event table
    // can stay empty.
    buttons->AddButton(new wxButton(this, wxID_OK, _("&Close")));
    buttons->Realize();
    top->Add(buttons, 0, wxGROW | wxALL, border);
}

wxString AboutQuorval::licenseFile()
{
    // Plain concatenation: m_installationPath must end with a separator, as "/opt/app" would yield
    // "/opt/appResources/license.txt".
    return wxGetApp().m_installationPath + "Resources/license.txt";
}

wxBitmap AboutQuorval::GetBitmapResource(wxString const&)
{
    // The name is ignored; the constructor takes its picture from theBitmapManager.
    return wxNullBitmap;
}

wxIcon AboutQuorval::GetIconResource(wxString const&)
{
    return wxNullIcon;
}
