package org.crossrace.game;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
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
 *       and the activity call from threads of their own, as on a phone;
 *   <li>"play": with a GL context of the test's own and a recording host, a
 *       whole match against the computer through the Java entries alone
 *       (taps where the probes say the buttons and tokens are, the back key,
 *       a shake), with the surface lost and made again on the way;
 *   <li>"split": a renderer thread draws frames while the activity's thread
 *       sends input, pauses and resumes; the input runs in the order sent;
 *   <li>"handover": the drawing thread changes twice while the process
 *       lives, as when an activity is made again: each new thread makes the
 *       surface again and the game goes on where the thread before left it;
 *       between them the activity pauses and resumes, and the last surface
 *       is a rotated one.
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
    // The match is played with the music on as well.
    Path settings = Paths.get(data, "DataS");
    String values = mode.equals("play") ? "3\n1\n1\n1\n1\n1\n" : "3\n1\n0\n1\n1\n1\n";
    Files.write(settings, values.getBytes(StandardCharsets.US_ASCII));

    System.loadLibrary("crossrace_jni_probes");
    check(CrossraceProbes.nativeHasJavaVM(), "the load hook keeps the virtual machine");
    switch (mode) {
      case "lifecycle":
        lifecycle();
        break;
      case "threads":
        threads();
        break;
      case "play":
        play();
        break;
      case "split":
        split();
        break;
      case "handover":
        handover();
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
      checkEqual(0L, CrossraceProbes.nativeAppIdentity(),
          "no game from a surface of " + size[0] + "x" + size[1]);
    }
    checkEqual(0L, CrossraceProbes.nativeAppIdentity(), "no game before the surface exists");
    checkEqual(0L, CrossraceProbes.nativeSceneIdentity(), "no scene before the surface exists");
    checkEqual(-1, CrossraceProbes.nativeRestoreCount(), "no engine before the surface exists");
    // Pausing before the surface exists must be harmless.
    CrossraceNative.nativeOnPause();
    CrossraceNative.nativeOnResume();

    // First surface: the engine, the game and the title screen are made.
    CrossraceNative.nativeInit(480, 800);
    long app = CrossraceProbes.nativeAppIdentity();
    long scene = CrossraceProbes.nativeSceneIdentity();
    check(app != 0, "the first surface makes the game");
    check(scene != 0, "the first surface shows a scene");
    checkEqual(480, CrossraceProbes.nativeWindowWidth(), "the director gets the surface's width");
    checkEqual(
        3, CrossraceProbes.nativeCurrentBoard(), "start-up reads DataS from the data folder");
    checkEqual(0, CrossraceProbes.nativeMissingPictureCount(),
        "the title screen finds its pictures in the asset folder");
    checkEqual(0, CrossraceProbes.nativeRestoreCount(), "the first surface restores nothing");
    checkEqual(0, CrossraceProbes.nativeNotificationCount(), "the first surface posts nothing");
    check(!CrossraceProbes.nativeIsPaused(), "the game starts running");

    // The surface is lost and made again: the same game and scene go on.
    CrossraceNative.nativeInit(480, 800);
    checkEqual(app, CrossraceProbes.nativeAppIdentity(), "a new surface keeps the game");
    checkEqual(scene, CrossraceProbes.nativeSceneIdentity(), "a new surface keeps the scene");
    checkEqual(
        1, CrossraceProbes.nativeRestoreCount(), "a new surface restores drawing state once");
    checkEqual(
        1, CrossraceProbes.nativeNotificationCount(), "a new surface posts one notification");
    checkEqual("event_come_to_foreground", CrossraceProbes.nativeLastNotification(),
        "the notification a new surface posts");

    // A refused size once the game runs changes nothing either.
    for (int[] size : BAD_SIZES) {
      CrossraceNative.nativeInit(size[0], size[1]);
      String what = "a surface of " + size[0] + "x" + size[1];
      checkEqual(1, CrossraceProbes.nativeRestoreCount(), what + " restores nothing");
      checkEqual(480, CrossraceProbes.nativeWindowWidth(), what + " keeps the width");
      checkEqual(800, CrossraceProbes.nativeWindowHeight(), what + " keeps the height");
    }
    // The largest side a surface may have is taken.
    CrossraceNative.nativeInit(16384, 16384);
    checkEqual(2, CrossraceProbes.nativeRestoreCount(), "a 16384x16384 surface is taken");

    // Background and foreground.
    CrossraceNative.nativeOnPause();
    check(CrossraceProbes.nativeIsPaused(), "pause pauses the director");
    CrossraceNative.nativeOnResume();
    check(!CrossraceProbes.nativeIsPaused(), "resume resumes the director");
    checkEqual(app, CrossraceProbes.nativeAppIdentity(), "pause and resume keep the game");
    checkEqual(scene, CrossraceProbes.nativeSceneIdentity(), "pause and resume keep the scene");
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
              seen.add(CrossraceProbes.nativeAppIdentity());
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
    long app = CrossraceProbes.nativeAppIdentity();
    check(app != 0, "the racing threads made the game");
    for (long identity : seen) {
      checkEqual(app, identity, "every racing thread sees the one game");
    }
    checkEqual(inits.get() - 1, CrossraceProbes.nativeRestoreCount(),
        "every surface after the first only restores");
    checkEqual(inits.get() - 1, CrossraceProbes.nativeNotificationCount(),
        "every surface after the first posts one notification");

    // As on a phone: the renderer's thread makes surfaces and reads the game,
    // the activity's thread goes to the background and back, at the same time.
    final int surfaces = 400;
    final int restoresBefore = CrossraceProbes.nativeRestoreCount();
    Thread renderer = new Thread(() -> {
      for (int i = 0; i < surfaces; ++i) {
        CrossraceNative.nativeInit(480, 800);
        if (CrossraceProbes.nativeSceneIdentity() == 0) {
          throw new IllegalStateException("the renderer saw no scene");
        }
      }
    });
    Thread activity = new Thread(() -> {
      for (int i = 0; i < surfaces; ++i) {
        CrossraceNative.nativeOnPause();
        CrossraceProbes.nativeIsPaused();
        CrossraceNative.nativeOnResume();
      }
    });
    List<Thread> pair = new ArrayList<>();
    pair.add(renderer);
    pair.add(activity);
    runAll(pair);
    checkEqual(restoresBefore + surfaces, CrossraceProbes.nativeRestoreCount(),
        "each of the renderer's surfaces restored once");
    checkEqual(app, CrossraceProbes.nativeAppIdentity(), "the split threads keep the game");
    check(!CrossraceProbes.nativeIsPaused(), "the last resume leaves the game running");
    checkEqual(480, CrossraceProbes.nativeWindowWidth(), "the window keeps its width");
  }

  // --- play: a whole match through the Java entries ---------------------------

  /** A host that keeps a line for everything the game asked of it. */
  static final class RecordingHost implements CrossraceHost {
    private final Path assets;
    final List<String> calls = Collections.synchronizedList(new ArrayList<>());
    final List<String> assetsRead = Collections.synchronizedList(new ArrayList<>());

    RecordingHost(Path assets) {
      this.assets = assets;
    }

    @Override
    public byte[] readAsset(String name) {
      assetsRead.add(name);
      try {
        return Files.readAllBytes(assets.resolve(name));
      } catch (java.io.IOException e) {
        return null;
      }
    }

    @Override
    public void preloadEffect(String name) {
      calls.add("preload " + name);
    }

    @Override
    public void playEffect(String name) {
      calls.add("effect " + name);
    }

    @Override
    public void playMusic(String name, boolean loop) {
      calls.add("music " + name + (loop ? " loop" : ""));
    }

    @Override
    public void stopMusic() {
      calls.add("music stop");
    }

    @Override
    public void pauseMusic() {
      calls.add("music pause");
    }

    @Override
    public void resumeMusic() {
      calls.add("music resume");
    }

    @Override
    public void vibrate(long milliseconds) {
      calls.add("vibrate " + milliseconds);
    }

    @Override
    public void openUrl(String url) {
      calls.add("url " + url);
    }

    int count(String prefix) {
      synchronized (calls) {
        int n = 0;
        for (String c : calls) n += c.startsWith(prefix) ? 1 : 0;
        return n;
      }
    }
  }

  private static final String ROLL = "Shake device or tap 'Roll Dice' button";
  private static final String CHOOSE = "Touch one of your Token to Move";
  private static int nextPointer = 1;

  /** Frames of the given game time each, as the renderer would draw them. */
  private static void frames(int count, double seconds) {
    for (int i = 0; i < count; ++i) {
      CrossraceProbes.nativeTestAdvanceClock(seconds);
      check(CrossraceNative.nativeRender(), "the game goes on");
    }
  }

  private static void tap(float x, float y) {
    int id = nextPointer++;
    CrossraceNative.nativeTouchBegan(id, x, y);
    CrossraceNative.nativeTouchEnded(id, x, y);
  }

  private static boolean tapButton(String picture) {
    float[] at = CrossraceProbes.nativeProbeButton(picture);
    check(at != null, "a usable button showing " + picture);
    if (at == null) return false;
    tap(at[0], at[1]);
    frames(2, 0.1);
    return true;
  }

  private static void shake() {
    // A calm phone, a hard jolt sideways, calm again, in g.
    CrossraceNative.nativeAccelerometer(0f, 0f, -1f);
    CrossraceNative.nativeAccelerometer(2.5f, 0f, -1f);
    CrossraceNative.nativeAccelerometer(0f, 0f, -1f);
  }

  private static int opaqueNonBlack(int[] argb) {
    int n = 0;
    for (int p : argb) n += (p & 0xFFFFFF) != 0 ? 1 : 0;
    return n;
  }

  private static void play() {
    final int w = 480;
    final int h = 800;
    RecordingHost host = new RecordingHost(Paths.get(System.getenv("CROSSRACE_JNI_ASSETS")));
    // A method of the interface the library never calls is one every host
    // writes for nothing.
    List<String> declared = new ArrayList<>();
    for (java.lang.reflect.Method m : CrossraceHost.class.getDeclaredMethods()) {
      declared.add(m.getName());
    }
    Collections.sort(declared);
    String called = CrossraceProbes.nativeProbeHostMethods();
    check(called != null, "the library drawing with GL has a host");
    List<String> calls = new ArrayList<>(Arrays.asList(called == null ? new String[0]
        : called.split("\n")));
    Collections.sort(calls);
    checkEqual(declared, calls, "the host interface declares what the library calls");
    CrossraceNative.nativeSetHost(host);
    if (!CrossraceProbes.nativeTestMakeGlContext(w, h)) {
      check(false, "a GL context for the test");
      return;
    }
    CrossraceProbes.nativeTestUseManualClock(true);
    CrossraceNative.nativeInit(w, h);
    check(CrossraceNative.nativeRender(), "the first frame");
    checkEqual(0, CrossraceProbes.nativeMissingPictureCount(), "every title picture was found");
    check(host.assetsRead.contains("backgroundA.jpg"), "pictures come through the host's reader");
    for (String effect : new String[] {"dice.mp3", "tokenMove.mp3", "tokenCut.mp3"}) {
      checkEqual(1, host.count("preload " + effect), "the start-up preloads " + effect);
    }
    checkEqual(1, host.count("music piano.mp3 loop"), "the music starts, looping");

    // The surface is lost with every GL object; the next one shows the same.
    int[] title = CrossraceProbes.nativeTestReadPixels();
    check(title != null && title.length == w * h, "the frame reads back");
    if (title == null) return;
    check(opaqueNonBlack(title) > w * h / 2, "the title screen covers the surface");
    CrossraceProbes.nativeTestDestroyGlContext();
    check(CrossraceProbes.nativeTestMakeGlContext(w, h), "a second GL context");
    CrossraceNative.nativeInit(w, h);
    check(CrossraceNative.nativeRender(), "the first frame on the new surface");
    check(Arrays.equals(title, CrossraceProbes.nativeTestReadPixels()),
        "the new surface shows the same pixels");
    checkEqual(1, CrossraceProbes.nativeRestoreCount(), "the new surface restored once");

    // The store link goes out through the host.
    tapButton("freeZel.jpg");
    checkEqual(1, host.count("url "), "the store link reaches the host");

    // To the number of players, back to the title with the back key, again.
    tapButton("playAI.jpg");
    check(CrossraceProbes.nativeProbeButton("oneAI.png") != null, "the number of players");
    CrossraceNative.nativeBackKey();
    frames(2, 0.1);
    check(CrossraceProbes.nativeProbeButton("playAI.jpg") != null, "back shows the title");
    tapButton("playAI.jpg");
    tapButton("oneAI.png");
    check(!CrossraceProbes.nativeProbeStatus().isEmpty(), "a match against the computer is shown");

    int turns = 0;
    int choice = 0;
    boolean leftOnce = false;
    final String over = "Game is Over";
    for (int frame = 0; frame < 100000; ++frame) {
      String status = CrossraceProbes.nativeProbeStatus();
      if (status.endsWith(over)) break;
      if (status.equals(ROLL)) {
        if (turns == 3 && !leftOnce) {
          // The back key leaves the match for the title; the match waits.
          leftOnce = true;
          CrossraceNative.nativeBackKey();
          frames(2, 0.1);
          checkEqual("", CrossraceProbes.nativeProbeStatus(), "back leaves the match");
          tapButton("playAI.jpg");
          checkEqual(ROLL, CrossraceProbes.nativeProbeStatus(), "the match goes on where it was");
          continue;
        }
        ++turns;
        if (turns % 2 == 0) {
          shake();
        } else {
          tapButton("rollDiceBlue.jpg");
        }
        frames(1, 0.1);
        check(!CrossraceProbes.nativeProbeStatus().equals(ROLL), "turn " + turns + " rolls");
      } else if (status.equals(CHOOSE)) {
        float[] tokens = CrossraceProbes.nativeProbeTokens(1);
        int k = choice++ % 4;
        tap(tokens[2 * k], tokens[2 * k + 1]);
      }
      frames(1, 0.25);
    }
    // Blue wins, or the computer finishes first: either ends the match.
    String result = CrossraceProbes.nativeProbeStatus();
    check(result.equals("You have won. Game is Over") || result.endsWith("A.I won. Game is Over"),
        "the match ends with a winner (" + result + ")");
    if (result.equals("You have won. Game is Over")) {
      check(CrossraceProbes.nativeProbeGameOver(), "the store knows the match is over");
    }
    check(turns > 10, "the match took many turns (" + turns + ")");
    int dice = host.count("effect dice.mp3");
    check(dice >= turns, "every roll sounds (" + dice + " for " + turns + " turns)");
    checkEqual(dice, host.count("vibrate "), "every roll vibrates");
    check(host.count("effect tokenMove.mp3") > turns, "every step sounds");
    System.out.println("play: " + turns + " turns, " + host.calls.size() + " host calls, "
        + host.count("effect tokenCut.mp3") + " cuts");
    CrossraceProbes.nativeTestDestroyGlContext();
  }

  // --- split: the renderer's thread and the activity's at once --------------

  private static void split() throws Exception {
    final java.util.concurrent.CountDownLatch ready = new java.util.concurrent.CountDownLatch(1);
    final java.util.concurrent.atomic.AtomicBoolean stop =
        new java.util.concurrent.atomic.AtomicBoolean();
    final AtomicInteger frames = new AtomicInteger();
    Thread renderer = new Thread(() -> {
      if (!CrossraceProbes.nativeTestMakeGlContext(120, 200)) {
        ready.countDown();
        throw new IllegalStateException("no GL context");
      }
      CrossraceNative.nativeInit(120, 200);
      ready.countDown();
      while (!stop.get()) {
        if (!CrossraceNative.nativeRender()) throw new IllegalStateException("the game ended");
        frames.incrementAndGet();
      }
      CrossraceNative.nativeRender();
      CrossraceProbes.nativeTestDestroyGlContext();
    });
    final List<String> sent = new ArrayList<>();
    Thread activity = new Thread(() -> {
      try {
        ready.await();
      } catch (InterruptedException e) {
        throw new IllegalStateException(e);
      }
      // Touches in the title's top corner, where nothing is pressed; a
      // second finger, a cancelled touch, tilts, pauses and resumes.
      for (int i = 0; i < 300; ++i) {
        int x = 1 + i % 20;
        int y = 2 + i % 10;
        CrossraceNative.nativeTouchBegan(1, x, y);
        sent.add("began 1 " + x + "," + y);
        CrossraceNative.nativeTouchBegan(2, y, x);
        sent.add("began 2 " + y + "," + x);
        CrossraceNative.nativeTouchMoved(1, x + 1, y);
        sent.add("moved 1 " + (x + 1) + "," + y);
        if (i % 7 == 0) {
          CrossraceNative.nativeTouchCancelled(1);
          sent.add("cancelled 1");
        } else {
          CrossraceNative.nativeTouchEnded(1, x + 1, y);
          sent.add("ended 1 " + (x + 1) + "," + y);
        }
        CrossraceNative.nativeTouchEnded(2, y, x);
        sent.add("ended 2 " + y + "," + x);
        CrossraceNative.nativeAccelerometer(0.5f, 0f, -1f);
        sent.add("acceleration 0.500000 0.000000 -1.000000");
        if (i % 25 == 0) {
          CrossraceNative.nativeOnPause();
          CrossraceNative.nativeOnResume();
        }
      }
    });
    List<Thread> pair = new ArrayList<>();
    pair.add(renderer);
    pair.add(activity);
    for (Thread t : pair) t.start();
    activity.join();
    stop.set(true);
    renderer.join();
    // runAll's bookkeeping for threads that died is wanted too.
    List<Thread> none = new ArrayList<>();
    runAll(none);
    check(frames.get() > 0, "the renderer drew frames meanwhile");
    String expected = String.join("\n", sent) + "\n";
    checkEqual(expected, CrossraceProbes.nativeProbeInputLog(),
        "every event ran once, in the order sent");
    check(!CrossraceProbes.nativeIsPaused(), "the last resume leaves the game running");
    checkEqual(0, CrossraceProbes.nativeMissingPictureCount(), "no picture was missing");
  }

  // --- handover: a new drawing thread for the same game -----------------------

  // One renderer thread after another, each ending before the next starts, as
  // when the activity is made again while the process lives. What the game
  // made while one thread drew (its scenes, their running actions) must
  // outlive that thread.
  private static void handover() throws Exception {
    CrossraceProbes.nativeTestUseManualClock(true);
    final long[] app = new long[1];
    // The first thread: the title, the number of players and back again, so
    // scenes and their actions are made and dropped on it.
    runOn(() -> {
      CrossraceNative.nativeInit(480, 800);
      app[0] = CrossraceProbes.nativeAppIdentity();
      frames(30, 1.0 / 60);
      tap(2, 3);  // where nothing is pressed
      tapButton("playAI.jpg");
      check(CrossraceProbes.nativeProbeButton("oneAI.png") != null,
          "the first thread reaches the number of players");
      CrossraceNative.nativeBackKey();
      frames(30, 1.0 / 60);
      check(CrossraceProbes.nativeProbeButton("playAI.jpg") != null,
          "the first thread is back on the title");
    });
    check(app[0] != 0, "the first thread made the game");
    // The second: the same surface again, then into a match and one roll.
    runOn(() -> {
      CrossraceNative.nativeInit(480, 800);
      checkEqual(app[0], CrossraceProbes.nativeAppIdentity(), "the second thread keeps the game");
      frames(30, 1.0 / 60);
      check(CrossraceProbes.nativeProbeButton("playAI.jpg") != null,
          "the title is still shown on the second thread");
      tapButton("playAI.jpg");
      check(CrossraceProbes.nativeProbeButton("oneAI.png") != null,
          "a touch on the second thread reaches the number of players");
      tapButton("oneAI.png");
      checkEqual(ROLL, CrossraceProbes.nativeProbeStatus(), "the match waits for Blue's roll");
      tapButton("rollDiceBlue.jpg");
      check(!CrossraceProbes.nativeProbeStatus().equals(ROLL), "the roll starts the die");
    });
    // The activity goes to the background and comes back, as it does before
    // its surface and drawing thread are made again.
    CrossraceNative.nativeOnPause();
    check(CrossraceProbes.nativeIsPaused(), "the game pauses in the background");
    CrossraceNative.nativeOnResume();
    // The third takes the match over with the die still rolling, on a
    // rotated surface, and plays until Blue is to roll again: the layout
    // stays portrait and every touch goes through the new fit.
    runOn(() -> {
      CrossraceNative.nativeInit(800, 480);
      checkEqual(app[0], CrossraceProbes.nativeAppIdentity(), "the third thread keeps the game");
      checkEqual(480, CrossraceProbes.nativeWindowWidth(), "the layout keeps its width");
      checkEqual(800, CrossraceProbes.nativeWindowHeight(), "the layout keeps its height");
      boolean again = false;
      for (int frame = 0; frame < 2000 && !again; ++frame) {
        String status = CrossraceProbes.nativeProbeStatus();
        if (status.equals(CHOOSE)) {
          float[] tokens = CrossraceProbes.nativeProbeTokens(1);
          tap(tokens[0], tokens[1]);
        }
        again = status.equals(ROLL);
        frames(1, 0.25);
      }
      check(again, "the match comes round to Blue's roll on the third thread");
      tapButton("rollDiceBlue.jpg");
      check(!CrossraceProbes.nativeProbeStatus().equals(ROLL),
          "the roll button, found through the rotated fit, rolls");
      checkEqual(2, CrossraceProbes.nativeRestoreCount(), "each later thread restored once");
      checkEqual(0, CrossraceProbes.nativeMissingPictureCount(), "no picture was missing");
    });
  }

  private static void runOn(Runnable body) throws InterruptedException {
    List<Thread> one = new ArrayList<>();
    one.add(new Thread(body));
    runAll(one);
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
