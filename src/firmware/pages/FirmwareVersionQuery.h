#pragma once

#include "FirmwareVersionRecord.h"

// Asks the cloud for the newest firmware of a model: a synchronous POST without the login token that
// waits in a nested event loop for at most timeoutMs. A reply that cannot be read is not queried.
FirmwareVersionRecord getDeviceNewestFirmwareVersion(const QString &modelName, int timeoutMs);
