#pragma once

// The drawing engine of one project view: the date-to-x scale of each chart kind, the pools of render
// operations a paint pass queues, the layered queue that paints them, and the routines that queue the bar
// chart, the activity table and the chart furniture. It draws nothing by itself and keeps no model data:
// every pass queues everything again from the model, but for the relationship routes a window may lend it.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/optional.hpp>
#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/position.h>
#include <wx/string.h>

#include "layout/geometry.h"
#include "layout/layout.h"
#include "layout/organizations.h"
#include "style/bardrawinginfo.h"
#include "visualizer/activitybaroperations.h"
#include "visualizer/balloonnoteoperation.h"
#include "visualizer/nonworkshading.h"
#include "visualizer/relationshiproutes.h"
#include "visualizer/renderoperations.h"

class Activity;
class BalloonNotepad;
class CodeOptions;
class ColumnManager;
class MouseRegionList;
class NetworkCodeBoxes;
class ProjectManager;
class Storepoint;
class VisualizerView;
namespace schedule {
class Calendar;
class WorkMask;
}

// What one paint pass hands to every queue routine.
struct PaintData {
    drect area;
    drect visible;
    cairo_t* context = nullptr;
    int resolutionX = 96;
    int resolutionY = 96;
};

// The network diagram's drawing, which lives with the chart interaction above this library: the
// visualizer hands it the network items while it queues a network layout.
class NetworkPainter {
public:
    virtual ~NetworkPainter() = default;
    virtual bool drawVisualNetworkOrganizedActivity(PaintData const& paint, MouseRegionList& regions,
                                                    OrganizedActivity* item, bool highlightSelection,
                                                    drect const& extraArea) = 0;
    virtual bool drawNetworkNewActivityPreview(PaintData const& paint) = 0;
};

class ScheduleVisualizer : public TextMeasurer, public DateMapper, public LayoutViewState {
public:
    // Layers named by the drawing code.
    enum : int {
        ZO_NONWORK = 560,
        ZO_PROJECTSTART = 460,
        ZO_DATADATELINE = 410,
        ZO_NETWORKIMAGE = 400,
        ZO_NETWORKLABELS = 190,
        ZO_ACTIVITYTEXTINFO = 130,
        ZO_NETWORKACTIVITYCODETEXT = 117,
        ZO_UPDATERANGE = 115,
        ZO_BOXSELECTION = 110,
        ZO_BALLOONNOTE = 100
    };

    explicit ScheduleVisualizer(VisualizerView* view);
    ScheduleVisualizer(ScheduleVisualizer const&) = delete;
    ScheduleVisualizer& operator=(ScheduleVisualizer const&) = delete;
    ~ScheduleVisualizer() override;

    // Rebinds the view, lends the project this visualizer's measurement and scale, and starts the chart
    // at the project start.
    bool setProjectView(VisualizerView* view);
    VisualizerView* view() const { return m_view; }
    ProjectManager& project() const;
    std::shared_ptr<LayoutData> activeLayout() const;
    // The organisation of the view's current kind.
    Organization& organization() const;
    void setNetworkPainter(NetworkPainter* painter) { m_networkPainter = painter; }

    // ---- Scale
    double getDeviceUnitsPerBaseUnit(int layout) const;
    bool setDeviceUnitsPerBaseUnit(double value, int layout, bool noModify);
    // Zero when the end is not after the chart's left edge.
    double getDeviceUnitsPerBaseUnitToFit(int width, boost::posix_time::ptime const& end) const;
    double currentScale() const;

    // ---- Start
    void setStart(boost::posix_time::ptime const& start, int leadIn);
    void setStartDateOverride(boost::posix_time::ptime const& start, int leadIn);
    void setStartToProjectStart();
    void removeStartDateOverride();
    void clearDevUnitCache();
    boost::posix_time::ptime getEarliestVisibleDate() const;
    boost::posix_time::ptime const& start() const { return m_start; }
    int leadIn() const { return m_leadIn; }

    // ---- Conversions, in device units of the current scale
    double dateX(boost::posix_time::ptime const& date,
                 boost::posix_time::ptime const& origin = boost::posix_time::ptime(), int offset = -1) const;
    int xOrdinal(double x, boost::posix_time::ptime origin = boost::posix_time::ptime(), int offset = -1) const;
    boost::posix_time::ptime xDate(double x, boost::posix_time::ptime const& origin = boost::posix_time::ptime(),
                                   int offset = -1) const;
    double periodWidth(boost::posix_time::ptime const& date, schedule::BaseSpan const& span) const;
    int getLineWidth(int column) const;
    wxPosition findActivity(Activity const* activity) const;
    schedule::BaseUnit baseUnit() const;

    // ---- The organisations' and the project file's view of this visualizer
    Extent measure(wxString const& text, wxFont const* font) const override;
    double toX(boost::posix_time::ptime const& date) const override { return dateX(date); }
    bool showsLayout(LayoutData const& layout) const override;
    int scrollUnitsHoriz(ViewLayout kind) const override;
    int scrollUnitsVert(ViewLayout kind) const override;
    double deviceUnitsPerBaseUnit(ViewLayout kind) const override { return getDeviceUnitsPerBaseUnit(kind); }

    // ---- Queue
    template <class Operation, class... Args> Operation& queue(Args&&... args)
    {
        auto& pool = std::get<std::vector<Operation>>(m_pools);
        pool.emplace_back(std::forward<Args>(args)...);
        return pool.back();
    }
    unsigned drawQueue(cairo_t* context);
    std::uint64_t poolCapacity() const;
    std::size_t queuedCount() const;
    // The operations of one type queued so far in this pass (for the painters' own tests).
    template <class Operation> std::vector<Operation> const& pool() const
    {
        return std::get<std::vector<Operation>>(m_pools);
    }

    // ---- Queued chart elements
    bool queueActivities(PaintData const& paint, MouseRegionList& regions, int layout, bool highlightSelection);
    // With routes, the lines' routes kept there are drawn as kept, and those worked out are kept there. A
    // paint that gathers no regions draws the whole chart's joined ink kept there, unless told to draw the
    // lines reaching it one by one (a strip that a few lines cross, next to a chart of many).
    // The lines of the moving activity, whose ends a gesture changes, are worked out again and not kept.
    // Within a part of the paint's area, only the lines whose ink can reach that part are queued.
    // A paint of the whole chart with routes also works out the joined ink the strips of a later scroll draw,
    // unless told to leave it to the first of them (a paint that the next one will likely replace).
    bool queueRelationships(PaintData const& paint, MouseRegionList& regions, int layout,
                            RelationshipRoutes* routes = nullptr, bool joinedInk = true,
                            Activity const* moving = nullptr, drect const* within = nullptr,
                            bool inkForStrips = true);
    bool queueBalloonNotes(PaintData const& paint, MouseRegionList& regions, int layout, BalloonNotepad& notepad);
    bool queueDataDate(PaintData const& paint, MouseRegionList& regions);
    bool queueMiscellaneous(PaintData const& paint);
    bool queueBoxSelectionBox(PaintData const& paint);
    bool queueRelatingTraceLine(PaintData const& paint);
    bool queueNonWorkDays(PaintData const& paint);
    bool queueSightlines(PaintData const& paint);
    bool drawSightlines(PaintData const& paint, wxString const& lineType, wxColour const& colour, int interval,
                        schedule::BaseUnit unit, bool major);
    bool drawSightlinesDays(PaintData const& paint, int style, wxColour const& colour, int interval, bool major);
    bool drawSightlinesWeeks(PaintData const& paint, int style, wxColour const& colour, int interval, bool major);
    bool drawSightlinesMonths(PaintData const& paint, int style, wxColour const& colour, int interval,
                              bool major);
    bool drawSightlinesYears(PaintData const& paint, int style, wxColour const& colour, int interval, bool major);
    bool queueProjectStart(PaintData const& paint);
    bool queueProjectFinish(PaintData const& paint);
    bool queueToday(PaintData const& paint);
    // The height above the painted area's bottom that the labels of the data date, project start, project
    // finish and today lines can reach: they stay at the foot of the window whatever its scroll position.
    double verticalLineLabelsHeight(cairo_t* context) const;
    // With boxes, each band's box around its own activities is taken from there when kept and kept there
    // when worked out: a window that draws the same diagram again keeps them until the schedule, the lines
    // or the scale may have changed.
    bool queueNetworkActivityCodes(PaintData const& paint, MouseRegionList& regions,
                                   NetworkCodeBoxes* boxes = nullptr);
    wxRect queueNetworkActivityCode(OrganizedActivityCodeValue const* band,
                                    std::pair<std::vector<CodeOptions>::const_iterator,
                                              std::vector<CodeOptions>::const_iterator> options,
                                    PaintData const& paint, MouseRegionList& regions,
                                    NetworkCodeBoxes* boxes = nullptr);
    // "Now" for the today line; the application's clock unless a test sets one.
    void setToday(boost::posix_time::ptime const& today) { m_today = today; }

    // ---- Bar elements
    bool drawVisualActivity(PaintData const& paint, MouseRegionList& regions, OrganizedActivity* item,
                            Organization& organization, bool highlightSelection, drect const& boxSelection);
    bool drawVisualActivityLeftEndpoint(PaintData const& paint, wxRect const& rect,
                                        BarDrawingInfo::EndpointInfo const& endpoint, bool raised);
    bool drawVisualActivityRightEndpoint(PaintData const& paint, wxRect const& rect,
                                         BarDrawingInfo::EndpointInfo const& endpoint, bool raised);
    bool drawVisualActivityCenterBar(PaintData const& paint, double width, dpoint position,
                                     BarDrawingInfo::BarInfo const& bar, int layer, int height);
    bool drawVisualActivityCenterBar(PaintData const& paint, std::vector<std::tuple<double, double>> const& spans,
                                     double y, BarDrawingInfo::BarInfo const& bar, int layer,
                                     boost::optional<double> height);
    bool drawVisualActivityText(PaintData const& paint, dpoint const& position,
                                BarDrawingInfo::TextInfo const& text, wxString const& value);

    // ---- Bar-chart rows
    bool drawVisualBarActivity(PaintData const& paint, MouseRegionList& regions, OrganizedBarActivity* row,
                               Organization& organization, bool highlightSelection, drect const& boxSelection);
    std::shared_ptr<BarDrawingInfo> makeBarCritical(std::shared_ptr<BarDrawingInfo const> const& style,
                                                    Activity const* activity) const;
    static std::shared_ptr<BarDrawingInfo> makeBarSelected(std::shared_ptr<BarDrawingInfo const> const& style);
    std::shared_ptr<BarDrawingInfo> makeCriticalTaskBar(std::shared_ptr<BarDrawingInfo const> const& style) const;
    std::shared_ptr<BarDrawingInfo>
    makeCriticalMilestoneBar(std::shared_ptr<BarDrawingInfo const> const& style) const;
    std::shared_ptr<BarDrawingInfo> makeCriticalFlagBar(std::shared_ptr<BarDrawingInfo const> const& style) const;
    bool drawVisualBarActivityLeftEndpoint(PaintData const& paint, MouseRegionList* regions,
                                           OrganizedBarActivity* row, Organization& organization);
    bool drawVisualBarActivityRightEndpoint(PaintData const& paint, MouseRegionList* regions,
                                            OrganizedBarActivity* row, Organization& organization);
    bool drawVisualBarActivityCenterBar(PaintData const& paint, MouseRegionList* regions, OrganizedBarActivity* row,
                                        Organization& organization, bool selected);
    bool drawVisualBarActivityTopLeftText(PaintData const&, MouseRegionList*, OrganizedBarActivity*, Organization&);
    bool drawVisualBarActivityTopCenterText(PaintData const&, MouseRegionList*, OrganizedBarActivity*,
                                            Organization&);
    bool drawVisualBarActivityTopRightText(PaintData const&, MouseRegionList*, OrganizedBarActivity*, Organization&);
    bool drawVisualBarActivityMiddleLeftText(PaintData const&, MouseRegionList*, OrganizedBarActivity*,
                                             Organization&);
    bool drawVisualBarActivityMiddleRightText(PaintData const&, MouseRegionList*, OrganizedBarActivity*,
                                              Organization&);
    bool drawVisualBarActivityBottomLeftText(PaintData const&, MouseRegionList*, OrganizedBarActivity*,
                                             Organization&);
    bool drawVisualBarActivityBottomCenterText(PaintData const&, MouseRegionList*, OrganizedBarActivity*,
                                               Organization&);
    bool drawVisualBarActivityBottomRightText(PaintData const&, MouseRegionList*, OrganizedBarActivity*,
                                              Organization&);

    // ---- Code-band summary bars
    bool drawVisualBarActivityCodeValue(PaintData const& paint, MouseRegionList& regions,
                                        OrganizedActivityCodeValue* band, Organization& organization,
                                        bool highlightSelection, drect const& boxSelection);
    void drawVisualBarActivityCodeValueBarMask(PaintData const& paint, schedule::WorkMask const& mask,
                                               std::shared_ptr<BarDrawingInfo const> const& style, unsigned height,
                                               OrganizedActivityCodeValue* band, unsigned line);
    void drawVisualBarActivityCodeValuePointMask(PaintData const& paint, schedule::WorkMask const& mask,
                                                 BarDrawingInfo::EndpointInfo const& endpoint, unsigned height,
                                                 OrganizedActivityCodeValue* band, unsigned line);

    // ---- Relationship lines
    bool drawBarRelationship(PaintData const& paint, OrganizedBarRelationship* relationship,
                             ComparedStorepoint const& compared, int activeLine, int lineCount,
                             MouseRegionList& regions);
    // Where the line runs on the chart and how it is inked, whatever the paint shows.
    RelationshipRoute relationshipRoute(OrganizedBarRelationship* relationship, LayoutData const& layout,
                                        ComparedStorepoint const& compared, int activeLine, int lineCount);
    // Queues the segments and arrowhead of the route that the paint shows; with grabbed, the region of all
    // the segments that reach it.
    bool queueRelationshipRoute(PaintData const& paint, RelationshipRoute const& route, bool grabbed,
                                MouseRegionList& regions);
    // The box that the ink of the shown lines among these numbers (the bar organisation's, see
    // relationshipAt) covers as they run now, arrowheads and the pen's reach included; false when none is
    // drawn. A gesture that moves an activity's ends redraws what its lines covered and cover.
    bool relationshipInkBox(std::vector<std::uint32_t> const& ids, drect& box);
    // Whether the layout shows the relationship line.
    static bool shown(OrganizedBarRelationship const& relationship, LayoutData const& layout);
    static bool shown(RelationshipRoute const& route, LayoutData const& layout);

    // ---- Activity table
    bool queueListControl(PaintData const& paint, bool partialRows, int columnLimit, bool interactive,
                          MouseRegionList& regions);
    bool drawListActivity(PaintData const& paint, OrganizedBarActivity* row, int columnLimit, bool interactive,
                          MouseRegionList& regions);
    bool drawActivityCodeValue(PaintData const& paint, OrganizedActivityCodeValue* band, CodeOptions const& options,
                               int level, int columnLimit, MouseRegionList& regions);
    bool queueListControlHeader(PaintData const& paint, MouseRegionList& regions, ColumnManager& columns);
    int listCodeValueLeftPadding(unsigned level) const;

    // The box-selection rectangle of the running action, or (-1, -1, 0, 0).
    drect boxSelectionRect() const;
    // The network line pitch: the layout's line height at zoom 1, whole units.
    int networkLinePitch() const;

private:
    bool queueVerticalLine(PaintData const& paint, boost::posix_time::ptime const& date, wxColour const& colour,
                           wxString const& lineType, wxString const& label, double labelLift, char const* what);
    void queueNonWorkShading(PaintData const& paint, OrganizedBarActivity const& row, Activity const* activity);
    // The pens and brush a relationship of the colour and line style is drawn with. The toolkit's lists
    // search every pen they hold, and a page draws hundreds of relationships: each pair is looked up once.
    struct RelationshipInk {
        wxColour colour;
        int style;
        wxPen const* line;
        wxPen const* arrow;
        wxBrush const* arrowFill;
    };
    RelationshipInk const& relationshipInk(wxColour const& colour, int style);
    static bool shown(bool driving, bool retainedLogic, LayoutData const& layout);
    // Queues the relationship segments of the pass, joined.
    void queueRelationshipSegments(PaintData const& paint);
    // Adds the run to the lines of the batch when they share its pen and layer, else to a new batch.
    void queueRelationshipRun(PaintData const& paint, RelationshipSegment const& run, RO_Lines*& batch);
    // Keeps the joined runs and the arrowheads of every shown line of the chart that reaches the paint's
    // columns with the routes.
    void inkRelationships(PaintData const& paint, RelationshipRoutes& routes, LayoutData const& layout,
                          ComparedStorepoint const& compared, int activeLine, int lineCount);
    // Keeps the columns of every line of the chart with the routes, unless they are kept already.
    void keepRelationshipEnds(RelationshipRoutes& routes, ComparedStorepoint const& compared);
    // Queues the kept runs and arrowheads that the paint shows.
    void queueRelationshipInk(PaintData const& paint, RelationshipRoutes const& routes);
    void drawSightlineSteps(PaintData const& paint, boost::posix_time::ptime anchor, schedule::BaseSpan const& step,
                            int style, wxColour const& colour, bool major);

    std::vector<RenderOperation*> m_queue;
    std::tuple<std::vector<RO_Line>, std::vector<RO_Rectangle>, std::vector<RO_RoundedRectangle>,
               std::vector<RO_BalloonNote>, std::vector<RO_Text>, std::vector<RO_RotatedText>,
               std::vector<RO_ClippedText>, std::vector<RO_RegionsText>, std::vector<RO_Circle>,
               std::vector<RO_Triangle>, std::vector<RO_Image>, std::vector<RO_ActivityBar>,
               std::vector<RO_ActivityEndpoint>, std::vector<RO_NonWorkShading>, std::vector<RO_Lines>>
        m_pools;
    // The non-work units the rows of this pass shade, and for each calendar and stretch of dates already
    // shaded, where its units lie in that record: the rows of one calendar share them.
    NonWorkUnits m_nonWork;
    struct ShadedCalendar {
        schedule::Calendar const* calendar;
        schedule::BaseUnit unit;
        boost::posix_time::ptime start;
        boost::posix_time::ptime end;
        std::size_t first;
        std::size_t last;
    };
    std::vector<ShadedCalendar> m_shadedCalendars;
    std::vector<RelationshipInk> m_relationshipInks;
    // The relationships reaching the rows of a pass, kept for its room.
    std::vector<std::uint32_t> m_reaching;
    // The lines whose columns meet those of a pass.
    std::vector<std::uint32_t> m_meetingColumns;
    // The relationship segments a pass queues, joined before they are queued as lines.
    std::vector<RelationshipSegment> m_relationshipSegments;
    double m_referenceScale = 6.0;
    double m_networkScale = 6.0;
    double m_barchartScale = 6.0;
    boost::posix_time::ptime m_start;
    int m_leadIn = 7;
    int m_defaultLeadIn = 7;
    VisualizerView* m_view;
    NetworkPainter* m_networkPainter = nullptr;
    boost::posix_time::ptime m_today;
};

// The text a bar text slot shows for an activity.
wxString get_bar_text(BarDrawingInfo::TextInfo::TextType type, Activity const* activity,
                      std::shared_ptr<Storepoint> const& storepoint, VisualizerView* view);

// Line type texts of the sightline settings to pen styles; -1 for an unknown text.
int line_type_to_pen_style(wxString const& lineType);
