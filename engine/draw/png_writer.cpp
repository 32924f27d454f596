#include "engine/draw/png_writer.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/core/debug.h"

namespace engine {
namespace {

void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v >> 24));
  out.push_back(static_cast<unsigned char>(v >> 16));
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(v));
}

void PutChunk(std::vector<unsigned char>& out, const char type[4], const unsigned char* data,
              std::size_t size) {
  PutU32(out, static_cast<std::uint32_t>(size));
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  uLong crc = crc32(0, out.data() + start, static_cast<uInt>(size + 4));
  PutU32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

bool WritePng(const PixelBuffer& buffer, const std::string& path) {
  if (buffer.width <= 0 || buffer.height <= 0 || buffer.pixels.empty()) {
    Debug::LogError("Screenshot: nothing drawn to write to " + path);
    return false;
  }
  // Raw scanlines, each led by filter type 0 (none): the picture is flat colour mostly and
  // deflate does well on it without the filter search.
  const std::size_t rowBytes = static_cast<std::size_t>(buffer.width) * 4;
  std::vector<unsigned char> raw((rowBytes + 1) * buffer.height);
  for (int r = 0; r < buffer.height; ++r) {
    unsigned char* dst = raw.data() + r * (rowBytes + 1);
    dst[0] = 0;
    const std::uint32_t* src = buffer.pixels.data() + static_cast<std::size_t>(r) * buffer.width;
    for (int x = 0; x < buffer.width; ++x) {
      std::uint32_t p = src[x];
      dst[1 + x * 4 + 0] = static_cast<unsigned char>(ChannelR(p));
      dst[1 + x * 4 + 1] = static_cast<unsigned char>(ChannelG(p));
      dst[1 + x * 4 + 2] = static_cast<unsigned char>(ChannelB(p));
      dst[1 + x * 4 + 3] = static_cast<unsigned char>(ChannelA(p));
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<unsigned char> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                Z_BEST_SPEED) != Z_OK) {
    Debug::LogError("Screenshot: compressing the picture failed for " + path);
    return false;
  }

  std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  unsigned char ihdr[13];
  auto put = [&](int at, std::uint32_t v) {
    ihdr[at] = static_cast<unsigned char>(v >> 24);
    ihdr[at + 1] = static_cast<unsigned char>(v >> 16);
    ihdr[at + 2] = static_cast<unsigned char>(v >> 8);
    ihdr[at + 3] = static_cast<unsigned char>(v);
  };
  put(0, static_cast<std::uint32_t>(buffer.width));
  put(4, static_cast<std::uint32_t>(buffer.height));
  ihdr[8] = 8;   // bits per channel
  ihdr[9] = 6;   // RGBA
  ihdr[10] = 0;  // deflate
  ihdr[11] = 0;  // adaptive filtering (per-row filter bytes)
  ihdr[12] = 0;  // not interlaced
  PutChunk(file, "IHDR", ihdr, sizeof ihdr);
  PutChunk(file, "IDAT", packed.data(), packedSize);
  PutChunk(file, "IEND", nullptr, 0);

  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    Debug::LogError("Screenshot: cannot create " + path);
    return false;
  }
  bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    Debug::LogError("Screenshot: writing " + path + " failed");
    std::filesystem::remove(path, ec);
  }
  return ok;
}

}  // namespace engine
