#include "model/largepageallocator.h"

#include <sys/mman.h>

namespace largepages {

namespace {

std::size_t roundUp(std::size_t bytes)
{
    return (bytes + kLargePage - 1) & ~(kLargePage - 1);
}

} // namespace

void* map(std::size_t bytes)
{
    std::size_t const length = roundUp(bytes);
    if (length < bytes || length + kLargePage < length)
        throw std::bad_alloc();
    // Mapped a large page longer than needed, then trimmed at both ends to the aligned block.
    void* const mapped =
        mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    auto const begin = reinterpret_cast<std::uintptr_t>(mapped);
    std::uintptr_t const aligned = (begin + kLargePage - 1) & ~std::uintptr_t(kLargePage - 1);
    if (aligned > begin)
        munmap(mapped, aligned - begin);
    std::uintptr_t const end = begin + length + kLargePage;
    if (end > aligned + length)
        munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
#ifdef MADV_HUGEPAGE
    // Only a hint: where the system has no large page to give, the block is backed by small ones.
    madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void unmap(void* block, std::size_t bytes) noexcept
{
    munmap(block, roundUp(bytes));
}

} // namespace largepages
