#pragma once

#include <memory>
#include <vector>

#include <boost/optional.hpp>
#include <wx/string.h>

class LayoutData;
struct Schedule;

// Network lines are kept by activity ID, so an activity that changes its ID takes its line with it in every
// layout that shows its storepoint; Undo puts the lines back under both IDs as they were.
class NetworkLineFollow {
public:
    void move(Schedule const& schedule, wxString const& from, wxString const& to);
    void undo();

private:
    struct Entry {
        std::weak_ptr<LayoutData> layout;
        boost::optional<int> fromLine;
        boost::optional<int> toLine;
    };

    wxString m_from;
    wxString m_to;
    std::vector<Entry> m_entries;
};
