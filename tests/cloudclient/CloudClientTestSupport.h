#pragma once

#include "HttpMgr.h"

#include <memory>

class QNetworkAccessManager;

namespace CloudClientTestSupport {

// The client, created (if it is not yet) against a loopback address so that its start-up request
// and host lookup never leave this machine.
std::shared_ptr<HttpMgr> client(const QString &apiBaseUrl = QStringLiteral("http://127.0.0.1:9/api/"));

// True when every reply the client's manager made has been deleted.
bool noOpenReplies();

} // namespace CloudClientTestSupport
