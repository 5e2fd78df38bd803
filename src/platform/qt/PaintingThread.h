// Qt's raster painting and its picture conversions cut a large fill into
// parts, hand them to Qt's global thread pool and wait until every part is
// done. The pool starts a thread when work comes and lets it end after half
// a minute without work, so a paint is often the one to start a thread.
// When the system cannot start it (a process short of address space), the
// part handed to it is never done and the paint waits for ever: the window
// stays undrawn and the program answers nothing, also once memory is back.
#pragma once

namespace platform::qt {

// Starts the pool's one thread and keeps it for the whole run, and keeps
// Qt's newer painting pool from being made, so that no paint ever waits for
// a thread to start. Called before the application is made.
void StartPaintingThread();

}  // namespace platform::qt
