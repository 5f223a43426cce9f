#pragma once

#include <QString>

// The reply of an image upload.
struct UploadImageResult
{
    QString msg;
    int code = 0;
    QString imgUrl;
};
