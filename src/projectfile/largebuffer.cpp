#include "projectfile/largebuffer.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void reserveLargeBuffer(std::string& buffer, std::size_t size)
{
    buffer.reserve(size);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only the whole large pages inside the buffer; the advice is a hint, and a refusal changes nothing.
    constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
    auto const begin = reinterpret_cast<std::uintptr_t>(buffer.data());
    std::uintptr_t const end = begin + buffer.capacity();
    std::uintptr_t const first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    std::uintptr_t const last = end & ~(kLargePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}
