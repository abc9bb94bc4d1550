// The name that every copy of the program in the user's session shares.
#pragma once

// A copy holds this mutex while one of its jobs uses the tool, so two
// copies never interleave their frames on one tool.
constexpr char kToolInUseMutexName[] = "Local\\RZ481UpdateTool.ToolInUse";
