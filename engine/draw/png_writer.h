#pragma once
// Writes a PixelBuffer as an 8-bit RGBA PNG file (zlib deflate, no filters). Failures are logged
// through engine::Debug and give false; a half-written file is removed.

#include <string>

#include "engine/draw/pixel_buffer.h"

namespace engine {

bool WritePng(const PixelBuffer& buffer, const std::string& path);

}  // namespace engine
