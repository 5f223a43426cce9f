#pragma once

#include "SimEarphone.h"

// A BRIN headphone: FF 04 00 length 00 1D group command payload, replies alike.
class SimBrin : public SimEarphone
{
public:
    struct Button
    {
        quint8 kind = 1;
        quint8 value = 0;
        quint8 controlEar = 0;
        quint8 gesture = 0;
    };

    struct State
    {
        QByteArray version = "1.3.7";
        QByteArray name = "HALVORIS-BRIN";
        quint8 mainEarbud = 1;
        quint16 mainBattery = 90;
        quint16 peerBattery = 85;
        QList<Button> buttons; // seven entries
        QByteArray presetIds = QByteArray::fromHex("01020305");
        quint8 eqDataCount = 4;
        QByteArray eq; // five points of seven bytes: frequency, Q, type, gain
    };

    SimBrin();
    ~SimBrin() override;

    State state() const;
    void setState(const State &state);

    static QByteArray frame(quint8 group, quint8 command, const QByteArray &payload);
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
    QByteArray buttonReply() const;

    State m_state;
};
