#pragma once

// For its life, the sound card's commands skip the wait for a reply left over from an earlier command (the
// simulated card answers as a command is written, so nothing is ever left over), and its reader waits only briefly
// between reads, so that a stop is seen at once. The program's waits come back afterwards.
class InstantCard
{
public:
    InstantCard();
    ~InstantCard();
    InstantCard(const InstantCard &) = delete;
    InstantCard &operator=(const InstantCard &) = delete;

private:
    const int m_staleReplyWaitMs;
    const int m_readerWaitMs;
};
