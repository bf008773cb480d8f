/*
 * Sorts the stored explanations once and then moves a single position over the copies. Input has
 * to be handed to takeInput before moving on, as next and previous change the position it writes
 * to. Marks for deletion are a separate list of pairs, looked up by value and not by position, and
 * remaining filters them out for both result and changed.
 */
#include "projectsettings/explanationreview.h"

#include <algorithm>

#include "model/activity.h"

ExplanationReview::ExplanationReview(Explanations const& stored) : m_pairs(stored.begin(), stored.end())
{
    // The hash map yields no useful order. Different activities are compared by their own
    // less-than both ways; if neither comes first, the ID text decides, and the type settles what
    // still ties.
    std::stable_sort(m_pairs.begin(), m_pairs.end(), [](Pair const& a, Pair const& b) {
        if (a.first != b.first) {
            if (*a.first < *b.first)
                return true;
            if (*b.first < *a.first)
                return false;
            if (a.first->getId() != b.first->getId())
                return a.first->getId() < b.first->getId();
        }
        return a.second.m_type < b.second.m_type;
    });
    // Copied after the sort, because changed compares the two lists position by position.
    m_original = m_pairs;
}

bool ExplanationReview::isMarked() const
{
    // current uses at, which throws on an empty list.
    if (m_pairs.empty())
        return false;
    Pair const& pair = current();
    return std::any_of(m_deletions.begin(), m_deletions.end(),
                       [&pair](Pair const& p) { return matches(p, pair); });
}

void ExplanationReview::takeInput(wxString const& text, bool markedForDeletion)
{
    if (m_pairs.empty())
        return;
    Pair& pair = m_pairs[m_position];
    pair.second.m_text = text;
    auto const found = std::find_if(m_deletions.begin(), m_deletions.end(),
                                    [&pair](Pair const& p) { return matches(p, pair); });
    if (found != m_deletions.end()) {
        if (!markedForDeletion)
            m_deletions.erase(found);
    } else if (markedForDeletion) {
        m_deletions.push_back(pair);
    }
}

void ExplanationReview::next()
{
    if (hasNext())
        ++m_position;
}

void ExplanationReview::previous()
{
    if (hasPrevious())
        --m_position;
}

std::vector<ExplanationReview::Pair> ExplanationReview::remaining() const
{
    std::vector<Pair> kept;
    for (Pair const& pair : m_pairs) {
        bool const marked = std::any_of(m_deletions.begin(), m_deletions.end(),
                                        [&pair](Pair const& p) { return matches(p, pair); });
        if (!marked)
            kept.push_back(pair);
    }
    return kept;
}

ExplanationReview::Explanations ExplanationReview::result() const
{
    std::vector<Pair> const kept = remaining();
    return Explanations(kept.begin(), kept.end());
}

bool ExplanationReview::changed() const
{
    std::vector<Pair> const kept = remaining();
    // With both ends given, equal also fails on different lengths, so a deletion alone counts as a
    // change.
    return !std::equal(kept.begin(), kept.end(), m_original.begin(), m_original.end(), matches);
}
