#pragma once
// The XML loader: every read-only resource XML file is reduced to its
// simplified table.
//
// The document element becomes one record: each attribute a text field (entity
// and character references decoded, never converted to a number); the text
// directly inside the element, when some run of it is not only white space,
// the field "value" (the runs joined in document order, untrimmed); each child
// tag a field holding the child's record when there is exactly one such child,
// or a list of the records, in document order, when there are two or more.
// The document element's own tag name is not recorded.
//
// So a child field holds either one record or a list of two or more; a
// reader that may meet either asks isList() or uses all(), which gives one
// record as a list of one.
//
// Results are never cached: each call reads its file again and the caller
// owns what it gets.

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/io/limits.h"

class XmlRecord;

// A child field: one record, or a list of two or more.
class XmlField {
 public:
  bool isList() const;
  std::size_t size() const;
  const XmlRecord& operator[](std::size_t i) const;
  const std::vector<XmlRecord>& items() const { return items_; }

 private:
  friend class XmlRecord;
  std::vector<XmlRecord> items_;
};

class XmlRecord {
 public:
  // A text field (an attribute, or "value"), or nothing.
  std::optional<std::string> text(std::string_view name) const;
  // The text field, or def when absent.
  std::string textOr(std::string_view name, std::string_view def) const;
  bool hasText(std::string_view name) const { return texts_.count(std::string(name)) > 0; }
  // Text fields in document order (attributes first, then "value").
  const std::vector<std::pair<std::string, std::string>>& textFields() const { return order_; }

  // The child field of that tag, or null.
  const XmlField* field(std::string_view tag) const;
  bool isList(std::string_view tag) const;
  // The one child record of that tag; null when there is none or a list.
  const XmlRecord* one(std::string_view tag) const;
  // The records of that tag in document order (one record as a list of one).
  std::vector<const XmlRecord*> all(std::string_view tag) const;
  // Child tags in order of first appearance.
  const std::vector<std::string>& childTags() const { return childOrder_; }

  // Building (the loader, tests).
  void setText(const std::string& name, const std::string& v);
  XmlRecord& addChild(const std::string& tag);

 private:
  std::map<std::string, std::string, std::less<>> texts_;
  std::vector<std::pair<std::string, std::string>> order_;
  std::map<std::string, XmlField, std::less<>> children_;
  std::vector<std::string> childOrder_;
};

// Defined here, where XmlRecord is complete (clang instantiates eagerly).
inline bool XmlField::isList() const { return items_.size() > 1; }
inline std::size_t XmlField::size() const { return items_.size(); }
inline const XmlRecord& XmlField::operator[](std::size_t i) const { return items_.at(i); }

// A file that cannot be read, or malformed XML.
class XmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace xmlLoader {

// Elements nested deeper than the program's one limit (engine/io/limits.h;
// the document element is level 1) make no table: simplifying them would
// overflow the stack.
inline constexpr int kMaxDepth = engine::io::kMaxNesting;

// Parses XML text into the simplified table of its document element. Throws
// XmlError for malformed XML, a text without any element, or elements
// nested deeper than kMaxDepth. `what` names the
// source in the message.
XmlRecord parseXML(std::string_view xmlText, const std::string& what = "xml");

// Reads and parses a file of the resource directory ("data/3585.xml").
// Throws XmlError when the file cannot be read or is malformed.
XmlRecord loadXML(const std::string& path);
// The same without throwing: nothing on failure, the reason in *error.
std::optional<XmlRecord> tryLoadXML(const std::string& path, std::string* error = nullptr);

// Where loadXML looks: the engine's resource directory (engine/io).
void setResourceDir(const std::string& dir);
std::string resourceDir();

}  // namespace xmlLoader
