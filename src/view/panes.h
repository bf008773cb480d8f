#pragma once

// The names of a project frame's docked panes, by which the view, its menus, the tool bar and the commands
// address them.

inline constexpr char const pane_code_selector[] = "acs";
inline constexpr char const pane_activity_editor[] = "ae";
inline constexpr char const pane_task_notes[] = "tasknotes";
inline constexpr char const pane_user_defined[] = "userdefined";
inline constexpr char const pane_loose_text[] = "loosetext";
inline constexpr char const pane_predecessors[] = "pred";
inline constexpr char const pane_successors[] = "succ";
inline constexpr char const pane_resources[] = "resources";
// The centre pane, which holds the chart and the table.
inline constexpr char const pane_view[] = "view";
