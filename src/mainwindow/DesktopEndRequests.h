#pragma once

#include <QObject>

#include <signal.h>

class QSocketNotifier;

// The desktop's ways of ending the program, as one Qt signal in the GUI thread: SIGTERM, SIGHUP and SIGINT, and
// the session manager's end of session. A signal handler may do next to nothing, so it only writes the signal's
// number into a socket pair, whose other end the event loop watches. Each signal is taken once: a second one
// ends the process the default way, should the orderly end hang. A signal the process was started ignoring
// (nohup) stays ignored.
class DesktopEndRequests : public QObject
{
    Q_OBJECT

public:
    explicit DesktopEndRequests(QObject *parent = nullptr);
    ~DesktopEndRequests() override;
    DesktopEndRequests(const DesktopEndRequests &) = delete;
    DesktopEndRequests &operator=(const DesktopEndRequests &) = delete;

signals:
    void endRequested();

private:
    static constexpr int SignalCount = 3;

    void readSignals();

    int m_sockets[2] = { -1, -1 };
    int m_previousWriteSocket = -1;
    QSocketNotifier *m_notifier = nullptr;
    bool m_installed[SignalCount] = {};
    struct sigaction m_previous[SignalCount] = {};
};
