/*
 * Checks each call site against the rule list and picks one action for it. Set replaces the rules
 * and resets one match counter per rule to zero. Apply indexes the counters by rule position, so
 * rules_ and matches_ must stay the same length; only Set changes either of them.
 */
#include "FaultRules.h"

namespace emulator {

namespace {

template <typename T>
bool Fits(const std::optional<T>& wanted, T actual)
{
    // An empty matcher fits any value; a set one needs an exact match.
    return !wanted || *wanted == actual;
}

bool Matches(const FaultRule& rule, const CallSite& site)
{
    const bool isTransfer = site.call == EMU_READ || site.call == EMU_WRITE;
    return Fits(rule.call, site.call) && (!rule.matchTransfer || isTransfer) && Fits(rule.tool, site.tool) &&
           Fits(rule.pipe, site.pipe) && Fits(rule.role, site.role) && Fits(rule.index, site.index) &&
           Fits(rule.item, site.item) && Fits(rule.code, site.code) && Fits(rule.page, site.page);
}

} // namespace

void FaultRules::Set(std::vector<FaultRule> rules)
{
    rules_ = std::move(rules);
    matches_.assign(rules_.size(), 0);
}

FaultAction FaultRules::Apply(const CallSite& site)
{
    std::optional<FaultAction> chosen;
    for (size_t i = 0; i < rules_.size(); ++i) {
        if (!Matches(rules_[i], site)) {
            continue;
        }
        // Every matching rule is counted, even after an earlier rule was chosen, so each rule's
        // occurrence number counts all its matches. For example, if rules A and B both match a
        // third write and A's window holds 3, A acts, yet B's count still reaches 3.
        const uint32_t occurrence = ++matches_[i];
        if (!chosen && occurrence >= rules_[i].firstMatch && occurrence <= rules_[i].lastMatch) {
            chosen = rules_[i].action;
        }
    }
    // When no rule acts, the action has every field empty or false.
    return chosen.value_or(FaultAction{});
}

} // namespace emulator
