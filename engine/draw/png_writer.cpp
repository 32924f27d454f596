/*
 * Converts a PixelBuffer to PNG bytes and back, holding the whole file in memory both ways.
 * Writing lays the rows out unfiltered, deflates them in one go and wraps the result in three
 * chunks before the disk is touched. Reading walks the chunks for the header and the compressed
 * data, inflates it all at once, then undoes the row filters from the top down, since a row may be
 * predicted from the one above it.
 */
#include "engine/draw/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/debug.h"

namespace engine {
namespace {

// PNG stores integers with the high byte first, so 258 goes out as 0, 0, 1, 2.
void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
  out.push_back(static_cast<unsigned char>(v >> 24));
  out.push_back(static_cast<unsigned char>(v >> 16));
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(v));
}

// The length field counts the data alone, while the checksum covers type and data; hence start is
// taken after the length is written. For IHDR the length is 13 and the checksum runs over 17
// bytes.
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
  // One extra byte a row holds the filter type: a 2 x 3 picture takes (8 + 1) * 3 = 27 bytes.
  std::vector<unsigned char> raw((rowBytes + 1) * buffer.height);
  for (int r = 0; r < buffer.height; ++r) {
    unsigned char* dst = raw.data() + r * (rowBytes + 1);
    dst[0] = 0;
    // Both the buffer and PNG keep the top row first, so rows are copied straight, without the
    // flip of Row().
    const std::uint32_t* src = buffer.pixels.data() + static_cast<std::size_t>(r) * buffer.width;
    for (int x = 0; x < buffer.width; ++x) {
      std::uint32_t p = src[x];
      dst[1 + x * 4 + 0] = static_cast<unsigned char>(ChannelR(p));
      dst[1 + x * 4 + 1] = static_cast<unsigned char>(ChannelG(p));
      dst[1 + x * 4 + 2] = static_cast<unsigned char>(ChannelB(p));
      dst[1 + x * 4 + 3] = static_cast<unsigned char>(ChannelA(p));
    }
  }
  // packedSize goes in as the capacity, the worst case for this input, and comes back as the
  // length really used. The IDAT chunk must therefore take packedSize, not packed.size().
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
  // An error here is not reported by itself: if the folder is still missing, fopen fails and logs
  // it.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    Debug::LogError("Screenshot: cannot create " + path);
    return false;
  }
  bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  // fclose flushes what is still buffered, so it can fail after a good fwrite. It stands left of
  // && to run even when the write fell short.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    Debug::LogError("Screenshot: writing " + path + " failed");
    std::filesystem::remove(path, ec);
  }
  return ok;
}

namespace {

std::uint32_t GetU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Picks the neighbour (a left, b above, c above left) nearest to a + b - c, ties going to a, then
// b. With a = 10, b = 20, c = 15 the estimate is 15, so c wins.
int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

}  // namespace

bool ReadPng(const std::string& path, PixelBuffer& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    Debug::LogError("PNG: cannot open " + path);
    return false;
  }
  std::vector<unsigned char> file;
  unsigned char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
    file.insert(file.end(), chunk, chunk + n);
  std::fclose(f);
  static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto fail = [&](const char* why) {
    Debug::LogError("PNG: " + path + ": " + why);
    return false;
  };
  if (file.size() < 8 || !std::equal(kSig, kSig + 8, file.begin())) return fail("not a PNG file");
  std::uint32_t width = 0, height = 0;
  int channels = 0;
  std::vector<unsigned char> packed;
  // Each chunk has 12 bytes around its data: length, type and checksum. The loop condition
  // guarantees them, so the subtraction in the length test cannot wrap below zero.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t len = GetU32(&file[at]);
    if (len > file.size() - at - 12) return fail("truncated chunk");
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    const unsigned char* data = &file[at + 8];
    if (type == "IHDR" && len >= 13) {
      width = GetU32(data);
      height = GetU32(data + 4);
      if (data[8] != 8 || (data[9] != 6 && data[9] != 2) || data[12] != 0)
        return fail("only 8-bit RGB or RGBA pictures without interlacing are read");
      channels = data[9] == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      // The compressed stream may be split over several IDAT chunks, which only inflate once
      // joined in file order.
      packed.insert(packed.end(), data, data + len);
    } else if (type == "IEND") {
      break;
    }
    at += 12 + len;
  }
  // channels is still 0 when no IHDR was accepted.
  if (channels == 0 || width == 0 || height == 0 || width > 16384 || height > 16384)
    return fail("no usable header");
  const std::size_t stride = static_cast<std::size_t>(width) * channels;
  std::vector<unsigned char> raw((stride + 1) * height);
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      rawSize != raw.size())
    return fail("the picture data does not inflate to its size");
  // The caller's picture is first touched here; the failures above leave it as it was.
  out.Resize(static_cast<int>(width), static_cast<int>(height));
  // The row above the first one counts as zeros.
  std::vector<unsigned char> prev(stride, 0), cur(stride);
  for (std::uint32_t r = 0; r < height; ++r) {
    const unsigned char* line = raw.data() + r * (stride + 1);
    const int filter = line[0];
    for (std::size_t i = 0; i < stride; ++i) {
      // The left neighbour is the same channel one pixel back, already decoded in cur; the first
      // pixel has none and uses 0.
      const int a = i >= static_cast<std::size_t>(channels) ? cur[i - channels] : 0;
      const int b = prev[i];
      const int c = i >= static_cast<std::size_t>(channels) ? prev[i - channels] : 0;
      int pred = 0;
      switch (filter) {
        case 0:
          pred = 0;
          break;
        case 1:
          pred = a;
          break;
        case 2:
          pred = b;
          break;
        case 3:
          pred = (a + b) / 2;
          break;
        case 4:
          pred = Paeth(a, b, c);
          break;
        default:
          return fail("unknown row filter");
      }
      // The sum wraps modulo 256, as PNG filters require: 200 + 100 is stored as 44.
      cur[i] = static_cast<unsigned char>(line[1 + i] + pred);
    }
    std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(r) * width;
    for (std::uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = &cur[x * channels];
      dst[x] = PackRgba(p[0], p[1], p[2], channels == 4 ? p[3] : 255);
    }
    // The decoded row becomes the row above; the other buffer is overwritten in full by the next
    // pass.
    std::swap(prev, cur);
  }
  return true;
}

}  // namespace engine
