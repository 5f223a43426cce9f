#pragma once

#include <cstddef>
#include <future>
#include <vector>

// Free room at the end of the main heap, its pages mapped by a thread before the start-up needs them. Building
// the window fills some twenty megabytes of new heap, and each new page the main thread touches is a fault; on a
// virtual machine a fault costs over ten microseconds, so those faults were a tenth of the start-up. The room
// is handed to the allocator as one free block, which it carves the start-up's allocations from, and a thread
// maps its pages meanwhile. Their contents are left alone: a page mapped before the allocator hands it out is
// zero as it would have been, and one handed out first is only read.
class HeapReserve
{
public:
    explicit HeapReserve(std::size_t bytes);
    ~HeapReserve();

    // Returns once the thread has mapped every page of the room.
    void waitUntilMapped();

    HeapReserve(const HeapReserve &) = delete;
    HeapReserve &operator=(const HeapReserve &) = delete;

private:
    struct Span
    {
        char *begin;
        char *end;
    };

    static void mapPages(const std::vector<Span> &spans);

    void *m_fence = nullptr; // keeps the free room from joining the heap's top, which would be given back
    std::future<void> m_mapping;
};
