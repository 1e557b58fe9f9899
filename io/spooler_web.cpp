// A web page has no print spooler: the printer is refused, as on a machine
// without lp.

#include "io/spooler.h"

bool StartSpooler(Spooler&) { return false; }

int WaitForSpooler(pid_t) { return 255; }

bool SpoolerStopped(pid_t) { return false; }
