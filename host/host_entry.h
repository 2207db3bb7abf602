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

// The size the game lays itself out for on its first surface. The game is
// portrait, never wider than it is tall: a portrait or square surface is
// taken as it is, and a landscape one with its sides swapped, which is the
// same phone held upright. Its picture is then shown fitted on the landscape
// surface, and drawn 1:1 once the phone is turned upright.
struct LayoutSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const LayoutSize&, const LayoutSize&) = default;
};
LayoutSize layoutForFirstSurface(int width, int height);

// The drawing surface exists (again), width x height pixels. The first call
// gives the director its layout (layoutForFirstSurface), makes the one
// GameApp and runs its start-up. A later call, of any size (a rotation, a
// split screen, a folding phone), keeps the layout, the scene and the store:
// only the fit of the picture on the surface changes, and the engine's
// drawing state is restored. The picture keeps its portrait shape, fitted and
// centred, with black bars, and touches are converted by the same fit (one
// on a bar hits nothing). A size that is not usable is refused with a line
// on the standard error stream, and the call does nothing; the result says
// whether the call was taken.
bool surfaceCreated(int width, int height);

// The application goes to the background / comes back.
void pause();
void resume();
// The same pause for a window that stays in sight (the desktop's when it
// loses the focus): the game also shows the pause sign (menus/pause_sign.h)
// over whatever screen runs, until resume() takes it away.
void pauseInSight();

}  // namespace crossrace::host
