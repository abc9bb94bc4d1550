// The handles this process holds to other processes and to their threads,
// counted from the system's list of every open handle. Handles that other
// threads of this process open to this process, or to anything else, do not
// count, so a count taken around a job sees only what the job kept.
#pragma once

// The count, or -1 when the list cannot be read or the kinds of a process
// and a thread handle cannot be learned from it.
int HandlesToOtherProcesses();
