#pragma once

// The firmware area's waits. Tests shorten them; the defaults are the program's.
struct FirmwareTimings
{
    int loaderPauseMs = 1000; // after sending a dongle to its loader, before the handshake
    int loaderWaitMs = 10000; // from sending it there: a loader not found by then will not come
    int loaderPollMs = 100; // how often the loader is looked for meanwhile
    int rebootGraceMs = 15000; // a product a run restarts is not taken for unplugged this long
    int successPauseMs = 1000; // after a successful run, before the page settles
    int probeRestartMs = 1000; // the bootloader check's interval after a serial run
    int offerPauseMs = 350; // before the upgrade prompt
    int versionQueryTimeoutMs = 4000;
    int waitListDelayMs = 400; // from showing the page to naming the waiting device
    int otaReplyTimeoutMs = 5000;
    int otaSettleMs = 150;
    int dfuPollMs = 200;
    int downloadInactivityMs = 30000; // the file server sent nothing this long: the download fails
};
