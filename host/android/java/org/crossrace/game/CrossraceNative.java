package org.crossrace.game;

/**
 * The native side of the phone host. The activity's renderer calls nativeInit
 * whenever its drawing surface is created, and the activity forwards its pause
 * and resume. The library must be loaded first:
 * System.loadLibrary("crossrace_jni").
 *
 * <p>Threads: every entry may be called from any thread. The renderer's
 * thread usually calls nativeInit and the activity's thread pause and
 * resume; the library runs one call at a time, so the game is made exactly
 * once however the first calls race.
 */
public final class CrossraceNative {
  private CrossraceNative() {}

  /**
   * The drawing surface exists (again), width x height pixels. A side below 1
   * or above 16384 is refused with a line on the standard error stream, and
   * the call does nothing.
   */
  public static native void nativeInit(int width, int height);

  public static native void nativeOnPause();

  public static native void nativeOnResume();

  // Probes, so a host test can watch what the calls above did.

  /** Whether the load hook received the virtual machine. */
  public static native boolean nativeHasJavaVM();

  /** The application object's address, 0 before the game exists. */
  public static native long nativeAppIdentity();

  /** The running scene's address, 0 when there is none. */
  public static native long nativeSceneIdentity();

  /** How often the backend rebuilt its drawing state; -1 before the engine exists. */
  public static native int nativeRestoreCount();

  /** How many pictures the asset folder lacked; -1 before the engine exists. */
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
}
