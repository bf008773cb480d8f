#include "reports/quorvalpreviewframe.h"

#include <algorithm>

#include "controls/dialogescape.h"
#include "controls/displayfit.h"
#include "reports/printpreviewcontrolbar.h"

namespace {

// The previews not yet closed, in the order they opened.
std::vector<QuorvalPreviewFrame*>& openFrames()
{
    static std::vector<QuorvalPreviewFrame*> frames;
    return frames;
}

} // namespace

QuorvalPreviewFrame::QuorvalPreviewFrame(ProjectView* view, wxPrintPreviewBase* preview, wxWindow* parent,
                                         wxString const& title, wxPoint const& pos, wxSize const& size, long style,
                                         wxString const& name)
    : wxPreviewFrame(preview, parent, title, pos, size, style, name), m_view(view)
{
    openFrames().push_back(this);
    Bind(wxEVT_CLOSE_WINDOW, &QuorvalPreviewFrame::onClose, this);
    closeWithEscape(*this);
    // In front of the project's window and centred on it, with the keyboard, so that Escape closes it at once.
    openCentredWithKeyboard(this);
}

QuorvalPreviewFrame::~QuorvalPreviewFrame()
{
    forget();
}

void QuorvalPreviewFrame::forget()
{
    auto& frames = openFrames();
    frames.erase(std::remove(frames.begin(), frames.end(), this), frames.end());
}

void QuorvalPreviewFrame::onClose(wxCloseEvent& event)
{
    forget();
    if (PrintPreviewControlBar* const bar = controlBar())
        bar->detachPreview();
    // The toolkit's own handler enables the parent again, deletes the preview and destroys the window.
    event.Skip();
}

void QuorvalPreviewFrame::CreateControlBar()
{
    if (m_controlBar != nullptr) {
        m_controlBar->Destroy();
        m_controlBar = nullptr;
    }
    m_controlBar = new PrintPreviewControlBar(m_view, m_printPreview, 0, this, wxPoint(0, 0), wxSize(400, 40), 0,
                                              "panel");
    // The bar keeps its events to itself: the keys pressed in its controls never reach the frame.
    closeWithEscape(*this, m_controlBar);
}

PrintPreviewControlBar* QuorvalPreviewFrame::controlBar() const
{
    return dynamic_cast<PrintPreviewControlBar*>(m_controlBar);
}

std::vector<QuorvalPreviewFrame*> QuorvalPreviewFrame::openOn(ProjectView const* view)
{
    std::vector<QuorvalPreviewFrame*> result;
    for (QuorvalPreviewFrame* const frame : openFrames()) {
        if (frame->m_view == view)
            result.push_back(frame);
    }
    return result;
}

void QuorvalPreviewFrame::closeAllOn(ProjectView const* view)
{
    for (QuorvalPreviewFrame* const frame : openOn(view))
        frame->Close(true);
}
