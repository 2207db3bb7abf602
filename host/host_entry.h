#pragma once

// The entries a host calls, whatever the platform: the phone host's native
// library and the desktop program both go through these. The host makes the
// engine (with its backend) before the first call.

namespace crossrace::host {

// The drawing surface exists (again). The first call gives the director its
// view of width x height, makes the one GameApp and runs its start-up; a
// later call only restores the engine's drawing state and keeps the scene
// and the store.
void surfaceCreated(int width, int height);

// The application goes to the background / comes back.
void pause();
void resume();

}  // namespace crossrace::host
