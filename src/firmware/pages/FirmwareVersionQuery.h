#pragma once

#include "FirmwareVersionRecord.h"

#include <functional>

class QObject;

// Asks the cloud for the newest firmware of a model: a POST without the login token whose answer comes
// back through done, in the GUI thread, within timeoutMs. A reply that cannot be read, or none in time,
// is not queried. Nothing is called once context is gone.
void getDeviceNewestFirmwareVersion(const QString &modelName, int timeoutMs, QObject *context,
                                    std::function<void(const FirmwareVersionRecord &record)> done);
