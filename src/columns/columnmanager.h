#pragma once

// The columns a layout's activity table shows, the header's look, and the ordering of activities by a
// layout's sort keys.

#include <memory>
#include <vector>

#include <wx/colour.h>
#include <wx/string.h>

#include "model/utils.h"

class Activity;
class Column;
class LayoutData;
class QuorvalVersion;
class Storepoint;
class wxFont;
namespace tinyxml2 {
class XMLElement;
}

// One shown column of the table.
struct ColumnLayout {
    ColumnLayout() = default;
    ColumnLayout(std::shared_ptr<Column> column, wxString const& label, int width);

    // May be shared with other column layouts and layouts.
    std::shared_ptr<Column> column;
    // The header text; a newline starts a second header line.
    wxString label;
    // In device units of the table.
    int width = 50;

    // Appends a `column` element: label, width and the column's key.
    bool serialize(tinyxml2::XMLElement* parent) const;
};

// The ordered list of a layout's table columns with the header's colours, font and alignment. Columns are
// told apart by object identity, never by label: a table may show the same kind twice.
class ColumnManager {
public:
    using ColumnLayouts = std::vector<std::shared_ptr<ColumnLayout>>;

    // The default columns and header of a new layout. The layout owns the manager and must outlive it.
    explicit ColumnManager(LayoutData* layout);
    // A deep copy that belongs to another layout: every column layout is copied into a new object (the
    // columns themselves are shared) and the copy answers to its own layout.
    ColumnManager(ColumnManager const& other, LayoutData* layout);
    // A plain copy would keep answering to the source's layout, so copies must name their owner.
    ColumnManager(ColumnManager const&) = delete;
    // Takes the other's columns (deep, as above) and header settings; this manager keeps its own layout.
    ColumnManager& operator=(ColumnManager const& other);

    LayoutData* layout() const { return m_layout; }
    ColumnLayouts const& getColumns() const { return m_columns; }

    // ---- The list; every operation succeeds unless stated
    bool addColumn(std::shared_ptr<ColumnLayout> const& column);
    // Before the reference, or at the end when the reference is not in the list.
    bool insertColumn(std::shared_ptr<ColumnLayout> const& column,
                      std::shared_ptr<ColumnLayout> const& before);
    // After the reference, or at the end when the reference is not in the list.
    bool insertColumnAfter(std::shared_ptr<ColumnLayout> const& column,
                           std::shared_ptr<ColumnLayout> const& after);
    // False when the column is not in the list or is already at that end.
    bool moveColumnRight(std::shared_ptr<ColumnLayout> const& column);
    bool moveColumnLeft(std::shared_ptr<ColumnLayout> const& column);
    // False when the column is not in the list.
    bool removeColumn(std::shared_ptr<ColumnLayout> const& column);
    // The first shown column made of that column object; false (logged) when there is none.
    bool setColumnDisplayAs(std::shared_ptr<Column> const& column, wxString const& label);
    bool setColumnWidth(std::shared_ptr<Column> const& column, int width);

    // ---- Geometry
    // The table's width: a pixel of border, every column, and the indentation of each grouping level in use.
    int getWidth() const;
    // For cutting the printed table across pages:
    // The right edge of the column that covers x, counting from the left edge of the first column; the
    // total width when x lies beyond every column.
    int getLastVisibleWidth(int x) const;
    // How many columns the same walk takes.
    int getVisibleColumnsCount(int x) const;

    // ---- Header
    wxColour getBackgroundColour() const { return m_backgroundColour; }
    void setBackgroundColor(wxColour const& colour) { m_backgroundColour = colour; }
    // A font of the toolkit's font list; not owned.
    wxFont const* getFont() const { return m_font; }
    bool setFont(wxFont const* font);
    wxColour const& getFontColour() const { return m_fontColour; }
    bool setFontColour(wxColour const& colour);

    // Every column the layout can offer, as new objects in a fixed order: the column format dialog lists
    // them and the readers of columns, sort keys and comparison matchers look labels up in them.
    std::vector<std::shared_ptr<Column>> availableColumns(bool withVariance) const;

    // The `columns` element of the layout element: header settings and the columns in order.
    bool serialize(tinyxml2::XMLElement* parent) const;
    // Reads the element (or the `columns` child of the element given), current and older forms. Columns that
    // no longer resolve are skipped; without column elements the list stays as it was.
    bool deserialize(tinyxml2::XMLElement const* element, QuorvalVersion const& version);

    // Indentation per shown grouping level, in device units.
    int nestPadding = 5;
    VAlign verticalAlignment = VAlign::Center;
    HAlign horizontalAlignment = HAlign::Center;

private:
    void copySettings(ColumnManager const& other);

    ColumnLayouts m_columns;
    LayoutData* m_layout;
    wxColour m_backgroundColour;
    wxFont const* m_font;
    wxColour m_fontColour;
};

// Orders activities the way the layout's table does: the layout's sort keys applied in stored order, each a
// stable sort, so the last key is the primary one. With idFirst, ID order is the final tie-break unless the
// first key already is the ID. A null layout counts as one without keys.
void sortActivitiesByLayout(std::vector<Activity const*>& activities, bool idFirst,
                            std::shared_ptr<Storepoint> const& storepoint,
                            std::shared_ptr<LayoutData> const& layout);
