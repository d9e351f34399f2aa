#pragma once

// SIGTERM, SIGINT and SIGHUP end the game the way closing its window does:
// the handler only notes the signal, and the frame loop asks for it. SIGXFSZ
// is ignored, so a write past a file-size limit fails instead of killing.
class SignalWatch {
public:
    // Installs the handlers; idempotent.
    static void install();
    // The signal that asked the game to stop, or 0.
    static int received();
    // The signal's name, e.g. "SIGTERM".
    static const char* name(int signal);
    // Forgets a received signal (tests).
    static void reset();
};
