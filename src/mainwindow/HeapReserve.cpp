#include "HeapReserve.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Under the allocator's threshold for mapping a block apart, so that every block comes from the heap itself.
constexpr std::size_t kBlockBytes = 96 * 1024;
// The allocator's own bytes between two blocks taken one after the other.
constexpr std::ptrdiff_t kBlockGap = 64;
constexpr std::uintptr_t kMapChunkBytes = 1024 * 1024;

} // namespace

HeapReserve::HeapReserve(std::size_t bytes)
{
    std::vector<char *> blocks;
    blocks.reserve(bytes / kBlockBytes + 1);
    for (std::size_t taken = 0; taken <= bytes; taken += kBlockBytes) {
        auto *block = static_cast<char *>(std::malloc(kBlockBytes));
        if (!block)
            break;
        blocks.push_back(block);
    }
    if (blocks.empty())
        return;
    // The last block stays taken: the heap cannot shrink below it, so the room before it stays mapped.
    m_fence = blocks.back();
    blocks.pop_back();
    // Only blocks of the heap proper are read; a block the allocator mapped apart is gone once freed.
    const auto *heapEnd = static_cast<const char *>(sbrk(0));
    std::vector<Span> spans;
    for (char *block : blocks) {
        if (block + kBlockBytes > heapEnd)
            continue;
        if (!spans.empty() && block >= spans.back().end && block - spans.back().end <= kBlockGap)
            spans.back().end = block + kBlockBytes;
        else
            spans.push_back({ block, block + kBlockBytes });
    }
    // Freed side by side, the blocks join into one free block, which the allocator carves what follows from.
    for (char *block : blocks)
        std::free(block);
    m_mapping = std::async(std::launch::async, [spans = std::move(spans)] { mapPages(spans); });
}

HeapReserve::~HeapReserve()
{
    waitUntilMapped();
    std::free(m_fence);
}

void HeapReserve::waitUntilMapped()
{
    if (m_mapping.valid())
        m_mapping.wait();
}

void HeapReserve::mapPages(const std::vector<Span> &spans)
{
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    for (const Span &span : spans) {
        const auto first = (std::uintptr_t(span.begin) + page - 1) & ~(page - 1);
        const auto end = std::uintptr_t(span.end) & ~(page - 1);
        // A megabyte at a time: mapping holds the process's memory map, which the main thread's own mapping
        // calls would otherwise wait for.
        for (std::uintptr_t chunk = first; chunk < end; chunk += kMapChunkBytes) {
            const std::uintptr_t chunkEnd = std::min(end, chunk + kMapChunkBytes);
            // Maps the pages writable without writing them; the allocator may be handing them out already.
            if (madvise(reinterpret_cast<void *>(chunk), chunkEnd - chunk, MADV_POPULATE_WRITE) != 0)
                break;
            // A read makes each page known to the processor's tables too, which a hypervisor may fill only on use.
            for (std::uintptr_t at = chunk; at < chunkEnd; at += page)
                (void)*reinterpret_cast<const volatile char *>(at);
        }
    }
}
