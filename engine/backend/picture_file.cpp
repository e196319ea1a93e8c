/*
 * Reads PNG and JPEG pictures from bytes in memory, either just their size or the whole picture as
 * an ARGB8888 surface. The leading bytes decide the format, the size is parsed by hand from the
 * header, and only a size within the limits gets as far as libpng or libjpeg. Both libraries leave
 * on errors by longjmp, so each decoder is split in two: the outer function owns the library
 * structs, the surface and the error text, and the inner one holds the setjmp and frees its row
 * memory when a jump lands there.
 */
#include "engine/backend/picture_file.h"

// jpeglib.h needs FILE and size_t declared first.
#include <cstddef>
#include <cstdio>

#include <SDL.h>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "engine/backend/canvas.h"

namespace engine {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t bigEndian32(const unsigned char* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

bool isPng(std::string_view b) { return b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0; }
bool isJpeg(std::string_view b) {
  return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
         static_cast<unsigned char>(b[2]) == 0xFF;
}

bool pngSize(std::string_view b, PictureSize& out) {
  // The signature, then the IHDR chunk: length 13, "IHDR", width, height.
  if (!isPng(b) || b.size() < 24) return false;
  // Offsets from the start: 8 chunk length, 12 chunk type, 16 width, 20 height, which is why 24
  // bytes are enough.
  const auto* p = reinterpret_cast<const unsigned char*>(b.data());
  if (bigEndian32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
  const std::uint32_t w = bigEndian32(p + 16), h = bigEndian32(p + 20);
  // A larger value would turn negative in the int fields of PictureSize and slip under the upper
  // limits.
  if (w > 0x7fffffffu || h > 0x7fffffffu) return false;
  out = {static_cast<int>(w), static_cast<int>(h)};
  return true;
}

// Walks the marker segments from just after the two-byte start marker until a frame header gives
// the size. Each round moves forward or returns, and a segment reaching past the end of the data
// simply ends the loop with false.
bool jpegSize(std::string_view b, PictureSize& out) {
  if (!isJpeg(b)) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(b.data());
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (p[at] != 0xFF) return false;
    const unsigned char m = p[at + 1];
    if (m == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (m == 0xD8 || (m >= 0xD0 && m <= 0xD7) || m == 0x01) {  // markers without a length
      at += 2;
      continue;
    }
    const std::size_t len = (std::size_t(p[at + 2]) << 8) | p[at + 3];
    if (len < 2) return false;
    // SOF0..SOF15 but DHT (C4), JPG (C8) and DAC (CC): precision, height, width.
    if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
      // The last byte read is at + 8, the low byte of the width. Height comes first in the
      // segment: bytes 02 D0 at at + 5 mean 2 * 256 + 208 = 720 rows.
      if (at + 9 > b.size()) return false;
      out = {(int(p[at + 7]) << 8) | p[at + 8], (int(p[at + 5]) << 8) | p[at + 6]};
      return true;
    }
    if (m == 0xDA || m == 0xD9) return false;  // scan data or the end before a frame header
    // The length counts its own two bytes but not the marker's: a segment at 2 with length 16 is
    // followed by the next marker at 20.
    at += 2 + len;
  }
  return false;
}

// The product is taken in 64 bits, since two sides that each fit an int can overflow one when
// multiplied. A null why only suppresses the text.
bool tooLarge(const PictureSize& s, std::string* why) {
  if (s.width <= kMaxPictureSide && s.height <= kMaxPictureSide &&
      std::int64_t{s.width} * s.height <= kMaxPicturePixels)
    return false;
  if (why)
    *why = "its header claims " + std::to_string(s.width) + "x" + std::to_string(s.height) +
           " pixels, more than the " + std::to_string(kMaxPictureSide) + "x" + std::to_string(kMaxPictureSide) +
           " a picture may have";
  return true;
}

// ------------------------------------------------------------------ PNG

struct PngSource {
  const unsigned char* at;
  std::size_t left;
  std::string error;
};

// Feeds libpng from memory. png_error does not return, so the copy runs only when n bytes are
// really left.
void pngRead(png_structp png, png_bytep out, png_size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (n > src->left) png_error(png, "the file ends early");
  std::memcpy(out, src->at, n);
  src->at += n;
  src->left -= n;
}

// libpng requires that its error handler never return. The first message is kept for decodePng to
// report, and the jump lands in the setjmp of pngDecodeInto.
[[noreturn]] void pngFail(png_structp png, png_const_charp msg) {
  auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
  if (src && src->error.empty()) src->error = msg ? msg : "damaged";
  png_longjmp(png, 1);
}

// Warnings are what libpng goes on after (a damaged ancillary chunk): the
// picture is whole without it.
void pngWarn(png_structp, png_const_charp) {}

// The decoding proper, apart from decodePng so that no object with a
// destructor lives in the frame that longjmp returns to.
bool pngDecodeInto(png_structp png, png_infop info, SurfacePtr& out, PngSource& src) {
  // The vector is on the heap because a longjmp runs no destructors, and the pointer is volatile
  // because a plain local changed after setjmp has no defined value once the jump comes back.
  std::vector<png_bytep>* volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    delete rows;
    out.reset();
    return false;
  }
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_set_chunk_cache_max(png, 256);
  png_set_chunk_malloc_max(png, 8u << 20);
  // A damaged checksum of an ancillary chunk drops that chunk (a warning);
  // of a critical chunk it stops the decoding.
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_WARN_DISCARD);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (std::int64_t{w} * h > kMaxPicturePixels) png_error(png, "too many pixels");
  const int colour = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  // These conversions bring each colour type to four 8-bit channels: an 8-bit grey of 0x40 without
  // transparency becomes 40 40 40 FF. The filler is added only where a row has no alpha of its
  // own.
  if (depth == 16) png_set_strip_16(png);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  // ARGB8888 in memory is B, G, R, A on a little-endian machine.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
  png_set_bgr(png);
#else
  png_set_swap_alpha(png);
#endif
  png_set_interlace_handling(png);
  // Applies the conversions requested above to info, so they must all come first; the row size
  // read next is then that of the output, 400 bytes for 100 pixels.
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{w} * 4) png_error(png, "unexpected row layout");
  out = makeSurfaceToFill(static_cast<int>(w), static_cast<int>(h));
  if (!out) png_error(png, "no memory for the pixels");
  rows = new std::vector<png_bytep>(h);
  // Rows are placed by the surface's pitch, which may be larger than the width times 4.
  for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = static_cast<png_bytep>(out->pixels) + std::size_t{y} * out->pitch;
  png_read_image(png, rows->data());
  // Reads on to the end chunk, so data that breaks off after the last row still fails the picture.
  png_read_end(png, nullptr);
  delete rows;
  rows = nullptr;
  (void)src;
  return true;
}

// src serves as both read state and error state, and lives in this frame so that its message
// survives the jump. The structs are destroyed on success and failure alike.
SurfacePtr decodePng(std::string_view bytes, std::string* why) {
  PngSource src{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), {}};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, pngFail, pngWarn);
  if (!png) {
    if (why) *why = "no memory to decode it";
    return nullptr;
  }
  png_infop info = png_create_info_struct(png);
  SurfacePtr out;
  bool ok = false;
  if (info) {
    png_set_read_fn(png, &src, pngRead);
    ok = pngDecodeInto(png, info, out, src);
  }
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (!ok) {
    if (why) *why = "damaged PNG (" + (src.error.empty() ? std::string("no memory") : src.error) + ")";
    return nullptr;
  }
  return out;
}

// ------------------------------------------------------------------ JPEG

constexpr int kMaxJpegScans = 256;

// mgr must stay the first member: libjpeg hands the callbacks only a pointer to it, which they
// cast back to the whole JpegFail.
struct JpegFail {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
  bool damaged = false;  // a warning: corrupt data, a premature end
};

[[noreturn]] void jpegExit(j_common_ptr c) {
  auto* f = reinterpret_cast<JpegFail*>(c->err);
  if (!f->message[0]) c->err->format_message(c, f->message);
  std::longjmp(f->jump, 1);
}

void jpegMessage(j_common_ptr c, int level) {
  // Level -1 is a warning: the data is corrupt or ends early, and libjpeg
  // would fill the rest with grey. Such a picture is damaged.
  if (level >= 0) return;
  // Only noted here, without a jump; jpegDecodeInto checks the flag after the header, after each
  // row and at the end. The first warning's text is the one kept.
  auto* f = reinterpret_cast<JpegFail*>(c->err);
  if (!f->damaged) c->err->format_message(c, f->message);
  f->damaged = true;
}

void jpegProgress(j_common_ptr c) {
  // A progressive picture of very many scans would take long for nothing.
  if (c->is_decompressor && reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > kMaxJpegScans) {
    auto* f = reinterpret_cast<JpegFail*>(c->err);
    std::snprintf(f->message, sizeof f->message, "more than %d scans", kMaxJpegScans);
    std::longjmp(f->jump, 1);
  }
}

bool jpegDecodeInto(jpeg_decompress_struct& cinfo, JpegFail& fail, std::string_view bytes, SurfacePtr& out) {
  // Plain malloc memory behind a volatile pointer, so the branch below sees its current value
  // after a jump and can free it; before the allocation it is null, which free accepts.
  unsigned char* volatile row = nullptr;
  if (setjmp(fail.jump)) {
    std::free(row);
    out.reset();
    return false;
  }
  // Clears the struct except for its error manager, so the progress hook and the memory limit can
  // only be set afterwards.
  jpeg_create_decompress(&cinfo);
  jpeg_progress_mgr progress{};
  progress.progress_monitor = jpegProgress;
  cinfo.progress = &progress;
  cinfo.mem->max_memory_to_use = 256L << 20;
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (fail.damaged) std::longjmp(fail.jump, 1);
  if (cinfo.image_width > unsigned(kMaxPictureSide) || cinfo.image_height > unsigned(kMaxPictureSide) ||
      std::int64_t{cinfo.image_width} * cinfo.image_height > kMaxPicturePixels) {
    std::snprintf(fail.message, sizeof fail.message, "too many pixels");
    std::longjmp(fail.jump, 1);
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  // libjpeg turns YCCK into CMYK but not into RGB, so four-ink pictures are fetched as CMYK and
  // converted in the row loop.
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const int w = static_cast<int>(cinfo.output_width), h = static_cast<int>(cinfo.output_height);
  const int n = cinfo.output_components;
  if (n != (cmyk ? 4 : 3)) {
    std::snprintf(fail.message, sizeof fail.message, "unexpected colour layout");
    std::longjmp(fail.jump, 1);
  }
  out = makeSurfaceToFill(w, h);
  // Jumps with an empty message, which decodeJpeg reports as "no memory".
  if (!out) std::longjmp(fail.jump, 1);
  row = static_cast<unsigned char*>(std::malloc(std::size_t(w) * 4));
  if (!row) std::longjmp(fail.jump, 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    const int y = static_cast<int>(cinfo.output_scanline);
    JSAMPROW rows[1] = {row};
    if (jpeg_read_scanlines(&cinfo, rows, 1) != 1 || fail.damaged) std::longjmp(fail.jump, 1);
    auto* px = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(out->pixels) + std::size_t(y) * out->pitch);
    for (int x = 0; x < w; ++x) {
      const unsigned char* s = row + std::size_t(x) * n;
      std::uint32_t r = s[0], g = s[1], b = s[2];
      if (cmyk) {  // Adobe's inverted CMYK, as such files hold it
        const std::uint32_t k = s[3];
        // With inverted inks 255 means no ink, so scaling by k darkens: 200 with k = 128 gives 200
        // * 128 / 255 = 100.
        r = r * k / 255, g = g * k / 255, b = b * k / 255;
      }
      // Written as a whole 32-bit value, so no byte-order case is needed as in the PNG decoder.
      px[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
  jpeg_finish_decompress(&cinfo);
  if (fail.damaged) std::longjmp(fail.jump, 1);
  std::free(row);
  row = nullptr;
  return true;
}

// The error manager is in place before jpegDecodeInto creates the decompressor, as creation itself
// can fail. cinfo starts zeroed, so destroying it works even then.
SurfacePtr decodeJpeg(std::string_view bytes, std::string* why) {
  jpeg_decompress_struct cinfo{};
  JpegFail fail{};
  cinfo.err = jpeg_std_error(&fail.mgr);
  fail.mgr.error_exit = jpegExit;
  fail.mgr.emit_message = jpegMessage;
  SurfacePtr out;
  const bool ok = jpegDecodeInto(cinfo, fail, bytes, out);
  jpeg_destroy_decompress(&cinfo);
  if (!ok) {
    if (why) *why = std::string("damaged JPEG (") + (fail.message[0] ? fail.message : "no memory") + ")";
    return nullptr;
  }
  return out;
}

}  // namespace

// A wrong signature makes pngSize fail at once and jpegSize gets its turn; out is written only on
// success.
bool readPictureSize(std::string_view bytes, PictureSize& out) { return pngSize(bytes, out) || jpegSize(bytes, out); }

std::shared_ptr<SDL_Surface> decodePicture(std::string_view bytes, std::string* why) {
  const bool png = isPng(bytes), jpeg = !png && isJpeg(bytes);
  if (!png && !jpeg) {
    if (why) *why = bytes.empty() ? "the file is empty" : "neither a PNG nor a JPEG picture";
    return nullptr;
  }
  PictureSize size;
  if (!readPictureSize(bytes, size)) {
    if (why) *why = png ? "damaged PNG (no picture header)" : "damaged JPEG (no frame header)";
    return nullptr;
  }
  if (size.width < 1 || size.height < 1) {
    if (why) *why = "its header claims no pixels";
    return nullptr;
  }
  // Checked before a decoder starts, so an oversized claim costs no pixel memory. The decoders
  // test the limits again on the size their library read.
  if (tooLarge(size, why)) return nullptr;
  return png ? decodePng(bytes, why) : decodeJpeg(bytes, why);
}

}  // namespace engine
