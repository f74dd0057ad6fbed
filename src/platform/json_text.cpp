#include "platform/json_text.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace gf {

using json = nlohmann::json;

int JsonText::line(const json::json_pointer& at) const {
  auto it = lines.find(at.to_string());
  return it == lines.end() ? 0 : it->second;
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

std::string escapeKey(const std::string& k) {
  std::string out;
  for (char c : k) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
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
    const std::string at = paths_.back() + "/" + escapeKey(k);
    if (stack_.back()->contains(k)) {
      throw JsonTextError(ln, "the key \"" + k + "\" is written twice in one object (also on line " +
                                  std::to_string(out.lines[at]) + ")");
    }
    out.lines[at] = ln;
    key_ = std::move(k);
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const json::exception& e) {
    std::string what = e.what();
    if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
    throw JsonTextError(lineAt(position == 0 ? 0 : position - 1), "bad JSON: " + what);
  }

 private:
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
    json* at = place(std::move(container), ln);
    stack_.push_back(at);
    paths_.push_back(lastPath_);
    return true;
  }

  bool close() {
    stack_.pop_back();
    paths_.pop_back();
    return true;
  }

  json* place(json v, int ln) {
    if (stack_.empty()) {
      out.value = std::move(v);
      lastPath_.clear();
      out.lines[lastPath_] = ln;
      return &out.value;
    }
    json& top = *stack_.back();
    if (top.is_array()) {
      lastPath_ = paths_.back() + "/" + std::to_string(top.size());
      out.lines[lastPath_] = ln;
      top.push_back(std::move(v));
      return &top.back();
    }
    // An object member keeps the line of its key.
    lastPath_ = paths_.back() + "/" + escapeKey(key_);
    json& slot = top[key_];
    slot = std::move(v);
    return &slot;
  }

  const char* begin_;
  const char* end_;
  const char* counted_;
  const char* const* read_;
  int line_ = 1;
  std::vector<json*> stack_;
  std::vector<std::string> paths_;
  std::string lastPath_;
  std::string key_;
};

}  // namespace

JsonText readJsonText(const std::string& text) {
  const char* read = text.data();
  Builder b(text, &read);
  CountingIterator first(text.data(), &read), last(text.data() + text.size(), &read);
  json::sax_parse(first, last, &b, json::input_format_t::json, true, true);
  return std::move(b.out);
}

}  // namespace gf
