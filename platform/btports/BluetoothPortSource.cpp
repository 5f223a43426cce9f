/*
 * Hands out one RFCOMM-backed port source, built on the first call and shared by later callers.
 */
#include "BluetoothPortSource.h"

#include "RfcommPortSource.h"

std::shared_ptr<const BluetoothPortSource> BluetoothPortSource::system()
{
    static const std::shared_ptr<const BluetoothPortSource> source = std::make_shared<RfcommPortSource>();
    return source;
}
