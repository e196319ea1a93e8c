#pragma once
// Files and directories.
//
// Three directories: the resource directory (read-only app data: assets/
// beside the executable, or a setting), the documents directory (the user's
// records; under XDG_DATA_HOME by default, a setting overrides it and tests
// use a fresh one) and the temporary directory.
//
// Names that come from data (a record number, a user id, a sound name) are
// checked before they become paths: a name holding "/", "\" or ".." is refused.
// Resource paths the app spells itself ("sounds/songs/menu.mp3") may hold "/"
// but never ".." nor start at the root.
//
// Saving is atomic: the bytes go to a temporary file beside the target, are
// flushed to the disk, and the temporary file is renamed over the target, so a
// crash or power loss mid-save leaves either the old record or the new one.
// The temporary file is named "<target>.tmp-<pid>-<n>"; one that a crash left
// behind is a whole copy of a record, so each entry calls
// removeStaleTempFiles on the documents directory at start-up. Saved files
// are readable by their owner only (0600): records hold an e-mail address.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::io {

namespace fs = std::filesystem;

enum class Dir { Resource, Documents, Temporary };

// Resource directory, in order: setResourceDir(), $APP_ASSETS_DIR,
// assets/ beside the executable (looked for once, at the first call), the
// build's assets/ folder.
fs::path resourceDir();
void setResourceDir(const fs::path& p);  // empty: back to the default search

// Documents directory, in order: setDocumentsDir(), $APP_DOCUMENTS_DIR,
// $XDG_DATA_HOME/<app>, ~/.local/share/<app>. Made on first use.
fs::path documentsDir();
void setDocumentsDir(const fs::path& p);  // empty: back to the default
void setAppName(const std::string& name);  // the per-user folder name (default "app"); an unsafe name is ignored

fs::path temporaryDir();
fs::path baseDir(Dir d);

// A single file name from data: not empty, no "/", no "\", no "..", no NUL.
bool isSafeName(std::string_view name);
// A relative path the app spells: no "..", not absolute, no "\", no NUL.
bool isSafeRelativePath(std::string_view rel);

// Path of rel in directory d; nothing when rel is not a safe relative path.
std::optional<fs::path> pathFor(std::string_view rel, Dir d);
// Path of a name from data in directory d; nothing when the name is unsafe.
std::optional<fs::path> namedPath(std::string_view name, Dir d);

// Whole file, or nothing when it cannot be opened.
std::optional<std::string> readFile(const fs::path& p);
// A regular file of at most maxBytes, whole, read from what it is when it is
// opened (a name swapped meanwhile is not followed again). Nothing for
// anything else, with the reason in *why: a FIFO (opened without waiting
// for a writer), a device, a directory, a larger file, an unreadable one.
// Outside data that a program reads at start-up goes through this, so a
// link to /dev/zero or a named pipe cannot hold the program up.
enum class ReadRefusal { None, Missing, NotPlain, TooLarge, Unreadable };
std::optional<std::string> readRegularFile(const fs::path& p, std::uintmax_t maxBytes, ReadRefusal* why = nullptr);

// Lines without their line ends ("\n" or "\r\n"); nothing when unreadable.
std::optional<std::vector<std::string>> readLines(const fs::path& p);
bool fileExists(const fs::path& p);
// True when the file is gone afterwards (also when it never existed).
bool removeFile(const fs::path& p);

// Atomic save (see above). False when any step failed; the old file is then untouched.
bool writeFileAtomic(const fs::path& p, std::string_view data);

// Removes, in dir and below it, the temporary files of interrupted atomic
// saves ("<name>.tmp-<pid>-<n>") whose process is no longer running; those of
// a live process (this one included) may be a save under way and stay.
// Returns how many were removed.
int removeStaleTempFiles(const fs::path& dir);

// One program at a time on a folder of records: an advisory lock (flock) on
// a file in dir, held while the object lives and released by the system
// when the process ends however it ends, so a killed program never holds up
// the next start. Locks are per open file, so two in one process exclude
// each other as two processes do. The lock file itself holds nothing.
class DirectoryLock {
 public:
  enum class Outcome {
    Held,         // this object holds the lock
    Busy,         // another holder has it
    Unavailable,  // the file could not be made or locked (a read-only folder): no lock, no refusal
  };
  // Tries once, without waiting; makes dir and the file when missing.
  DirectoryLock(const fs::path& dir, const std::string& fileName);
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  Outcome outcome() const { return outcome_; }
  bool busy() const { return outcome_ == Outcome::Busy; }

 private:
  int fd_ = -1;
  Outcome outcome_ = Outcome::Unavailable;
};

// Test seam: called after the temporary file is written and flushed, before
// the rename. Returning false stops the save there, as a crash would.
void setBeforeRenameHook(std::function<bool(const fs::path& temp, const fs::path& target)> hook);

}  // namespace engine::io
