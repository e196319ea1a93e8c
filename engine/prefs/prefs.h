#pragma once
// The preference store: a key-value table in SQLite in the documents
// directory. A value is a number, a text or a flag, or absent. A set is
// stored at once; setMany stores all its pairs in one transaction.
// Keys and values are always bound parameters, never spliced into SQL.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::prefs {

struct Absent {
  bool operator==(const Absent&) const = default;
};
using Value = std::variant<Absent, double, std::string, bool>;

class Store {
 public:
  // Opens (or makes) the store file; a store that failed to open keeps
  // working in memory so the app goes on.
  explicit Store(const std::filesystem::path& file);
  // The store file "preferences.sqlite3" in the documents directory.
  static std::filesystem::path defaultPath();
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  bool isPersistent() const { return persistent_; }

  Value get(const std::string& key);
  std::optional<double> getNumber(const std::string& key);
  std::optional<std::string> getText(const std::string& key);
  std::optional<bool> getFlag(const std::string& key);

  // Setting Absent deletes the key. False when the store refused the write.
  bool set(const std::string& key, const Value& v);
  bool setMany(const std::vector<std::pair<std::string, Value>>& pairs);
  bool remove(const std::string& key) { return set(key, Absent{}); }
  std::vector<std::string> keys();
  // How long a write waits for another connection's lock (default 1000 ms).
  void setBusyTimeoutMs(int ms);

 private:
  bool exec(const char* sql);
  bool write(const std::string& key, const Value& v);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  bool persistent_ = false;
};

}  // namespace engine::prefs
