// The activity table beside the bar chart and its header, drawn with the same queue as the chart: one line
// per compared storepoint in each activity row, code bands with their summaries, selection, update
// highlight and the regions of cells, bands and headers.
#include "visualizer/schedulevisualizer.h"

#include <algorithm>
#include <cmath>

#include <wx/brush.h>
#include <wx/font.h>
#include <wx/pen.h>
#include <wx/settings.h>

#include "columns/attributecolumns.h"
#include "columns/codecolumns.h"
#include "columns/column.h"
#include "columns/columnmanager.h"
#include "columns/identitycolumns.h"
#include "columns/progresscolumns.h"
#include "document/projectmanager.h"
#include "layout/codeoptions.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/showntext.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "visualizer/mouseregion.h"
#include "visualizer/visualizerview.h"

namespace {

// Pens and brushes come from the wxWidgets lists, which reuse equal ones and keep ownership. The
// pointers therefore stay valid for queued operations that are drawn after the calling method has
// returned, and must not be deleted.
wxPen const* listPenOf(wxColour const& colour, int width = 1)
{
    return wxThePenList->FindOrCreatePen(colour, width, wxPENSTYLE_SOLID);
}

wxBrush const* listBrushOf(wxColour const& colour)
{
    return wxTheBrushList->FindOrCreateBrush(colour, wxBRUSHSTYLE_SOLID);
}

// Averages channel by channel; the added 0.5 rounds to the nearest value, so 10 and 13 give 12.
wxColour halfway(wxColour const& a, wxColour const& b)
{
    auto mix = [](int x, int y) { return static_cast<unsigned char>((x + y) * 0.5 + 0.5); };
    return wxColour(mix(a.Red(), b.Red()), mix(a.Green(), b.Green()), mix(a.Blue(), b.Blue()));
}

// Lightens by a fixed step capped at 255: black becomes a grey of 150, while a channel of 105 or
// more ends at 255. Text that is already white does not change.
wxColour dimmed(wxColour const& c)
{
    return wxColour(std::min(255, c.Red() + 150), std::min(255, c.Green() + 150), std::min(255, c.Blue() + 150));
}

// Changes only the lightness and keeps hue and saturation. The offset is added on the 0 to 255
// scale just before truncation, so 0.5 rounds and 0 cuts off. The change is a plain function
// pointer, which means a lambda passed here cannot capture anything.
wxColour withLightness(wxColour const& c, double (*change)(double), double offset)
{
    hsl_t hsl = rgb_to_hsl(c.Red() / 255.0, c.Green() / 255.0, c.Blue() / 255.0);
    hsl.lightness = change(hsl.lightness);
    rgb_t const rgb = hsl_to_rgb(hsl);
    auto channel = [offset](double v) { return static_cast<unsigned char>(std::min(255.0, std::trunc(v * 255 + offset))); };
    return wxColour(channel(rgb.red), channel(rgb.green), channel(rgb.blue));
}

// A compared storepoint's line colour: its colour, much lighter.
wxColour comparisonColour(wxColour const& c)
{
    // Squeezes the lightness into the range 0.8 to 1: 0 becomes 0.8, 0.5 becomes 0.9 and 1 stays
    // 1. Dark row text thus stays readable on any storepoint colour.
    return withLightness(c, [](double L) { return L * 0.2 + 0.8; }, 0.0);
}

// Left and top need no flag, since they are the zero defaults of wxWidgets.
long alignmentFlags(HAlign horizontal, VAlign vertical)
{
    long flags = 0;
    if (horizontal == HAlign::Center)
        flags |= wxALIGN_CENTER_HORIZONTAL;
    else if (horizontal == HAlign::Right)
        flags |= wxALIGN_RIGHT;
    if (vertical == VAlign::Center)
        flags |= wxALIGN_CENTER_VERTICAL;
    else if (vertical == VAlign::Bottom)
        flags |= wxALIGN_BOTTOM;
    return flags;
}

// Tests the dynamic type, so a class derived from the kind matches too, and an empty pointer gives
// false.
template <class Kind> bool is(std::shared_ptr<Column> const& column)
{
    return dynamic_cast<Kind const*>(column.get()) != nullptr;
}

// Names the columns for which a rolled-up band asks for no combined value. Their summary cells
// stay empty and get a tinted fill.
bool blocked(std::shared_ptr<Column> const& column)
{
    return is<IdColumn>(column) || is<DescriptionColumn>(column) || is<ActivityTypeColumn>(column) ||
           is<CalendarColumn>(column) || is<CostAccountColumn>(column) || is<ActivityCodeColumn>(column) ||
           is<FreeFloatColumn>(column);
}

} // namespace

int ScheduleVisualizer::listCodeValueLeftPadding(unsigned level) const
{
    auto const layout = activeLayout();
    return layout ? static_cast<int>(level) * layout->columns()->nestPadding : 0;
}

// Queues the rows that reach the painted area, handing bands and activities to their own methods.
// Without a layout nothing is queued and the result is still true.
bool ScheduleVisualizer::queueListControl(PaintData const& paint, bool partialRows, int columnLimit,
                                          bool interactive, MouseRegionList& regions)
{
    auto const layout = activeLayout();
    if (!layout)
        return true;
    double const paintBottom = paint.area.y + paint.area.height;
    std::vector<OrganizedItem*> const rows =
        project().barOrganization().rowsReaching(paint.area.y, paintBottom);
    std::vector<CodeOptions> const options = layout->getTrimmedCodeOptions();
    for (OrganizedItem* item : rows) {
        if (item->type() == ORGANIZED_ACTIVITYCODEVALUE) {
            auto* band = static_cast<OrganizedActivityCodeValue*>(item);
            // A band whose code is not among the trimmed options is treated as one level deeper
            // than all of them, with default options: with three codes its level is 3.
            int level = static_cast<int>(options.size());
            CodeOptions codeOptions;
            for (std::size_t i = 0; i < options.size(); ++i) {
                if (options[i].code() == band->m_code) {
                    level = static_cast<int>(i);
                    codeOptions = options[i];
                    break;
                }
            }
            drawActivityCodeValue(paint, band, codeOptions, level, columnLimit, regions);
        } else if (item->type() == ORGANIZED_BARACTIVITY) {
            auto* row = static_cast<OrganizedBarActivity*>(item);
            double const top = std::trunc(row->m_y), h = std::trunc(row->m_height);
            // Without partial rows, the first activity row that would cross the bottom edge ends
            // the whole loop, not just its own turn. This relies on the rows arriving from top to
            // bottom.
            if (!partialRows && top + h > paintBottom)
                break;
            drawListActivity(paint, row, columnLimit, interactive, regions);
        }
    }
    return true;
}

// Queues one line of cells for each compared storepoint that has the activity. The line of the
// active storepoint also paints the cells over the full row height, and the others lay a coloured
// strip on top. Depth settles the stacking, with smaller numbers in front: cell fill 12, strips
// 11, grid 10, focus frame 9, text 1.
bool ScheduleVisualizer::drawListActivity(PaintData const& paint, OrganizedBarActivity* row, int columnLimit,
                                          bool interactive, MouseRegionList& regions)
{
    if (row == nullptr || row->m_hidden)
        return false;
    auto const layout = activeLayout();
    ColumnManager const& columns = *layout->columns();
    Activity const* const active = row->getActiveActivity();
    int const L = static_cast<int>(project().barOrganization().rowHeight());
    int const top = static_cast<int>(row->m_y), h = static_cast<int>(row->m_height);
    // The cells start to the right of the padding of all code levels, whatever the depth of this
    // row, so columns line up across bands. With two codes and a padding of 10 they start at 20.
    double const margin = columns.nestPadding * static_cast<double>(layout->getTrimmedCodeOptions().size());
    // Selection and focus are shown only in an interactive pass.
    bool const selected = interactive && active != nullptr && m_view->isSelected(active);
    Storepoint const* const storepoint = layout->SP();
    SightlineSettings const& sightlines = layout->sightlineSettings();
    wxFont const* const rowFont = layout->rowFont();
    wxFont const* const boldFont = layout->boldRowFont() ? layout->boldRowFont() : rowFont;
    if (rowFont == nullptr)
        return false;

    int k = -1;
    for (ComparedStorepoint const& compared : layout->getComparisons()) {
        // Counted before the activity is looked up, so a storepoint without it leaves its line
        // blank and the later ones keep their positions.
        ++k;
        Activity const* activity = row->getActivity(compared.storepoint);
        if (activity == nullptr)
            continue;
        bool const activeLine = compared.storepoint == row->activeStorepoint();
        wxColour fill = layout->rowBackground;
        wxColour grid = layout->rowGridLines;
        wxColour text = layout->rowForeground;
        // The update highlight is set first and the selection after it, so a selected row shows
        // the selection colours even when it lies in the update range.
        if (m_view->inUpdateMode() && sightlines.dataDateShown && storepoint != nullptr &&
            storepoint->isInUpdateRange(activity)) {
            fill = sightlines.getUpdateHighlight();
            grid = halfway(layout->rowGridLines, fill);
        }
        if (selected) {
            wxColour const highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
            fill = highlight;
            grid = halfway(layout->rowGridLines, highlight);
            text = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
        }
        double x = margin;
        int i = 0;
        for (auto const& columnLayout : columns.getColumns()) {
            if (columnLimit != -1 && i >= columnLimit)
                break;
            if (x >= paint.area.x + paint.area.width)
                break;
            // Columns scrolled out on the left are counted as well, so the limit refers to the
            // first columns of the layout and not to the first visible ones. A limit of -1 means
            // none.
            ++i;
            double const width = columnLayout->width;
            // A skipped column must still advance x, or the columns after it would be drawn too
            // far left.
            if (x + width < paint.area.x || !columnLayout->column) {
                x += width;
                continue;
            }
            std::shared_ptr<Column> const& column = columnLayout->column;
            CellData cell = column->getCell(activity, compared.storepoint, layout);
            // A cell shows one line, and its tooltip no more: the rest of a long text is never laid out.
            cell.text = shownText(cell.text);
            // A comparison line leaves the id blank when it equals that of the active line, so an
            // id appears there only where it differs.
            if (!activeLine && is<IdColumn>(column) && active != nullptr && activity->getId() == active->getId())
                cell = null_cell_data;
            // The cell fetched above is replaced by the name under which this storepoint is
            // listed.
            if (is<StorepointColumn>(column))
                cell = CellData(compared.listName, boost::none, false, false, HAlign::Left);
            if (activeLine && is<IdColumn>(column) && layout->getHighComparisonLine() > 1)
                cell.bold = true;
            // The activity is compared by pointer, so the focus belongs to one storepoint's line
            // and not to the whole row.
            bool const focused = interactive && m_view->focusedColumn() == column &&
                                 m_view->focusedActivity() == activity;
            // Only the active line draws the grid and the fill, both over the full row height, as
            // painting them for each storepoint would cover the row repeatedly. A focused
            // comparison cell gets no strip, which leaves that fill visible behind its text.
            if (activeLine) {
                drect const box{x, double(top), width, double(h)};
                queue<RO_Rectangle>(paint.context, box, 10, listPenOf(grid), wxTRANSPARENT_BRUSH);
                if (focused)
                    queue<RO_Rectangle>(paint.context, drect{x + 1, top + 1.0, width - 3, h - 3.0}, 9,
                                        listPenOf(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT), 2),
                                        wxTRANSPARENT_BRUSH);
                queue<RO_Rectangle>(paint.context, box, 12, wxTRANSPARENT_PEN, listBrushOf(fill));
            } else if (!focused) {
                wxColour const lineFill = selected ? fill : comparisonColour(compared.colour);
                // The strip starts one pixel below the top of its line and is one pixel shorter
                // than the line. With the row at 100, lines of 18 and k 2 it covers 137 up to 154,
                // clear of the next line.
                queue<RO_Rectangle>(paint.context, drect{x, top + 1.0 + k * L, width, L - 1.0}, 11, wxTRANSPARENT_PEN,
                                    listBrushOf(lineFill));
            }
            wxFont const* const font = cell.bold ? boldFont : rowFont;
            queue<RO_ClippedText>(paint.context, x + 3, std::trunc(row->m_y + k * L), width - 6, double(L), cell.text, 1,
                                  alignmentFlags(cell.alignment, VAlign::Center), cell.dimmed ? dimmed(text) : text,
                                  font);
            // A cell's tooltip needs its text measured; a list that does not gather is spared the work.
            if (activeLine && regions.gathers()) {
                // One region per cell is enough, so the active line adds it for the full row
                // height. The tooltip is set only when the text is wider than the cell can show.
                auto* region = new MR_ColumnCell(activity, column, x, top, width + 1, h + 1, 10);
                if (!cell.text.empty() &&
                    RenderOperation::measureString(cell.text, font, paint.context).first > width - 5)
                    region->m_tooltip = cell.text;
                regions.push_back(region);
            }
            x += width;
        }
    }
    return true;
}

// Draws a band's frame, its heading and, when it is rolled up, a summary line per storepoint. The
// level sets both indent and depth: with a padding of 10, level 2 starts at x 20 and fills at
// depth 998, in front of level 1 at 999. Outlines near 500 lie over all band fills, and row cells
// at 12 or less lie over both. A band inside a rolled-up one draws nothing.
bool ScheduleVisualizer::drawActivityCodeValue(PaintData const& paint, OrganizedActivityCodeValue* band,
                                               CodeOptions const& options, int level, int columnLimit,
                                               MouseRegionList& regions)
{
    if (band == nullptr || (band->m_parent != nullptr && band->m_parent->m_rolledUp))
        return false;
    auto const layout = activeLayout();
    ColumnManager const& columns = *layout->columns();
    int const p = columns.nestPadding;
    wxColour const B = options.backgroundColor();
    wxColour const F = options.fontColor();
    // Darkens the outline by an amount that shrinks as the background gets lighter: a lightness of
    // 0.5 drops to about 0.37, while 1 stays 1. Very dark colours stop at 0.
    wxColour const outline = withLightness(
        B, [](double L) { return std::max(0.0, L - 0.15 * (1 - L * L * L)); }, 0.5);
    int const height = static_cast<int>(band->m_height);
    // The indent is taken off the width as well, so bands of all levels end at the same right
    // edge.
    drect const box{double(p * level), double(band->m_y), double(columns.getWidth() - 1 - p * level), double(height)};
    queue<RO_Rectangle>(paint.context, box, 500 - level, listPenOf(outline), wxTRANSPARENT_BRUSH);
    queue<RO_Rectangle>(paint.context, box, 1000 - level, wxTRANSPARENT_PEN, listBrushOf(B));
    int const heading = static_cast<int>(band->m_headingHeight);
    wxColour const muted((B.Red() + F.Red()) / 2, (B.Green() + F.Green()) / 2, (B.Blue() + F.Blue()) / 2);

    if (band->m_rolledUp) {
        // The box with the plus sign is placed from the visible left edge, not from the start of
        // the table, so it stays in view when the table is scrolled sideways.
        int const m = band->m_y + heading / 2;
        double const e = paint.visible.x + p * level + 5;
        queue<RO_RoundedRectangle>(paint.context, dpoint{e, m - 4.0}, dsize{8, 8}, 1.0, 4, wxBLACK_PEN,
                                   listBrushOf(wxColour(255, 255, 255)));
        queue<RO_Line>(paint.context, e + 2, m, e + 6, m, 3, wxBLACK_PEN);
        queue<RO_Line>(paint.context, e + 4, m - 2.0, e + 4, m + 2.0, 3, wxBLACK_PEN);

        wxColour const R = layout->rowBackground;
        wxColour const plainOutline(B.Red() / 4, B.Green() / 4, B.Blue() / 4);
        // Mixes three parts row background with two parts band colour: channels of 255 and 100
        // give (765 + 200) / 5 = 193.
        wxColour const blockedFill((3 * R.Red() + 2 * B.Red()) / 5, (3 * R.Green() + 2 * B.Green()) / 5,
                                   (3 * R.Blue() + 2 * B.Blue()) / 5);
        wxColour const blockedOutline(2 * B.Red() / 3, 2 * B.Green() / 3, 2 * B.Blue() / 3);
        double const S = band->m_y + heading;
        double const summaryHeight = height - heading;
        int const L = static_cast<int>(project().barOrganization().rowHeight());
        double const margin = columns.nestPadding * static_cast<double>(layout->getTrimmedCodeOptions().size());
        std::vector<boost::uuids::uuid> const uuids = band->deepActivityChildren();
        wxFont const* const rowFont = layout->rowFont();
        wxFont const* const boldFont = layout->boldRowFont() ? layout->boldRowFont() : rowFont;
        int k = -1;
        for (ComparedStorepoint const& compared : layout->getComparisons()) {
            ++k;
            if (!compared.storepoint || rowFont == nullptr)
                continue;
            // Collected anew for each storepoint, because the same identifiers lead to different
            // activities in each; those it does not have are left out of the combined values.
            std::vector<Activity const*> members;
            ActivityManager const& manager = *compared.storepoint->activityManager();
            for (auto const& uuid : uuids) {
                if (auto const found = manager.getActivity(uuid))
                    members.push_back(*found);
            }
            bool const activeLine = compared.storepoint == layout->getActiveStorepoint();
            double x = margin;
            int i = 0;
            for (auto const& columnLayout : columns.getColumns()) {
                if (columnLimit != -1 && i >= columnLimit)
                    break;
                ++i;
                double const width = columnLayout->width;
                std::shared_ptr<Column> const& column = columnLayout->column;
                bool const isBlocked = !column || blocked(column);
                CellData cell = null_cell_data;
                // Combining values runs over all members, so it is not done for columns beyond the
                // right edge. Their cells are still queued, but empty.
                if (!isBlocked && x < paint.area.x + paint.area.width)
                    cell = column->getCombinedCell(members, layout->getActiveStorepoint(), layout);
                cell.text = shownText(cell.text);
                // As in the activity rows, the active line paints the full height and the others
                // add strips over it. Blocked columns get no strip, so their tint runs unbroken
                // through all lines.
                if (activeLine) {
                    queue<RO_Rectangle>(paint.context, drect{x, S, width, summaryHeight}, 10,
                                        listPenOf(isBlocked ? blockedOutline : plainOutline), wxTRANSPARENT_BRUSH);
                    queue<RO_Rectangle>(paint.context, drect{x, S, width + 1, summaryHeight}, 12, wxTRANSPARENT_PEN,
                                        listBrushOf(isBlocked ? blockedFill : R));
                } else if (!isBlocked) {
                    queue<RO_Rectangle>(paint.context, drect{x, S + k * L, width + 1, double(L)}, 11, wxTRANSPARENT_PEN,
                                        listBrushOf(comparisonColour(compared.colour)));
                }
                queue<RO_ClippedText>(paint.context, x + 3, std::trunc(S + k * L), width - 6, double(L), cell.text, 1,
                                      alignmentFlags(cell.alignment, VAlign::Center),
                                      cell.dimmed ? dimmed(layout->rowForeground) : layout->rowForeground,
                                      cell.bold ? boldFont : rowFont);
                x += width;
            }
        }
    }

    wxFont const* font = options.font();
    wxColour colour = F;
    wxString label = band->m_value;
    // The marker for activities without a value is replaced by readable text in a muted colour, in
    // italics where such a font is set. The comparison uses the stored value, so the marker itself
    // must not be changed here.
    if (band->m_value == ActivityCode::s_unassignedString) {
        label = "No value assigned";
        font = options.italicFont() ? options.italicFont() : font;
        colour = muted;
    }
    // A missing font drops only the heading text; the frame, the summary and the mouse region do
    // not depend on it. The offset of 20 leaves room for the box, which ends 13 pixels from the
    // indent.
    if (font != nullptr)
        queue<RO_ClippedText>(paint.context, paint.visible.x + p * level + 20, double(band->m_y),
                              double(columns.getWidth()), double(heading), label, 1, long(wxALIGN_CENTER_VERTICAL),
                              colour, font);
    // The count is aligned to the right end of the visible part, so like the label it stays in
    // view while scrolling.
    if (band->m_rolledUp && options.smallFont() != nullptr) {
        std::size_t const n = band->deepActivityChildrenCount(true);
        wxString const count = n == 1 ? wxString("1 activity") : wxString::Format("%d activities", int(n));
        queue<RO_ClippedText>(paint.context, paint.visible.x, double(band->m_y), paint.visible.width - 5, double(heading),
                              count, 1, long(wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL), muted, options.smallFont());
    }
    // The region carries the same depth as the band's fill, so a nested band ranks ahead of the
    // one around it, and the cells at 10 ahead of both.
    if (regions.gathers())
        regions.push_back(new MR_ColumnActivityCode(band->valuePath(), p * level, band->m_y,
                                                    columns.getWidth() + 2 - p * level, height + 1, 1000 - level));
    return true;
}

// Queues a header cell for every column, in view or not, from the same starting margin as the rows
// so that headers and cells line up. Without a layout the margin is 0.
bool ScheduleVisualizer::queueListControlHeader(PaintData const& paint, MouseRegionList& regions,
                                                ColumnManager& columns)
{
    auto const layout = activeLayout();
    double const h = paint.visible.height;
    double const M = columns.nestPadding * static_cast<double>(layout ? layout->getTrimmedCodeOptions().size() : 0);
    wxColour const background = columns.getBackgroundColour();
    // Keeps the border distinct from the background at both extremes: a lightness of 1 drops to
    // 0.8, 0.1 rises to 0.3, and values in between such as 0.5 drop by 0.1.
    wxColour const border = withLightness(
        background,
        [](double L) { return L > 0.97 ? L - 0.2 : L < 0.2 ? L + 0.2 : L - 0.1; }, 0.0);
    wxPen const* const borderPen = listPenOf(border);
    wxBrush const* const fill = listBrushOf(background);
    // An empty header cell covers the nesting margin, where no column lies.
    queue<RO_Rectangle>(paint.context, drect{0, 0, M, h}, 10, borderPen, fill);
    long const flags = alignmentFlags(columns.horizontalAlignment, columns.verticalAlignment);
    double x = M;
    for (auto const& column : columns.getColumns()) {
        double const width = column->width;
        queue<RO_Rectangle>(paint.context, drect{x, 0, width, h}, 10, borderPen, fill);
        if (columns.getFont() != nullptr)
            queue<RO_ClippedText>(paint.context, x, 0.0, width, h, column->label, 1, flags, columns.getFontColour(),
                                  columns.getFont());
        // The region has two parts: the whole header cell at depth 10 and a 4 pixel strip centred
        // on its right edge at depth 5. For x 100 and width 80 the strip covers 178 to 182, so it
        // reaches 2 pixels into the next header and ranks ahead of it there.
        regions.push_back(new MR_ColumnHeader(column, new MR_Rectangle(x, 0, width, h, 10),
                                              new MR_Rectangle(x + width - 2, 0, 4, h, 5), 5));
        x += width;
    }
    return true;
}
