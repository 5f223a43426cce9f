/*
 * Judges whether a frame of the model starts at a given position, working from the offsets each
 * model fills in. frameAt tests the announced length and then lets differingMarks compare the
 * fixed bytes with the request's; sameCommand separately tells whether the frame answers that
 * request.
 */
#include "ReplyFormat.h"

#include <algorithm>

namespace {

// A frame may carry a bit of its own in one of its marks; more than that is not a frame of the model.
constexpr int GLOB_MarksThatMayDiffer = 1;

} // namespace

ReplyFormat::Frame ReplyFormat::frameAt(const QByteArray &bytes, int at, const QByteArray &request) const
{
    if (headerSize <= 0)
        return {};
    const int held = bytes.size() - at;
    // With the length still missing, the marks received so far decide between waiting (0) and
    // giving up the position (-1).
    if (held < headerSize) {
        const int differing = differingMarks(bytes, at, 0, request);
        return { differing <= GLOB_MarksThatMayDiffer ? 0 : -1, differing };
    }
    int announced = 0;
    for (int i = 0; i < lengthSize; ++i)
        announced = announced << 8 | quint8(bytes.at(at + lengthAt + i));
    // For TAVI, length bytes 00 46 announce 70, so the frame is 9 + 70 = 79 bytes long.
    const int length = lengthBase + announced;
    const bool endMarks = std::any_of(marksAt.cbegin(), marksAt.cend(), [](int mark) { return mark < 0; });
    // End marks stand after the header.
    if (length < headerSize + (endMarks ? 1 : 0) || length > maxLength)
        return { -1, 0 };
    // End marks can be located only when the whole frame is held; passing 0 leaves them out until
    // then.
    const int differing = differingMarks(bytes, at, held >= length ? length : 0, request);
    return { differing <= GLOB_MarksThatMayDiffer ? length : -1, differing };
}

bool ReplyFormat::sameCommand(const QByteArray &bytes, int at, const QByteArray &request) const
{
    return !commandAt.isEmpty() && std::all_of(commandAt.cbegin(), commandAt.cend(), [&](int pos) {
        return at + pos < bytes.size() && pos < request.size() && bytes.at(at + pos) == request.at(pos);
    });
}

int ReplyFormat::differingMarks(const QByteArray &bytes, int at, int length, const QByteArray &request) const
{
    const int held = bytes.size() - at;
    int differing = 0;
    for (const int mark : marksAt) {
        if (mark < 0 && length == 0)
            continue;
        const int pos = mark >= 0 ? mark : length + mark;
        const int requestPos = mark >= 0 ? mark : request.size() + mark;
        if (pos >= held || requestPos < 0 || requestPos >= request.size())
            continue;
        if (bytes.at(at + pos) != request.at(requestPos))
            ++differing;
    }
    return differing;
}
