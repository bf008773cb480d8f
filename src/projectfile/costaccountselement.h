#pragma once

// The cost-account tree of a storepoint. The current form nests each account's element in its parent's and
// names it by uuid; the older form, read only, is a flat list of accounts linked by integer numbers, which
// the reader gives fresh uuids and records in a table that the activity reader uses to resolve the older
// numeric references of activities. All walks are iterative and visit each element once, so neither a deep
// tree nor a file whose numbers loop can exhaust the stack or run for ever.

#include <memory>
#include <unordered_map>

#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

class ActivityManager;
class CostAccount;
class QuorvalVersion;
class XmlWriter;

namespace tinyxml2 {
class XMLElement;
}

// Older-form account number to the uuid its account was given while reading; the activity reader resolves
// an activity's older numeric account through it. Declared alike in the activity element's header.
using LegacyCostAccountIds = std::unordered_map<int, boost::uuids::uuid>;

// Writes the account's `cost_account` element with its whole subtree, children in their order. An account
// met a second time below itself (a tree that loops) or a null child is left out with a logged error.
void writeCostAccount(XmlWriter& out, std::shared_ptr<CostAccount> const& account);
bool constructCostAccount(tinyxml2::XMLElement* parent, std::shared_ptr<CostAccount> const& account);
// Writes `cost_accounts` holding the manager's root account; empty when it has none.
void writeCostAccounts(XmlWriter& out, ActivityManager const& manager);
bool constructCostAccounts(tinyxml2::XMLElement* parent, ActivityManager const& manager);

// The account of a `cost_account` element and all accounts nested in it, bound to the manager, with the
// uuids and names of the file. A missing or unreadable uuid is logged and raises an exception before any
// account is made.
std::shared_ptr<CostAccount> loadCostAccount(tinyxml2::XMLElement const* element, ActivityManager& manager);

// The older form: a new account with the given number and name and, below it, every `costaccount` of the
// container whose parentid leads to it, in list order. Each account made gets a fresh uuid, recorded under
// its number in legacyIds (a later account of the same number replaces the entry). An element is read at
// most once, and one whose number is already on its own path from the root is left out with a logged
// error, so a parentid cycle ends. An `id` or `parentid` anywhere in the list that is missing or not a
// 32-bit integer is logged and raises an exception before any account is made.
std::shared_ptr<CostAccount> loadLegacyCostAccount(tinyxml2::XMLElement const* container, int id,
                                                   wxString const& description, ActivityManager& manager,
                                                   LegacyCostAccountIds& legacyIds);

// Installs the storepoint's root account from `cost_accounts`, or from the older `allcostaccounts` (whose
// first entry with parentid -1 is the root; legacyIds is emptied first). Without either, with an empty
// `cost_accounts` or an `allcostaccounts` without a root, logs the error "<cost_accounts> not loaded" and
// gives false; in the last two cases the manager's root becomes a new "Total Project" account, as every
// storepoint needs one.
bool loadCostAccounts(tinyxml2::XMLElement const* storepointElement, QuorvalVersion const& version,
                      ActivityManager& manager, LegacyCostAccountIds& legacyIds);
