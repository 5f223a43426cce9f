/*
 * Builds the shared enumerator on the first call and hands that same one out afterwards.
 */
#include "SerialPortEnumerator.h"

#include "QtSerialPortEnumerator.h"

std::shared_ptr<const SerialPortEnumerator> SerialPortEnumerator::system()
{
    static const std::shared_ptr<const SerialPortEnumerator> enumerator = std::make_shared<QtSerialPortEnumerator>();
    return enumerator;
}
