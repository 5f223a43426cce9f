#pragma once

#include <QByteArray>
#include <QVector>

// Where a Bluetooth model's frames keep their command and their length, and which bytes every frame of the
// model carries. A reply repeats its request's command and those bytes; an earphone may set a direction or
// status bit in one of them, so a frame may differ from the request in one such byte and still be the model's.
struct ReplyFormat
{
    // A frame that may start at a position of the received bytes.
    struct Frame
    {
        int length = -1; // the total length its header announces; 0 while the bytes cannot tell, -1 no frame
        int differingMarks = 0; // bytes that differ from the request's among the marks judged so far
    };

    int headerSize = 0; // bytes up to and including the command and the length; 0: frames are not known
    QVector<int> commandAt; // the bytes that name the command (BRIN: its group and command)
    QVector<int> marksAt; // the bytes every frame carries; a negative position counts back from the frame's end
    int lengthAt = 0;
    int lengthSize = 1; // big-endian
    int lengthBase = 0; // a frame's total length is this plus the announced length
    // The longest frame the model sends; a header that announces more starts no frame of the model, so a few
    // bytes of noise never make a wait for a frame that cannot come.
    int maxLength = 0;

    // The frame that starts at `at`, judged against the request's marks.
    Frame frameAt(const QByteArray &bytes, int at, const QByteArray &request) const;
    // Whether the frame that starts at `at` names the request's command.
    bool sameCommand(const QByteArray &bytes, int at, const QByteArray &request) const;

private:
    // Marks of the frame at `at` that differ from the request's, among those the bytes hold; the end marks only
    // once the frame's whole `length` is there (0: not known).
    int differingMarks(const QByteArray &bytes, int at, int length, const QByteArray &request) const;
};
