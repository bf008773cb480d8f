/*
 * Applies an ordered stack of activity filters to a schedule's activities and stores that stack as
 * XML. The set form of filtering does the real work: the first option seeds the output, and each
 * later one widens, narrows or toggles what has been kept so far, so the order of the options
 * changes the result. The list form wraps it to apply the mode and bring back input order, and the
 * single-activity test wraps the list form in turn. Reading and writing share the word tables
 * below, so both directions agree on the text.
 */
#include "layout/appliedfilters.h"

#include <string>
#include <utility>

#include <glog/logging.h>
#include <tinyxml2.h>

#include "projectfile/xmlnames.h"

namespace {

struct ModeText {
    int mode;
    char const* text;
};

// Searched by value when writing and by word when reading. A mode must equal one row exactly; a
// combination such as Show and Hide together (3) matches none.
ModeText const kModes[] = {
    {AppliedFilters::Show, "show"},
    {AppliedFilters::Hide, "hide"},
    {AppliedFilters::Highlight, "highlight"},
    {AppliedFilters::Select, "select"},
};

// Tests the bits in the same order as the set form of filtering, so a combined action is stored as
// the one that takes effect: 6 (Exclude and Invert) is written "exclude" and reads back as 2.
char const* actionText(int action)
{
    if (action & FilterOption::Include)
        return "include";
    if (action & FilterOption::Exclude)
        return "exclude";
    return "invert";
}

int actionFromText(char const* text)
{
    // A missing attribute arrives as null, which std::string cannot be built from. The empty word
    // then falls through to Invert, as does any word but the two exact lowercase ones.
    std::string const word = text != nullptr ? text : "";
    if (word == "include")
        return FilterOption::Include;
    if (word == "exclude")
        return FilterOption::Exclude;
    return FilterOption::Invert;
}

} // namespace

FilterOption::FilterOption(ActivityFilter const& filter_, bool sampleAll_, int action_)
    : filter(filter_), sampleAll(sampleAll_), action(action_)
{
}

AppliedFilters::AppliedFilters(ProjectAccess* project) : m_projectManager(project) {}

bool AppliedFilters::validIndex(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_options.size();
}

bool AppliedFilters::addFilter(FilterOption const& option)
{
    m_options.push_back(option);
    return true;
}

bool AppliedFilters::removeFilter(wxString const& name)
{
    for (auto it = m_options.begin(); it != m_options.end(); ++it) {
        if (it->filter.getName() == name) {
            // Erasing invalidates the iterator, so the loop must not go on after this. Later
            // options with the same name stay.
            m_options.erase(it);
            return true;
        }
    }
    LOG(ERROR) << "Attempt to remove non-existant applied filter: " << name.utf8_string();
    return false;
}

bool AppliedFilters::removeFilter(int index)
{
    if (!validIndex(index)) {
        LOG(ERROR) << "Attempt to remove applied filter " << index << " of " << m_options.size();
        return false;
    }
    m_options.erase(m_options.begin() + index);
    return true;
}

bool AppliedFilters::getFilters(std::vector<FilterOption>& out) const
{
    out = m_options;
    return true;
}

bool AppliedFilters::setFilters(std::vector<FilterOption> const& options)
{
    m_options = options;
    return true;
}

void AppliedFilters::clearFilters()
{
    m_options.clear();
}

bool AppliedFilters::moveFilterUp(int index)
{
    // Zero is a valid index, so it needs its own test: the swap below would otherwise reach for
    // index -1.
    if (index == 0) {
        LOG(ERROR) << "Attempt to move the top filter up";
        return false;
    }
    if (!validIndex(index)) {
        LOG(ERROR) << "Attempt to move applied filter " << index << " of " << m_options.size() << " up";
        return false;
    }
    std::swap(m_options[index], m_options[index - 1]);
    return true;
}

bool AppliedFilters::moveFilterDown(int index)
{
    // Adding 1 to the index, not subtracting 1 from the size, avoids unsigned wrap-around on an
    // empty stack. With three options, index 2 stops here (2 + 1 >= 3), and so does any larger
    // index.
    if (index >= 0 && static_cast<std::size_t>(index) + 1 >= m_options.size()) {
        LOG(ERROR) << "Attempt to move the bottom filter down";
        return false;
    }
    // Only a negative index can still fail here.
    if (!validIndex(index)) {
        LOG(ERROR) << "Attempt to move applied filter " << index << " of " << m_options.size() << " down";
        return false;
    }
    std::swap(m_options[index], m_options[index + 1]);
    return true;
}

void AppliedFilters::filter(ActivityManager const& manager, std::unordered_set<Activity const*> const* in,
                            std::unordered_set<Activity const*>* out) const
{
    if (m_options.empty()) {
        out->insert(in->begin(), in->end());
        return;
    }
    // The first option always includes its matches from the whole input, whatever it says.
    ActivityFilter(m_options.front().filter).filter(manager, in, out);
    for (auto option = m_options.begin() + 1; option != m_options.end(); ++option) {
        std::unordered_set<Activity const*> matches;
        if (option->sampleAll) {
            ActivityFilter(option->filter).filter(manager, in, &matches);
        } else {
            std::unordered_set<Activity const*> const working = *out;
            ActivityFilter(option->filter).filter(manager, &working, &matches);
        }
        if (option->action & FilterOption::Include) {
            // Matches from the whole input are added to what is kept; matches from the working set
            // are a subset of it, so replacing narrows it. With input A, B, C, kept A, B and a
            // filter passing B and C, the first gives A, B, C and the second gives B.
            if (option->sampleAll)
                out->insert(matches.begin(), matches.end());
            else
                *out = std::move(matches);
        } else if (option->action & FilterOption::Exclude) {
            // Erasing an absent activity does nothing, so both sample sets give the same result
            // here.
            for (Activity const* activity : matches)
                out->erase(activity);
        } else if (option->action & FilterOption::Invert) {
            for (Activity const* activity : matches) {
                // An erase count of 0 means the activity was not kept, so it is put in. Kept A, B
                // with matches B, C becomes A, C. On the working set every match is already kept,
                // so inverting only removes.
                if (out->erase(activity) == 0)
                    out->insert(activity);
            }
        } else {
            LOG(ERROR) << "Invalid filter setting detected.";
        }
    }
}

void AppliedFilters::filter(ActivityManager const& manager, std::vector<Activity const*> const* in,
                            std::vector<Activity const*>* out) const
{
    // Returns before the mode is looked at, so hide mode with no filters still keeps everything.
    if (m_options.empty()) {
        if (in != out)
            *out = *in;
        return;
    }
    std::unordered_set<Activity const*> const input(in->begin(), in->end());
    std::unordered_set<Activity const*> passed;
    filter(manager, &input, &passed);
    bool const keepPassing = m_mode != Hide;
    // Input order, each activity once: the result never depends on how the set hashes.
    std::vector<Activity const*> result;
    std::unordered_set<Activity const*> taken;
    for (Activity const* activity : *in) {
        // For the list B, A, B with only B passing, show mode gives B and hide mode gives A.
        if ((passed.count(activity) != 0) == keepPassing && taken.insert(activity).second)
            result.push_back(activity);
    }
    *out = std::move(result);
}

bool AppliedFilters::passesFilter(ActivityManager const& manager, Activity const* activity) const
{
    // Going through the list form brings the mode in: in hide mode this is true for an activity
    // that fails the stack. Each call copies the stored filters again, so for many activities one
    // call of the list form is cheaper.
    std::vector<Activity const*> const one{activity};
    std::vector<Activity const*> kept;
    filter(manager, &one, &kept);
    return !kept.empty();
}

bool AppliedFilters::serializeFilters(tinyxml2::XMLElement* parent) const
{
    tinyxml2::XMLElement* section = parent->GetDocument()->NewElement("applied_filters");
    for (FilterOption const& option : m_options) {
        tinyxml2::XMLElement* entry = section->InsertNewChildElement("applied_filter");
        entry->SetAttribute("sample_set", option.sampleAll ? "all" : "working");
        entry->SetAttribute("ifs", actionText(option.action));
        option.filter.serializeFilter(entry);
    }
    // A mode without a row leaves the attribute out, and reading such an element keeps whatever
    // mode was set before.
    for (ModeText const& mode : kModes) {
        if (mode.mode == m_mode)
            section->SetAttribute("settings", mode.text);
    }
    parent->InsertEndChild(section);
    return true;
}

bool AppliedFilters::deserializeFilters(tinyxml2::XMLElement const* element)
{
    for (tinyxml2::XMLElement const* entry = firstElement(element, "applied_filter", "appliedfilter");
         entry != nullptr; entry = nextSiblingElement(entry, "applied_filter", "appliedfilter")) {
        tinyxml2::XMLElement const* filterElement = firstElement(entry, "filter", "activityfilter");
        if (filterElement == nullptr) {
            // Without its filter the option would silently pass everything or nothing.
            LOG(WARNING) << "Applied filter without a filter element skipped (line " << entry->GetLineNum()
                         << ")";
            continue;
        }
        char const* sampleSet = firstAttribute(entry, "sample_set", "sampleset");
        // Only the exact word "all" selects the whole input; a missing or different word means the
        // working set.
        bool const sampleAll = sampleSet != nullptr && std::string(sampleSet) == "all";
        ActivityFilter filter;
        filter.deserializeFilter(filterElement);
        m_options.emplace_back(filter, sampleAll, actionFromText(entry->Attribute("ifs")));
    }
    if (char const* settings = element->Attribute("settings")) {
        for (ModeText const& mode : kModes) {
            if (std::string(settings) == mode.text)
                m_mode = mode.mode;
        }
    }
    return true;
}
