#pragma once

#include "SimEarphone.h"

// A TAVI earphone: 11 00 00 command lengthHi lengthLo 00 00 00 payload, replies alike.
class SimTavi : public SimEarphone
{
public:
    struct State
    {
        quint8 mainEarbud = 1;
        QByteArray leftVersion = QByteArray::fromHex("01020a");
        QByteArray rightVersion = QByteArray::fromHex("010209");
        quint8 leftBattery = 80;
        quint8 rightBattery = 75;
        QByteArray eq; // the ten bands as sent: seven bytes each
        quint8 presetIndex = 2;
        quint8 useMode = 1;
        QByteArray buttons = QByteArray::fromHex("112131324200"); // controlEar << 4 | gesture
        quint8 color = 3;
        quint8 leftNoiseMode = 1;
        quint8 rightNoiseMode = 2;
        quint8 volume = 9;
        quint8 saveVolume = 1;
        quint8 ancMode = 2;
        QByteArray pleasantEar = QByteArray::fromHex("010100");
    };

    SimTavi();
    ~SimTavi() override;

    State state() const;
    void setState(const State &state);

    static QByteArray frame(quint8 command, const QByteArray &payload);
    // A reply to another command with a marking bit in its header, whose payload holds the bytes (such as what
    // looks like a reply of their own).
    static QByteArray markedHolding(const QByteArray &bytes);
    // A header of another command announcing a long payload that never comes.
    static QByteArray longFalseHeader();

protected:
    int requestLength(const QByteArray &pending) const override;
    QByteArray answer(const QByteArray &request) override;
    bool setsValue(const QByteArray &request) const override;

private:
    State m_state;
};
