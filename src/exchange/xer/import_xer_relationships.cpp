/*
 * Turns the TASKPRED rows of the opened file into links between activities that are already in the
 * schedule. For a row, both ends are looked up, the lag goes from hours to whole days, and the
 * type is checked against the kinds of the two activities. A type that does not fit is kept,
 * replaced, or made to fit by turning the link round, before the activity manager creates the
 * link. Unusable rows are left out with a notice; only a read error partway makes the import
 * return false.
 */
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_set>

#include <glog/logging.h>
#include <sqlite3.h>

#include "document/projectmanager.h"
#include "exchange/xer/import_xer.h"
#include "exchange/xer/sqlite.h"
#include "exchange/xer/xerimportsupport.h"
#include "exchangeoptions/noticename.h"
#include "model/activity.h"
#include "model/activitymanager.h"

namespace qvlimp {

namespace {

// The whole text has to match: "PR_FS" and "PR_FS1" both give FinishToStart, while an empty text
// or "pr_fs" gives NoType, on which the caller leaves the row out.
Relationship::Type relationshipType(std::string_view text)
{
    static std::pair<char const*, Relationship::Type> const table[] = {
        {"PR_SS", Relationship::StartToStart},   {"PR_SS1", Relationship::StartToStart},
        {"PR_SF", Relationship::StartToFinish},  {"PR_SF1", Relationship::StartToFinish},
        {"PR_FS", Relationship::FinishToStart},  {"PR_FS1", Relationship::FinishToStart},
        {"PR_FF", Relationship::FinishToFinish}, {"PR_FF1", Relationship::FinishToFinish},
    };
    for (auto const& entry : table) {
        if (text == entry.first) {
            return entry.second;
        }
    }
    return Relationship::NoType;
}

// Gives the type that joins the same two ends once predecessor and successor change places: finish
// of A to start of B is, read from B, start to finish. The other types read alike both ways.
Relationship::Type reversed(Relationship::Type type)
{
    switch (type) {
    case Relationship::StartToFinish:
        return Relationship::FinishToStart;
    case Relationship::FinishToStart:
        return Relationship::StartToFinish;
    default:
        return type;
    }
}

std::string utf8(wxString const& text)
{
    return text.utf8_string();
}

// An activity's ID in a notice of a link, cut as a notice cuts a name: the link's item keeps both ends whole.
std::string named(wxString const& id)
{
    return qvlexch::noticeName(id.utf8_string());
}

} // namespace

bool XerImportEngine::importRelationships()
{
    int total = 0;
    {
        xer::Statement count(m_db, "SELECT COUNT(*) FROM TASKPRED;");
        // A TASKPRED table that cannot be queried counts as no links, not as a failed import.
        if (!count.ok()) {
            return true;
        }
        count.step();
        total = count.integer(0);
    }
    xer::Statement rows(m_db, "SELECT task_id, pred_task_id, pred_type, lag_hr_cnt FROM TASKPRED;");
    if (!rows.ok()) {
        return true;
    }
    ActivityManager& am = manager();
    schedule::BaseUnit const unit = m_manager->baseUnit();
    // The links of the file by ends and type, read when a type is first repaired: a repair that would give
    // a pair of activities a type that another of their links has would lose one of the two.
    std::unordered_set<std::string> fileLinks;
    bool fileLinksRead = false;
    // The tabs keep the IDs apart: without them, ends 1 and 23 would run together like 12 and 3.
    // Direction is part of the key, so A to B does not match B to A.
    auto linkKey = [](std::string_view predecessor, std::string_view successor, Relationship::Type type) {
        return taskKey(predecessor) + '\t' + taskKey(successor) + '\t' + std::to_string(type);
    };
    // The flag is set before the read, so the table is gone through at most once, even after an
    // error. It takes its own statement because the main one is in the middle of its rows. Types
    // are compared after translation, so a PR_FS1 row counts as finish to start.
    auto fileHas = [&](std::string_view predecessor, std::string_view successor, Relationship::Type type) {
        if (!fileLinksRead) {
            fileLinksRead = true;
            xer::Statement links(m_db, "SELECT pred_task_id, task_id, pred_type FROM TASKPRED;");
            while (links.ok() && links.step() == SQLITE_ROW) {
                fileLinks.insert(linkKey(links.view(0), links.view(1), relationshipType(links.view(2))));
            }
        }
        return fileLinks.count(linkKey(predecessor, successor, type)) != 0;
    };
    // Sees links whose type came from a repair, which fileHas cannot. If SS and SF rows from A to
    // B could both only become FF, the first is created as FF and the second finds it here and
    // keeps SF.
    auto related = [](Activity const* predecessor, Activity const* successor, Relationship::Type type) {
        for (Relationship const& existing : predecessor->getSuccessors()) {
            if (existing.getSuccessor() == successor && existing.m_type == type) {
                return true;
            }
        }
        return false;
    };
    int shown = 0;
    int index = 0;
    int rc = 0;
    while ((rc = rows.step()) == SQLITE_ROW) {
        int const i = index++;
        auto updateProgress = [&]() {
            // This stage reports from 75 on: of 400 rows, index 100 gives 6 and reports 81, and
            // the last gives 24 and reports 99. A total of 0 is kept out of the division.
            int const p = total > 0 ? static_cast<int>(static_cast<double>(i) / total * 25) : 0;
            if (p != shown) {
                shown = p;
                progress(p + 75, "Creating relationships");
            }
        };
        // In a row, task_id is the activity that follows and pred_task_id the one before it. The
        // views are used within this pass alone, as stepping rows again may replace their text.
        std::string_view const successorId = rows.view(0);
        std::string_view const predecessorId = rows.view(1);
        if (successorId.empty() || predecessorId.empty()) {
            XER_LOG_WARNING << "Invalid predecessor or successor id";
            m_notices.add("TASKPRED: relationships left out (no task_id or pred_task_id)");
            updateProgress();
            continue;
        }
        bool successorKnown = false;
        bool predecessorKnown = false;
        double successorHours = 0.0;
        double predecessorHours = 0.0;
        // The flag tells whether the file has the task, the pointer whether its activity is in the
        // schedule. A known task with a null pointer therefore gets a different notice from an
        // unknown one.
        Activity const* const successor = taskActivity(successorId, successorKnown, successorHours);
        Activity const* const predecessor = taskActivity(predecessorId, predecessorKnown, predecessorHours);
        if (!successorKnown || !predecessorKnown) {
            XER_LOG_WARNING << "No corresponding quorval activity matches this xer task id";
            m_notices.add("TASKPRED: relationships left out (an end names no activity of the file)",
                          std::string(predecessorId) + " -> " + std::string(successorId));
            updateProgress();
            continue;
        }
        if (!predecessor || !successor) {
            XER_LOG_WARNING << "XER import: relationship between '"
                            << utf8(predecessor ? predecessor->getId()
                                                : m_activityIds[taskKey(predecessorId)])
                            << "' and '"
                            << utf8(successor ? successor->getId() : m_activityIds[taskKey(successorId)])
                            << "' skipped: an end is not in the schedule";
            m_notices.addWhole(
                "TASKPRED: relationships left out (an end was left out of the schedule)",
                named(predecessor ? predecessor->getId() : m_activityIds[taskKey(predecessorId)]) + " -> " +
                    named(successor ? successor->getId() : m_activityIds[taskKey(successorId)]));
            updateProgress();
            continue;
        }
        Relationship relationship(predecessor, successor);
        // The successor's day length converts the lag; its assigned calendar is asked only when
        // the lookup gave no positive length.
        double const hoursPerDay =
            successorHours > 0.0 ? successorHours : dayHours(am.assignedCalendar(successor));
        std::int32_t lag = 0;
        if (rows.view(3).empty()) {
            XER_LOG_WARNING << "XER import: NULL lag column";
        } else if (boost::optional<double> const hours = xer::parseDecimal(rows.view(3))) {
            // Halves round away from zero: at 8 hours a day, 20 hours are 2.5 days and become 3,
            // and -20 hours become -3. The clamp keeps the cast within 32 bits, since casting a
            // larger double is undefined, and leaves room to negate the lag later.
            double const days = std::round(*hours / hoursPerDay);
            lag = days > 1e9 ? 1000000000 : days < -1e9 ? -1000000000 : static_cast<std::int32_t>(days);
        }
        relationship.m_lag = schedule::BaseSpan(lag, unit);

        std::string_view const typeText = rows.view(2);
        wxString const& pred = predecessor->getId();
        wxString const& succ = successor->getId();
        if (typeText.empty()) {
            XER_LOG_WARNING << "XER import: NULL pred type (relationship type) column (relationship '"
                            << utf8(pred) << " Unknown " << utf8(succ) << "')";
            m_notices.addWhole("TASKPRED: relationships left out (no pred_type)",
                               named(pred) + " -> " + named(succ));
            continue;
        }
        Relationship::Type const type = relationshipType(typeText);
        if (type == Relationship::NoType) {
            m_notices.addWhole("TASKPRED: relationships left out (pred_type is no relationship type)",
                               named(pred) + " " + qvlexch::noticeName(std::string(typeText)) + " " +
                                   named(succ));
            continue;
        }
        relationship.m_type = type;
        auto code = [type]() { return utf8(Relationship::typeToStringCode(type)); };
        Relationship::Type const allowed =
            compatibleRelationshipType(predecessor->getType(), successor->getType(), type);
        // Has to be tested before the plain repair. If the file has A to B as both SS and FF, and
        // SS could only become FF, the repair would make two equal links and createRelationship
        // would refuse one as a repeat.
        if (allowed != type && allowed != Relationship::NoType &&
            (fileHas(predecessorId, successorId, allowed) || related(predecessor, successor, allowed))) {
            // Both links are kept as the file has them: the schedule holds a type the activities' kinds do
            // not allow (and says so) rather than losing one of them.
            XER_LOG_WARNING << "Relationship type for '" << utf8(pred) << "' " << code() << " '" << utf8(succ)
                            << "' kept: the two activities have a relationship of the repaired type too";
        } else if (allowed != type && allowed != Relationship::NoType) {
            XER_LOG_WARNING << "Repairing relationship type for '" << utf8(pred) << "' " << code() << " '"
                            << utf8(succ) << "' to " << utf8(Relationship::typeToString(allowed));
            m_notices.addWhole("TASKPRED: relationships re-typed to a type the two activities allow",
                               named(pred) + " " + code() + " " + named(succ) + " (as " +
                                   utf8(Relationship::typeToStringCode(allowed)) + ")");
            relationship.m_type = allowed;
        } else if (allowed == Relationship::NoType) {
            // Only a flag or a hammock as predecessor may have its link turned round; for other
            // kinds the row is left out.
            Activity::Type const predecessorType = predecessor->getType();
            if (predecessorType != Activity::StartFlag && predecessorType != Activity::FinishFlag &&
                predecessorType != Activity::Hammock) {
                LOG(ERROR) << "Could not find compatible relationship type for '" << utf8(pred) << "' "
                           << code() << " '" << utf8(succ) << "'";
                m_notices.addWhole("TASKPRED: relationships left out (no type that the two activities allow)",
                                   named(pred) + " " + code() + " " + named(succ));
                continue;
            }
            // The ends are passed in their new order with the type mirrored to match: FS from A to
            // B is asked as SF from B to A. The answer may still be another type.
            Relationship::Type const flipped =
                compatibleRelationshipType(successor->getType(), predecessorType, reversed(type));
            if (flipped == Relationship::NoType) {
                LOG(ERROR) << "Could not create compatible relationship type for '" << utf8(pred) << "' "
                           << code() << " '" << utf8(succ) << "'";
                m_notices.addWhole("TASKPRED: relationships left out (no type that the two activities allow)",
                                   named(pred) + " " + code() + " " + named(succ));
                continue;
            }
            XER_LOG_WARNING << "Repairing relationship by flipping for '" << utf8(pred) << "' " << code()
                            << " '" << utf8(succ) << "' to '" << utf8(succ) << "' "
                            << utf8(Relationship::typeToStringCode(flipped)) << " '" << utf8(pred) << "'";
            m_notices.addWhole(
                "TASKPRED: relationships turned round (a level-of-effort activity follows others "
                "and precedes none)",
                named(pred) + " " + code() + " " + named(succ) + " (as " + named(succ) + " " +
                    utf8(Relationship::typeToStringCode(flipped)) + " " + named(pred) + ")");
            // Ends, lag and type have to change together. B starting 3 days after A finishes is A
            // finishing 3 days before B starts, so a lag of 3 becomes -3.
            relationship.setPredecessor(successor);
            relationship.setSuccessor(predecessor);
            relationship.m_lag = schedule::BaseSpan(-lag, unit);
            relationship.m_type = flipped;
        }
        // Loops are accepted as the file has them; scheduling reports them.
        int const created = am.createRelationship(relationship, false);
        // Re-typing and turning notices were added before this call, so a row refused here can
        // have two notices.
        if (created == 0) {
            m_notices.addWhole("TASKPRED: relationships of an activity to itself left out", named(pred));
        } else if (created == 2) {
            m_notices.addWhole(
                "TASKPRED: relationships left out (the same two activities are already related so)",
                named(relationship.getPredecessor()->getId()) + " " +
                    utf8(Relationship::typeToStringCode(relationship.m_type)) + " " +
                    named(relationship.getSuccessor()->getId()));
        }
        updateProgress();
    }
    // The loop stops on anything but a row, so only SQLITE_DONE means the table was read through.
    // Links created before an error are not taken back here.
    if (rc != SQLITE_DONE) {
        LOG(WARNING) << "SQLITE3 error";
        return false;
    }
    return true;
}

} // namespace qvlimp
