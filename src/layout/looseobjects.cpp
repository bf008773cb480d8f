// The layout's tables of loose texts and images: what the network drawing tools and their undo commands
// add, change and remove by id.

#include <stdexcept>

#include <glog/logging.h>

#include "layout/layout.h"
#include "layout/looseimage.h"

namespace {

// Ids of deleted objects come back only when they were the largest, so an undo that re-adds the last
// object gets its old id again.
template <typename Table> int nextId(Table const& table)
{
    // Needs a table ordered by key, whose last entry has the largest id. Ids 0, 1 and 4 give 5;
    // the gap is not filled, and the new id is never taken.
    return table.empty() ? 0 : table.rbegin()->first + 1;
}

// what: "text" or "image", for the log line of an unknown id.
template <typename Table> bool eraseById(Table& table, int id, char const* what)
{
    if (table.erase(id) == 0) {
        LOG(ERROR) << "Could not find requested loose " << what << ": " << id;
        return false;
    }
    return true;
}

} // namespace

int LayoutData::addLooseText(LooseText const& text)
{
    // Refused without a log line, unlike an invalid image in addLooseImage.
    if (!text.isValid())
        return -1;
    int const id = nextId(m_looseTexts);
    m_looseTexts.emplace(id, std::make_shared<LooseText>(text));
    m_modified = true;
    return id;
}

bool LayoutData::hasLooseText(int id) const
{
    return m_looseTexts.find(id) != m_looseTexts.end();
}

// Returns a copy, so an edit reaches the layout only through setLooseText. An unknown id throws,
// as there is no text to return; hasLooseText tells beforehand.
LooseText LayoutData::getLooseText(int id) const
{
    auto const found = m_looseTexts.find(id);
    if (found == m_looseTexts.end()) {
        LOG(ERROR) << "Invalid loose text requested. Id: " << id;
        throw std::runtime_error("Invalid loose text requested");
    }
    return *found->second;
}

bool LayoutData::setLooseText(int id, LooseText const& text)
{
    // Both checks come before the assignment, so a refused call leaves the table and m_modified as
    // they were.
    if (!text.isValid()) {
        LOG(ERROR) << "Invalid datetime while setting loose text";
        return false;
    }
    auto const found = m_looseTexts.find(id);
    if (found == m_looseTexts.end()) {
        LOG(ERROR) << "Could not find requested loose text: " << id;
        return false;
    }
    *found->second = text;
    m_modified = true;
    return true;
}

bool LayoutData::deleteLooseText(int id)
{
    if (!eraseById(m_looseTexts, id, "text"))
        return false;
    m_modified = true;
    return true;
}

// Adds fresh copies to the caller's map without clearing it: entries with the same id are
// replaced, others stay.
void LayoutData::getAllLooseTexts(LooseTexts& texts) const
{
    for (auto const& entry : m_looseTexts)
        texts[entry.first] = std::make_shared<LooseText>(*entry.second);
}

int LayoutData::addLooseImage(LooseImage const& image)
{
    if (!image.isValid()) {
        LOG(ERROR) << "Attempt to add invalid loose image";
        return -1;
    }
    int const id = nextId(m_looseImages);
    m_looseImages.emplace(id, std::make_shared<LooseImage>(image));
    m_modified = true;
    return id;
}

// The pointer is shared with the table, null for an unknown id. Changes made through it alter the
// layout's image without setting m_modified; setLooseImage does set it.
std::shared_ptr<LooseImage> LayoutData::getLooseImage(int id) const
{
    auto const found = m_looseImages.find(id);
    return found == m_looseImages.end() ? nullptr : found->second;
}

bool LayoutData::setLooseImage(int id, LooseImage const& image)
{
    if (!image.isValid()) {
        LOG(ERROR) << "Attempt to set invalid loose image";
        return false;
    }
    auto const found = m_looseImages.find(id);
    if (found == m_looseImages.end()) {
        LOG(ERROR) << "Could not find requested loose image: " << id;
        return false;
    }
    // A new object replaces the old one instead of being assigned into it, so pointers handed out
    // earlier keep the previous image and its surfaces.
    found->second = std::make_shared<LooseImage>(image);
    m_modified = true;
    return true;
}

bool LayoutData::deleteLooseImage(int id)
{
    if (!eraseById(m_looseImages, id, "image"))
        return false;
    // Reached only after an entry was removed, so an unknown id does not mark the layout as
    // modified.
    m_modified = true;
    return true;
}

// Hands out the table's own images, unlike getAllLooseTexts. Copies would start without Cairo
// surfaces and have to build them again.
void LayoutData::getAllLooseImages(LooseImages& images) const
{
    for (auto const& entry : m_looseImages)
        images[entry.first] = entry.second;
}
