#include "model/largepageallocator.h"

#include <mutex>

#include <sys/mman.h>

namespace largepages {

namespace {

std::size_t roundUp(std::size_t bytes)
{
    return (bytes + kLargePage - 1) & ~(kLargePage - 1);
}

// Blocks given back, still mapped, for the next block of the same length: a schedule's lists come and go with
// the same lengths for as long as it keeps its size (every organise, every run, every open of it), and a
// fresh block costs a stop at the first touch of each page again. The heap keeps what it frees for the same
// reason, but it maps each block past 32 MB on its own and gives it back at once, so without this a big
// schedule paid for fresh memory every time and a small one never did.
class KeptBlocks {
public:
    void* take(std::size_t length)
    {
        std::lock_guard<std::mutex> const lock(m_mutex);
        for (std::size_t i = m_blocks.size(); i-- > 0;) {
            if (m_blocks[i].length != length)
                continue;
            void* const block = m_blocks[i].block;
            m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(i));
            m_bytes -= length;
            return block;
        }
        return nullptr;
    }

    // False when the block is not kept: it is too long, or there is no room to note it.
    bool keep(void* block, std::size_t length) noexcept
    {
        if (length > kKeptBytes)
            return false;
        std::lock_guard<std::mutex> const lock(m_mutex);
        // The oldest go first.
        while (!m_blocks.empty() && m_bytes + length > kKeptBytes) {
            munmap(m_blocks.front().block, m_blocks.front().length);
            m_bytes -= m_blocks.front().length;
            m_blocks.erase(m_blocks.begin());
        }
        try {
            m_blocks.push_back({block, length});
        } catch (...) {
            return false;
        }
        m_bytes += length;
        return true;
    }

private:
    // Room for the organise and the scheduling run of a schedule of a few hundred thousand activities.
    static constexpr std::size_t kKeptBytes = std::size_t(256) << 20;
    struct Block {
        void* block;
        std::size_t length;
    };
    std::mutex m_mutex;
    // Oldest first.
    std::vector<Block> m_blocks;
    std::size_t m_bytes = 0;
};

// Never destroyed, so that a list freed during exit can still give its block back.
KeptBlocks& keptBlocks()
{
    static KeptBlocks* const kept = new KeptBlocks;
    return *kept;
}

} // namespace

void* map(std::size_t bytes)
{
    std::size_t const length = roundUp(bytes);
    if (length < bytes || length + kLargePage < length)
        throw std::bad_alloc();
    if (void* const kept = keptBlocks().take(length))
        return kept;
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
    std::size_t const length = roundUp(bytes);
    if (!keptBlocks().keep(block, length))
        munmap(block, length);
}

} // namespace largepages
