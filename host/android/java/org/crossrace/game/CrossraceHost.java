package org.crossrace.game;

/**
 * What the game needs from the phone beyond drawing, implemented by the host
 * and handed to {@link CrossraceNative#nativeSetHost} before the first
 * surface is created.
 *
 * <p>Threads: the library calls these on the renderer's thread (during
 * nativeInit and nativeRender), and on the activity's thread during
 * nativeOnPause and nativeOnResume. It never calls two at once. A call should
 * return quickly: sounds and links are started, not waited for. An exception
 * thrown here is reported and dropped; the game goes on.
 */
public interface CrossraceHost {
  /**
   * The bytes of an asset by its plain file name ("Board3.jpg"), for example
   * from the application package's assets; null when there is none.
   */
  byte[] readAsset(String name);

  /** A short sound by its file name, loaded ahead of its first play. */
  void preloadEffect(String name);

  void playEffect(String name);

  /**
   * Starts the music file, from its beginning, over and over when loop, at
   * the host's own volume: the game sets none.
   */
  void playMusic(String name, boolean loop);

  void stopMusic();

  void pauseMusic();

  void resumeMusic();

  /** Vibrates for that many milliseconds, where the device can. */
  void vibrate(long milliseconds);

  /** Opens the link (a store page) outside the game. */
  void openUrl(String url);
}
