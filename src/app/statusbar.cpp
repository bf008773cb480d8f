/*
 * Lays two child panels over fields of a five-field status bar, since the fields themselves hold
 * only text: progress over the fourth, the date under the pointer over the fifth. The constructor
 * builds both panels hidden and provokes a size event, and OnSize then keeps them aligned with
 * their fields. The progress setters paint straight away through paintNow(), so a long operation
 * on the GUI thread shows its advance without returning to the event loop. The date setters just
 * refresh and leave the painting to that loop.
 */
#include "app/statusbar.h"

#include <wx/button.h>
#include <wx/docview.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "style/bitmapmanager.h"

wxBEGIN_EVENT_TABLE(QuorvalStatusBar, wxStatusBar)
    EVT_SIZE(QuorvalStatusBar::OnSize)
wxEND_EVENT_TABLE()

QuorvalStatusBar::QuorvalStatusBar(wxWindow* parent, wxWindowID id, long style, wxString const& name)
    : wxStatusBar(parent, id, style, name)
{
    // Negative widths are shares of what the fixed 115 pixels leave over. With 715 pixels to
    // divide, and borders aside, the remaining 600 split into 100, 100, 300 and 100.
    int const widths[] = {-1, -1, -3, -1, 115};
    SetFieldsCount(5);
    SetStatusWidths(5, widths);

    m_progressPanel = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTRANSPARENT_WINDOW, "panel");
    m_progressText = new wxStaticText(m_progressPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0);
    // The range starts at 0, so setStatusProgressMax() has to come before
    // setStatusProgressValue(); until then each value is clamped to 0.
    m_progressGauge = new wxGauge(m_progressPanel, wxID_ANY, 0, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    m_progressCancel = new wxButton(m_progressPanel, wxID_ANY, _("Cancel"), wxDefaultPosition, wxSize(45, 17));
    m_progressCancel->Bind(wxEVT_BUTTON, &QuorvalStatusBar::onProgressCancelClick, this);
    m_progressSizer = new wxBoxSizer(wxHORIZONTAL);
    m_progressSizer->Add(m_progressText, 0, wxALL, 1);
    m_progressSizer->Add(m_progressGauge, 1, wxLEFT, 3);
    m_progressSizer->Add(m_progressCancel, 0, wxLEFT, 3);
    // Hiding the button through the sizer also gives its space to the gauge at the next layout.
    m_progressSizer->Hide(m_progressCancel);
    m_progressPanel->SetSizer(m_progressSizer);
    m_progressPanel->Hide();

    m_mouseDatePanel = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTRANSPARENT_WINDOW, "panel");
    m_mouseDateIcon = new wxStaticBitmap(m_mouseDatePanel, wxID_ANY, theBitmapManager.getBitmap("dates_small_png"));
    m_mouseDateText = new wxStaticText(m_mouseDatePanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                       wxTRANSPARENT_WINDOW);
    auto* const dateSizer = new wxBoxSizer(wxHORIZONTAL);
    dateSizer->Add(m_mouseDateIcon, 0, 0, 0);
    dateSizer->Add(m_mouseDateText, 1, wxLEFT, 3);
    m_mouseDatePanel->SetSizer(dateSizer);
    m_mouseDatePanel->Hide();

    // A size event places the panels over their fields.
    wxSize const size = GetSize();
    // Setting the size it already has may raise no event, so the bar shrinks by one pixel each way
    // and then returns to its real size.
    SetSize(wxSize(size.GetWidth() - 1, size.GetHeight() - 1));
    SetSize(size);
}

void QuorvalStatusBar::paintNow(wxWindow* window)
{
    // Update() paints before it returns, so code reached from that painting could come back here;
    // the flag turns such a nested call into a no-op.
    if (m_busy)
        return;
    m_busy = true;
    window->Refresh();
    window->Update();
    m_busy = false;
}

void QuorvalStatusBar::showStatusProgress()
{
    m_progressPanel->Show();
}

void QuorvalStatusBar::hideStatusProgress()
{
    m_progressPanel->Hide();
}

void QuorvalStatusBar::setStatusString(wxString text)
{
    m_progressText->SetLabel(text);
    // A new text has a new width, so the label and the gauge are placed again before the panel is
    // painted.
    m_progressPanel->Layout();
    paintNow(m_progressPanel);
}

void QuorvalStatusBar::setStatusProgressMax(int max)
{
    m_progressGauge->SetRange(max);
}

void QuorvalStatusBar::setStatusProgressValue(int value)
{
    // The toolkit refuses values outside the range; the gauge then shows its nearest end.
    int const range = m_progressGauge->GetRange();
    // With a range of 100, -5 is shown as 0 and 130 as 100.
    m_progressGauge->SetValue(value < 0 ? 0 : value > range ? range : value);
    paintNow(m_progressGauge);
}

void QuorvalStatusBar::enableStatusProgressCancel()
{
    m_progressSizer->Show(m_progressCancel);
    m_progressPanel->Layout();
}

void QuorvalStatusBar::disableStatusProgressCancel()
{
    m_progressSizer->Hide(m_progressCancel);
    m_progressPanel->Layout();
}

bool QuorvalStatusBar::checkCancel()
{
    m_cancelRequested = false;
    return false;
}

void QuorvalStatusBar::onProgressCancelClick(wxCommandEvent&)
{
    m_cancelRequested = true;
}

void QuorvalStatusBar::setMouseDate(wxView* view, boost::posix_time::ptime const& time)
{
    // A null view, a view without a document and a document of another class all end as null here,
    // and the panel is then hidden just as for a time that is not a date.
    auto* const document = view != nullptr ? dynamic_cast<ProjectDocument*>(view->GetDocument()) : nullptr;
    if (time.is_not_a_date_time() || document == nullptr) {
        m_mouseDateText->SetLabel(wxEmptyString);
        m_mouseDatePanel->Hide();
    } else {
        m_mouseDateText->SetLabel(document->PM()->formatDateTime(time));
        m_mouseDatePanel->Show();
    }
    m_mouseDatePanel->Layout();
    m_mouseDatePanel->Refresh(true);
}

void QuorvalStatusBar::hideMouseDate()
{
    m_mouseDateText->SetLabel(wxEmptyString);
    m_mouseDatePanel->Hide();
}

bool QuorvalStatusBar::mouseDateShown() const
{
    return m_mouseDatePanel->IsShown();
}

void QuorvalStatusBar::clearFields()
{
    for (int n = 0; n < GetFieldsCount(); ++n)
        SetStatusText(wxEmptyString, n);
}

void QuorvalStatusBar::OnSize(wxSizeEvent& event)
{
    // The pointer is null until the constructor has made the gauge, so a size event before that
    // moves nothing.
    if (m_progressGauge != nullptr) {
        wxRect progress;
        GetFieldRect(3, progress);
        // The panel sits two pixels inside the field on each side: a field 100 by 22 at x 300
        // gives a panel 96 by 18 at x 302.
        m_progressPanel->SetSize(progress.x + 2, progress.y + 2, progress.width - 4, progress.height - 4);
        m_progressPanel->Layout();
        // The minimum height makes the gauge as tall as its panel; -1 leaves the width to the
        // sizer.
        m_progressGauge->SetMinSize(wxSize(-1, progress.height - 4));
        wxRect date;
        GetFieldRect(4, date);
        m_mouseDatePanel->SetSize(date);
        m_mouseDatePanel->Layout();
    }
    // Skipping lets the base status bar handle the size event as well.
    event.Skip();
}
