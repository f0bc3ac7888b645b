#pragma once

namespace quendra {

/// Names the application "Quendra" (settings, the session, the fallback title of a window that
/// has none, the window class) and, in a program with windows, gives the desktop entry's name
/// ("org.quendra.Quendra"), so that desktops show the running window as that entry's program.
/// No display name is set: the platform would append it to every window title, and
/// each window's title is exactly its own caption.
void nameApplication();

}  // namespace quendra
