#pragma once

// The network diagram's gestures: dragging activities to other network lines (by a bar, or all activities of
// an activity-code heading at once) and the drawing tools that draw a new activity, place or move a loose
// text and insert, move or resize a loose image. Line moves end in one ChangeNetworkLineCommand, loose
// objects in their commands; a gesture ended any other way leaves the diagram as it was.
//
// Network geometry: L is the layout's network line height (its zoom is applied to the whole drawing), the
// line of a user y is round((y + L/2) / L), never below 1, and line n's anchor y is n x L.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/functional/hash.hpp>
#include <wx/string.h>

#include "interaction/mousehandler.h"
#include "layout/geometry.h"

class Activity;
class MR_NetworkActivity;
class MR_NetworkCodeHeading;
class NetworkOrganization;
class wxImage;

// The network line pitch of the view's active layout, at least 1.
int network_line_pitch(InteractionView const* view);
// The network line a user y falls on, never below 1.
int network_line_at(double y, int pitch);

class MA_NetworkDragBar : public MouseAction {
public:
    using LineMap = std::unordered_map<wxString, int, boost::hash<wxString>>;

    MA_NetworkDragBar(InteractionView* view, std::vector<Activity const*> const& activities,
                      wxMouseEvent& event, MR_NetworkActivity* region);
    ~MA_NetworkDragBar() override;

    ActionCursor cursor() const override { return ActionCursor::SizeNS; }
    bool handleEvent(wxMouseEvent& event, MouseRegion* region) override;

    LineMap const& lines() const { return m_lines; }

protected:
    MA_NetworkDragBar(InteractionView* view, MouseActionType type);
    // Floats the activities at the press point.
    void floatAt(wxMouseEvent& event);
    // Moves the floating copies with the pointer and notes the line each would land on.
    void follow(wxMouseEvent& event);
    // Puts the nodes back and submits the lines that changed; false when none did.
    bool land();

    NetworkOrganization* m_organization = nullptr;
    std::vector<Activity const*> m_activities;
    bool m_finished = false;
    LineMap m_lines;
};

class MA_NetworkActivityCodeHeading : public MA_NetworkDragBar {
public:
    MA_NetworkActivityCodeHeading(InteractionView* view, wxMouseEvent& event, MR_NetworkCodeHeading* region);
    ~MA_NetworkActivityCodeHeading() override;

    bool handleEvent(wxMouseEvent& event, MouseRegion* region) override;
    std::vector<Activity const*> const& activities() const { return m_activities; }

private:
    std::unordered_map<wxString, wxString, boost::hash<wxString>> m_codeValues;
};

// Pictures larger than this are refused before they are decoded.
constexpr long long kMaximumImageFileBytes = 64ll * 1024 * 1024;
constexpr int kMaximumImageSide = 10000;

// Why a picture file cannot be placed on the diagram (empty when it can): too large a file, too large a
// picture by its header, or a file the toolkit cannot decode. On success the picture is loaded.
wxString load_loose_picture(wxString const& path, wxImage& picture);

class MA_DrawNetworkImage : public MouseAction {
public:
    MA_DrawNetworkImage(InteractionView* view, wxMouseEvent& event, MouseRegion* region);
    ~MA_DrawNetworkImage() override;

    ActionCursor cursor() const override;
    bool handleEvent(wxMouseEvent& event, MouseRegion* region) override;
    void preview(ChartActionPreview& preview) const override;

    int imageIndex() const { return m_imageIndex; }
    int resizeDelta() const { return m_resizeDelta; }
    // The width of a picture that was that wide at zoom 1, dragged by the delta at its corner: proportions
    // kept, never below one pixel.
    static int resizedWidth(int width, int delta, int orientation);

private:
    // Puts back an image moved live whose gesture was abandoned.
    void putBack();

    int m_imageIndex = -1;
    bool m_moving = false;
    bool m_resizing = false;
    dpoint m_grabOffset;
    int m_resizeDelta = 0;
    dpoint m_newCorner;
    // A resize has a corner to land at once the pointer has been inside the allowed range.
    bool m_cornerSet = false;
    int m_orientation = -1;
    bool m_finished = false;
    // The image as it was at the press, while a live move has changed the layout.
    std::unique_ptr<class LooseImage> m_original;
};
