/*
 * Keeps preferences as rows of one SQLite table, read and written through three statements that
 * the constructor prepares and the destructor finalizes. The typed getters go through get, which
 * rebuilds a Value from the stored kind and value. set and setMany both end in write, which picks
 * delete or replace from the Value's type, and setMany wraps its writes in a transaction. The
 * statements are shared by successive calls, so get and write leave them reset and with their
 * bindings cleared.
 */
#include "engine/prefs/prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/io/files.h"

namespace engine::prefs {

namespace {
// Stored kinds: the value column keeps its own SQLite type, the kind column
// tells a flag from a number.
enum Kind { kNumber = 1, kText = 2, kFlag = 3 };
}  // namespace

std::filesystem::path Store::defaultPath() { return io::documentsDir() / "preferences.sqlite3"; }

Store::Store(const std::filesystem::path& file) {
  // Readable by the owner only, as the record files are: SQLite gives its
  // journal the database file's mode, so the file is made 0600 first (an
  // older one made 0644 is narrowed).
  if (int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600); fd >= 0) {
    ::fchmod(fd, 0600);
    ::close(fd);
  }
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
    persistent_ = true;
  } else {
    // SQLite can hand back a handle even when opening fails, and that handle must be closed before
    // db_ is reused for the in-memory database.
    sqlite3_close(db_);
    db_ = nullptr;
    sqlite3_open(":memory:", &db_);
  }
  sqlite3_busy_timeout(db_, 1000);
  // The value column has no declared type, so SQLite stores what is bound without converting it: a
  // text "12" stays text. The table must exist before the statements below are prepared, because
  // preparing checks the table name.
  exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
  sqlite3_prepare_v2(db_, "SELECT kind, value FROM prefs WHERE key = ?1", -1, &get_, nullptr);
  sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1, &put_, nullptr);
  sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &del_, nullptr);
}

Store::~Store() {
  // Statements go before the connection, since sqlite3_close refuses to close while any are left.
  // Finalizing a null statement does nothing.
  sqlite3_finalize(get_);
  sqlite3_finalize(put_);
  sqlite3_finalize(del_);
  sqlite3_close(db_);
}

bool Store::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

Value Store::get(const std::string& key) {
  Value out = Absent{};
  if (!get_) return out;
  sqlite3_reset(get_);
  sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(get_) == SQLITE_ROW) {
    int kind = sqlite3_column_int(get_, 0);
    if (kind == kNumber) {
      out = sqlite3_column_double(get_, 1);
    } else if (kind == kFlag) {
      out = sqlite3_column_int(get_, 1) != 0;
    } else {
      // Any kind other than number or flag is read as text. The text is fetched before its byte
      // count, because fetching may convert the value and so change the length. A NULL value gives
      // an empty string.
      const unsigned char* t = sqlite3_column_text(get_, 1);
      int n = sqlite3_column_bytes(get_, 1);
      out = std::string(t ? reinterpret_cast<const char*>(t) : "", static_cast<std::size_t>(n));
    }
  }
  // The reset ends the read, which would otherwise keep its lock on the database. It does not drop
  // the bound key, hence the separate clear.
  sqlite3_reset(get_);
  sqlite3_clear_bindings(get_);
  return out;
}

// Gives a number only when the key was stored as one; a text "5" or a flag yields nullopt, just as
// a missing key does.
std::optional<double> Store::getNumber(const std::string& key) {
  Value v = get(key);
  if (auto* d = std::get_if<double>(&v)) return *d;
  return std::nullopt;
}

std::optional<std::string> Store::getText(const std::string& key) {
  Value v = get(key);
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  return std::nullopt;
}

std::optional<bool> Store::getFlag(const std::string& key) {
  Value v = get(key);
  if (auto* b = std::get_if<bool>(&v)) return *b;
  return std::nullopt;
}

bool Store::write(const std::string& key, const Value& v) {
  // Absent selects the delete statement, which takes only the key, so none of the value branches
  // below binds anything. Deleting a key that is not there still succeeds.
  sqlite3_stmt* st = std::holds_alternative<Absent>(v) ? del_ : put_;
  if (!st) return false;
  sqlite3_reset(st);
  sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (auto* d = std::get_if<double>(&v)) {
    sqlite3_bind_int(st, 2, kNumber);
    sqlite3_bind_double(st, 3, *d);
  } else if (auto* s = std::get_if<std::string>(&v)) {
    sqlite3_bind_int(st, 2, kText);
    sqlite3_bind_text(st, 3, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
  } else if (auto* b = std::get_if<bool>(&v)) {
    sqlite3_bind_int(st, 2, kFlag);
    sqlite3_bind_int(st, 3, *b ? 1 : 0);
  }
  bool ok = sqlite3_step(st) == SQLITE_DONE;
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return ok;
}

bool Store::set(const std::string& key, const Value& v) { return write(key, v); }

bool Store::setMany(const std::vector<std::pair<std::string, Value>>& pairs) {
  // Takes the write lock at the start, so waiting for another connection happens here and not
  // halfway through the pairs. It fails if a transaction is already open.
  if (!exec("BEGIN IMMEDIATE")) return false;
  for (const auto& [k, v] : pairs) {
    // Pairs are applied in order, so for a repeated key the last one wins: ("a", 1) then ("a", 2)
    // leaves 2.
    if (!write(k, v)) {
      exec("ROLLBACK");
      return false;
    }
  }
  if (!exec("COMMIT")) {
    // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail.
    exec("ROLLBACK");
    return false;
  }
  return true;
}

void Store::setBusyTimeoutMs(int ms) { sqlite3_busy_timeout(db_, ms); }

std::vector<std::string> Store::keys() {
  std::vector<std::string> out;
  sqlite3_stmt* st = nullptr;
  // A statement of its own, finalized below, since listing needs no key. Keys come in byte order,
  // so "B" precedes "a".
  if (sqlite3_prepare_v2(db_, "SELECT key FROM prefs ORDER BY key", -1, &st, nullptr) != SQLITE_OK) return out;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    out.emplace_back(t ? reinterpret_cast<const char*>(t) : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
  }
  sqlite3_finalize(st);
  return out;
}

}  // namespace engine::prefs
