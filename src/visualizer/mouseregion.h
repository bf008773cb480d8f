#pragma once

// Mouse regions: what a paint pass leaves behind of everything the user can point at, in the painting
// window's user coordinates, with the model object it stands for and its depth (lower is nearer the viewer
// and found first). Mouse events, tooltips and rubber bands are hit-tested against the last pass's list.

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/signals2/connection.hpp>
#include <wx/string.h>

#include "layout/geometry.h"
#include "model/relationship.h"

class Activity;
class BalloonNote;
class BalloonNotepad;
class Column;
struct ColumnLayout;
class VisualizerView;

enum MouseRegionType : int {
    MR_ANY = 0,
    MR_RECTANGLE = 1,
    MR_ROUNDEDRECTANGLE = 2,
    MR_CIRCLE = 3,
    MR_TRIANGLE = 4,
    MR_LINE = 5,
    MR_NETWORKACTIVITY = 6,
    MR_BARCHARTACTIVITY = 7,
    MR_RELATIONSHIP = 8,
    MR_COLUMNHEADER = 9,
    MR_COLUMNCELL = 10,
    MR_COLUMNACTIVITYCODE = 11,
    MR_BALLOONNOTE = 12,
    MR_NOTEBUTTON = 13,
    MR_DATADATE = 14,
    MR_NETWORKCODEHEADING = 15,
    MR_NETWORKLOOSETEXT = 16,
    MR_NETWORKLOOSEIMAGE = 17,
    MR_NETWORKLOOSEIMAGESIZER = 18
};

class MouseRegion {
public:
    MouseRegion(double depth, MouseRegionType type) : m_type(type), m_depth(depth) {}
    virtual ~MouseRegion() = default;

    // Const to the caller, but composite regions remember which part answered (their hit part).
    virtual bool intersects(dpoint point) const = 0;
    virtual bool intersects(drect rect) const = 0;
    virtual bool containedBy(drect rect) const = 0;
    virtual wxString getTooltip() const { return wxString(); }
    // A new, independent copy the caller owns.
    virtual MouseRegion* clone() const = 0;

    static bool pointIntersectsRectangle(dpoint point, drect rect);
    static bool pointIntersectsCircle(dpoint point, dpoint centre, double radius);
    static bool lineIntersectsLine(dpoint a1, dpoint a2, dpoint b1, dpoint b2);
    static bool rectangleIntersectsRectangle(drect a, drect b);
    static bool rectangleIntersectsCircle(drect rect, dpoint centre, double radius);
    static bool rectangleIntersectsLine(drect rect, dpoint from, dpoint to);
    static bool rectangleContainsPoint(drect rect, dpoint point);
    static bool rectangleContainsRectangle(drect outer, drect inner);
    static bool rectangleContainsCircle(drect rect, dpoint centre, double radius);
    static bool rectangleContainsLine(drect rect, dpoint from, dpoint to);

    MouseRegionType m_type;
    double m_depth;

protected:
    MouseRegion(MouseRegion const&) = default;
    // A subclass that forgot its own clone would hand out a copy of the wrong kind.
    void checkCloneType(MouseRegionType own) const;
};

bool MR_LessThan(MouseRegion const* a, MouseRegion const* b);

class MR_Rectangle : public MouseRegion {
public:
    MR_Rectangle(double x, double y, double width, double height, double depth,
                 MouseRegionType type = MR_RECTANGLE);
    bool intersects(dpoint point) const override;
    bool intersects(drect rect) const override;
    bool containedBy(drect rect) const override;
    MouseRegion* clone() const override;
    drect rect() const { return drect{m_x, m_y, m_width, m_height}; }

    double m_x, m_y, m_width, m_height;
};

class MR_RoundedRectangle : public MR_Rectangle {
public:
    MR_RoundedRectangle(double x, double y, double width, double height, double radius, double depth);
    bool intersects(dpoint point) const override;
    bool intersects(drect rect) const override;
    MouseRegion* clone() const override;

    double m_radius;
};

class MR_Circle : public MouseRegion {
public:
    MR_Circle(double centreX, double centreY, double radius, double depth);
    bool intersects(dpoint point) const override;
    bool intersects(drect rect) const override;
    bool containedBy(drect rect) const override;
    MouseRegion* clone() const override;

    double m_x, m_y, m_radius;
};

class MR_Triangle : public MouseRegion {
public:
    MR_Triangle(dpoint a, dpoint b, dpoint c, double depth, MouseRegionType type = MR_TRIANGLE);
    // Points on an edge or a corner miss.
    bool intersects(dpoint point) const override;
    bool intersects(drect rect) const override;
    bool containedBy(drect rect) const override;
    MouseRegion* clone() const override;

    dpoint m_a, m_b, m_c;
};

class MR_Line : public MouseRegion {
public:
    MR_Line(dpoint from, dpoint to, double depth);
    MR_Line(MR_Line const&) = default;
    // Within 2 units of the segment, measured on coordinates rounded up; beyond either end misses, and a
    // segment of no length is never hit.
    bool intersects(dpoint point) const override;
    bool intersects(drect rect) const override;
    bool containedBy(drect rect) const override;
    MouseRegion* clone() const override;
    static double magnitude(dpoint a, dpoint b);

    dpoint m_from, m_to;
    double m_tolerance = 2.0;
};

class MR_NetworkActivity : public MouseRegion {
public:
    enum NetworkIntersectionType : int {
        NIT_NONE = 0,
        NIT_BAR = 1,
        NIT_START = 2,
        NIT_FINISH = 3,
        NIT_DESCRIPTION = 4,
        NIT_DURATION = 5,
        NIT_ALL = 6
    };
    using Parts = std::map<NetworkIntersectionType, MouseRegion const*>;

    // Takes the parts out of the map, which is left empty.
    MR_NetworkActivity(VisualizerView* view, Activity const* activity, dpoint origin, Parts& parts, double depth);
    MR_NetworkActivity(MR_NetworkActivity const& other);
    ~MR_NetworkActivity() override;
    // Parts in ascending key order; a finish milestone's start node never answers.
    bool intersects(dpoint point) const override;
    bool intersects(drect rect) const override;
    bool containedBy(drect rect) const override;
    wxString getTooltip() const override;
    MouseRegion* clone() const override;

    VisualizerView* m_view;
    Activity const* m_activity;
    dpoint m_origin;
    Parts m_parts;
    mutable NetworkIntersectionType m_hitPart = NIT_NONE;

private:
    bool skipped(NetworkIntersectionType key) const;
};

class MR_BarchartActivity : public MouseRegion {
public:
    enum HitPart : int { HIT_NONE = 0, HIT_LEFT = 1, HIT_RIGHT = 2, HIT_BODY = 3, HIT_ALL = 4 };

    // Owns the three parts.
    MR_BarchartActivity(VisualizerView* view, Activity const* activity, dpoint origin, MouseRegion* left,
                        MouseRegion* right, MouseRegion* body, double depth);
    MR_BarchartActivity(MR_BarchartActivity const& other);
    ~MR_BarchartActivity() override;
    // The right end first (never for start milestones and start flags), then the left end, then the body.
    bool intersects(dpoint point) const override;
    bool intersects(drect rect) const override;
    bool containedBy(drect rect) const override;
    wxString getTooltip() const override;
    MouseRegion* clone() const override;

    VisualizerView* m_view;
    MouseRegion* m_left;
    MouseRegion* m_right;
    MouseRegion* m_body;
    Activity const* m_activity;
    mutable int m_hitPart = HIT_NONE;
    dpoint m_origin;

private:
    template <class Shape> bool test(Shape const& shape) const;
};

class MR_Relationship : public MouseRegion {
public:
    // Takes the segments out of the vector, which is left empty.
    MR_Relationship(Activity const* predecessor, Activity const* successor, Relationship::Type type,
                    bool retainsLogic, bool ignored, std::vector<MR_Line*>* segments, double depth);
    // Up to three segments, from and to, each of the region's depth, held within the region: a paint of a
    // long chart makes a region for each of thousands of lines crossing the window, and frees them at the
    // next paint.
    MR_Relationship(Activity const* predecessor, Activity const* successor, Relationship::Type type,
                    bool retainsLogic, bool ignored, std::pair<dpoint, dpoint> const* segments, int count,
                    double depth);
    MR_Relationship(MR_Relationship const& other);
    ~MR_Relationship() override;
    // Becomes the region the constructor above builds from these.
    void reset(Activity const* predecessor, Activity const* successor, Relationship::Type type, bool retainsLogic,
               bool ignored, std::pair<dpoint, dpoint> const* segments, int count, double depth);
    bool intersects(dpoint point) const override;
    bool intersects(drect rect) const override;
    bool containedBy(drect rect) const override;
    wxString getTooltip() const override;
    MouseRegion* clone() const override;

    Activity const* m_predecessor;
    Activity const* m_successor;
    Relationship::Type m_relationshipType;
    bool m_retainsLogic;
    bool m_ignored;
    std::vector<MR_Line*> m_segments;

private:
    // The segments' box, widened by how far a hit may lie from them: a window holds a region for every line
    // crossing it, and the pointer's look-up passes over most of them by their box alone.
    void measureReach();
    void dropSegments();
    void holdSegments(std::pair<dpoint, dpoint> const* segments, int count, double depth);
    double m_left = 0, m_top = 0, m_right = -1, m_bottom = -1;
    // Room for the segments held within the region; m_segments points at those built there.
    static constexpr int kHeldSegments = 3;
    alignas(MR_Line) unsigned char m_held[kHeldSegments][sizeof(MR_Line)];
    int m_heldCount = 0;
};

class MR_ColumnHeader : public MouseRegion {
public:
    enum HitPart : int { HIT_NONE = 0, HIT_HEADER = 1, HIT_STRETCH = 2, HIT_ALL = 3 };

    MR_ColumnHeader(std::shared_ptr<ColumnLayout> const& column, MouseRegion* header, MouseRegion* stretch,
                    double depth);
    MR_ColumnHeader(MR_ColumnHeader const& other);
    ~MR_ColumnHeader() override;
    bool intersects(dpoint point) const override;
    bool intersects(drect rect) const override;
    bool containedBy(drect rect) const override;
    wxString getTooltip() const override;
    MouseRegion* clone() const override;

    MouseRegion* m_header;
    MouseRegion* m_stretch;
    std::shared_ptr<ColumnLayout> m_column;
    mutable int m_hitPart = HIT_NONE;
};

class MR_ColumnCell : public MR_Rectangle {
public:
    MR_ColumnCell(Activity const* activity, std::shared_ptr<Column> const& column, double x, double y,
                  double width, double height, double depth);
    bool intersects(dpoint point) const override;
    bool intersects(drect rect) const override;
    wxString getTooltip() const override { return m_tooltip; }
    MouseRegion* clone() const override;

    Activity const* m_activity;
    wxString m_tooltip;
    mutable bool m_lastTest = false;
    std::shared_ptr<Column> m_column;
};

using CodeValuePath = std::vector<std::pair<wxString, wxString>>;

class MR_ColumnActivityCode : public MR_Rectangle {
public:
    MR_ColumnActivityCode(CodeValuePath const& path, double x, double y, double width, double height,
                          double depth);
    MouseRegion* clone() const override;

    CodeValuePath m_path;
};

class MR_BalloonNote : public MouseRegion {
public:
    // Owns the shape.
    MR_BalloonNote(BalloonNote* note, MouseRegion* shape, double depth);
    MR_BalloonNote(MR_BalloonNote const& other);
    ~MR_BalloonNote() override;
    bool intersects(dpoint point) const override { return m_shape->intersects(point); }
    bool intersects(drect rect) const override { return m_shape->intersects(rect); }
    bool containedBy(drect rect) const override { return m_shape->containedBy(rect); }
    MouseRegion* clone() const override;

    BalloonNote* m_note;
    MouseRegion* m_shape;
};

class MR_BalloonNoteButton : public MouseRegion {
public:
    MR_BalloonNoteButton(BalloonNote* note, MouseRegion* shape, int button, double depth);
    MR_BalloonNoteButton(MR_BalloonNoteButton const& other);
    ~MR_BalloonNoteButton() override;
    bool intersects(dpoint point) const override { return m_shape->intersects(point); }
    bool intersects(drect rect) const override { return m_shape->intersects(rect); }
    bool containedBy(drect rect) const override { return m_shape->containedBy(rect); }
    MouseRegion* clone() const override;
    wxString getLabel() const;

    BalloonNote* m_note;
    MouseRegion* m_shape;
    int m_button;
};

class MR_DataDate : public MR_Rectangle {
public:
    MR_DataDate(double x, double y, double width, double height, double depth);
    wxString getTooltip() const override { return "Proposed Data Date"; }
    MouseRegion* clone() const override;
};

class MR_NetworkCodeHeading : public MR_Rectangle {
public:
    MR_NetworkCodeHeading(double x, double y, double width, double height, double depth,
                          CodeValuePath const& path);
    wxString getTooltip() const override;
    MouseRegion* clone() const override;
    std::unordered_map<wxString, wxString> getCodeValues() const;

    CodeValuePath m_path;
};

class MR_NetworkLooseText : public MR_Rectangle {
public:
    MR_NetworkLooseText(double x, double y, double width, double height, double depth, int id, bool movable);
    MouseRegion* clone() const override;

    int m_id;
    bool m_movable;
};

class MR_NetworkLooseImage : public MR_Rectangle {
public:
    // The view whose active layout holds the image; it names the image's file in the tooltip.
    MR_NetworkLooseImage(double x, double y, double width, double height, double depth, int id, bool movable,
                         VisualizerView const* view = nullptr);
    wxString getTooltip() const override;
    MouseRegion* clone() const override;

    int m_id;
    bool m_movable;
    VisualizerView const* m_view;
};

class MR_NetworkLooseImageSizer : public MR_Triangle {
public:
    enum SizerOrientation : int { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

    MR_NetworkLooseImageSizer(dpoint a, dpoint b, dpoint c, double depth, int id, SizerOrientation orientation);
    MouseRegion* clone() const override;

    SizerOrientation m_orientation;
    int m_id;
};

// The regions of one window's last paint pass, owned.
class MouseRegionList {
public:
    MouseRegionList() = default;
    explicit MouseRegionList(int count);
    MouseRegionList(MouseRegionList const&) = delete;
    MouseRegionList& operator=(MouseRegionList const&) = delete;
    ~MouseRegionList();

    // Takes the region; a null one is refused with an error line. A list that does not gather deletes it.
    bool push_back(MouseRegion* region);
    // Adds a relationship's region as MR_Relationship's constructor from segments builds it, in the room of
    // one the list cleared before when it has one: a paint of a long chart makes thousands, and the next
    // paint makes as many again.
    void pushRelationship(Activity const* predecessor, Activity const* successor, Relationship::Type type,
                          bool retainsLogic, bool ignored, std::pair<dpoint, dpoint> const* segments, int count,
                          double depth);
    // A paint whose regions nobody reads (a strip drawn into a moved image) queues with a list that does not
    // gather: painters leave out regions that cost them work to build.
    void setGathering(bool gathering) { m_gathering = gathering; }
    bool gathers() const { return m_gathering; }
    void beginList();
    void clear();
    bool endList();
    // Stable by depth.
    void sort();
    bool isSorted() const { return m_sorted; }

    MouseRegion* findIntersectingRegion(dpoint point, MouseRegionType type) const;
    std::vector<MouseRegion*> findIntersectingRegions(dpoint point, MouseRegionType type) const;
    std::vector<MouseRegion*> findIntersectingRegions(drect rect, MouseRegionType type) const;
    std::vector<MouseRegion*> findContainedRegions(drect rect, MouseRegionType type) const;

    // Deletes the regions of the notes, so that no click reaches a note the notepad has freed.
    void dropBalloonNoteRegions(std::vector<BalloonNote const*> const& notes);
    // Follows the notepad's deletions from now on (for as long as this list lives).
    void followNotepad(BalloonNotepad& notepad);

    std::vector<MouseRegion*> const& regions() const { return m_regions; }
    std::size_t size() const { return m_regions.size(); }

private:
    bool m_sorted = false;
    bool m_gathering = true;
    std::vector<MouseRegion*> m_regions;
    // Relationships' regions the list cleared, for the next paint's.
    std::vector<MR_Relationship*> m_spareRelationships;
    boost::signals2::scoped_connection m_notepadConnection;
};
