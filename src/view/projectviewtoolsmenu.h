#pragma once

// The Tools menu's Import and Export items of a project window.

class ProjectView;

// Binds the items on the view, which receives the menu events of its frame.
void bindToolsMenu(ProjectView& view);
