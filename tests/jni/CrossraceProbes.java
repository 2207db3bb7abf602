package org.crossrace.game;

/**
 * The phone library's test probes, so a host test can watch what the calls
 * of {@link CrossraceNative} did. Only the test library has them: load it with
 * System.loadLibrary("crossrace_jni_probes") in place of the shipping
 * library, whose entries it holds as well.
 */
public final class CrossraceProbes {
  private CrossraceProbes() {}


  /** Whether the load hook received the virtual machine. */
  public static native boolean nativeHasJavaVM();

  /** The application object's address, 0 before the game exists. */
  public static native long nativeAppIdentity();

  /** The running scene's address, 0 when there is none. */
  public static native long nativeSceneIdentity();

  /** How often the backend rebuilt its drawing state; -1 before the engine exists. */
  public static native int nativeRestoreCount();

  /** How many pictures the assets lacked; -1 before the engine exists. */
  public static native int nativeMissingPictureCount();

  /** How many engine notifications were posted, and the last one's name. */
  public static native int nativeNotificationCount();

  public static native String nativeLastNotification();

  public static native boolean nativeIsPaused();

  /** The board number in the game's settings, 0 before the game exists. */
  public static native int nativeCurrentBoard();

  /** The window width the director was given, 0 before the engine exists. */
  public static native int nativeWindowWidth();

  /** The window height the director was given, 0 before the engine exists. */
  public static native int nativeWindowHeight();

  /** The running match's status line; "" when no match is shown. */
  public static native String nativeProbeStatus();

  /**
   * The centre, in surface pixels from the top left, of the usable button
   * showing that picture on the running screen; null when there is none.
   */
  public static native float[] nativeProbeButton(String picture);

  /**
   * Where the four tokens of a colour (1 Blue, 2 Yellow, 3 Green, 4 Red)
   * stand in the running match, as x, y pairs in surface pixels from the top
   * left; null when no match is shown.
   */
  public static native float[] nativeProbeTokens(int colour);

  /** Whether the match against the computer is over. */
  public static native boolean nativeProbeGameOver();

  /** The input the game has run so far, one event a line, in order. */
  public static native String nativeProbeInputLog();

  /**
   * The methods of {@link CrossraceHost} the library calls, one name a line;
   * null when the library has no host (it runs on the headless backend).
   */
  public static native String nativeProbeHostMethods();

  // Test probes: stand-ins for what a phone's surface view does. Never
  // called by an activity.

  /**
   * TEST PROBE: makes an OpenGL ES 2 context with an offscreen surface of
   * width x height and makes it current on the calling thread; false when
   * none can be made. At most one at a time.
   */
  public static native boolean nativeTestMakeGlContext(int width, int height);

  /** TEST PROBE: destroys that context, and with it every GL object. */
  public static native void nativeTestDestroyGlContext();

  /**
   * TEST PROBE: the pixels of the last frame as ARGB, rows top-down; null
   * without a context.
   */
  public static native int[] nativeTestReadPixels();

  /**
   * TEST PROBE: with true, frames take their time from a clock that moves
   * only by nativeTestAdvanceClock; with false, the real clock again.
   */
  public static native void nativeTestUseManualClock(boolean manual);

  public static native void nativeTestAdvanceClock(double seconds);
}
