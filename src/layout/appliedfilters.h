#pragma once

// The stack of activity filters a layout applies, and its `applied_filters` element.

#include <unordered_set>
#include <vector>

#include <wx/string.h>

#include "layout/activityfilter.h"

class Activity;
class ActivityManager;
class ProjectAccess;

namespace tinyxml2 {
class XMLElement;
}

// One entry of the stack: a copy of a library filter, the activities it runs on and what it does with its
// matches.
struct FilterOption {
    // Tested bit by bit in this order, so include wins over exclude and exclude over invert.
    enum Action : int { Include = 1, Exclude = 2, Invert = 4 };

    FilterOption(ActivityFilter const& filter, bool sampleAll, int action);

    // Held by value, so that editing the library never changes a layout behind its back.
    ActivityFilter filter;
    // True: run on all the input activities ("all"); false: on what the options above kept ("working").
    bool sampleAll;
    int action;
};

// Copies are deep: each option carries its own copy of its filter.
class AppliedFilters {
public:
    // Only hide changes what filtering returns; highlight and select are kept for the views.
    enum Mode : int { Show = 1, Hide = 2, Highlight = 4, Select = 8 };

    // An empty stack that shows what it keeps. The project is not owned.
    explicit AppliedFilters(ProjectAccess* project);

    ProjectAccess* getProjectManager() const { return m_projectManager; }
    void setProjectManager(ProjectAccess* project) { m_projectManager = project; }
    int getMode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }

    // Appends a copy, applied last; always true.
    bool addFilter(FilterOption const& option);
    // Removes the first (uppermost) option whose filter has exactly this name; false with an error line when
    // there is none.
    bool removeFilter(wxString const& name);
    // The options below move up. An index outside the stack is refused with an error line.
    bool removeFilter(int index);
    // Replaces the vector's contents with copies of the options, top first; always true.
    bool getFilters(std::vector<FilterOption>& out) const;
    // Replaces the stack with copies of the given options; always true.
    bool setFilters(std::vector<FilterOption> const& options);
    // Empties the stack; the mode stays.
    void clearFilters();
    // Swap an option with its neighbour. The top cannot go up nor the bottom down, and an index outside the
    // stack is refused too: each is reported by false and an error line.
    bool moveFilterUp(int index);
    bool moveFilterDown(int index);

    // Adds to out (expected empty) the activities of in that pass the stack, whatever the mode. The manager
    // is the schedule the activities belong to; the stored filters are run as copies, so they never lose a
    // criterion.
    void filter(ActivityManager const& manager, std::unordered_set<Activity const*> const* in,
                std::unordered_set<Activity const*>* out) const;
    // The list form the views use, which applies the mode: in hide mode it keeps what fails the stack. An
    // empty stack copies the list as it is; otherwise each kept activity comes once, in input order.
    void filter(ActivityManager const& manager, std::vector<Activity const*> const* in,
                std::vector<Activity const*>* out) const;
    // Whether the list form keeps this one activity.
    bool passesFilter(ActivityManager const& manager, Activity const* activity) const;

    // Appends the `applied_filters` element as the last child of parent; always true.
    bool serializeFilters(tinyxml2::XMLElement* parent) const;
    // Reads an `applied_filters` (or older `appliedfilters`) element, appending its options to the stack. An
    // option without a filter element is passed over with a warning; a mode word the file format does not
    // know leaves the mode as it is.
    bool deserializeFilters(tinyxml2::XMLElement const* element);

private:
    bool validIndex(int index) const;

    ProjectAccess* m_projectManager;
    std::vector<FilterOption> m_options;
    int m_mode = Show;
};
