#include "view/sashsplitter.h"

#include "view/paintclip.h"

wxRect SashSplitter::sashRect() const
{
    if (!IsSplit() || IsSashInvisible())
        return wxRect();
    wxSize const client = GetClientSize();
    int const position = GetSashPosition();
    int const size = GetSashSize();
    return GetSplitMode() == wxSPLIT_VERTICAL ? wxRect(position, 0, size, client.y)
                                              : wxRect(0, position, client.x, size);
}

void SashSplitter::DrawSash(wxDC& dc)
{
    // A border runs round the whole window, where any paint may meet it; the sash gets a pixel more on each
    // side than the theme draws, in case it shades beside it.
    if (HasFlag(wxSP_3DBORDER) || PaintClip::of(dc).meets(sashRect().Inflate(1)))
        wxSplitterWindow::DrawSash(dc);
}
