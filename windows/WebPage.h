#pragma once

// The maker's home page, opened by the web page buttons of the main window and the
// information dialog, and the contact address in the information dialog's producer line.
inline constexpr char WebPageAddress[] = "http://wendrox.example";
inline constexpr char ContactAddress[] = "info@wendrox.example";
