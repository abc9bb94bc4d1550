#pragma once

// Sets the calling thread's UI language to US English, so that every text
// and template it loads comes from the English set. A user with no default
// UI language keeps the system's own choice.
void ApplyLanguageConfig();
