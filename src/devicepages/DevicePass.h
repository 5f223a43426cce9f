#pragma once

#include "DevicePages.h"

// Marks a device pass; monitor reports that arrive meanwhile run when the outermost pass ends.
class DevicePages::DevicePass
{
public:
    explicit DevicePass(DevicePages &pages)
        : m_pages(pages)
    {
        ++m_pages.m_passDepth;
    }
    ~DevicePass()
    {
        if (--m_pages.m_passDepth == 0)
            m_pages.flushQueuedReports();
    }

private:
    DevicePages &m_pages;
};
