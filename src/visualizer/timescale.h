#pragma once

// The timescale above the chart: up to three tiers, each labelling the chart's time axis in one unit (years
// over months over days, say), drawn from the visualizer's date scale so that the strip always matches the
// chart below it. The window hosts a small scene: a white stage, a vertical box, one actor per shown tier.
// The printout builds tier actors of its own on an offscreen stage.

#include <memory>
#include <string>
#include <utility>

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/signals2/trackable.hpp>
#include <wx/panel.h>

#include "layout/timescale.h"
#include "liborvek/src/actor.h"
#include "liborvek/src/surface.h"

class ScheduleVisualizer;
namespace orvek {
class Stage;
class VBox;
class wxOrvekStage;
} // namespace orvek

class TierActor : public orvek::Actor {
public:
    // The colours of a tier's lines, derived from its background by lightness.
    struct Colours {
        orvek::rgba_t border;
        orvek::rgba_t halo;
        orvek::rgba_t minor;
    };

    TierActor(std::shared_ptr<orvek::Stage> const& stage, ScheduleVisualizer& visualizer, Timescale::Tier const& tier);

    int fixedPaint(orvek::SurfaceBase& surface) override;
    void fixedPreparePaint(orvek::SurfaceBase& surface) override;
    bool fixedHitTest(double x, double y) override;

    void paintTier(orvek::SurfaceBase& surface, schedule::BaseUnit unit);
    // The label of the cell that starts at the time.
    static std::string baseString(schedule::BaseUnit unit, boost::posix_time::ptime const& time);
    static Colours tierColours(wxColour const& background);
    // The start of the first cell: the earliest visible date cut down to its unit.
    boost::posix_time::ptime snapStart(schedule::BaseUnit unit) const;
    static boost::posix_time::ptime snapStart(schedule::BaseUnit unit, boost::posix_time::ptime const& earliest);
    // The first and one past the last cell number between the chart x positions.
    std::pair<int, int> visibleOrdinals(schedule::BaseUnit unit, double x0, double x1) const;
    // The height "Mg" takes in the tier's font, plus 3.
    void recalculateMinimumHeight(orvek::SurfaceBase& surface);
    void refreshFont();
    Timescale::Tier const& tier() const { return *m_tier; }

private:
    Timescale::Tier const* m_tier;
    ScheduleVisualizer& m_visualizer;
    cairo_font_face_t* m_face = nullptr;
    Colours m_colours;
};

class TimescaleWindow : public wxPanel, public boost::signals2::trackable {
    wxDECLARE_EVENT_TABLE();

public:
    TimescaleWindow(wxWindow* parent, ScheduleVisualizer& visualizer, std::shared_ptr<Timescale> const& timescale,
                    wxWindowID id, wxPoint const& pos, wxSize const& size, long style, wxString const& name);
    ~TimescaleWindow() override;

    std::shared_ptr<orvek::Stage> stage() const;
    // Shows another timescale (the layout switched).
    void setTimescale(std::shared_ptr<Timescale> const& timescale);
    // The timescale's tiers changed.
    void updateFromTimescale();
    // Follows the chart's horizontal scroll, in device pixels.
    void setXScroll(int x);
    // Sizes the window to its tiers at the current zoom and returns the height.
    int recalculateMinimumHeight();
    void buildTierActors();
    std::shared_ptr<TierActor> tierActor(int index) const { return m_tiers[index]; }

    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);

private:
    void placeTierActors();

    std::shared_ptr<orvek::wxOrvekStage> m_stage;
    std::shared_ptr<orvek::VBox> m_box;
    std::shared_ptr<TierActor> m_tiers[3];
    ScheduleVisualizer& m_visualizer;
    std::shared_ptr<Timescale> m_timescale;
};
