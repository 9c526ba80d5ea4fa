#pragma once
// The real message boxes behind the program's messages: Hungarian buttons, the preselected answer,
// Esc = Cancel where it exists, owned by the main window when the caller names no owner.
#include "appcore/uToolMessage.h"

class QMessageBox;
class QWidget;

// Makes the boxes answer every message that no responder of a test or a job takes.
void InstallMessageBoxes();
// The program's main window: it owns a box when the caller names none, and the modal windows; the
// status messages go to its status bar.
void SetMessageMainWindow(QWidget* window);
QWidget* MessageMainWindow();
// The real box for a request, not yet shown.
QMessageBox* BuildMessageBox(const TMessageRequest& request);
