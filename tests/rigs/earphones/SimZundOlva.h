#pragma once

#include "SimEarphone.h"

// A ZUND or OLVA earphone: FF A1 length+1 command payload AA, replies alike. The two share most
// commands; each answers only its own.
class SimZundOlva : public SimEarphone
{
public:
    enum Model { Zund, Olva };

    struct State
    {
        QByteArray version = "105"; // characters
        QByteArray battery; // ZUND: five bytes, OLVA: two
        quint8 color = 2;
        quint8 denoiseMode = 1; // OLVA
        QByteArray buttons = QByteArray::fromHex("010102010301020103020000"); // ZUND: ear, gesture per action
        quint8 gameMode = 0; // ZUND
        quint8 codingMode = 1;
        quint8 language = 0;
        QByteArray eq; // count byte, then seven bytes a band
        QByteArray dac = QByteArray::fromHex("010607"); // 6.7
        quint8 dualDevice = 1; // OLVA: 1 on, 0xFF off
    };

    explicit SimZundOlva(Model model);
    ~SimZundOlva() override;

    Model model() const { return m_model; }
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
    bool hasCommand(quint8 command) const;

    const Model m_model;
    State m_state;
};
