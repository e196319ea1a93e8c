// Clip lengths from the files themselves: a RIFF walk for WAV, frame headers
// for MP3, the last page's granule position for Ogg Vorbis and Opus.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/audio/audio.h"
#include "engine/io/files.h"

namespace engine::audio {

namespace {
// Built byte by byte, so neither the alignment of p nor the host's byte order matters.
std::uint32_t le32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint64_t le64(const unsigned char* p) { return std::uint64_t(le32(p)) | std::uint64_t(le32(p + 4)) << 32; }

// Walks the chunks after the 12-byte RIFF header. The fmt chunk must come before data, since its
// byte rate turns the data size into time: 88200 bytes at 176400 per second give 500 ms.
std::optional<double> wavLength(const std::string& d) {
  auto* p = reinterpret_cast<const unsigned char*>(d.data());
  std::size_t n = d.size(), pos = 12;
  std::uint32_t byteRate = 0;
  while (pos + 8 <= n) {
    std::uint32_t size = le32(p + pos + 4);
    if (std::memcmp(p + pos, "fmt ", 4) == 0 && pos + 8 + 16 <= n) {
      byteRate = le32(p + pos + 8 + 8);
    } else if (std::memcmp(p + pos, "data", 4) == 0) {
      if (byteRate == 0) return std::nullopt;
      std::uint64_t avail = n - (pos + 8);
      std::uint64_t bytes = size < avail ? size : avail;  // a truncated file plays what it holds
      return static_cast<double>(bytes) * 1000.0 / byteRate;
    }
    // Chunks are padded to an even size, so a 5-byte chunk advances 14 bytes: 8 of header, 5 of
    // body and 1 of padding.
    pos += 8 + std::size_t{size} + (size & 1);  // in size_t: a chunk size near 4 GiB must not wrap to 0
  }
  return std::nullopt;
}

std::optional<double> mp3Length(const std::string& d) {
  auto* p = reinterpret_cast<const unsigned char*>(d.data());
  std::size_t n = d.size(), pos = 0;
  if (n >= 10 && std::memcmp(p, "ID3", 3) == 0) {
    // The tag size holds 7 bits per byte and leaves out the 10-byte header: size bytes 0, 0, 2, 1
    // mean 257, so the scan starts at 267.
    pos = 10 + ((p[6] & 0x7f) << 21 | (p[7] & 0x7f) << 14 | (p[8] & 0x7f) << 7 | (p[9] & 0x7f));
    if (p[5] & 0x10) pos += 10;  // footer
  }
  static const int kBitrate[2][3][16] = {
      // MPEG-1: layer I, II, III
      {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
       {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
      // MPEG-2 and 2.5
      {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
  static const int kRate[3] = {44100, 48000, 32000};
  double samples = 0;
  int rate = 0;
  bool first = true;
  int frames = 0;
  while (pos + 4 <= n) {
    if (p[pos] != 0xFF || (p[pos + 1] & 0xE0) != 0xE0) {
      // An ID3v1 tag after the audio ends the scan, so its text is not searched for frames.
      if (frames > 0 && pos + 3 <= n && std::memcmp(p + pos, "TAG", 3) == 0) break;
      ++pos;  // resync
      continue;
    }
    int ver = (p[pos + 1] >> 3) & 3;    // 0: 2.5, 2: 2, 3: 1
    int layer = (p[pos + 1] >> 1) & 3;  // 1: III, 2: II, 3: I
    int bri = p[pos + 2] >> 4, sri = (p[pos + 2] >> 2) & 3, pad = (p[pos + 2] >> 1) & 1;
    // Reserved values mean the sync bits were a chance match. Bitrate index 0 is free format,
    // whose frame length the table cannot give. Either way the search goes on one byte further.
    if (ver == 1 || layer == 0 || bri == 0 || bri == 15 || sri == 3) {
      ++pos;
      continue;
    }
    int li = 3 - layer;  // 0: I, 1: II, 2: III
    int kbps = kBitrate[ver == 3 ? 0 : 1][li][bri];
    int sr = kRate[sri] >> (ver == 3 ? 0 : ver == 2 ? 1 : 2);
    int spf = li == 0 ? 384 : (li == 1 || ver == 3) ? 1152 : 576;
    // An MPEG-1 layer III frame at 128 kbps and 44100 Hz is 144 * 128000 / 44100, or 417 bytes,
    // plus one if padded. The division must truncate for the next header to be found.
    std::size_t len = li == 0 ? static_cast<std::size_t>((12 * kbps * 1000 / sr + pad) * 4)
                              : static_cast<std::size_t>(spf / 8 * kbps * 1000 / sr + pad);
    if (len < 4) break;
    bool info = false;
    // Only the first valid frame is tested, since later audio data could contain these letters by
    // chance.
    if (first) {
      // A Xing/Info frame carries no audio (the encoder's summary).
      std::string_view frame(d.data() + pos, std::min(len, n - pos));
      info = frame.find("Xing") != std::string_view::npos || frame.find("Info") != std::string_view::npos;
      first = false;
    }
    if (!info) {
      samples += spf;
      ++frames;
    }
    rate = sr;
    pos += len;
  }
  if (frames == 0 || rate == 0) return std::nullopt;
  return samples * 1000.0 / rate;
}

std::optional<double> oggLength(const std::string& d) {
  auto* p = reinterpret_cast<const unsigned char*>(d.data());
  std::size_t n = d.size();
  // The first page holds the identification header.
  if (n < 28 + 19) return std::nullopt;
  std::size_t segs = p[26];
  std::size_t body = 27 + segs;
  // The 16 bytes cover the furthest field read below, the Vorbis rate at offsets 12 to 15.
  if (body + 16 > n) return std::nullopt;
  double rate = 0, preSkip = 0;
  if (p[body] == 1 && std::memcmp(p + body + 1, "vorbis", 6) == 0) {
    rate = le32(p + body + 12);
  } else if (std::memcmp(p + body, "OpusHead", 8) == 0) {
    rate = 48000;  // Opus granules count 48 kHz samples
    preSkip = le16(p + body + 10);
  } else {
    return std::nullopt;
  }
  if (rate <= 0) return std::nullopt;
  // Searches backwards from the last place where a whole 27-byte page header fits. The test comes
  // before the decrement, so the unsigned index still visits 0 and then stops.
  for (std::size_t pos = n - 27 + 1; pos-- > 0;) {
    if (std::memcmp(p + pos, "OggS", 4) == 0) {
      std::uint64_t granule = le64(p + pos + 6);
      // All ones marks a page on which no packet ends, so an earlier page has to supply the
      // position.
      if (granule == ~std::uint64_t{0}) continue;
      // For Opus, a granule of 96312 with a pre-skip of 312 gives 96000 samples, or 2000 ms.
      return (static_cast<double>(granule) - preSkip) * 1000.0 / rate;
    }
  }
  return std::nullopt;
}
}  // namespace

std::optional<double> clipLengthMs(const std::filesystem::path& file) {
  auto d = io::readFile(file);
  return d ? clipLengthOfBytes(*d) : std::nullopt;
}

std::optional<double> clipLengthOfBytes(const std::string& d) {
  // The header comparisons below and the start position in wavLength rely on these 12 bytes.
  if (d.size() < 12) return std::nullopt;
  if (d.compare(0, 4, "RIFF") == 0 && d.compare(8, 4, "WAVE") == 0) return wavLength(d);
  if (d.compare(0, 4, "OggS") == 0) return oggLength(d);
  // MP3 has no fixed signature, so anything else is scanned for frames and gives nothing if none
  // is found.
  return mp3Length(d);
}

}  // namespace engine::audio
