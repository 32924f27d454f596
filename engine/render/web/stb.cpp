// The implementations of stb_image (PNG only) and stb_truetype, compiled once with their own
// warnings off: the project's -Wall -Wextra are for the project's code.
#pragma clang diagnostic ignored "-Weverything"
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#define STB_IMAGE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include "engine/render/web/stb.h"
