#pragma once

#include <QString>

// Which step of a service-manager call failed.
enum class ServiceStep { None, OpenManager, OpenService, Call };

struct ServiceResult
{
    ServiceStep failedStep = ServiceStep::None;
    unsigned long error = 0; // the last error of the failed step

    bool ok() const { return failedStep == ServiceStep::None; }
};

// The service-manager functions the program needs, by service name.
class ServiceControl
{
public:
    static constexpr int StateStopped = 1;
    static constexpr int StateStartPending = 2;
    static constexpr int StateStopPending = 3;
    static constexpr int StateRunning = 4;
    static constexpr int StatePaused = 7;

    static constexpr unsigned long ErrorAccessDenied = 5;
    static constexpr unsigned long ErrorAlreadyRunning = 1056;
    static constexpr unsigned long ErrorServiceMissing = 1060;
    static constexpr unsigned long ErrorNotActive = 1062;
    static constexpr unsigned long ErrorServiceExists = 1073;

    virtual ~ServiceControl() = default;

    // The service opens for reading its configuration.
    virtual bool isInstalled(const QString &name) = 0;
    // Its current state, -1 when the manager or the service cannot be opened or the query fails.
    virtual int queryState(const QString &name) = 0;
    // Both return once the request is made, without waiting for the new state.
    virtual ServiceResult start(const QString &name) = 0;
    virtual ServiceResult stop(const QString &name) = 0;
    // A demand-start kernel-driver service with the given image; an existing one is left as it is.
    virtual ServiceResult createKernelDriver(const QString &name, const QString &imagePath) = 0;

    // The process runs as a member of the built-in Administrators group.
    virtual bool isElevated() = 0;
    // The folder kernel drivers are copied into, with a trailing separator.
    virtual QString systemDriverFolder() = 0;
    // libusb needs the filter driver in the device's driver stack to reach it.
    virtual bool usbFilterDriverNeeded() = 0;

    static ServiceControl &current();
    static void install(ServiceControl *control);
};
