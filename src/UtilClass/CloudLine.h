#pragma once

#include <QString>
#include <QVector>

// One cloud line: the API base URL (ending in "/api/") and the file-storage base URL (ending in "/").
struct CloudLine
{
    QString apiBaseUrl;
    QString fileBaseUrl;
};

// The two cloud lines, first line first. HALVORIS_API_BASE_URL and HALVORIS_FILE_BASE_URL, when set and
// not empty, replace the first line's addresses so that tests and trial runs can use a local cloud.
QVector<CloudLine> cloudLines();

// The maker's web site (no trailing slash); product links are below it.
QString makerSiteUrl();
// The legal notice of the settings page's about section.
QString makerCopyright();
