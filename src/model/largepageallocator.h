#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

// An allocator for the scheduling run's lists the size of the schedule. The first run after an open writes
// every one of them into fresh memory, and the system then stops the run at every small page it touches for
// the first time: over a big schedule that cost more than the passes themselves. Blocks of at least
// kLargeFrom bytes are mapped on their own, aligned to and rounded up to large pages and marked for them, so
// that one stop fills a large page; the passes' walks in an order unrelated to memory then miss the address
// translation cache less as well. Smaller blocks come from the heap.
namespace largepages {

// The large page the system backs marked memory with where it can.
constexpr std::size_t kLargePage = std::size_t(2) << 20;
// From an eighth of a large page on, rounding a block up to whole large pages costs less than the small
// pages it spares.
constexpr std::size_t kLargeFrom = kLargePage / 8;

// A block of at least `bytes` bytes aligned to a large page, marked for large pages; throws std::bad_alloc.
// It may be one given back before, with what was written in it then.
void* map(std::size_t bytes);
// Gives back a block that map() returned for the same number of bytes. The last blocks given back stay
// mapped, up to a limit, for the next map() of the same rounded length.
void unmap(void* block, std::size_t bytes) noexcept;

} // namespace largepages

template <class T> class LargePageAllocator {
public:
    using value_type = T;

    LargePageAllocator() noexcept = default;
    template <class U> LargePageAllocator(LargePageAllocator<U> const&) noexcept {}

    T* allocate(std::size_t count)
    {
        if (count > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        if (count * sizeof(T) >= largepages::kLargeFrom)
            return static_cast<T*>(largepages::map(count * sizeof(T)));
        return std::allocator<T>().allocate(count);
    }

    void deallocate(T* pointer, std::size_t count) noexcept
    {
        if (count * sizeof(T) >= largepages::kLargeFrom)
            largepages::unmap(pointer, count * sizeof(T));
        else
            std::allocator<T>().deallocate(pointer, count);
    }
};

template <class T, class U>
bool operator==(LargePageAllocator<T> const&, LargePageAllocator<U> const&) noexcept
{
    return true;
}

template <class T, class U>
bool operator!=(LargePageAllocator<T> const&, LargePageAllocator<U> const&) noexcept
{
    return false;
}

// A list of the run's working storage.
template <class T> using RunList = std::vector<T, LargePageAllocator<T>>;
