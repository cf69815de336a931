#pragma once
// The docking layout of the play screen in AdventuresLayout.ini: the window's
// saved state (QMainWindow::saveState) as one Base64 value. The file is written
// whole; nothing else goes into it.
#include <QString>

class QMainWindow;

inline const QString cLayoutFileName = QStringLiteral("AdventuresLayout.ini");

// Raises EIniFileError when the file cannot be written.
void SaveDockLayout(const QMainWindow& Window, const QString& FileName);
// Restores the layout; false (and the layout left as it was) when the file is
// missing or holds no layout the window accepts.
bool LoadDockLayout(QMainWindow& Window, const QString& FileName);
