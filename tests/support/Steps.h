// Expected sequences, written as named parts put together, and compared
// step by step.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using Steps = std::vector<std::string>;

inline Steps Concat(std::initializer_list<Steps> parts)
{
    Steps all;
    for (const Steps& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline Steps Repeated(const Steps& part, int times)
{
    Steps all;
    for (int i = 0; i < times; ++i)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Names the first step where the two part, and lists every step taken:
// a long sequence printed whole by the framework would be cut short.
inline testing::AssertionResult SameSteps(const Steps& expected, const Steps& taken)
{
    size_t at = 0;
    while (at < expected.size() && at < taken.size() && expected[at] == taken[at])
        ++at;
    if (at == expected.size() && at == taken.size())
        return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "step " << at << " differs (" << expected.size() << " steps expected, " << taken.size() << " taken)\n"
            << "  expected: " << (at < expected.size() ? expected[at] : "(no more steps)") << "\n"
            << "  taken:    " << (at < taken.size() ? taken[at] : "(no more steps)") << "\n"
            << "steps taken:\n";
    for (size_t i = 0; i < taken.size(); ++i)
        failure << "  " << i << ": " << taken[i] << "\n";
    return failure;
}
