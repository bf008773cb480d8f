/*
 * Narrows a list of shared rules to those of one kind without copying it. Each make function wraps
 * the given range in a lazy filter that tests an element as the iteration reaches it. The views
 * hold iterators into the underlying vector, so the vector must outlive them and must not
 * reallocate while one is in use.
 */
#pragma once

#include <memory>
#include <vector>

#include <boost/range/adaptor/filtered.hpp>
#include <boost/range/iterator_range.hpp>

#include "libschedule/src/nonwork.h"

namespace schedule {

using NonWorkList = std::vector<std::shared_ptr<NonWork>>;
using NonWorkRange = boost::iterator_range<NonWorkList::const_iterator>;

// Selects the rules of one kind, by dynamic type.
template <class Rule> struct IsRuleOfKind {
    bool operator()(std::shared_ptr<NonWork> const& rule) const
    {
        // A null entry matches no kind and is skipped; an object of a class derived from Rule
        // matches too.
        return rule && dynamic_cast<Rule const*>(rule.get()) != nullptr;
    }
};

template <class Rule>
using RuleKindRange = boost::range_detail::filtered_range<IsRuleOfKind<Rule>, NonWorkRange const>;

// Views over a rule list that yield only the rules of one kind, in their order.
inline RuleKindRange<Daily> make_daily_range(NonWorkRange const& rules)
{
    return boost::adaptors::filter(rules, IsRuleOfKind<Daily>());
}
inline RuleKindRange<InternalWeekly> make_internal_weekly_range(NonWorkRange const& rules)
{
    return boost::adaptors::filter(rules, IsRuleOfKind<InternalWeekly>());
}
inline RuleKindRange<Weekly> make_weekly_range(NonWorkRange const& rules)
{
    return boost::adaptors::filter(rules, IsRuleOfKind<Weekly>());
}
inline RuleKindRange<Monthly> make_monthly_range(NonWorkRange const& rules)
{
    return boost::adaptors::filter(rules, IsRuleOfKind<Monthly>());
}
inline RuleKindRange<Yearly> make_yearly_range(NonWorkRange const& rules)
{
    return boost::adaptors::filter(rules, IsRuleOfKind<Yearly>());
}

} // namespace schedule
