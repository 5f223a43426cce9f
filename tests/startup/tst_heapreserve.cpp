#include "HeapReserve.h"
#include "TestRegistry.h"

#include <QTest>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

class TestHeapReserve : public QObject
{
    Q_OBJECT

private slots:
    // Blocks the allocator hands out after a reserve are mapped before anything writes them. Without the
    // reserve their pages would be mapped only when first written, one fault each. The room must stay mapped
    // while a thread reads it: freed onto the heap's top, it would be given back to the system at once.
    void blocksTakenAfterAReserveAreMappedAlready()
    {
        // Freed small blocks, ready for the next small requests: a small fence would be taken from among them.
        std::vector<void *> small;
        for (int i = 0; i < 1000; ++i)
            small.push_back(std::malloc(16 + i % 200));
        for (void *block : small)
            std::free(block);
        HeapReserve reserve(24 * 1024 * 1024);
        reserve.waitUntilMapped();
        const std::size_t blockBytes = 100 * 1024;
        std::vector<void *> blocks;
        for (int i = 0; i < 160; ++i)
            blocks.push_back(std::malloc(blockBytes));
        int pages = 0;
        int mapped = 0;
        for (void *block : blocks)
            countPages(static_cast<char *>(block), blockBytes, &pages, &mapped);
        for (void *block : blocks)
            std::free(block);
        QVERIFY(pages > 0);
        QCOMPARE(mapped, pages);
    }

private:
    // The whole pages of [begin, begin + bytes): how many, and how many are mapped.
    static void countPages(char *begin, std::size_t bytes, int *pages, int *mapped)
    {
        const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
        const auto first = (std::uintptr_t(begin) + page - 1) & ~(page - 1);
        const auto end = (std::uintptr_t(begin) + bytes) & ~(page - 1);
        if (first >= end)
            return;
        std::vector<unsigned char> resident((end - first) / page);
        QVERIFY(mincore(reinterpret_cast<void *>(first), end - first, resident.data()) == 0);
        for (unsigned char state : resident) {
            ++*pages;
            *mapped += state & 1;
        }
    }
};

HALVORIS_TEST_CLASS(TestHeapReserve)
#include "tst_heapreserve.moc"
