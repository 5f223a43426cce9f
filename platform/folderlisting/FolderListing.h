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
    // An empty folder means no listing: every call reports a change.
    explicit FolderListing(QByteArray folder);

    // True when the entries differ from those of the previous call, on the first call, and whenever the
    // folder cannot be read.
    bool changed();
    // Entries at the last reading; 0 when the folder could not be read.
    int count() const { return int(m_last.size()); }
    // Whether the folder did not exist at the last reading.
    bool absent() const { return m_absent; }

private:
    using Entries = std::vector<std::pair<ino_t, std::string>>;

    bool read(Entries &entries);

    QByteArray m_folder;
    Entries m_last;
    bool m_known = false;
    bool m_absent = false;
};
