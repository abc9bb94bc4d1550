// What the main dialog shows at one moment: status line, bar and buttons.
#pragma once

#include <windows.h>

#include <ostream>
#include <string>

struct DialogState {
    std::string status;  // UTF-8
    int bar = 0;
    bool update = false;
    bool exit = false;
    bool reviewPrint = false;
    bool feedback = false;

    bool operator==(const DialogState& other) const;
};

void PrintTo(const DialogState& state, std::ostream* out);

// The state of the main dialog window.
DialogState StateOf(HWND dialog);

// A state with every button enabled.
DialogState AllEnabled(const std::string& status, int bar);
