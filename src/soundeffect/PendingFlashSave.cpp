/*
 * Holds one store behind a single-shot timer: schedule() replaces the pending one, storeNow()
 * makes it at once without asking for the current product, and a timeout makes it only if the
 * product is unchanged.
 */
#include "PendingFlashSave.h"

#include <QDebug>

PendingFlashSave::PendingFlashSave(Store store, CurrentProduct current, QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_current(std::move(current))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PendingFlashSave::storeIfStillCurrent);
}

void PendingFlashSave::schedule(const EqDeviceTarget &target, const QString &productKey, int delayMs)
{
    m_target = target;
    m_productKey = productKey;
    // Starting a running timer restarts it; a negative delay counts as 0.
    m_timer.start(qMax(0, delayMs));
}

void PendingFlashSave::storeNow()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    m_store(m_target, m_productKey);
}

void PendingFlashSave::storeIfStillCurrent()
{
    // A product that left meanwhile has nothing to take it.
    if (m_current() != m_productKey) {
        qDebug() << "flash save for" << m_productKey << "dropped: the product is no longer current";
        return;
    }
    m_store(m_target, m_productKey);
}
