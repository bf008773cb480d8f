#pragma once

// The application's built-in bar styles, which every layout receives copies of.

#include <memory>
#include <vector>

class BarDrawingInfo;
class ColorSettings;

using DefaultBarList = std::vector<std::shared_ptr<BarDrawingInfo const>>;

// The seven built-in styles in their fixed order ("Bar Activity", "Start Milestone", "Finish Milestone",
// "Completed Activity", "Start Flag", "Finish Flag", "Hammock"), drawn with the shared bar pen and bar
// brush. Empty, with an error logged, while those two have not been initialised.
DefaultBarList buildDefaultBars(ColorSettings const& colors);

// Builds the application's list from the initialised shared colours. Only the first call that succeeds
// fills it; later calls leave it as it is, so the list never holds a second set.
void populateDefaultBars(ColorSettings const& colors);

// The application's list, built from the toolkit's shared colours on first use when populateDefaultBars
// has not run (the toolkit must be initialised). The styles are shared and never change: a layout takes
// copies of them.
DefaultBarList const& defaultBars();
