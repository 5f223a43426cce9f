/*
 * Creates the shared HttpMgr on a given base URL and tells whether its network replies are gone.
 */
#include "CloudClientTestSupport.h"

#include "Globals.h"

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace CloudClientTestSupport {

std::shared_ptr<HttpMgr> client(const QString &apiBaseUrl)
{
    // Runs on the first call only, so the address passed by a later call has no effect.
    static const bool created = [&] {
        GLOB_ApiBaseUrl = apiBaseUrl;
        return Singleton<HttpMgr>::getInstance() != nullptr;
    }();
    Q_UNUSED(created);
    return Singleton<HttpMgr>::getInstance();
}

bool noOpenReplies()
{
    // deleteLater() merely posts an event, so pending deletions are carried out before the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto *manager = client()->findChild<QNetworkAccessManager *>();
    return manager && manager->findChildren<QNetworkReply *>().isEmpty();
}

} // namespace CloudClientTestSupport
