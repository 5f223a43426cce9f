#include "FolderListing.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>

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
    DIR *folder = ::opendir(m_folder.constData());
    m_absent = !folder && errno == ENOENT;
    if (!folder)
        return false;
    while (const dirent *entry = ::readdir(folder)) {
        if (entry->d_name[0] != '.')
            entries.emplace_back(entry->d_ino, entry->d_name);
    }
    ::closedir(folder);
    std::sort(entries.begin(), entries.end());
    return true;
}
