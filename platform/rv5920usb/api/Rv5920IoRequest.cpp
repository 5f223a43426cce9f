/*
 * Turns a raw device I/O control into one USB control request, so that the receivers need not know
 * the two input layouts. A vendor block carries the whole request setup, with its data in the
 * separate out buffer. A property request carries a header, and data to be written follows it in
 * the input. Input that fails a check comes back as Kind::Invalid, since kind is set only just
 * before a successful return; other fields may already be filled by then.
 */
#include "Rv5920IoRequest.h"

#include "Rv5920Protocol.h"

#include <QtEndian>

namespace {

// Reads 16 bytes, so the caller must check the length first. {F6D7C04D-...} is stored as 4D C0 D7
// F6.
bool hasVendorSet(const uint8_t *in)
{
    // The block stores the set in Windows' mixed-endian layout.
    const QUuid windows(qFromLittleEndian<uint32_t>(in), qFromLittleEndian<uint16_t>(in + 4),
                        qFromLittleEndian<uint16_t>(in + 6), in[8], in[9], in[10], in[11], in[12], in[13], in[14],
                        in[15]);
    return windows == Rv5920::GLOB_VendorPropertySet;
}

} // namespace

Rv5920IoRequest Rv5920IoRequest::decode(uint32_t code, const uint8_t *in, uint32_t inLength, const uint8_t *out,
                                        uint32_t outLength)
{
    Rv5920IoRequest r;
    if (in == nullptr) {
        return r;
    }
    if (code == Rv5920::IoctlVendorRead || code == Rv5920::IoctlVendorWrite) {
        if (inLength < uint32_t(Rv5920::VendorBlockSize)) {
            return r;
        }
        r.requestType = in[4];
        r.request = in[5];
        r.value = qFromLittleEndian<uint16_t>(in + 6);
        r.index = qFromLittleEndian<uint16_t>(in + 8);
        // The direction comes with the I/O control; the block's type must agree with it.
        if (r.isDeviceToHost() != (code == Rv5920::IoctlVendorRead)) {
            return r;
        }
        r.payload = out;
        r.length = outLength;
        r.kind = Kind::Control;
        return r;
    }
    // The 24 bytes are the 16-byte set, a 4-byte id and 4-byte flags; the length test must precede
    // hasVendorSet().
    if (code != Rv5920::IoctlKsProperty || inLength < 24 || !hasVendorSet(in)) {
        return r;
    }
    const uint32_t id = qFromLittleEndian<uint32_t>(in + 16);
    const uint32_t flags = qFromLittleEndian<uint32_t>(in + 20);
    if (id == 0 && flags == Rv5920::KsTypeSetSupport) {
        r.kind = Kind::SupportQuery;
        return r;
    }
    if (id != Rv5920::KsPropertyControl || inLength < uint32_t(Rv5920::KsHeaderSize)
        || (flags != Rv5920::KsTypeGet && flags != Rv5920::KsTypeSet)) {
        return r;
    }
    const uint32_t dataLength = qFromLittleEndian<uint32_t>(in + 36);
    if (inLength < Rv5920::KsHeaderSize + dataLength || dataLength != outLength) {
        return r;
    }
    // Only the direction travels; the chip's requests are vendor requests to "other".
    r.requestType = flags == Rv5920::KsTypeGet ? Rv5920::TypeIn : Rv5920::TypeOut;
    r.request = in[25];
    r.value = qFromLittleEndian<uint16_t>(in + 26);
    r.index = qFromLittleEndian<uint16_t>(in + 28);
    // Data to write sits behind the header in the input, unlike the vendor block, where it comes
    // in out.
    r.payload = r.isDeviceToHost() ? out : in + Rv5920::KsHeaderSize;
    r.length = dataLength;
    r.kind = Kind::Control;
    return r;
}
