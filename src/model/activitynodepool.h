#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

// The nodes of one node-based container, carved out of a few large blocks and kept on a free list when the
// container lets them go. A selection that is cleared and filled again with a hundred thousand members then
// takes its nodes back from the list instead of asking the heap for each, and giving them all back is a walk
// that threads them onto the list. The container's own logic, and so the order it keeps its elements in, is
// untouched: only where each node lives changes.
//
// The pool serves one size of request (the first it is asked for, a single node); any other request (the
// bucket array) goes to the heap. Blocks are kept until the pool is destroyed: a container keeps the room of
// its largest fill, as it keeps its bucket array after a clear.
class ActivityNodePool {
public:
    ActivityNodePool() = default;
    ActivityNodePool(ActivityNodePool const&) = delete;
    ActivityNodePool& operator=(ActivityNodePool const&) = delete;

    // Null when the request is not one this pool serves; the caller then takes it from the heap.
    void* allocate(std::size_t bytes, std::size_t alignment)
    {
        if (m_slotBytes == 0) {
            if (alignment > alignof(Slot) || bytes < sizeof(Slot))
                return nullptr;
            m_slotBytes = roundUp(bytes);
        } else if (roundUp(bytes) != m_slotBytes || alignment > alignof(Slot)) {
            return nullptr;
        }
        if (m_free == nullptr)
            grow();
        Slot* const slot = m_free;
        m_free = slot->next;
        return slot;
    }

    // False when the request is not one this pool served (the caller gives it back to the heap).
    bool deallocate(void* pointer, std::size_t bytes, std::size_t alignment)
    {
        if (m_slotBytes == 0 || roundUp(bytes) != m_slotBytes || alignment > alignof(Slot))
            return false;
        Slot* const slot = static_cast<Slot*>(pointer);
        slot->next = m_free;
        m_free = slot;
        return true;
    }

    // The nodes the pool holds, in use or free.
    std::size_t capacity() const { return m_capacity; }

private:
    struct Slot {
        Slot* next;
    };
    static constexpr std::size_t kFirstBlock = 64;
    static constexpr std::size_t kLargestBlock = std::size_t(1) << 16;

    static std::size_t roundUp(std::size_t bytes)
    {
        return (bytes + alignof(Slot) - 1) / alignof(Slot) * alignof(Slot);
    }

    // Each block as large as all before it, up to a limit: few blocks for a big fill, little room for a
    // small one.
    void grow()
    {
        std::size_t const count = m_capacity == 0 ? kFirstBlock : std::min(m_capacity, kLargestBlock);
        m_blocks.emplace_back(new Slot[count * (m_slotBytes / sizeof(Slot))]);
        char* const base = reinterpret_cast<char*>(m_blocks.back().get());
        // Threaded so that the block is handed out front to back.
        for (std::size_t n = count; n-- > 0;) {
            Slot* const slot = reinterpret_cast<Slot*>(base + n * m_slotBytes);
            slot->next = m_free;
            m_free = slot;
        }
        m_capacity += count;
    }

    std::size_t m_slotBytes = 0;
    std::size_t m_capacity = 0;
    Slot* m_free = nullptr;
    std::vector<std::unique_ptr<Slot[]>> m_blocks;
};

// An allocator that takes single nodes from a pool and everything else from the heap. One made without a
// pool (and every copy of a pooled container) uses the heap alone, so that no copy outlives the pool it
// would point into.
template <class T> class ActivityNodeAllocator {
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::false_type;
    using propagate_on_container_swap = std::false_type;
    using is_always_equal = std::false_type;

    ActivityNodeAllocator() noexcept = default;
    explicit ActivityNodeAllocator(ActivityNodePool* pool) noexcept : m_pool(pool) {}
    template <class U>
    ActivityNodeAllocator(ActivityNodeAllocator<U> const& other) noexcept : m_pool(other.pool())
    {
    }

    T* allocate(std::size_t count)
    {
        if (m_pool != nullptr && count == 1) {
            if (void* const node = m_pool->allocate(sizeof(T), alignof(T)))
                return static_cast<T*>(node);
        }
        return std::allocator<T>().allocate(count);
    }

    void deallocate(T* pointer, std::size_t count) noexcept
    {
        if (m_pool != nullptr && count == 1 && m_pool->deallocate(pointer, sizeof(T), alignof(T)))
            return;
        std::allocator<T>().deallocate(pointer, count);
    }

    ActivityNodeAllocator select_on_container_copy_construction() const { return ActivityNodeAllocator(); }

    ActivityNodePool* pool() const noexcept { return m_pool; }

private:
    ActivityNodePool* m_pool = nullptr;
};

template <class T, class U>
bool operator==(ActivityNodeAllocator<T> const& a, ActivityNodeAllocator<U> const& b) noexcept
{
    return a.pool() == b.pool();
}

template <class T, class U>
bool operator!=(ActivityNodeAllocator<T> const& a, ActivityNodeAllocator<U> const& b) noexcept
{
    return !(a == b);
}
