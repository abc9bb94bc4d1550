// Where a page's time goes: the pieces of a page's work, each timed alone
// against the same tool as the update.
#pragma once

// Prints the microseconds per call of each piece, over `calls` calls.
void PrintCallCosts(int calls);
