// What the device link cannot avoid: every transfer opens the tool's file
// and closes it again. Timed here alone, with the link's own flags.
#pragma once

#include <string>

// Seconds taken by `pairs` opens of `path`, each closed at once; a
// negative value when an open fails.
double TimeOpenClosePairs(const std::string& path, int pairs);
