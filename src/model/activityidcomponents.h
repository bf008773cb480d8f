#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

class wxString;

// An activity ID cut into alternating runs of text and numbers ("PH2-030" is PH, 2, -, 30), so that IDs
// sort naturally (A2 before A10) and new IDs can continue a numbered series.
class ActivityIdComponents {
public:
    ActivityIdComponents() = default;

    // Throws std::runtime_error for a text that cannot be split, which is only the empty one.
    static ActivityIdComponents split(wxString const& id);

    // A copy whose last number goes up by n (wrapping in 32 bits); without a number, n is appended.
    ActivityIdComponents increment(int n) const;
    // A copy whose last number is v; without a number, v is appended.
    ActivityIdComponents replaceLastNumber(unsigned v) const;
    // 0 when there is no number.
    unsigned lastNumber() const;
    // Whether both have the same text runs, whatever their numbers: A10-B matches A25-B.
    bool stringMatch(ActivityIdComponents const& other) const;

    bool operator==(ActivityIdComponents const& other) const;
    bool operator!=(ActivityIdComponents const& other) const;
    // Position by position: a number sorts before a text, numbers numerically, texts byte-wise; when one is
    // a prefix of the other, the shorter sorts first.
    bool operator<(ActivityIdComponents const& other) const;

    friend std::size_t hash_value(ActivityIdComponents const& components);
    // Rebuilds an ID: numbers in plain decimal without their original leading zeros.
    friend std::ostream& operator<<(std::ostream& os, ActivityIdComponents const& components);

private:
    // The index order matters: comparing two variants compares their indexes first, which puts numbers
    // before texts.
    using Component = std::variant<std::uint32_t, std::string>;

    std::vector<Component> m_components;
};
