#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <wx/string.h>

class Activity;
class ActivityManager;

namespace qvlexch {

// The outline a schedule's hammocks make for the Microsoft Project formats, whose only activity that spans
// others is a summary task over the tasks below it. A hammock spans an outline when it is linked from each of
// its activities at their start and at their finish without lag, as an import of a summary links it, and when
// it nests with the other such hammocks: each of them then goes out as a summary task right before what it
// spans, one outline level above it, and the import makes the same hammock of it again. Any other hammock
// (one linked otherwise, or one whose activities overlap another's in part) goes out as an ordinary task at
// the top of the outline.
class HammockOutline {
public:
    struct Place {
        wxString id;
        // 1 at the top of the outline.
        int level = 1;
        bool summary = false;
        // The dotted outline number: "2.1.3" is the third below the first below the second at the top.
        std::string number;
    };

    // The activities in the given order, moved only as far as the summaries need.
    HammockOutline(ActivityManager const& manager, std::vector<Activity const*> const& order);

    // Every activity in outline order: a summary before the activities it spans, and those in the given
    // order.
    std::vector<Place> const& places() const { return m_places; }
    // The hammocks that go out as ordinary tasks.
    std::size_t flattened() const { return m_flattened; }

private:
    std::vector<Place> m_places;
    std::size_t m_flattened = 0;
};

} // namespace qvlexch
