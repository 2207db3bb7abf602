package org.crossrace.game;

/**
 * The native side of the phone host. The library must be loaded first:
 * System.loadLibrary("crossrace_jni").
 *
 * <p>An activity with a GL surface view (OpenGL ES 2) uses it so:
 *
 * <ul>
 *   <li>before the view exists: {@link #nativeSetHost} with the host's sounds,
 *       vibration, links and assets;
 *   <li>renderer's thread: {@link #nativeInit} from onSurfaceCreated (and
 *       again whenever the context is made again: everything is uploaded
 *       anew), {@link #nativeRender} from onDrawFrame;
 *   <li>activity's thread: the touches, the back key and the accelerometer
 *       as they arrive, and {@link #nativeOnPause} / {@link #nativeOnResume}
 *       from the activity's own.
 * </ul>
 *
 * <p>The host's tests watch the game through org.crossrace.game.CrossraceProbes,
 * which only the test library (crossrace_jni_probes) has.
 *
 * <p>Threads: every entry may be called from any thread; none runs at the
 * same time as another, so the game is made exactly once however the first
 * calls race. Touches, the back key and the accelerometer are queued and run
 * in the order they came at the start of the next frame, on the renderer's
 * thread. Pause and resume run at once, since the renderer stops with the
 * activity: input still queued runs first, so the order holds.
 */
public final class CrossraceNative {
  private CrossraceNative() {}

  /**
   * The host the game plays its sounds through, vibrates with, opens links
   * with and reads pictures from; until one is set (or with null) the game
   * is silent and reads the asset folder named by $CROSSRACE_ASSETS. Takes
   * effect when the game is made, at the first nativeInit.
   */
  public static native void nativeSetHost(CrossraceHost host);

  /**
   * The drawing surface exists (again), width x height pixels, and its
   * context is current on the calling thread. A side below 1 or above 16384
   * is refused with a line on the standard error stream, and the call does
   * nothing. The renderer calls it when its surface is made and again
   * whenever the surface changes size (rotation, split screen): the game
   * keeps its portrait layout and fits it to the new size.
   */
  public static native void nativeInit(int width, int height);

  /**
   * One frame: runs the queued input, moves the game's clock on by the real
   * time since the last frame (none after an idle spell, a pause or a new
   * surface; at most a quarter second) and draws the whole surface. Returns
   * false once the game has ended (the title screen's exit): the activity
   * should finish.
   */
  public static native boolean nativeRender();

  /**
   * Touches, in surface pixels from the top left, with the pointer's id. The
   * game follows one touch at a time, the first down; a cancelled touch
   * ends where it activates nothing.
   */
  public static native void nativeTouchBegan(int id, float x, float y);

  public static native void nativeTouchMoved(int id, float x, float y);

  public static native void nativeTouchEnded(int id, float x, float y);

  public static native void nativeTouchCancelled(int id);

  public static native void nativeBackKey();

  /**
   * The accelerometer in units of g, gravity counted as a pull: a phone lying
   * face up reads (0, 0, -1). From a sensor event:
   * -values[i] / SensorManager.STANDARD_GRAVITY.
   */
  public static native void nativeAccelerometer(float x, float y, float z);

  public static native void nativeOnPause();

  public static native void nativeOnResume();
}
