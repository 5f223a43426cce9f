/*
 * Detects whether a folder's visible entries differ from those of the previous call. changed() has
 * read() collect a fresh list and compares it with the stored one, then keeps the new list for
 * entries() and count(). A failed read drops the stored list, so the next good read reports a
 * change too.
 */
#include "FolderListing.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

FolderListing::FolderListing(QByteArray folder)
    : m_folder(std::move(folder))
{
}

bool FolderListing::changed()
{
    Entries entries;
    if (m_folder.isEmpty() || !read(entries)) {
        m_last.clear();
        m_known = false;
        return true;
    }
    const bool same = m_known && entries == m_last;
    m_last = std::move(entries);
    m_known = true;
    return !same;
}

bool FolderListing::read(Entries &entries)
{
    // Read without a directory stream, which first asks for the folder's status: one system call fewer on a
    // listing polled several times a second.
    const int folder = ::open(m_folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    m_absent = folder < 0 && errno == ENOENT;
    if (folder < 0)
        return false;
    alignas(dirent64) char buffer[16 * 1024];
    ssize_t size = 0;
    while ((size = ::getdents64(folder, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < size;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(buffer + at);
            if (entry->d_name[0] != '.')
                entries.emplace_back(entry->d_ino, entry->d_name);
            at += entry->d_reclen;
        }
    }
    ::close(folder);
    // The kernel gives no fixed order, so without sorting the comparison in changed() could see a
    // change where there is none.
    std::sort(entries.begin(), entries.end());
    // Zero marks the end of the folder; a negative size means the listing broke off and is
    // discarded.
    return size == 0;
}
