#pragma once

#include <QByteArray>

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// The entries of a folder, by name and inode. Reading them costs a handful of system calls, so a poller that
// would otherwise walk a device tree walks it again only when the listing changed. An entry that goes and comes
// back under the same name gets a new inode.
class FolderListing
{
public:
    using Entries = std::vector<std::pair<ino_t, std::string>>;

    // An empty folder means no listing: every call reports a change.
    explicit FolderListing(QByteArray folder);

    // True when the entries differ from those of the previous call, on the first call, and whenever the
    // folder cannot be read.
    bool changed();
    // Entries at the last reading, sorted; none when the folder could not be read.
    const Entries &entries() const { return m_last; }
    int count() const { return int(m_last.size()); }
    // Whether the folder could be read at the last reading, and whether it did not exist.
    bool readable() const { return m_known; }
    bool absent() const { return m_absent; }

private:
    bool read(Entries &entries);

    QByteArray m_folder;
    Entries m_last;
    bool m_known = false;
    bool m_absent = false;
};
