/*
 * Turns resource XML files into nested XmlRecord tables. loadXML finds and reads the file, and
 * parseXML parses it, measures its nesting and only then lets the recursive simplify copy
 * attributes, text and child elements into records. Failures along the way are thrown as XmlError,
 * which tryLoadXML turns into an empty result.
 */
#include "foundation/xml_loader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "engine/io/files.h"

std::optional<std::string> XmlRecord::text(std::string_view name) const {
  auto it = texts_.find(name);
  if (it == texts_.end()) return std::nullopt;
  return it->second;
}

std::string XmlRecord::textOr(std::string_view name, std::string_view def) const {
  auto it = texts_.find(name);
  return it == texts_.end() ? std::string(def) : it->second;
}

// The pointer leads into this record, so it must not be used after the record is gone.
const XmlField* XmlRecord::field(std::string_view tag) const {
  auto it = children_.find(tag);
  return it == children_.end() ? nullptr : &it->second;
}

bool XmlRecord::isList(std::string_view tag) const {
  const XmlField* f = field(tag);
  return f && f->isList();
}

const XmlRecord* XmlRecord::one(std::string_view tag) const {
  const XmlField* f = field(tag);
  if (!f || f->isList()) return nullptr;
  // front() is valid because addChild puts a record into each field it creates.
  return &f->items_.front();
}

std::vector<const XmlRecord*> XmlRecord::all(std::string_view tag) const {
  std::vector<const XmlRecord*> out;
  if (const XmlField* f = field(tag))
    for (const auto& r : f->items_) out.push_back(&r);
  return out;
}

// Keeps the lookup map and the ordered list in step. A repeated name keeps its first place in the
// order and takes the new value.
void XmlRecord::setText(const std::string& name, const std::string& v) {
  auto [it, inserted] = texts_.insert_or_assign(name, v);
  if (inserted) {
    order_.emplace_back(name, v);
  } else {
    for (auto& p : order_)
      if (p.first == name) p.second = v;
  }
}

// The reference holds only until the next addChild of the same tag, which may move the records as
// the vector grows. Fill the child before adding another.
XmlRecord& XmlRecord::addChild(const std::string& tag) {
  auto it = children_.find(tag);
  if (it == children_.end()) {
    childOrder_.push_back(tag);
    it = children_.emplace(tag, XmlField{}).first;
  }
  it->second.items_.emplace_back();
  return it->second.items_.back();
}

namespace {

bool onlySpace(const char* s) {
  // isspace is undefined for negative values, which bytes of non-ASCII text can be where char is
  // signed.
  for (; *s; ++s)
    if (!std::isspace(static_cast<unsigned char>(*s))) return false;
  return true;
}

// Each level of elements is a level of simplify's recursion and of the
// records' own destruction: a file nested deeper than xmlLoader::kMaxDepth is
// refused before either can overflow the stack.

// How deep elements nest under el (el itself counts 1), walked without
// recursion; stops counting past limit.
int depthOf(const pugi::xml_node& el, int limit) {
  // For a holding b and c, with d inside c, depth runs 1, 2 at b, back to 1, 2 at c and 3 at d, so
  // the result is 3.
  int deepest = 0, depth = 0;
  pugi::xml_node n = el;
  while (n) {
    if (n.type() == pugi::node_element) {
      ++depth;
      deepest = std::max(deepest, depth);
      if (deepest > limit) return deepest;
      if (pugi::xml_node child = n.first_child()) {
        n = child;
        continue;
      }
      // An element without children closes at once; one with children closes when the climb below
      // comes back to it.
      --depth;
    }
    // Next sibling, else up until an ancestor has one.
    while (n && n != el && !n.next_sibling()) {
      n = n.parent();
      if (n.type() == pugi::node_element) --depth;
    }
    // Stopping at el keeps the walk inside its subtree.
    if (!n || n == el) break;
    n = n.next_sibling();
  }
  return deepest;
}

void simplify(const pugi::xml_node& el, XmlRecord& rec) {
  for (const auto& a : el.attributes()) rec.setText(a.name(), a.value());
  std::string value;
  bool hasValue = false;
  for (const auto& n : el.children()) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
      // Drops the indentation between child elements. The runs kept are joined with nothing
      // between them: x, a child, then y gives "xy".
      if (onlySpace(n.value())) continue;
      value += n.value();
      hasValue = true;
    }
  }
  // Set after the attributes, so the element's own text replaces an attribute named "value".
  if (hasValue) rec.setText("value", value);
  for (const auto& n : el.children()) {
    if (n.type() != pugi::node_element) continue;
    simplify(n, rec.addChild(n.name()));
  }
}

}  // namespace

namespace xmlLoader {

XmlRecord parseXML(std::string_view xmlText, const std::string& what) {
  // One document object per parse; pugixml keeps no state between parses,
  // so "one parser for the run" holds without sharing a mutable object.
  pugi::xml_document doc;
  pugi::xml_parse_result res = doc.load_buffer(xmlText.data(), xmlText.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!res) {
    throw XmlError(what + ": malformed XML (" + res.description() + " at byte " + std::to_string(res.offset) + ")");
  }
  pugi::xml_node root = doc.document_element();
  if (!root) throw XmlError(what + ": no document element");
  // The walk stops one past the limit, so even a very deep file is refused quickly.
  if (depthOf(root, kMaxDepth) > kMaxDepth)
    throw XmlError(what + ": elements nested deeper than " + std::to_string(kMaxDepth) + " levels");
  XmlRecord rec;
  simplify(root, rec);
  return rec;
}

XmlRecord loadXML(const std::string& path) {
  auto file = engine::io::pathFor(path, engine::io::Dir::Resource);
  if (!file) throw XmlError(path + ": not a resource path");
  auto text = engine::io::readFile(*file);
  if (!text) throw XmlError(path + ": cannot open file");
  return parseXML(*text, path);
}

// Only XmlError is caught; other exceptions pass through. *error is left untouched on success.
std::optional<XmlRecord> tryLoadXML(const std::string& path, std::string* error) {
  try {
    return loadXML(path);
  } catch (const XmlError& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

void setResourceDir(const std::string& dir) { engine::io::setResourceDir(dir); }
std::string resourceDir() { return engine::io::resourceDir().string(); }

}  // namespace xmlLoader
