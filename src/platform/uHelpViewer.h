#pragma once
// The help system: Hungarian help pages, one per context number, shown in one viewer window.
#include <QString>

// Shows the page of the context number; a number without a page shows the contents page.
void ShowHelpTopic(int context);
// The context number shown last (0 when none), for the windows' own checks.
int LastHelpTopic();
// Closes the viewer, if the program opened it.
void CloseHelpWindows();
