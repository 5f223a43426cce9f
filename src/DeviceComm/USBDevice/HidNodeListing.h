#pragma once

#include "FolderListing.h"

// The folder where the system lists its HID device nodes. Reading it costs a handful of system calls where
// hidapi's enumeration walks the device tree, so a scan enumerates again only when the listing changed.
class HidNodeListing : public FolderListing
{
public:
    using FolderListing::FolderListing;

    // The folder of the system's HID nodes; empty under the simulated hidapi of the test programs, whose
    // devices have no nodes.
    static QByteArray systemFolder();
};
