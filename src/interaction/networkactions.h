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
    // The activities dragged, whose floating copies follow the pointer.
    std::vector<Activity const*> const& activities() const { return m_activities; }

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

private:
    std::unordered_map<wxString, wxString, boost::hash<wxString>> m_codeValues;
};

// Draws a new activity on the diagram: from a press on empty space between the dates of the press and the
// release, or from a start or finish node of an activity, related to it; released on another activity's node
// it is related to that one too. The activity is created on the release only.
class MA_DrawNetworkActivity : public MouseAction {
public:
    MA_DrawNetworkActivity(InteractionView* view, wxMouseEvent& event, MouseRegion* region);

    ActionCursor cursor() const override { return m_cursor; }
    bool handleEvent(wxMouseEvent& event, MouseRegion* region) override;
    void preview(ChartActionPreview& preview) const override;

    // Related: the anchor and the pointer in the direction of the relation; else the earlier and the later.
    boost::posix_time::ptime getStart() const;
    boost::posix_time::ptime getFinish() const;
    int line() const { return m_line; }
    bool related() const { return m_related; }
    bool after() const { return m_after; }
    Activity const* reference() const { return m_reference; }
    boost::posix_time::ptime const& anchorDate() const { return m_anchorDate; }
    bool drawing() const { return m_drawing; }

private:
    // The node of the region that a release there would relate the new activity to: 2 for a start node
    // after the anchor, 3 for a finish node before it, 0 for none.
    int relatingNode(MouseRegion* region, boost::posix_time::ptime const& date) const;

    bool m_related = true;
    bool m_after = true;
    Activity const* m_reference = nullptr;
    bool m_related2 = false;
    bool m_after2 = true;
    Activity const* m_reference2 = nullptr;
    boost::posix_time::ptime m_anchorDate;
    boost::posix_time::ptime m_pointerDate;
    int m_line = 1;
    ActionCursor m_cursor = ActionCursor::NetworkActivity;
    bool m_drawing = true;
};

// Places a new loose text where the press was ("Text", which the loose-text editor then edits), or selects a
// loose text and, pressed on its margin, moves it with the pointer. A move ends in one command; an abandoned
// one puts the text back.
class MA_DrawNetworkText : public MouseAction {
public:
    MA_DrawNetworkText(InteractionView* view, wxMouseEvent& event, MouseRegion* region);
    ~MA_DrawNetworkText() override;

    ActionCursor cursor() const override { return m_moving ? ActionCursor::Sizing : ActionCursor::NetworkText; }
    bool handleEvent(wxMouseEvent& event, MouseRegion* region) override;

    int textIndex() const { return m_textIndex; }
    bool moving() const { return m_moving; }

private:
    boost::posix_time::ptime m_date;
    int m_line = 1;
    int m_textIndex = -1;
    bool m_moving = false;
    dpoint m_grabOffset;
    bool m_finished = false;
    // The text as it was at the press, once a live move has changed the layout.
    std::unique_ptr<class LooseText> m_original;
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
