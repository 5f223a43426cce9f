#pragma once

#include <cstdint>

// One device I/O control of the tool read back into the USB control request it carries, for the
// host implementations and the simulated chip.
struct Rv5920IoRequest
{
    enum class Kind { Invalid, Control, SupportQuery };

    Kind kind = Kind::Invalid;
    uint8_t requestType = 0;
    uint8_t request = 0;
    uint16_t value = 0;
    uint16_t index = 0;
    // Host-to-device data; for device-to-host requests the reply goes into the caller's buffer.
    const uint8_t *payload = nullptr;
    uint32_t length = 0;

    bool isDeviceToHost() const { return (requestType & 0x80) != 0; }

    static Rv5920IoRequest decode(uint32_t code, const uint8_t *in, uint32_t inLength, const uint8_t *out,
                                  uint32_t outLength);
};
