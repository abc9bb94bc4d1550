// Firmware image files, read whole before they are sent.
#pragma once

#include "Framework.h"

#include <cstdint>
#include <vector>

// Read-only, binary, shared with no other opener; the file must exist.
constexpr UINT kImageOpenFlags = CFile::typeBinary | CFile::modeRead;

// Reads an open image whole into `image`, zero-filled first: bytes that a
// read does not deliver go to the tool as zeros. False, with `image` left
// empty, when the file cannot be measured or read, when it is larger than
// a download can carry, or when there is no memory for it.
bool ReadWholeImage(CFile& file, std::vector<uint8_t>& image);

// Closes an image file. Nothing was written to it, so a failed close
// loses nothing and is not reported.
void CloseImage(CFile& file);
