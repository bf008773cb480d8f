#pragma once
// The Columns page of the Format window: which columns the activity table shows, in which order, with which
// label and width, the header's font, colours and alignment, and the rows' font, colours and height. Column
// and header edits go to a working copy of the layout's column set; OK writes what changed.

#include <memory>
#include <vector>

#include <wx/panel.h>
#include <wx/scrolwin.h>

#include "visualizer/mouseregion.h"

class Column;
class ColumnManager;
class ColorButton;
class FormatHost;
class wxBitmapButton;
class wxButton;
class wxChoice;
class wxFontPickerCtrl;
class wxFontPickerEvent;
class wxListBox;
class wxListCtrl;
class wxListEvent;
class wxSearchCtrl;
class wxSpinCtrl;
struct ColumnLayout;

// True when the column's default label, lower-cased, does not contain the (lower-cased) token.
class DoesNotHaveSearchToken {
public:
    explicit DoesNotHaveSearchToken(wxString const& token) : m_token(token) {}
    bool operator()(std::shared_ptr<Column> const& column) const;

private:
    wxString m_token;
};

// The columns of the list that carry every blank-separated token of the search text, in their order.
std::vector<std::shared_ptr<Column>> filter_columns(std::vector<std::shared_ptr<Column>> columns,
                                                     wxString const& search);
// The label and width a column added from the available list starts with: the first " Variance", " Calendar
// Ordinal" or " Working Ordinal" breaks the line, and the width follows the longer line, at least 75.
wxString added_column_label(wxString const& defaultLabel);
int added_column_width(wxString const& label);
// Whether two column sets show the same entries (same column, label and width, in order) and header look.
bool same_column_set(ColumnManager const& a, ColumnManager const& b);

class FormatColumns : public wxPanel {
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_PREVIEW = 10001,
        ID_COLUMNS = 10002,
        ID_ADD = 10003,
        ID_REMOVE = 10004,
        ID_MOVE_UP = 10005,
        ID_MOVE_DOWN = 10006,
        ID_EDIT = 10007,
        ID_HALIGN = 10008,
        ID_VALIGN = 10009,
        ID_AVAILABLE = 10010,
        ID_ROW_FONT = 10011,
        ID_HEIGHT = 10012,
        ID_ROW_FOREGROUND = 10013,
        ID_ROW_BACKGROUND = 10014,
        ID_HEADER_FONT = 10015,
        ID_HEADER_BACKGROUND = 10016,
        ID_HEADER_FOREGROUND = 10017,
        ID_SEARCH = 10018,
        ID_GRID_LINES = 10019,
        ID_PAGE = 10020
    };

    FormatColumns(FormatHost* view, wxWindow* parent, wxWindowID id = ID_PAGE, wxPoint const& pos = wxDefaultPosition,
                  wxSize const& size = wxDefaultSize, long style = 0);
    ~FormatColumns() override;
    bool Create(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size, long style);
    void CreateControls();

    // Writes the page into the active layout: only what changed, marking layout and document modified only
    // then; true when something was written.
    bool OnOK();

    void populateAvailableColumnsList();
    void refreshColumnList();
    void syncButtons();
    void syncPreviewScrollbar();
    std::shared_ptr<ColumnLayout> selectedColumnLayout() const;
    bool selectColumnLayout(std::shared_ptr<ColumnLayout> const& layout);
    // The available column of each entry of the available list, by entry index.
    std::vector<std::shared_ptr<Column>> const& listedColumns() const { return m_listed; }
    ColumnManager& workingCopy() const { return *m_columns; }
    // The preview strip's picture as last painted: only the visible part of the header row.
    wxBitmap const& previewBitmap() const { return m_previewBitmap; }
    // Paints the visible part of the header row into the preview bitmap.
    void renderPreview();

    void OnSearchAvailableColumnsTextUpdated(wxCommandEvent& event);
    void OnSearchAvailableColumnsEnter(wxCommandEvent& event);
    void OnAvailableColumnsSelected(wxCommandEvent& event);
    void OnAvailableColumnsDoubleClicked(wxCommandEvent& event);
    void OnAddClick(wxCommandEvent& event);
    void OnColumnsListSelected(wxListEvent& event);
    void OnColumnsListDeselected(wxListEvent& event);
    void OnMoveUpClick(wxCommandEvent& event);
    void OnMoveDownClick(wxCommandEvent& event);
    void OnEditClick(wxCommandEvent& event);
    void OnRemoveClick(wxCommandEvent& event);
    void OnFontPickerChanged(wxFontPickerEvent& event);
    void OnForegroundClick(wxCommandEvent& event);
    void OnBackgroundClick(wxCommandEvent& event);
    void OnHAlignSelected(wxCommandEvent& event);
    void OnVAlignSelected(wxCommandEvent& event);
    void OnRowForegroundClick(wxCommandEvent& event);
    void OnRowBackgroundClick(wxCommandEvent& event);
    void OnRowGridLinesClick(wxCommandEvent& event);

    wxScrolled<wxPanel>* m_preview = nullptr;
    wxSearchCtrl* m_search = nullptr;
    wxListBox* m_available = nullptr;
    wxBitmapButton* m_add = nullptr;
    wxListCtrl* m_list = nullptr;
    wxButton* m_moveUp = nullptr;
    wxButton* m_moveDown = nullptr;
    wxButton* m_edit = nullptr;
    wxButton* m_remove = nullptr;
    wxFontPickerCtrl* m_headerFont = nullptr;
    ColorButton* m_headerForeground = nullptr;
    ColorButton* m_headerBackground = nullptr;
    wxChoice* m_hAlign = nullptr;
    wxChoice* m_vAlign = nullptr;
    wxFontPickerCtrl* m_rowFont = nullptr;
    ColorButton* m_rowForeground = nullptr;
    ColorButton* m_rowBackground = nullptr;
    ColorButton* m_gridLines = nullptr;
    wxSpinCtrl* m_height = nullptr;

private:
    void addSelected();
    void columnsResized();
    void OnPreviewPaint(wxPaintEvent& event);

    FormatHost* m_view = nullptr;
    MouseRegionList m_regions;
    std::shared_ptr<ColumnManager> m_columns;
    std::vector<std::shared_ptr<Column>> m_availableColumns;
    std::vector<std::shared_ptr<Column>> m_listed;
    wxBitmap m_previewBitmap;
};
