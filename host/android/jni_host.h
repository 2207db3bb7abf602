#pragma once

// The phone host's native library: the entries its Java side calls through
// org.crossrace.game.CrossraceNative. The library makes the engine on the
// first surface-created call and then hands every call to the common host
// entries.
//
// The game draws with the OpenGL ES 2 backend into whatever context is
// current on the renderer's thread. Sounds, vibration and links go to the
// Java host (CrossraceHost), which also reads the pictures; without a host
// the game is silent and pictures come from $CROSSRACE_ASSETS (the build's
// asset folder when unset). The saved files go to $CROSSRACE_DATA_DIR (the
// working directory when unset).

#include <jni.h>

namespace crossrace::android {

// The virtual machine the library was loaded into; nullptr before the load
// hook ran.
JavaVM* javaVM();

}  // namespace crossrace::android
