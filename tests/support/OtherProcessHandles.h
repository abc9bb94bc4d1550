// The handles this process holds to other processes and to their threads.
// Handles that other threads of this process open to this process do not
// count, so a count taken around a job sees only what the job kept.
#pragma once

int HandlesToOtherProcesses();
