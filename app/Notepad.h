// Showing a file the job wrote to the user.
#pragma once

// Starts Notepad on the file and does not wait for it. A Notepad that
// cannot be started is not reported.
void OpenInNotepad(const char* path);
