#pragma once
// Writes a PixelBuffer as an 8-bit RGBA PNG file (zlib deflate, no filters), and reads one back
// (8-bit RGB or RGBA, any row filter, not interlaced: what this writer and the usual tools write;
// the reference pictures of the renderer's tests). Failures are logged through engine::Debug and
// give false; a half-written file is removed.

#include <string>

#include "engine/draw/pixel_buffer.h"

namespace engine {

bool WritePng(const PixelBuffer& buffer, const std::string& path);
bool ReadPng(const std::string& path, PixelBuffer& out);

}  // namespace engine
