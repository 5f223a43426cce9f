#pragma once

// Keeps hidapi initialised while at least one guard lives: the first guard calls hid_init, the last one to go
// calls hid_exit. Safe to create and destroy from any thread.
class HidApiGuard
{
public:
    HidApiGuard();
    ~HidApiGuard();

    HidApiGuard(const HidApiGuard &) = delete;
    HidApiGuard &operator=(const HidApiGuard &) = delete;

    // False when hid_init failed for this guard; hidapi calls will then fail on their own.
    bool isValid() const { return m_valid; }

    // True while hidapi is initialised by a live guard.
    static bool isInitialised();

private:
    bool m_valid = false;
};
