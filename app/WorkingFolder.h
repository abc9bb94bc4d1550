// The current directory, from which the jobs build every path.
#pragma once

#include <string>

// The whole current directory as ANSI text, however long it is. "." when
// it cannot be read at all, which still names the current directory.
std::string CurrentDirectoryText();
