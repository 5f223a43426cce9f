#include "HidNodeListing.h"

#include <algorithm>
#include <dirent.h>

HidNodeListing::HidNodeListing(QByteArray folder)
    : m_folder(std::move(folder))
{
}

// Weak: the simulated hidapi replaces it.
__attribute__((weak)) QByteArray HidNodeListing::systemFolder()
{
    return QByteArrayLiteral("/sys/class/hidraw");
}

bool HidNodeListing::changed()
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

bool HidNodeListing::read(Entries &entries) const
{
    DIR *folder = ::opendir(m_folder.constData());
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
