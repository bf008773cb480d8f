#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace qvlexch {

// What an import left out or changed, for the user: each kind of case once, with how often it happened and
// the first few rows, fields or IDs it concerned, in the order the cases were first met. Every import words
// its notices through this one class, so that they read alike whatever the format.
class ImportNotices {
public:
    // One more case of `what` (a sentence naming the table or field and what was left out); `item` names the
    // row, field or activity of this case (a long one is cut as every name in a notice is), or is empty.
    void add(std::string const& what, std::string const& item = std::string());
    // The same for an item made of several names (a link's two activities, an activity and its text), each
    // already cut as a notice cuts a name: the item is kept whole, so that a cut keeps neither end from view.
    void addWhole(std::string const& what, std::string const& item);
    // One more case of `what` that concerns `item` (a field, an activity) as other cases may: the items are
    // listed once each, with how many cases each one had ("'Permit No' (42), 'Weight'").
    void addTallied(std::string const& what, std::string const& item);

    bool empty() const { return m_cases.empty(); }
    // One line per kind of case: "what (N): item, item, ...".
    std::string text() const;
    // The message shown once the project is built: which file of which format ("XER", "MPX") was brought in
    // otherwise than it stands, then text().
    std::string message(std::string const& format, std::string const& fileName) const;

    static constexpr std::size_t kItemsShown = 5;

private:
    struct Case {
        std::string what;
        std::size_t count = 0;
        std::vector<std::string> items;
        // For a tallied case: the cases of each item shown, and whether there are items not shown.
        std::vector<std::size_t> tallies;
        bool more = false;
    };

    Case& addCase(std::string const& what);
    void addItem(std::string const& what, std::string const& item, bool cut);

    std::vector<Case> m_cases;
    std::unordered_map<std::string, std::size_t> m_index;
};

// The notice of a file that stops before what it began is closed (a record without the line end that closes
// it, a table without its end line): how it ends, then what that means for the import, in the same words
// whatever the format.
std::string cutShortNotice(std::string const& howItEnds);

// The notice of texts read in the Western code page that may not be written in it: `which` texts, then that
// they were read as Western European (Windows-1252) text and may be garbled, in the same words whatever the
// format.
std::string westernTextNotice(std::string const& which);
// The notice of texts that read as unlikely in the code page the file was read in: written in another one,
// most likely. A file read in another code page than the Western one names it ("Cyrillic (Windows-1251)").
std::string otherCodePageNotice(std::string const& codePage = "Western European (Windows-1252)");

// The notice of the activities an import gave IDs of its own, the file giving them none: how many, and from
// which ID to which ("3 activities numbered by the import, from 10 to 30").
std::string numberedNotice(std::size_t count, std::string const& first, std::string const& last);

// The notice of a kind of the file's values that an import does not bring: what (with the file's table in
// front where the format has tables), "left out", and why, in brackets ("TASKMEMO: task notes left out (the
// import brings no notes of the file)"), in the same words whatever the format.
std::string leftOutNotice(std::string const& what, std::string const& why);

} // namespace qvlexch
