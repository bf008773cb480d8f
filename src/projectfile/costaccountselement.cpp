/*
 * Converts the cost-account tree between memory and XML in both directions. Writing streams the
 * tree through an XmlWriter, and the construct functions run that same writer against a DOM
 * parent, so both outputs share one format. Reading starts in loadCostAccounts, which picks the
 * nested or the flat form, has the tree built, and hands the finished root to the manager. The
 * three tree walks keep their own stack of frames, where a frame holds an account and the position
 * of its next child. They advance that position before pushing, because a push may move the frames
 * and leave the reference to the top one dangling.
 */
#include "projectfile/costaccountselement.h"

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include <glog/logging.h>
#include <tinyxml2.h>

#include "projectfile/xmlattribute.h"
#include "projectfile/xmltext.h"
#include "projectfile/xmlwriter.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"

namespace {

// Deeper than any chart of accounts, and within what the current form can carry: the XML parser refuses
// documents nested much more deeply, so a deeper tree read from the older form could be saved but never
// opened again.
std::size_t const kMaxLegacyDepth = 64;

std::string accountUtf8(wxString const& text)
{
    return text.utf8_string();
}

// A missing description gives an empty name instead of an error, unlike the uuid and the numbers,
// which are required.
wxString description(tinyxml2::XMLElement const* element)
{
    char const* text = element->Attribute("description");
    return text ? wxString::FromUTF8(text) : wxString();
}

// Leaves the element open so that children can nest inside it; the caller must close it once the
// subtree is written.
void openAccount(XmlWriter& out, CostAccount const& account)
{
    out.open("cost_account");
    out.attribute("uuid", uuidToText(account.getUuid()));
    out.attribute("description", account.getName());
}

// The uuid is converted first, so an unreadable one throws before the account exists.
std::shared_ptr<CostAccount> readAccount(tinyxml2::XMLElement const* element,
                                         std::weak_ptr<ActivityManager> const& manager)
{
    boost::uuids::uuid const uuid = requiredAttribute(element, "uuid", textToUuid);
    return std::make_shared<CostAccount>(description(element), uuid, manager);
}

// One row of the flat list, still linked by number; a parentId of -1 marks the root.
struct LegacyEntry {
    int id;
    int parentId;
    wxString description;
};

LegacyEntry readLegacyEntry(tinyxml2::XMLElement const* element)
{
    return LegacyEntry{requiredAttribute(element, "id", textToInt),
                       requiredAttribute(element, "parentid", textToInt), description(element)};
}

std::shared_ptr<CostAccount> totalProject(ActivityManager& manager)
{
    return std::make_shared<CostAccount>("Total Project", manager.weak_from_this());
}

} // namespace

void writeCostAccount(XmlWriter& out, std::shared_ptr<CostAccount> const& account)
{
    if (!account) {
        LOG(ERROR) << "Null cost account not saved";
        return;
    }
    // A frame stands for one element still open in the output, and next is the index of the child
    // to visit.
    struct Frame {
        CostAccount const* account;
        std::size_t next;
    };
    // A tree edited into a loop, or one account hung in two places, would otherwise be written without end
    // or with one uuid twice.
    std::unordered_set<CostAccount const*> written{account.get()};
    openAccount(out, *account);
    // The root's element is opened before its frame is pushed, as for children below, so the close
    // at each pop matches exactly one open. For A with children B and C the order is open A, open
    // B, close B, open C, close C, close A.
    std::vector<Frame> stack{{account.get(), 0}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        CostAccount::Children const& children = top.account->children();
        if (top.next == children.size()) {
            out.close();
            stack.pop_back();
            continue;
        }
        std::shared_ptr<CostAccount> const& child = children[top.next++];
        if (!child) {
            LOG(ERROR) << "Null child of cost account \"" << accountUtf8(top.account->getName()) << "\" not saved";
            continue;
        }
        // Identity is the object's address, and insert reports false when that address was
        // recorded before.
        if (!written.insert(child.get()).second) {
            LOG(ERROR) << "Cost account \"" << accountUtf8(child->getName()) << "\" ("
                       << uuidToText(child->getUuid()) << ") met twice in the tree, saved once";
            continue;
        }
        openAccount(out, *child);
        stack.push_back(Frame{child.get(), 0});
    }
}

bool constructCostAccount(tinyxml2::XMLElement* parent, std::shared_ptr<CostAccount> const& account)
{
    appendWritten(parent, [&](XmlWriter& out) { writeCostAccount(out, account); });
    return true;
}

void writeCostAccounts(XmlWriter& out, ActivityManager const& manager)
{
    // The list element is written even without a root, because loadCostAccounts reports success
    // for an empty list but failure when the element is absent.
    out.open("cost_accounts");
    // A blank storepoint has no accounts yet; the empty list reads back the same way.
    if (manager.getRootCostAccount())
        writeCostAccount(out, manager.getRootCostAccount());
    out.close();
}

bool constructCostAccounts(tinyxml2::XMLElement* parent, ActivityManager const& manager)
{
    appendWritten(parent, [&](XmlWriter& out) { writeCostAccounts(out, manager); });
    return true;
}

std::shared_ptr<CostAccount> loadCostAccount(tinyxml2::XMLElement const* element, ActivityManager& manager)
{
    std::weak_ptr<ActivityManager> const owner = manager.weak_from_this();
    // Here next is the sibling element still to be read, null when the account's children are
    // done. The account pointer does not own: root, or the parent's child list, keeps the object
    // alive.
    struct Frame {
        tinyxml2::XMLElement const* next;
        CostAccount* account;
    };
    std::shared_ptr<CostAccount> root = readAccount(element, owner);
    std::vector<Frame> stack{{element->FirstChildElement("cost_account"), root.get()}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == nullptr) {
            stack.pop_back();
            continue;
        }
        tinyxml2::XMLElement const* child = top.next;
        top.next = child->NextSiblingElement("cost_account");
        std::shared_ptr<CostAccount> account = readAccount(child, owner);
        // Attaching comes before the push, since the local shared pointer ends with this iteration
        // while the frame keeps a raw pointer.
        top.account->children().push_back(account);
        stack.push_back(Frame{child->FirstChildElement("cost_account"), account.get()});
    }
    return root;
}

std::shared_ptr<CostAccount> loadLegacyCostAccount(tinyxml2::XMLElement const* container, int id,
                                                   wxString const& name, ActivityManager& manager,
                                                   LegacyCostAccountIds& legacyIds)
{
    // One pass reads and checks every entry, and indexes them by parent; the walk then looks children up
    // instead of scanning the whole list at every level.
    std::vector<LegacyEntry> entries;
    // Holds positions in entries, which stay valid while that vector grows. Rows (id 1, parent
    // -1), (2, 1), (3, 1) give -1 -> {0} and 1 -> {1, 2}.
    std::map<int, std::vector<std::size_t>> byParent;
    for (auto const* element = container->FirstChildElement("costaccount"); element != nullptr;
         element = element->NextSiblingElement("costaccount")) {
        entries.push_back(readLegacyEntry(element));
        byParent[entries.back().parentId].push_back(entries.size() - 1);
    }

    std::weak_ptr<ActivityManager> const owner = manager.weak_from_this();
    auto const makeAccount = [&](int number, wxString const& text) {
        auto account = std::make_shared<CostAccount>(text, owner);
        legacyIds[number] = account->getUuid();
        return account;
    };
    // Gives null for an account without children, which the walk treats like a finished list.
    auto const childrenOf = [&byParent](int number) -> std::vector<std::size_t> const* {
        auto const found = byParent.find(number);
        return found == byParent.end() ? nullptr : &found->second;
    };

    struct Frame {
        int id;
        CostAccount* account;
        std::vector<std::size_t> const* children;
        std::size_t next;
    };
    // Tracks rows by position, while onPath tracks account numbers, because two rows may share a
    // number.
    std::vector<bool> read(entries.size(), false);
    // The root's number is entered at once, so a row leading back to it is caught. With (1, -1),
    // (2, 1), (1, 2), the walk goes from 1 to 2 and refuses the third row.
    std::map<int, int> onPath{{id, 1}};
    std::shared_ptr<CostAccount> root = makeAccount(id, name);
    std::vector<Frame> stack{{id, root.get(), childrenOf(id), 0}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.children == nullptr || top.next == top.children->size()) {
            // The key must go when its count reaches zero: the ancestor test below asks only
            // whether the key is present, and a leftover would make a later account of that number
            // look like its own ancestor.
            if (--onPath[top.id] == 0)
                onPath.erase(top.id);
            stack.pop_back();
            continue;
        }
        std::size_t const index = (*top.children)[top.next++];
        LegacyEntry const& entry = entries[index];
        // With rows (5, 1), (5, 1), (6, 5) under root 1, the first 5 receives 6; the second 5 is
        // created too, but finds 6 already read and stays childless.
        if (read[index]) {
            // Only a number shared by two accounts brings an entry back: it was read under the first.
            LOG(WARNING) << "Cost account \"" << accountUtf8(entry.description) << "\" (id " << entry.id
                         << ") lies under a repeated account number, read once";
            continue;
        }
        read[index] = true;
        if (onPath.count(entry.id) != 0) {
            LOG(ERROR) << "Cost account \"" << accountUtf8(entry.description) << "\" (id " << entry.id
                       << ") is its own ancestor through parentid " << entry.parentId << ", not loaded";
            continue;
        }
        // The stack size is the parent's level, counting the root as 1. A parent at level 64
        // therefore cannot take a child, while 64 levels including the root still load.
        if (stack.size() >= kMaxLegacyDepth) {
            std::string const reason = "Cost accounts nested deeper than " + std::to_string(kMaxLegacyDepth) +
                                       " levels at \"" + accountUtf8(entry.description) + "\" (id " +
                                       std::to_string(entry.id) + ")";
            LOG(ERROR) << reason;
            throw std::runtime_error(reason);
        }
        std::shared_ptr<CostAccount> account = makeAccount(entry.id, entry.description);
        top.account->children().push_back(account);
        ++onPath[entry.id];
        // The number joined onPath just before, and this frame's pop takes it off again, so the
        // two stay in step.
        stack.push_back(Frame{entry.id, account.get(), childrenOf(entry.id), 0});
    }
    return root;
}

bool loadCostAccounts(tinyxml2::XMLElement const* storepointElement, QuorvalVersion const&,
                      ActivityManager& manager, LegacyCostAccountIds& legacyIds)
{
    // The nested form wins when both elements are present, and legacyIds is then left untouched.
    if (auto const* list = storepointElement->FirstChildElement("cost_accounts")) {
        if (auto const* root = list->FirstChildElement("cost_account")) {
            // The tree is complete before it is installed, so an exception while reading leaves
            // the manager's previous root in place.
            manager.setRootCostAccount(loadCostAccount(root, manager));
            return true;
        }
        // What a storepoint without accounts writes: it stays without them, rather than being dropped from
        // the project as unreadable.
        manager.setRootCostAccount(nullptr);
        return true;
    } else if (auto const* legacy = storepointElement->FirstChildElement("allcostaccounts")) {
        legacyIds.clear();
        for (auto const* element = legacy->FirstChildElement("costaccount"); element != nullptr;
             element = element->NextSiblingElement("costaccount")) {
            LegacyEntry const entry = readLegacyEntry(element);
            // The scan stops at the first root row, but the call below reads the entire list
            // again, so a bad number after that row still throws.
            if (entry.parentId == -1) {
                manager.setRootCostAccount(
                    loadLegacyCostAccount(legacy, entry.id, entry.description, manager, legacyIds));
                return true;
            }
        }
        // Control runs on from here to the error below, so the caller gets false although the
        // manager now has a root.
        manager.setRootCostAccount(totalProject(manager));
    }
    LOG(ERROR) << "<cost_accounts> not loaded";
    return false;
}
