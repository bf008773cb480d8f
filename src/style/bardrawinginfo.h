#pragma once

// One named bar style of a layout: how the bar of an activity is drawn in the bar chart.

#include <cstdint>
#include <iosfwd>

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxBrush;
class wxFont;
class wxPen;

// A centre bar between the activity's start and finish, a mark at each end and up to eight texts around
// the bar. Pens, brushes and fonts are entries of the toolkit's global lists, shared by every style that
// uses them and never freed here, so a copy refers to the same objects; everything else is held by value.
class BarDrawingInfo {
public:
    // One text placed around the bar.
    class TextInfo {
    public:
        enum class TextType : std::int32_t {
            None = 0,
            Id,
            Description,
            EarlyStart,
            LateStart,
            EarlyFinish,
            LateFinish,
            ActivityType,
            BudgetedCost,
            CostToDate,
            Calendar,
            CostAccount,
            FreeFloat,
            TotalFloat,
            OriginalDuration,
            RemainingDuration,
            PercentComplete,
            Storepoint,
        };

        // Black, in the 8-point default font of the face every default font uses.
        TextInfo();
        explicit TextInfo(TextType type);

        TextType getType() const { return m_type; }
        wxColour const& getColor() const { return m_color; }
        // Owned by the toolkit's font list.
        wxFont const* getFont() const { return m_font; }

        void setType(TextType type) { m_type = type; }
        void setColor(wxColour const& color) { m_color = color; }
        // Keeps the font list's font of the same point size, family, style, weight, underline and face; the
        // given object itself is not kept. A font that is not valid leaves the slot's font as it was.
        void setFont(wxFont const& font);

        // An empty text for a value outside the enumeration.
        static wxString typeToString(TextType type);
        // Exact and case-sensitive; any other text gives None.
        static TextType stringToType(wxString const& text);

    private:
        TextType m_type = TextType::None;
        wxColour m_color;
        wxFont const* m_font = nullptr;
    };

    // The mark at one end of the bar.
    class EndpointInfo {
    public:
        enum class EndpointType : std::int32_t { None = 0, Vector, Bitmap, Text };
        enum class VectorShape : std::int32_t { Rectangle = 0, Circle, Triangle, InvertedTriangle };

        // 12 x 12, rectangle, no pen and no brush.
        EndpointInfo();
        explicit EndpointInfo(EndpointType type);

        EndpointType getType() const { return m_type; }
        wxSize const& getSize() const { return m_size; }
        VectorShape getVectorShape() const { return m_vectorShape; }
        // Owned by the toolkit's pen list; null draws no outline.
        wxPen const* getVectorPen() const { return m_vectorPen; }
        // Owned by the toolkit's brush list; null draws no fill.
        wxBrush const* getVectorBrush() const { return m_vectorBrush; }

        void setType(EndpointType type) { m_type = type; }
        // Refuses (logs, keeps the old size, returns false) a size whose width and height are both
        // negative.
        bool setSize(wxSize const& size);
        bool setVectorShape(VectorShape shape);
        bool setVectorPen(wxPen const* pen);
        bool setVectorBrush(wxBrush const* brush);

        // Empty texts for values outside the enumerations.
        static wxString typeToString(EndpointType type);
        static wxString shapeToString(VectorShape shape);
        // Exact and case-sensitive; any other text gives None.
        static EndpointType stringToType(wxString const& text);
        // Exact and case-sensitive; also reads the older "None" and "Rounded Rectangle" as Rectangle, and
        // any other text as Rectangle.
        static VectorShape stringToShape(wxString const& text);

    private:
        EndpointType m_type = EndpointType::None;
        wxSize m_size{12, 12};
        VectorShape m_vectorShape = VectorShape::Rectangle;
        wxPen const* m_vectorPen = nullptr;
        wxBrush const* m_vectorBrush = nullptr;
    };

    // The bar between start and finish.
    class BarInfo {
    public:
        enum class BarType : std::int32_t { None = 0, Rectangle };
        // How the remaining part of the bar crosses non-work time.
        enum class NonWorkBehavior : std::int32_t { Ignored = 0, Neck, Lighten, Darken };

        // No pen, no brush, height 0, non-work time ignored.
        BarInfo();
        explicit BarInfo(BarType type);

        BarType getType() const { return m_type; }
        // Owned by the toolkit's pen list; null draws no outline.
        wxPen const* getBarPen() const { return m_barPen; }
        // Owned by the toolkit's brush list; null draws no fill.
        wxBrush const* getBarBrush() const { return m_barBrush; }
        int getBarHeight() const { return m_barHeight; }
        NonWorkBehavior getNonWorkBehavior() const { return m_nonWorkBehavior; }

        void setType(BarType type) { m_type = type; }
        bool setBarPen(wxPen const* pen);
        bool setBarBrush(wxBrush const* brush);
        // Stored as given, whatever its sign.
        bool setBarHeight(int height);
        void setNonWorkBehavior(NonWorkBehavior behavior) { m_nonWorkBehavior = behavior; }

        // "Rectangle", "None", or an empty text for any other value.
        static wxString typeToString(BarType type);
        // "None" exactly gives None; otherwise "Rectangle" in any letter case gives Rectangle and anything
        // else None.
        static BarType stringToType(wxString const& text);

    private:
        BarType m_type = BarType::None;
        wxPen const* m_barPen = nullptr;
        wxBrush const* m_barBrush = nullptr;
        std::int32_t m_barHeight = 0;
        NonWorkBehavior m_nonWorkBehavior = NonWorkBehavior::Ignored;
    };

    // Named "Unnamed", no description, nothing drawn.
    BarDrawingInfo();
    BarDrawingInfo(wxString const& name, wxString const& description);

    wxString const& getName() const { return m_name; }
    wxString const& getDescription() const { return m_description; }
    // True for the styles a layout derives for its compared storepoints.
    bool isComparison() const { return m_comparison; }

    void setName(wxString const& name);
    void setDescription(wxString const& description);
    void setComparison(bool comparison) { m_comparison = comparison; }

    // The text slots are ordinary member functions so that drawing code can take one as a parameter.
    TextInfo const& getTopLeftTextInfo() const { return m_topLeftText; }
    TextInfo const& getTopCenterTextInfo() const { return m_topCenterText; }
    TextInfo const& getTopRightTextInfo() const { return m_topRightText; }
    TextInfo const& getMiddleLeftTextInfo() const { return m_middleLeftText; }
    TextInfo const& getMiddleRightTextInfo() const { return m_middleRightText; }
    TextInfo const& getBottomLeftTextInfo() const { return m_bottomLeftText; }
    TextInfo const& getBottomCenterTextInfo() const { return m_bottomCenterText; }
    TextInfo const& getBottomRightTextInfo() const { return m_bottomRightText; }

    void setTopLeftTextInfo(TextInfo const& text) { m_topLeftText = text; }
    void setTopCenterTextInfo(TextInfo const& text) { m_topCenterText = text; }
    void setTopRightTextInfo(TextInfo const& text) { m_topRightText = text; }
    void setMiddleLeftTextInfo(TextInfo const& text) { m_middleLeftText = text; }
    void setMiddleRightTextInfo(TextInfo const& text) { m_middleRightText = text; }
    void setBottomLeftTextInfo(TextInfo const& text) { m_bottomLeftText = text; }
    void setBottomCenterTextInfo(TextInfo const& text) { m_bottomCenterText = text; }
    void setBottomRightTextInfo(TextInfo const& text) { m_bottomRightText = text; }

    EndpointInfo const& getLeftEndpointInfo() const { return m_leftEndpoint; }
    EndpointInfo const& getRightEndpointInfo() const { return m_rightEndpoint; }
    BarInfo const& getCenterBarInfo() const { return m_centerBar; }

    void setLeftEndpointInfo(EndpointInfo const& endpoint) { m_leftEndpoint = endpoint; }
    void setRightEndpointInfo(EndpointInfo const& endpoint) { m_rightEndpoint = endpoint; }
    void setCenterBarInfo(BarInfo const& bar) { m_centerBar = bar; }

private:
    // In the visual order, line by line: top row, middle row from left to right, bottom row.
    wxString m_name;
    wxString m_description;
    bool m_comparison = false;
    TextInfo m_topLeftText;
    TextInfo m_topCenterText;
    TextInfo m_topRightText;
    TextInfo m_middleLeftText;
    EndpointInfo m_leftEndpoint;
    BarInfo m_centerBar;
    EndpointInfo m_rightEndpoint;
    TextInfo m_middleRightText;
    TextInfo m_bottomLeftText;
    TextInfo m_bottomCenterText;
    TextInfo m_bottomRightText;
};

// The lower-case words under which a layout stores the non-work behaviour. A value outside the enumeration
// writes nothing; a word that is none of the four sets failbit and leaves the target as it was.
std::ostream& operator<<(std::ostream& os, BarDrawingInfo::BarInfo::NonWorkBehavior behavior);
std::istream& operator>>(std::istream& is, BarDrawingInfo::BarInfo::NonWorkBehavior& behavior);
