#pragma once

// The stored explanations of a storepoint as the review pages through them: copies in a fixed order (the
// activities' natural ID order, then the type), the current one, the texts as edited and the ones marked
// for deletion. Nothing reaches the storepoint until the result is taken.

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "model/explanation.h"

class Activity;

class ExplanationReview {
public:
    using Pair = std::pair<Activity const*, Explanation>;
    using Explanations = std::unordered_multimap<Activity const*, Explanation>;

    explicit ExplanationReview(Explanations const& stored);

    std::vector<Pair> const& pairs() const { return m_pairs; }
    std::size_t size() const { return m_pairs.size(); }
    bool empty() const { return m_pairs.empty(); }
    // 0-based.
    std::size_t position() const { return m_position; }
    Pair const& current() const { return m_pairs.at(m_position); }
    bool hasPrevious() const { return m_position > 0; }
    bool hasNext() const { return m_position + 1 < m_pairs.size(); }
    // Whether the current pair, as it reads now, is marked for deletion.
    bool isMarked() const;

    // Takes over what the user left on the current pair: its text, and whether it is to be deleted.
    void takeInput(wxString const& text, bool markedForDeletion);
    void next();
    void previous();

    // Every pair not marked for deletion, texts as edited.
    Explanations result() const;
    // Whether the result differs from what was stored.
    bool changed() const;

private:
    std::vector<Pair> remaining() const;
    static bool matches(Pair const& a, Pair const& b) { return a.first == b.first && a.second == b.second; }

    std::vector<Pair> m_pairs;
    std::vector<Pair> m_original;
    std::vector<Pair> m_deletions;
    std::size_t m_position = 0;
};
