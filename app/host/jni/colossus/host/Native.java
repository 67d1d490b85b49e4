package colossus.host;

import java.util.List;

/**
 * The game's native entry points for a Java host (an activity), one for one over colossus_host.h.
 *
 * Threads: the thread that calls create is the game's thread; call everything but postCallback and
 * lastError on it. postCallback may be called from any thread; what it posts is delivered at the start of
 * the game's next frame.
 *
 * The game's named calls reach the host through its player class: the class named to create must have a
 * public static field "currentActivity"; each call runs the public method of that name, taking no
 * arguments, on the object the field holds at that moment. A missing class, field, object or method, or a
 * method that throws, fails that one call; the game logs it and goes on.
 *
 * Handles are numbers: 0 and the number of a game already shut down are refused with BAD_HANDLE.
 */
public final class Native {
    public static final int OK = 0;
    public static final int BAD_HANDLE = 1;
    public static final int BAD_ARGUMENT = 2;
    public static final int UNKNOWN_OBJECT = 3;
    public static final int UNKNOWN_METHOD = 4;
    public static final int WRONG_THREAD = 5;
    public static final int BUSY = 6;
    public static final int FAILED = 7;
    public static final int NOT_FOUND = 8;

    public static final int TOUCH_DOWN = 0;
    public static final int TOUCH_MOVE = 1;
    public static final int TOUCH_UP = 2;

    static {
        System.loadLibrary("colossus_jni");
    }

    private Native() {}

    /**
     * Makes a game; 0 on failure (see lastError). dataDir is needed; scene null or "" is the start-up scene;
     * level 0 is the stored choice; record null writes no replay; playerClass (a binary name such as
     * "com.example.Player", or null for no host) is looked up now, with the class loader of this class.
     */
    public static native long create(String dataDir, long seed, String scene, int level, int width, int height,
                                     String record, boolean echoLog, String playerClass);

    public static native int step(long game, double seconds);

    public static native int key(long game, String key, boolean down);

    public static native int touch(long game, int finger, int phase, float x, float y);

    public static native int setScreen(long game, int width, int height);

    /** text null: a callback without an argument. */
    public static native int postCallback(long game, String object, String method, String text);

    /** Adds the lines logged since the last call to `into`: "I " before information, "E " before errors. */
    public static native int takeLog(long game, List<String> into);

    /** The stored value in value[0]. */
    public static native int storedInt(long game, String key, int[] value);

    /** The state hash in hash[0]. */
    public static native int stateHash(long game, String[] hash);

    public static native int shutdown(long game);

    /** Why the last call on this thread failed; "" after a success. */
    public static native String lastError();
}
