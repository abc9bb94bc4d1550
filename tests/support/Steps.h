// Expected sequences, written as named parts put together.
#pragma once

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
