#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace gf {

// Runs of items kept in one array, each with room to grow. A run that fills
// moves to the end with twice the room; the array is packed again, in the
// order its owner walks the runs, once the room left behind outgrows a
// quarter of the room in use. Packing comes before growing, so that the array
// grows only once the room in use fills it, and then to room for every run to
// double once: a steady owner allocates nothing.
template <class T, std::uint32_t kFirstRoom>
class RunPool {
 public:
  struct Span {
    std::uint32_t at = 0, count = 0, room = 0;
  };

  T& operator[](std::size_t i) { return items_[i]; }
  const T& operator[](std::size_t i) const { return items_[i]; }
  T* begin(const Span& s) { return items_.data() + s.at; }
  const T* begin(const Span& s) const { return items_.data() + s.at; }
  // Runs made or moved to the end since the array was packed.
  std::size_t moved() const { return moved_; }

  // Gives s room for one more item. `each(f)` calls f(Span&) for every run,
  // in the order to pack them; `runs` is how many there are.
  template <class Each>
  void makeRoom(Span& s, std::size_t runs, Each each) {
    if (s.count < s.room) return;
    const std::uint32_t room = std::max(kFirstRoom, 2 * s.room);
    if (4 * (items_.size() - inUse_) > inUse_ || items_.size() + room > items_.capacity()) pack(each);
    if (items_.size() + room > items_.capacity()) {
      items_.reserve(2 * std::max(items_.size() + room, kFirstRoom * runs));
      spare_.reserve(items_.capacity());  // packing into it allocates nothing
    }
    const std::size_t at = items_.size();
    items_.resize(at + room);
    std::copy_n(items_.begin() + s.at, s.count, items_.begin() + static_cast<std::ptrdiff_t>(at));
    inUse_ += room - s.room;
    s.at = static_cast<std::uint32_t>(at);
    s.room = room;
    ++moved_;
  }
  template <class Each>
  void pack(Each each) {
    spare_.clear();
    each([this](Span& s) {
      const std::size_t at = spare_.size();
      spare_.insert(spare_.end(), items_.begin() + s.at, items_.begin() + s.at + s.count);
      spare_.resize(at + s.room);
      s.at = static_cast<std::uint32_t>(at);
    });
    items_.swap(spare_);
    moved_ = 0;
  }
  // Room for this many items in all, so that an owner that knows how many
  // it will hold grows the array once.
  void reserve(std::size_t items) {
    if (items_.capacity() >= items) return;
    items_.reserve(items);
    spare_.reserve(items);
  }
  // The run's room is left behind for the next packing.
  void release(Span& s) {
    inUse_ -= s.room;
    s = {};
  }

 private:
  std::vector<T> items_, spare_;
  std::size_t inUse_ = 0;
  std::size_t moved_ = 0;
};

}  // namespace gf
