package org.crossrace.game;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Objects;

/**
 * Loads the phone host's native library into a real virtual machine and
 * drives it as the activity would: the surface is created, lost and created
 * again, and the application goes to the background and comes back. Exits
 * with status 1 when any check fails.
 */
public final class CrossraceJniTest {
  private static int passed = 0;
  private static int failed = 0;

  private static void check(boolean ok, String what) {
    if (ok) {
      ++passed;
    } else {
      ++failed;
      System.out.println("FAILED: " + what);
    }
  }

  private static void checkEqual(Object expected, Object actual, String what) {
    check(Objects.equals(expected, actual),
        what + " (expected " + expected + ", got " + actual + ")");
  }

  public static void main(String[] args) throws IOException {
    String data = System.getenv("CROSSRACE_DATA_DIR");
    if (data == null || data.isEmpty()) {
      System.out.println("CROSSRACE_DATA_DIR must name a fresh folder");
      System.exit(2);
    }
    // A settings file with board 3, so the game's start-up must read the data
    // folder it was given to see it.
    Path settings = Paths.get(data, "DataS");
    Files.write(settings, "3\n1\n0\n1\n1\n1\n".getBytes(StandardCharsets.US_ASCII));

    System.loadLibrary("crossrace_jni");
    check(CrossraceNative.nativeHasJavaVM(), "the load hook keeps the virtual machine");
    checkEqual(0L, CrossraceNative.nativeAppIdentity(), "no game before the surface exists");
    checkEqual(0L, CrossraceNative.nativeSceneIdentity(), "no scene before the surface exists");
    checkEqual(-1, CrossraceNative.nativeRestoreCount(), "no engine before the surface exists");
    // Pausing before the surface exists must be harmless.
    CrossraceNative.nativeOnPause();
    CrossraceNative.nativeOnResume();

    // First surface: the engine, the game and the title screen are made.
    CrossraceNative.nativeInit(480, 800);
    long app = CrossraceNative.nativeAppIdentity();
    long scene = CrossraceNative.nativeSceneIdentity();
    check(app != 0, "the first surface makes the game");
    check(scene != 0, "the first surface shows a scene");
    checkEqual(480, CrossraceNative.nativeWindowWidth(), "the director gets the surface's width");
    checkEqual(
        3, CrossraceNative.nativeCurrentBoard(), "start-up reads DataS from the data folder");
    checkEqual(0, CrossraceNative.nativeMissingPictureCount(),
        "the title screen finds its pictures in the asset folder");
    checkEqual(0, CrossraceNative.nativeRestoreCount(), "the first surface restores nothing");
    checkEqual(0, CrossraceNative.nativeNotificationCount(), "the first surface posts nothing");
    check(!CrossraceNative.nativeIsPaused(), "the game starts running");

    // The surface is lost and made again: the same game and scene go on.
    CrossraceNative.nativeInit(480, 800);
    checkEqual(app, CrossraceNative.nativeAppIdentity(), "a new surface keeps the game");
    checkEqual(scene, CrossraceNative.nativeSceneIdentity(), "a new surface keeps the scene");
    checkEqual(
        1, CrossraceNative.nativeRestoreCount(), "a new surface restores drawing state once");
    checkEqual(
        1, CrossraceNative.nativeNotificationCount(), "a new surface posts one notification");
    checkEqual("event_come_to_foreground", CrossraceNative.nativeLastNotification(),
        "the notification a new surface posts");

    // Background and foreground.
    CrossraceNative.nativeOnPause();
    check(CrossraceNative.nativeIsPaused(), "pause pauses the director");
    CrossraceNative.nativeOnResume();
    check(!CrossraceNative.nativeIsPaused(), "resume resumes the director");
    checkEqual(app, CrossraceNative.nativeAppIdentity(), "pause and resume keep the game");
    checkEqual(scene, CrossraceNative.nativeSceneIdentity(), "pause and resume keep the scene");

    System.out.println(passed + " passed, " + failed + " failed");
    System.exit(failed == 0 ? 0 : 1);
  }
}
