// The menu bar of a project frame: every menu with its items, identifiers, labels and help texts, built once
// when the view is created. Item states are set directly by the code whose state they mirror.

#include <wx/cmdproc.h>
#include <wx/menu.h>

#include "document/projectdocument.h"
#include "document/shell.h"
#include "style/bitmapmanager.h"
#include "view/customchildframe.h"
#include "view/linkmenus.h"
#include "view/projectview.h"

namespace {

// Builds the menus of a project frame from tables of rows. Each create function allocates one
// menu, stores it in a member and fills it through append, which turns rows into items or
// separators; items needing a bitmap are made by hand. createMenus runs all the builders first,
// then connects the command processor to the Edit menu, and finally hands the menus to a menu bar
// and the bar to the frame. The members remain as borrowed pointers, through which later code can
// check, enable or extend items.
struct Item {
    int id;
    char const* label;
    char const* help;
    // Decides whether the item is plain, a check item or part of a radio group; only check and
    // radio items may be given to Check().
    wxItemKind kind;
};

// A row with this identifier becomes a separator and its label, help and kind are ignored, so no
// real item may use 0.
constexpr int kSeparator = 0;

// Rows are added in table order, after whatever the menu already holds, so a builder can alternate
// calls with submenus. Labels and help texts are translated here, at run time, which is why the
// tables can hold plain literals. In a label, & marks the mnemonic and the text after \t is the
// keyboard shortcut.
void append(wxMenu* menu, std::initializer_list<Item> items)
{
    for (Item const& item : items) {
        if (item.id == kSeparator)
            menu->AppendSeparator();
        else
            menu->Append(item.id, wxGetTranslation(item.label), wxGetTranslation(item.help), item.kind);
    }
}

} // namespace

// The builders must come first, since the steps after them use the member pointers they set. Their
// return values are ignored; each of them returns true.
bool ProjectView::createMenus(ProjectDocument* document)
{
    createDebugMenu();
    createFileMenu();
    createEditMenu();
    createViewMenu();
    createInsertMenu();
    createFormatMenu();
    createToolsMenu();
    createScheduleMenu();
    createInfoMenu();
    createHelpMenu();
    // Needs the Edit menu to exist already; before createEditMenu its null check would turn this
    // call into a no-op.
    updateMenus();
    // The processor finds the wxID_UNDO and wxID_REDO items in the menu it is given.
    // SetMenuStrings then writes their labels and enabled states from the command history at once,
    // instead of waiting for the first command.
    if (wxCommandProcessor* const processor = document->GetCommandProcessor()) {
        processor->SetEditMenu(m_editMenu);
        processor->SetMenuStrings();
    }
    // The bar owns each menu appended to it, and the frame in turn owns the bar, so none of the
    // attached menus may be deleted through its member pointer.
    m_menuBar = new wxMenuBar;
    m_menuBar->Append(m_fileMenu, "&File");
    m_menuBar->Append(m_editMenu, "&Edit");
    m_menuBar->Append(m_viewMenu, "&View");
    m_menuBar->Append(m_insertMenu, "&Insert");
    m_menuBar->Append(m_formatMenu, "F&ormat");
    m_menuBar->Append(m_toolsMenu, "&Tools");
    m_menuBar->Append(m_scheduleMenu, "&Schedule");
    m_menuBar->Append(m_infoMenu, "&Info");
    ApplicationShell* const shell = applicationShell();
    // A missing shell and a setting that was never made both give an empty optional, which counts
    // as off: the Debug menu appears only when the flag is present and true.
    boost::optional<bool> const developer =
        shell != nullptr ? shell->settingFlag("developer.tools.enable") : boost::none;
    if (developer && *developer) {
        m_menuBar->Append(m_debugMenu, "&Debug");
    } else {
        // Not attached: nothing else owns it.
        delete m_debugMenu;
        // Cleared so that no dangling pointer stays behind; code using m_debugMenu has to expect
        // null when the developer tools are off.
        m_debugMenu = nullptr;
    }
    // Appended after the optional Debug menu, so Help is the last entry with or without it.
    m_menuBar->Append(m_helpMenu, "&Help");
    m_frame->SetMenuBar(m_menuBar);
    return true;
}

// Brings the item for collapsing network lines in step with the layout style: enabled for
// NETWORK_VIEW, disabled for anything else. The lookup comes first because wxMenu::Enable asserts
// on an identifier the menu does not contain, and the null check lets the method run before the
// Edit menu is built.
void ProjectView::updateMenus()
{
    if (m_editMenu != nullptr && m_editMenu->FindItem(ID_COLLAPSE_NETWORK_LINES) != nullptr)
        m_editMenu->Enable(ID_COLLAPSE_NETWORK_LINES, getLayoutStyle() == NETWORK_VIEW);
}

// Built unconditionally, though createMenus may delete it again straight away. Nothing between the
// two steps may therefore keep a pointer to this menu or its items.
bool ProjectView::createDebugMenu()
{
    m_debugMenu = new wxMenu;
    append(m_debugMenu, {{ID_DEBUG_TOGGLE_FPS, "Toggle FPS display", "", wxITEM_NORMAL},
                         {ID_DEBUG_SHOW_LOG, "Show Log", "", wxITEM_NORMAL},
                         {ID_DEBUG_AUTOSAVE, "Auto-Save", "", wxITEM_CHECK},
                         {ID_DEBUG_CLEAR_HISTORY, "Clear File History", "", wxITEM_NORMAL},
                         {ID_DEBUG_EXPORT_DOT, "Export DOT...", "", wxITEM_NORMAL},
                         {kSeparator, "", "", wxITEM_NORMAL},
                         {ID_DEBUG_FORCE_CRASH, "Force crash", "", wxITEM_NORMAL}});
    return true;
}

// The wxID_ values are wxWidgets' stock identifiers, which the framework's own handlers and
// platform conventions recognise; on macOS, for instance, the wxID_EXIT item moves to the
// application menu. The numbered items have no such meaning to the framework and need handlers
// bound to exactly these numbers.
bool ProjectView::createFileMenu()
{
    m_fileMenu = new wxMenu;
    append(m_fileMenu, {{wxID_NEW, "&New...\tCtrl+N", "Create a new project.", wxITEM_NORMAL},
                        {wxID_OPEN, "&Open...\tCtrl+O", "Open an existing Quorval project.", wxITEM_NORMAL},
                        {wxID_CLOSE, "&Close", "Close the current project.", wxITEM_NORMAL},
                        {kSeparator, "", "", wxITEM_NORMAL},
                        {wxID_SAVE, "&Save\tCtrl+S", "Save the current project.", wxITEM_NORMAL},
                        {wxID_SAVEAS, "Save &As...", "Save the current project to a new file.", wxITEM_NORMAL},
                        {kSeparator, "", "", wxITEM_NORMAL},
                        {1031, "Project &Info...", "Change the Project's Information", wxITEM_NORMAL},
                        {kSeparator, "", "", wxITEM_NORMAL},
                        {1032, "P&age Setup...", "", wxITEM_NORMAL},
                        {1033, "Print Pre&view...", "", wxITEM_NORMAL},
                        {1034, "Page &Layout...", "", wxITEM_NORMAL},
                        {1035, "&Print...\tCtrl+P", "", wxITEM_NORMAL},
                        {kSeparator, "", "", wxITEM_NORMAL},
                        {wxID_EXIT, "E&xit", "", wxITEM_NORMAL}});
    return true;
}

// Filled in several passes, because append handles only plain rows: each submenu is attached
// between two calls, and the order of the statements is the order on screen. Undo and Redo have
// only placeholder labels here, which the command processor rewrites in createMenus.
bool ProjectView::createEditMenu()
{
    m_editMenu = new wxMenu;
    append(m_editMenu,
           {{wxID_UNDO, "&Undo", "", wxITEM_NORMAL},
            {wxID_REDO, "&Redo", "", wxITEM_NORMAL},
            {kSeparator, "", "", wxITEM_NORMAL},
            {1038, "&Cut\tCtrl+X", "", wxITEM_NORMAL},
            {1039, "C&opy\tCtrl+C", "", wxITEM_NORMAL},
            {1040, "&Paste\tCtrl+V", "", wxITEM_NORMAL},
            {ID_EDIT_DELETE, "&Delete\tDelete", "Delete all selected activities.", wxITEM_NORMAL},
            {kSeparator, "", "", wxITEM_NORMAL},
            {1046, "Select &All\tCtrl+A", "", wxITEM_NORMAL},
            {1047, "&Invert Selection\tCtrl+I", "Select all activities not currently selected.", wxITEM_NORMAL},
            {kSeparator, "", "", wxITEM_NORMAL},
            {ID_FILL_CELL, "Fill C&ell\tCtrl+E",
             "Set all selected activities to the same column value from the focused activity.", wxITEM_NORMAL}});
    // Attached without any entries; the member gives other code the way to fill it.
    m_copyCellsToMenu = new wxMenu;
    // The parent menu owns an attached submenu and deletes it with itself, so m_copyCellsToMenu,
    // m_linkMenu and m_unlinkMenu are valid only as long as the Edit menu.
    m_editMenu->Append(ID_COPY_CELLS_TO, "Copy Cells &To", m_copyCellsToMenu);
    append(m_editMenu, {{kSeparator, "", "", wxITEM_NORMAL},
                        {1043, "&Find Activity...\tCtrl+Shift+F", "", wxITEM_NORMAL},
                        {1044, "Find && &Replace...\tCtrl+F", "", wxITEM_NORMAL},
                        {kSeparator, "", "", wxITEM_NORMAL}});
    m_linkMenu = make_link_menu();
    m_editMenu->Append(ID_LINK_SELECTION, "&Link Selection", m_linkMenu);
    m_unlinkMenu = make_unlink_menu();
    m_editMenu->Append(ID_UNLINK_SELECTION, "&Unlink Selection", m_unlinkMenu);
    append(m_editMenu, {{kSeparator, "", "", wxITEM_NORMAL},
                        {1061, "Renumber All Activities...", "", wxITEM_NORMAL},
                        {1062, "Renumber Selected Activities...", "", wxITEM_NORMAL},
                        {ID_COLLAPSE_NETWORK_LINES, "C&ollapse Network Lines\tCtrl+Shift+C", "", wxITEM_NORMAL}});
    return true;
}

// Neighbouring radio items form one group, and the separators around Barchart and Network Diagram
// close it. An item of another kind put between the two would split them into separate groups, and
// choosing one would no longer clear the other.
bool ProjectView::createViewMenu()
{
    m_viewMenu = new wxMenu;
    append(m_viewMenu,
           {{1065, "Manage &Layouts...", "Manage different views of your project information.", wxITEM_NORMAL},
            {kSeparator, "", "", wxITEM_NORMAL},
            {ID_VIEW_BARCHART, "&Barchart\tCtrl+B", "", wxITEM_RADIO},
            {ID_VIEW_NETWORK, "&Network Diagram\tCtrl+D", "", wxITEM_RADIO},
            {kSeparator, "", "", wxITEM_NORMAL},
            {1084, "Activity Codes\tF3", "Toggle the visibility of the Activity Code window", wxITEM_CHECK},
            {1073, "&Activity Editor\tF4", "Toggle visibility of the Activity Editor.", wxITEM_CHECK},
            {1069, "&Predecessors\tF5", "Toggle visibility of the Predecessors window.", wxITEM_CHECK},
            {1070, "&Successors\tF6", "Toggle visibility of the Successors window.", wxITEM_CHECK},
            {1074, "Task &Notes\tF8", "Toggle the visibility of the Task Notes editor", wxITEM_CHECK},
            {1071, "Resource &Assignments", "Toggle visibility of the resource assignment window.", wxITEM_CHECK},
            {ID_VIEW_RESOURCE_GRAPH, "Resource &Utilization Graph\tCtrl+G",
             "Toggle visibility of the resource utilization window.", wxITEM_CHECK},
            {1075, "User Defined &Fields", "Toggle the visibility of the User Defined Fields editor", wxITEM_CHECK},
            {kSeparator, "", "", wxITEM_NORMAL},
            {ID_VIEW_RELATIONSHIPS, "Show &Relationships\tCtrl+T", "Toggle visibility of relationships.",
             wxITEM_CHECK},
            {ID_VIEW_NONDRIVING, "Show Non-&Driving Relationships", "Toggle visibility of non-driving relationships.",
             wxITEM_CHECK},
            {ID_VIEW_RETAINED_LOGIC, "Show Retained &Logic Relationships",
             "Toggle visibility of retained logic relationships.", wxITEM_CHECK},
            {kSeparator, "", "", wxITEM_NORMAL},
            {ID_VIEW_HIDE_COMPLETED, "Hide &Completed Activities", "Toggle visibility of completed activities.",
             wxITEM_CHECK},
            {ID_VIEW_HIDE_NONCRITICAL, "Hide &Non-Critical Activities",
             "Toggle visibility of non-critical activities.", wxITEM_CHECK}});
    // Checking one radio item clears its partner, so a single call sets both. Any style other than
    // NETWORK_VIEW shows as Barchart.
    m_viewMenu->Check(getLayoutStyle() == NETWORK_VIEW ? ID_VIEW_NETWORK : ID_VIEW_BARCHART, true);
    // The Activity Editor item starts checked; the other check items of this menu start cleared
    // until code elsewhere sets them.
    m_viewMenu->Check(1073, true);
    return true;
}

bool ProjectView::createInsertMenu()
{
    m_insertMenu = new wxMenu;
    append(m_insertMenu, {{ID_INSERT_RELATED, "Related Activity\tCtrl+R", "", wxITEM_NORMAL},
                          {1086, "Unrelated Activity\tCtrl+U", "", wxITEM_NORMAL},
                          {ID_INSERT_TEXT, "Text", "", wxITEM_NORMAL},
                          {ID_INSERT_IMAGE, "Image", "", wxITEM_NORMAL}});
    return true;
}

// Position follows the rows and not the identifiers: 1099 stands first, above 1092 to 1098. Rows
// can be moved freely, but their numbers must stay with them.
bool ProjectView::createFormatMenu()
{
    m_formatMenu = new wxMenu;
    append(m_formatMenu,
           {{1099, "&Timescale...", "Adjust the display options for the timescale.", wxITEM_NORMAL},
            {1092, "&Columns...", "Change column options for the Barchart view.", wxITEM_NORMAL},
            {1093, "&Bars...", "Change the color and information displayed on activity bars.", wxITEM_NORMAL},
            {1094, "&Network...", "Change the color and fonts displayed on the Network Diagram.", wxITEM_NORMAL},
            {1095, "&Sightlines...", "Adjust the display options for sightlines.", wxITEM_NORMAL},
            {1096, "&Organization...", "Change the way the schedule is organized.", wxITEM_NORMAL},
            {1097, "&Dates...", "Adjust the display dates and times throughout the program.", wxITEM_NORMAL},
            {1098, "Cr&itical...", "Change the definition and appearance of critical activities and relationships.",
             wxITEM_NORMAL}});
    return true;
}

// The spell checker item is made by hand because a table row has no place for a bitmap. The rest
// goes through append, with the import and export submenus attached before the final Reports row.
bool ProjectView::createToolsMenu()
{
    m_toolsMenu = new wxMenu;
    ApplicationShell* const shell = applicationShell();
    // Always there, enabled once the spelling engine has loaded: the main frame's synchronisation enables it
    // for a project opened before that.
    auto* const spelling = new wxMenuItem(m_toolsMenu, 1100, _("&Spell Checker...\tF7"),
                                          _("Check the spelling on all activity descriptions."));
    // Set before the item joins the menu, because on some platforms wxWidgets ignores or
    // mishandles a bitmap given to an item already appended.
    spelling->SetBitmap(theBitmapManager.getBitmap("spell_check_png"));
    m_toolsMenu->Append(spelling);
    m_toolsMenu->AppendSeparator();
    // The menu owns the item by now, but the pointer stays valid. Without a shell the item is
    // disabled.
    spelling->Enable(shell != nullptr && shell->spellCheckerReady());
    append(m_toolsMenu,
           {{1101, "Run &CPM Checker", "Check for violations of the schedule restrictions.", wxITEM_NORMAL},
            {1102, "CPM Checker &Settings...", "Change CPM Checker settings.", wxITEM_NORMAL},
            {1103, "S&top CPM Checker", "Stop the CPM Checker early.", wxITEM_NORMAL},
            {1104, "Review CPM E&xplanations...", "", wxITEM_NORMAL},
            {kSeparator, "", "", wxITEM_NORMAL},
            {1105, "&Filters...", "", wxITEM_NORMAL}});
    // Starts disabled, as there is no run to stop while the menu is being built.
    m_toolsMenu->Enable(1103, false);
    // Import and export share labels but not identifiers: the XER item is 1112 here and 1118 in
    // the export menu. Handlers must go by the number, never by the label.
    m_importMenu = new wxMenu;
    append(m_importMenu, {{1112, "Primavera P6 &XER...", "", wxITEM_NORMAL},
                          {1110, "Microsoft Pro&ject XML...", "", wxITEM_NORMAL},
                          {1109, "&MPX...", "", wxITEM_NORMAL},
                          {1111, "&CSV...", "", wxITEM_NORMAL}});
    m_toolsMenu->Append(1106, "&Import", m_importMenu);
    m_exportMenu = new wxMenu;
    append(m_exportMenu, {{1119, "&SDEF...", "", wxITEM_NORMAL},
                          {1118, "Primavera P6 &XER...", "", wxITEM_NORMAL},
                          {1115, "Microsoft Pro&ject XML...", "", wxITEM_NORMAL},
                          {1114, "&MPX...", "", wxITEM_NORMAL},
                          {1117, "&Excel...", "", wxITEM_NORMAL},
                          {1116, "&CSV...", "", wxITEM_NORMAL},
                          {1120, "R&aw Relationships...", "", wxITEM_NORMAL}});
    m_toolsMenu->Append(1113, "&Export...", m_exportMenu);
    append(m_toolsMenu, {{1121, "&Reports...", "", wxITEM_NORMAL}});
    return true;
}

// The items are created first and their states set afterwards, since the mode switch and the check
// mark both work on a menu that has to be filled.
bool ProjectView::createScheduleMenu()
{
    m_scheduleMenu = new wxMenu;
    append(m_scheduleMenu,
           {{1130, "&Sort...", "", wxITEM_NORMAL},
            {kSeparator, "", "", wxITEM_NORMAL},
            {ID_BEGIN_UPDATE, "&Begin Update", "", wxITEM_NORMAL},
            {ID_END_UPDATE, "&End Update", "", wxITEM_NORMAL},
            {ID_CANCEL_UPDATE, "C&ancel Update", "", wxITEM_NORMAL},
            {ID_UPDATE_ON_SCHEDULE, "Update on Schedule", "", wxITEM_NORMAL},
            {kSeparator, "", "", wxITEM_NORMAL},
            {ID_SCHEDULE_NOW, "&Schedule Now\tF2", "Update schedule with all changes.", wxITEM_NORMAL},
            {ID_AUTO_SCHEDULING, "&Auto Scheduling",
             "Enable/disable rescheduling as you make changes to the schedule", wxITEM_CHECK},
            {1137, "Scheduling &Options...", "Change the scheduling method in use or other scheduling options.",
             wxITEM_NORMAL},
            {kSeparator, "", "", wxITEM_NORMAL},
            {1138, "Create &Storepoint...", "", wxITEM_NORMAL},
            {1139, "&Manage Storepoints...", "", wxITEM_NORMAL},
            {1140, "&Compare Storepoints...", "", wxITEM_NORMAL}});
    // A project can be opened in the middle of an update, so the starting mode is read from the
    // view instead of being assumed.
    if (inUpdateMode())
        switchToUpdateGUI();
    else
        switchToDesignGUI();
    // The check mark copies m_realTimeScheduling once; code that changes the flag later has to set
    // the mark as well.
    m_scheduleMenu->Check(ID_AUTO_SCHEDULING, m_realTimeScheduling);
    return true;
}

// These items carry bitmaps, so they come from a table of their own instead of append. They have
// no help text.
bool ProjectView::createInfoMenu()
{
    m_infoMenu = new wxMenu;
    struct Picture {
        int id;
        char const* label;
        char const* image;
    };
    // Each entry names its type because a range-for over a braced list has to deduce the element
    // type; bare inner braces would not compile.
    for (Picture const& entry : {Picture{1141, "&Code Library...", "tables_stacks_png"},
                                 Picture{1142, "Ca&lendars...", "calendar_month_png"},
                                 Picture{1143, "Cost &Accounts...", "money_png"},
                                 Picture{1144, "&Resource Library...", "block_png"},
                                 Picture{1145, "&User Defined Fields...", "card__plus_png"}}) {
        auto* const item = new wxMenuItem(m_infoMenu, entry.id, wxGetTranslation(entry.label));
        // As with the spell checker, the bitmap goes on before the item is appended.
        item->SetBitmap(theBitmapManager.getBitmap(entry.image));
        m_infoMenu->Append(item);
    }
    return true;
}

// wxID_ABOUT is a stock identifier that wxWidgets moves to the application menu on macOS, so the
// item can be absent from this menu there.
bool ProjectView::createHelpMenu()
{
    m_helpMenu = new wxMenu;
    append(m_helpMenu, {{1160, "&Quorval Help...\tF1", "Read the User Manual.", wxITEM_NORMAL},
                        {1161, "&Check for Updates...", "Check the Quorval Website for updates.", wxITEM_NORMAL},
                        {1162, "Send &Feedback...", "", wxITEM_NORMAL},
                        {1163, "Show Auto-&Saves...", "", wxITEM_NORMAL},
                        {1164, "Quorval &Website...", "", wxITEM_NORMAL},
                        {wxID_ABOUT, "&About Quorval...", "", wxITEM_NORMAL}});
    return true;
}
