#pragma once
// The program's own output of printouts: its preview window (with the export and the e-mail) and the
// system's print queues.
#include "reports/uReportOutput.h"

// Makes it the output every printout goes to unless a test sets its own.
void InstallSystemOutput();
