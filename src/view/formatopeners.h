#pragma once

class ProjectView;

// A double click on the view's timescale strip opens the Format window on its Timescale page.
void bindTimescaleFormatOpener(ProjectView& view);
