/*
 * Saves AudioHidCtrl's two static waits before shortening them, and restores them on destruction,
 * so overlapping lifetimes must nest.
 */
#include "InstantCard.h"

#include "USBDevice/AudioHidCtrl.h"

InstantCard::InstantCard()
    : m_staleReplyWaitMs(AudioHidCtrl::staleReplyWaitMs())
    , m_readerWaitMs(AudioHidCtrl::readerWaitMs())
{
    AudioHidCtrl::setStaleReplyWaitMs(0);
    AudioHidCtrl::setReaderWaitMs(5);
}

InstantCard::~InstantCard()
{
    AudioHidCtrl::setStaleReplyWaitMs(m_staleReplyWaitMs);
    AudioHidCtrl::setReaderWaitMs(m_readerWaitMs);
}
