#pragma once

// The window descriptions name the fonts of the desktop they were drawn on; their fixed sizes
// fit only fonts of the same widths. Maps those names onto free fonts with matching metrics,
// where installed. The application object calls it when it is created, before any window;
// calling it again changes nothing.
void InstallFontSubstitutes();
