#pragma once
// The help system: Hungarian help pages, one per context number, shown in one viewer window with
// links, "Vissza" and "Tartalom". Opened from a modal dialog it belongs to that dialog, so it can be
// used and closed while the dialog waits.
#include <QString>

class QTextBrowser;

// Shows the page of the context number; a number without a page shows the contents page.
void ShowHelpTopic(int context);
// The context number shown last (0 when none), for the windows' own checks.
int LastHelpTopic();
// The viewer's page browser while the viewer is open; otherwise none.
QTextBrowser* HelpBrowser();
// Closes the viewer, if the program opened it.
void CloseHelpWindows();
