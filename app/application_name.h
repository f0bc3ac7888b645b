#pragma once

namespace quendra {

/// Names the application "Quendra" (settings, the session, the fallback title of a window that
/// has none). No display name is set: the platform would append it to every window title, and
/// each window's title is exactly its own caption.
void nameApplication();

}  // namespace quendra
