#include "platform/json_text.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>
#include <vector>

namespace gf {

using json = nlohmann::json;

int JsonText::line(const json::json_pointer& at) const {
  return value.contains(at) ? lineOf(value.at(at)) : 0;
}

int JsonText::lineOf(const json& v) const {
  if (&v == &value) return rootLine;
  auto it = lines.find(&v);
  return it == lines.end() ? 0 : it->second;
}

std::optional<std::int32_t> int32Of(const json& v) {
  constexpr auto lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
  // An unsigned value is read as such: read as signed, 2^64 - 1 would pass as -1.
  if (v.is_number_unsigned()) {
    const auto n = v.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(hi)) return std::nullopt;
    return static_cast<std::int32_t>(n);
  }
  if (!v.is_number_integer()) return std::nullopt;
  const auto n = v.get<std::int64_t>();
  if (n < lo || n > hi) return std::nullopt;
  return static_cast<std::int32_t>(n);
}

namespace {

// Walks the text for the parser and leaves behind how far it has read, which
// is what gives each parse event its line.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* p, const char** read) : p_(p), read_(read) {}
  reference operator*() const { return *p_; }
  CountingIterator& operator++() {
    *read_ = ++p_;
    return *this;
  }
  bool operator==(const CountingIterator& o) const { return p_ == o.p_; }
  bool operator!=(const CountingIterator& o) const { return p_ != o.p_; }

 private:
  const char* p_;
  const char** read_;
};

// The parser's own message without its "[json.exception.parse_error.101]"
// prefix: the file and line come first in ours.
std::string parserMessage(const json::exception& e) {
  std::string what = e.what();
  if (auto p = what.find("] "); what.rfind("[json.exception.", 0) == 0 && p != std::string::npos)
    what.erase(0, p + 2);
  return what;
}

// Builds the document from the parser's events, noting each value's line.
class Builder {
 public:
  Builder(const std::string& text, const char* const* read)
      : begin_(text.data()), end_(text.data() + text.size()), counted_(begin_), read_(read) {}

  JsonText out;

  bool null() { return put(nullptr, false); }
  bool boolean(bool v) { return put(v, false); }
  // The lexer has read one character past a number when it reports it.
  bool number_integer(json::number_integer_t v) { return put(v, true); }
  bool number_unsigned(json::number_unsigned_t v) { return put(v, true); }
  bool number_float(json::number_float_t v, const json::string_t&) { return put(v, true); }
  bool string(json::string_t& v) { return put(std::move(v), false); }
  bool binary(json::binary_t&) { return false; }  // never in text
  bool start_object(std::size_t) { return open(json::object()); }
  bool start_array(std::size_t) { return open(json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(json::string_t& k) {
    const int ln = lineNow(false);
    json& object = *stack_.back().container;
    if (auto it = object.find(k); it != object.end())
      throw JsonTextError(ln, "the key \"" + k + "\" is written twice in one object (also on line " +
                                  std::to_string(out.lines[&*it]) + ")");
    key_ = std::move(k);
    keyLine_ = ln;
    return true;
  }

  // The line the parser has read up to.
  int lineRead() { return lineNow(false); }

  bool parse_error(std::size_t position, const std::string&, const json::exception& e) {
    throw JsonTextError(lineAt(position == 0 ? 0 : position - 1), "bad JSON: " + parserMessage(e));
  }

 private:
  // An open container, and the lines of an array's elements: their places
  // move while the array grows, so they are noted when it is closed.
  struct Open {
    json* container;
    std::vector<int> elementLines;
  };

  int lineNow(bool readAhead) { return lineUpTo(*read_ - (readAhead ? 1 : 0)); }

  int lineUpTo(const char* upto) {
    for (; counted_ < upto; ++counted_)
      if (*counted_ == '\n') ++line_;
    return line_;
  }

  // Errors come once, so counting from the start is fine.
  int lineAt(std::size_t byte) const {
    int ln = 1;
    const std::size_t n = std::min(byte, static_cast<std::size_t>(end_ - begin_));
    for (std::size_t i = 0; i < n; ++i)
      if (begin_[i] == '\n') ++ln;
    return ln;
  }

  template <class V>
  bool put(V&& v, bool readAhead) {
    const int ln = lineNow(readAhead);
    place(json(std::forward<V>(v)), ln);
    return true;
  }

  bool open(json container) {
    const int ln = lineNow(false);
    // Everything that reads the document walks it, so a bound here keeps
    // every such walk off the end of the stack.
    if (stack_.size() >= static_cast<std::size_t>(kMaxJsonDepth))
      throw JsonTextError(ln, "arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    stack_.push_back({place(std::move(container), ln), {}});
    return true;
  }

  bool close() {
    Open& top = stack_.back();
    for (std::size_t i = 0; i < top.elementLines.size(); ++i) out.lines[&(*top.container)[i]] = top.elementLines[i];
    stack_.pop_back();
    return true;
  }

  json* place(json v, int ln) {
    if (stack_.empty()) {
      out.value = std::move(v);
      out.rootLine = ln;
      return &out.value;
    }
    Open& top = stack_.back();
    if (top.container->is_array()) {
      top.elementLines.push_back(ln);
      top.container->push_back(std::move(v));
      return &top.container->back();
    }
    // An object member keeps the line of its key; its place never moves.
    json& slot = (*top.container)[key_];
    slot = std::move(v);
    out.lines[&slot] = keyLine_;
    return &slot;
  }

  const char* begin_;
  const char* end_;
  const char* counted_;
  const char* const* read_;
  int line_ = 1;
  std::vector<Open> stack_;
  std::string key_;
  int keyLine_ = 0;
};

}  // namespace

JsonText readJsonText(const std::string& text) {
  const char* read = text.data();
  Builder b(text, &read);
  CountingIterator first(text.data(), &read), last(text.data() + text.size(), &read);
  try {
    json::sax_parse(first, last, &b, json::input_format_t::json, true, true);
  } catch (const json::exception& e) {
    // The parser reports some faults (a number too large for a double) by
    // throwing rather than through parse_error.
    throw JsonTextError(b.lineRead(), "bad JSON: " + parserMessage(e));
  }
  return std::move(b.out);
}

}  // namespace gf
