#pragma once

class wxFrame;
class wxToolBar;

// Makes the frame's project tool bar with its 28 tools, each carrying the id of the menu command it stands
// for. The caller realises it and installs it.
wxToolBar* CreateQuorvalToolbar(wxFrame* frame);
