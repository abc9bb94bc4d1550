// Files a job writes whole, in one write, from bytes it holds in memory.
#pragma once

#include "Framework.h"

// Created, or emptied if it exists; read and write, binary, shared with no
// other opener while the job writes it.
constexpr UINT kNewFileOpenFlags = CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary;

// Writes `bytes` as the file's whole content and closes it. False when the
// file cannot be opened, written or closed; what was written stays.
bool WriteWholeFile(const char* path, const void* bytes, UINT length);

// Writes `bytes` to a new temporary file in the folder of `path` and only
// then moves that file over `path`, so that `path` holds either its earlier
// content or all of the new. The temporary file has a name that no other
// file in the folder had, so nothing left there or held by another program
// stands in the way. False when a step fails; the temporary file is then
// removed and `path` is left as it was.
bool ReplaceWholeFile(const char* path, const void* bytes, UINT length);
