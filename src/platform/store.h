#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gf {

class Log;

// Where the progress file lives. The app writes it to disk atomically; tests keep
// it in memory.
class StoreBackend {
 public:
  virtual ~StoreBackend() = default;
  virtual std::string describe() const = 0;           // for log lines
  // Why progress cannot be kept there (a folder that cannot be made or
  // written to), or nothing when it can.
  virtual std::string cannotKeep() { return {}; }
  // Nothing when there is no file yet. Reads at most Store::kMaxFileBytes + 1
  // bytes; throws when the file cannot be read or is not a regular file.
  virtual std::optional<std::string> read() = 0;
  virtual bool write(const std::string& content) = 0; // all or nothing
  // One save: what is there now (nothing: no file yet) in, what to write out,
  // with no other writer in between where the place has several (two games
  // on one folder). Returns why it failed, or nothing. This plain form reads
  // and writes with no lock.
  using Merge = std::function<std::string(const std::optional<std::string>& now)>;
  virtual std::string update(const Merge& merge) {
    std::optional<std::string> now;
    try {
      now = read();
    } catch (const std::exception& e) {
      return "cannot read " + describe() + ": " + e.what();
    }
    return write(merge(now)) ? std::string() : "cannot write " + describe();
  }
  // Something the player is to know at start that does not stop the saves
  // (another game uses the same folder), or nothing.
  virtual std::string note() { return {}; }
  // Moves a damaged file out of the way, never over an earlier one; returns where.
  virtual std::string keepAside() = 0;
};

// Progress store: 32-bit integers by text key. Entries only ever rise: a save
// merges with what is on disk, the higher value of each key winning, so that
// two games on one folder never lose each other's progress.
class Store {
 public:
  Store(StoreBackend& backend, Log& log) : backend_(backend), log_(log) {}

  // A progress file holds a few dozen keys; one larger than this is damaged.
  static constexpr std::size_t kMaxFileBytes = 1u << 20;

  // Reads the file. A damaged file is kept aside with a log line and the store
  // starts empty; nothing is lost and nothing crashes. A file that cannot be
  // read, or a place that cannot keep one, leaves the progress in memory only.
  void load();
  // What the player is to be told about the progress file: damaged and kept
  // aside, not kept at all, shared with another game, or a save that failed
  // (until a save succeeds). `noticeCount` rises with every new notice.
  const std::vector<std::string>& warnings() const { return warnings_; }
  std::uint64_t noticeCount() const { return notices_; }
  // Keys worked out from the others (a total), set again after a merge.
  using Recount = std::function<void(std::map<std::string, std::int32_t>&)>;
  void setRecount(Recount recount) { recount_ = std::move(recount); }
  std::int32_t get(const std::string& key, std::int32_t fallback = 0) const;
  bool has(const std::string& key) const { return values_.count(key) != 0; }
  void set(const std::string& key, std::int32_t value);
  void remove(const std::string& key);
  // Commits, merged with the file, when something changed since the last
  // save; a failure is told and the next save tries again.
  bool save();
  const std::map<std::string, std::int32_t>& values() const { return values_; }

  // Each key of `by` into `values`, the higher value winning; true when
  // that added or raised any.
  static bool raise(std::map<std::string, std::int32_t>& values, const std::map<std::string, std::int32_t>& by);
  static std::string serialize(const std::map<std::string, std::int32_t>& values);
  // Throws std::runtime_error naming what is wrong.
  static std::map<std::string, std::int32_t> parse(const std::string& text);

 private:
  StoreBackend& backend_;
  Log& log_;
  std::map<std::string, std::int32_t> values_;
  bool dirty_ = false;
  bool inMemoryOnly_ = false;
  std::vector<std::string> warnings_;
  std::string failedSave_;  // the notice of the last save, when it failed
  std::uint64_t notices_ = 0;
  Recount recount_;

  void tell(const std::string& what);
  void readFile();
};

class MemoryStoreBackend : public StoreBackend {
 public:
  std::optional<std::string> content;
  std::string asideContent;
  int writes = 0;
  bool failRead = false;
  std::string unkept;  // what cannotKeep() says
  std::string describe() const override { return "memory store"; }
  std::string cannotKeep() override { return unkept; }
  std::optional<std::string> read() override {
    if (failRead) throw std::runtime_error("permission denied");
    return content;
  }
  bool write(const std::string& c) override {
    content = c;
    ++writes;
    return true;
  }
  std::string keepAside() override {
    asideContent = content.value_or("");
    content.reset();
    return "memory aside";
  }
};

}  // namespace gf
