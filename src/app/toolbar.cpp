/*
 * Fills a frame's tool bar from one constant table, in a single pass that adds the tools in table
 * order. A tool's id is what its command event carries, so the handlers bound to that id serve the
 * button too. Adding, moving or dropping a button is therefore a change to the table alone, while
 * the loop only has to tell plain buttons from those that keep a state.
 */
#include "app/toolbar.h"

#include <wx/frame.h>
#include <wx/toolbar.h>

#include "style/bitmapmanager.h"

namespace {

// One button of the bar. The texts are pointers to string literals, so a row owns nothing and the
// table needs no clean-up.
struct Tool {
    int id;
    char const* label;
    // The name under which the bitmap manager is asked for the picture.
    char const* bitmap;
    char const* help;
    // Normal tools just fire, check tools stay down until clicked again, and radio tools release
    // their neighbours.
    wxItemKind kind;
};

// Row order is button order. wxWidgets joins adjacent radio tools into one group, so the four
// drawing modes at the end must stay together: a row of another kind between them would split the
// group, and two modes could then be down at once.
Tool const kTools[] = {
    {5002, "New", "document_24_png", "Create a new Project", wxITEM_NORMAL},
    {5000, "Open", "folder_horizontal_open_24_png", "Open an existing Project", wxITEM_NORMAL},
    {5003, "Save", "disk_black_24_png", "Save the current Project", wxITEM_NORMAL},
    {1036, "Print", "printer_24_png", "Print the current Project", wxITEM_NORMAL},
    {1038, "Cut", "scissors_24_png", "Cut", wxITEM_NORMAL},
    {1039, "Copy", "document_copy_24_png", "Copy", wxITEM_NORMAL},
    {1040, "Paste", "clipboard_paste_24_png", "Paste", wxITEM_NORMAL},
    {5007, "Undo", "arrow_return_180_24_png", "Undo", wxITEM_NORMAL},
    {5008, "Redo", "arrow_return_24_png", "Redo", wxITEM_NORMAL},
    {1023, "Activity Editor", "application_form_24_png", "Toggle Activity Editor", wxITEM_CHECK},
    {1024, "Activity Code Editor", "activity_codes_24_png", "Toggle Activity Code Toolbar", wxITEM_CHECK},
    {1025, "Predecessors", "predecessors_24_png", "Toggle Predecessor Window", wxITEM_CHECK},
    {1026, "Successors", "successors_24_png", "Toggle Successor Window", wxITEM_CHECK},
    {1074, "Task Notes", "sticky_note_24_png", "Toggle Task Notes Editor", wxITEM_CHECK},
    {1027, "Resource Assignments", "application_block_24_png", "Toggle Resource Assignments Window", wxITEM_CHECK},
    {1028, "Resource Utilization", "chart_24_png", "Toggle Resource Utilization Graph", wxITEM_CHECK},
    {1029, "User Defined Fields", "card__plus_24_png", "Toggle User Defined Fields", wxITEM_CHECK},
    {1105, "Filters", "funnel_24_png", "Filters", wxITEM_NORMAL},
    {1136, "Schedule Now", "clock_history_frame_flipped_24_png", "Schedule Now", wxITEM_NORMAL},
    {1147, "Zoom in", "magnifier_zoom_in_24_png", "Zoom In", wxITEM_NORMAL},
    {1148, "Zoom Actual", "magnifier_zoom_actual_24_png", "Zoom Actual", wxITEM_NORMAL},
    {1149, "Zoom out", "magnifier_zoom_out_24_png", "Zoom Out", wxITEM_NORMAL},
    {1100, "Spell Check", "spell_check_24_png", "Spell Check", wxITEM_NORMAL},
    {1101, "CPM Check", "cpm_check_24_png", "CPM Check", wxITEM_NORMAL},
    {1150, "Edit", "cursor_24_png", "Edit", wxITEM_RADIO},
    {1151, "Draw Activity", "node_design_24_png", "Draw Activity", wxITEM_RADIO},
    {1152, "Draw Text", "ui_text_field_24_png", "Draw Text", wxITEM_RADIO},
    {1153, "Draw Image", "image_24_png", "Draw Image", wxITEM_RADIO},
};

} // namespace

wxToolBar* CreateQuorvalToolbar(wxFrame* frame)
{
    wxToolBar* const toolBar = frame->CreateToolBar(-1, wxID_ANY, "toolbar");
    // wxWidgets wants the bitmap size before the first tool is added.
    toolBar->SetToolBitmapSize(wxSize(24, 24));
    for (Tool const& tool : kTools) {
        wxBitmap const& bitmap = theBitmapManager.getBitmap(tool.bitmap);
        // The short overload makes a normal tool. The long one is needed to pass the kind; its
        // null bitmap leaves the disabled look to the toolkit. The help text becomes the tooltip
        // in both cases.
        if (tool.kind == wxITEM_NORMAL)
            toolBar->AddTool(tool.id, tool.label, bitmap, tool.help);
        else
            toolBar->AddTool(tool.id, tool.label, bitmap, wxNullBitmap, tool.kind, tool.help, wxEmptyString);
    }
    return toolBar;
}
