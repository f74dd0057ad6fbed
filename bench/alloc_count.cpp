// Every operator new of the benchmark binary counts itself, so that a
// benchmark can report what one step allocates.
#include "alloc_count.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
// Constant-initialised, so allocations made by other static initialisers, before main, are counted
// as well.
std::atomic<std::uint64_t> count{0};

// Shared by the operators below: returns null on failure and leaves it to the caller to throw or
// to pass the null on. An align of 0 asks for no special alignment.
void* allocate(std::size_t size, std::size_t align) {
  // Relaxed order is enough because the counter guards no other data. It rises before the attempt,
  // so a failed allocation counts too.
  count.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which the throwing operators would take for a failure.
  if (size == 0) size = 1;
  // aligned_alloc wants a size that is a multiple of the alignment: 100 bytes at 64 become 163 /
  // 64 * 64 = 128.
  void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (size + align - 1) / align * align)
                                               : std::malloc(size);
  return p;
}
}  // namespace

std::uint64_t gfbench::allocations() { return count.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) {
  if (void* p = allocate(size, 0)) return p;
  throw std::bad_alloc();
}
// Forwards to the single-object operator, so an array allocation counts once.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  if (void* p = allocate(size, static_cast<std::size_t>(align))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(align));
}
// free takes back memory from malloc and aligned_alloc alike, so the forms below can ignore size
// and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
