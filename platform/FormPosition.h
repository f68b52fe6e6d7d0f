#pragma once

class QWidget;

// Where a window is centred: on its screen, or on the desktop that all screens make up.
enum TPosition { poScreenCenter, poDesktopCenter };

// Centres the window's frame, title bar and borders included, as it is shown. Until the window
// manager has framed this window, its frame is taken to be the last one seen on any of the
// program's windows; once the window is on screen with its own frame, it is put right.
void CentreFrame(QWidget *Window, TPosition Position);
