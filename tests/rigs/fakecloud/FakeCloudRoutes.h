#pragma once

#include "FakeCloud.h"

// The routes of one object that serves requests on a FakeCloud. They go with it: its end takes them out and waits
// for any of them still answering, so that no handler runs into the object gone. Declared as the object's last
// member, it ends before anything its handlers use.
class FakeCloudRoutes
{
public:
    explicit FakeCloudRoutes(FakeCloud &cloud)
        : m_cloud(cloud)
    {
    }
    ~FakeCloudRoutes() { m_cloud.removeRoutes(this); }
    FakeCloudRoutes(const FakeCloudRoutes &) = delete;
    FakeCloudRoutes &operator=(const FakeCloudRoutes &) = delete;

    // As FakeCloud::on, for as long as this lives.
    void on(const QByteArray &method, const QString &pattern, FakeCloud::Handler handler)
    {
        m_cloud.on(method, pattern, std::move(handler), this);
    }

private:
    FakeCloud &m_cloud;
};
