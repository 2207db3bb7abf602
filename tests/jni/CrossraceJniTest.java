package org.crossrace.game;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.Objects;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * Loads the phone host's native library into a real virtual machine and
 * drives it as the activity would. Each run starts a fresh virtual machine,
 * since the game can be made only once in a process:
 *
 * <ul>
 *   <li>"lifecycle": the surface is created, lost and created again, sizes a
 *       surface cannot have are refused, and the application goes to the
 *       background and comes back;
 *   <li>"threads": the first calls race on eight threads, then the renderer
 *       and the activity call from threads of their own, as on a phone.
 * </ul>
 *
 * Exits with status 1 when any check fails.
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

  public static void main(String[] args) throws Exception {
    String mode = args.length > 0 ? args[0] : "lifecycle";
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
    switch (mode) {
      case "lifecycle":
        lifecycle();
        break;
      case "threads":
        threads();
        break;
      default:
        System.out.println("unknown mode " + mode);
        System.exit(2);
    }
    System.out.println(mode + ": " + passed + " passed, " + failed + " failed");
    System.exit(failed == 0 ? 0 : 1);
  }

  // Sizes no surface can have: nothing, negative, and beyond any display
  // (Integer.MAX_VALUE once overflowed on its way to the director).
  private static final int[][] BAD_SIZES = {
    {0, 0}, {0, 800}, {480, 0}, {-480, 800}, {480, -1}, {Integer.MIN_VALUE, 800},
    {Integer.MAX_VALUE, 800}, {480, Integer.MAX_VALUE}, {16385, 800}, {480, 16385},
  };

  private static void lifecycle() {
    // A refused size makes nothing.
    for (int[] size : BAD_SIZES) {
      CrossraceNative.nativeInit(size[0], size[1]);
      checkEqual(0L, CrossraceNative.nativeAppIdentity(),
          "no game from a surface of " + size[0] + "x" + size[1]);
    }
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

    // A refused size once the game runs changes nothing either.
    for (int[] size : BAD_SIZES) {
      CrossraceNative.nativeInit(size[0], size[1]);
      String what = "a surface of " + size[0] + "x" + size[1];
      checkEqual(1, CrossraceNative.nativeRestoreCount(), what + " restores nothing");
      checkEqual(480, CrossraceNative.nativeWindowWidth(), what + " keeps the width");
      checkEqual(800, CrossraceNative.nativeWindowHeight(), what + " keeps the height");
    }
    // The largest side a surface may have is taken.
    CrossraceNative.nativeInit(16384, 16384);
    checkEqual(2, CrossraceNative.nativeRestoreCount(), "a 16384x16384 surface is taken");

    // Background and foreground.
    CrossraceNative.nativeOnPause();
    check(CrossraceNative.nativeIsPaused(), "pause pauses the director");
    CrossraceNative.nativeOnResume();
    check(!CrossraceNative.nativeIsPaused(), "resume resumes the director");
    checkEqual(app, CrossraceNative.nativeAppIdentity(), "pause and resume keep the game");
    checkEqual(scene, CrossraceNative.nativeSceneIdentity(), "pause and resume keep the scene");
  }

  private static void threads() throws Exception {
    // Eight threads start together, each making the surface, pausing and
    // resuming in turn: the game must be made exactly once.
    final int threadCount = 8;
    final int rounds = 60;
    final CyclicBarrier start = new CyclicBarrier(threadCount);
    final AtomicInteger inits = new AtomicInteger();
    final List<Long> seen = java.util.Collections.synchronizedList(new ArrayList<>());
    List<Thread> racers = new ArrayList<>();
    for (int t = 0; t < threadCount; ++t) {
      final int first = t % 3;
      racers.add(new Thread(() -> {
        try {
          start.await();
        } catch (Exception e) {
          throw new IllegalStateException(e);
        }
        for (int i = 0; i < rounds; ++i) {
          switch ((first + i) % 3) {
            case 0:
              CrossraceNative.nativeInit(480, 800);
              inits.incrementAndGet();
              seen.add(CrossraceNative.nativeAppIdentity());
              break;
            case 1:
              CrossraceNative.nativeOnPause();
              break;
            default:
              CrossraceNative.nativeOnResume();
              break;
          }
        }
      }));
    }
    runAll(racers);
    long app = CrossraceNative.nativeAppIdentity();
    check(app != 0, "the racing threads made the game");
    for (long identity : seen) {
      checkEqual(app, identity, "every racing thread sees the one game");
    }
    checkEqual(inits.get() - 1, CrossraceNative.nativeRestoreCount(),
        "every surface after the first only restores");
    checkEqual(inits.get() - 1, CrossraceNative.nativeNotificationCount(),
        "every surface after the first posts one notification");

    // As on a phone: the renderer's thread makes surfaces and reads the game,
    // the activity's thread goes to the background and back, at the same time.
    final int surfaces = 400;
    final int restoresBefore = CrossraceNative.nativeRestoreCount();
    Thread renderer = new Thread(() -> {
      for (int i = 0; i < surfaces; ++i) {
        CrossraceNative.nativeInit(480, 800);
        if (CrossraceNative.nativeSceneIdentity() == 0) {
          throw new IllegalStateException("the renderer saw no scene");
        }
      }
    });
    Thread activity = new Thread(() -> {
      for (int i = 0; i < surfaces; ++i) {
        CrossraceNative.nativeOnPause();
        CrossraceNative.nativeIsPaused();
        CrossraceNative.nativeOnResume();
      }
    });
    List<Thread> pair = new ArrayList<>();
    pair.add(renderer);
    pair.add(activity);
    runAll(pair);
    checkEqual(restoresBefore + surfaces, CrossraceNative.nativeRestoreCount(),
        "each of the renderer's surfaces restored once");
    checkEqual(app, CrossraceNative.nativeAppIdentity(), "the split threads keep the game");
    check(!CrossraceNative.nativeIsPaused(), "the last resume leaves the game running");
    checkEqual(480, CrossraceNative.nativeWindowWidth(), "the window keeps its width");
  }

  // Starts every thread, waits for all, and counts a thread that died as a
  // failure.
  private static void runAll(List<Thread> threads) throws InterruptedException {
    final AtomicInteger died = new AtomicInteger();
    for (Thread thread : threads) {
      thread.setUncaughtExceptionHandler((t, e) -> {
        died.incrementAndGet();
        System.out.println("thread failed: " + e);
      });
      thread.start();
    }
    for (Thread thread : threads) thread.join();
    checkEqual(0, died.get(), "no thread failed");
  }
}
