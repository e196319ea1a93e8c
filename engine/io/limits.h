#pragma once
// The one nesting limit of every reader of structured text (XML resources,
// JSON records and replies).

namespace engine::io {

// Elements, arrays and objects nested deeper than this make no document for
// this program. The readers and the libraries under them walk a document
// recursively, a frame per level (the XML loader's simplified table, the
// JSON library's copies, comparisons and writing), so a deep input would
// overflow the stack, and deep JSON also grows: 8 MB of "[" parse into some
// 300 MB. No file or reply of the program nests beyond a few levels (the
// resource XML files three), so one limit serves XML and JSON alike, each
// reader checking it before any recursion.
inline constexpr int kMaxNesting = 64;

}  // namespace engine::io
