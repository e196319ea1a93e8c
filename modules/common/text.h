#pragma once
// Text helpers of the global function library.

#include <string>
#include <utility>
#include <vector>

// The pieces between separators. A text without the separator gives one
// piece (the empty text gives one empty piece); a trailing separator gives a
// final empty piece. With maxPieces >= 1 at most that many pieces are taken
// and the rest of the text is dropped. The separator is matched as a plain
// text (callers pass one character).
std::vector<std::string> Split(const std::string& text, const std::string& separator, int maxPieces = 0);

// Every run of white space made one blank, then both ends stripped.
std::string Trim(const std::string& text);

// The text without any white space, and the number of runs removed.
std::pair<std::string, int> RemoveSpace(const std::string& text);

// The first character made upper case when it is a lower-case ASCII letter.
std::string FirstToUpper(const std::string& text);

// Trim, then cut to the first 20 characters (characters, not bytes).
std::string CleanPlayerName(const std::string& name);

// The script of a code point: "CN", "KR", "JP", "LA", "TH", "EN", or "Not Defined" below 65.
std::string DetectLanguage(long codePoint);

// The store address of the app for this platform, after prefix; empty on other platforms.
std::string GetMarketURL(const std::string& prefix);

// Accepts a text for use as one name in a file path: not empty, and without
// "/", "\\", ".." or control characters.
bool IsSafePathComponent(const std::string& text);
