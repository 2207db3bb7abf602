#pragma once

// The entries a host calls, whatever the platform: the phone host's native
// library and the desktop program both go through these. The host makes the
// engine (with its backend) before the first call.

namespace crossrace::host {

// Surface sides a host may report: at least one pixel and at most this many.
// Anything else is a host's mistake (an unset or overflowed size), and laying
// the game out on it would turn into nonsense sizes further on.
inline constexpr int kMaxSurfaceSide = 16384;
// True for a usable size; otherwise false, with a line on the standard error
// stream saying why the surface was refused.
bool acceptSurfaceSize(int width, int height);

// The drawing surface exists (again). The first call gives the director its
// view of width x height, makes the one GameApp and runs its start-up; a
// later call only restores the engine's drawing state and keeps the scene
// and the store. A size that is not usable is refused with a line on the
// standard error stream, and the call does nothing; the result says whether
// the call was taken.
bool surfaceCreated(int width, int height);

// The application goes to the background / comes back.
void pause();
void resume();

}  // namespace crossrace::host
