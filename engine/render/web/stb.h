#pragma once
// The two single-file libraries of Debian's libstb-dev the web backend uses: stb_truetype for
// glyphs and stb_image for PNG files. Their code is compiled once, in stb.cpp.
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#include <stb/stb_truetype.h>
