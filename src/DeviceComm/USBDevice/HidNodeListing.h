#pragma once

#include <QByteArray>

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// The entries of the folder where the system lists its HID device nodes, by name and inode. Reading it costs a
// handful of system calls where hidapi's enumeration walks the device tree, so a scan enumerates again only
// when the listing changed. A node that goes and comes back under the same name gets a new inode.
class HidNodeListing
{
public:
    // An empty folder means no listing: every call reports a change.
    explicit HidNodeListing(QByteArray folder);

    // True when the entries differ from those of the previous call, on the first call, and whenever the
    // folder cannot be read.
    bool changed();
    // Entries at the last reading; 0 when the folder could not be read.
    int count() const { return int(m_last.size()); }

    // The folder of the system's HID nodes; empty under the simulated hidapi of the test programs, whose
    // devices have no nodes.
    static QByteArray systemFolder();

private:
    using Entries = std::vector<std::pair<ino_t, std::string>>;

    bool read(Entries &entries) const;

    QByteArray m_folder;
    Entries m_last;
    bool m_known = false;
};
