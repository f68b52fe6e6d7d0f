#pragma once

class QString;

/// Hands an address to the desktop, which opens it in the user's browser (or whatever the
/// desktop binds to its scheme). What the desktop makes of it is its own affair: nothing is
/// reported back.
void shellOpen(const QString &address);
