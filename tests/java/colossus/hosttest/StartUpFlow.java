package colossus.hosttest;

import colossus.host.Native;

import java.io.File;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;

/**
 * A Java host as a phone's activity would be: it loads the game's library, steps its frames on this thread,
 * answers "Login" and "Init" from a host thread of its own, and checks what the game logged and stored.
 * Usage: StartUpFlow WORK-FOLDER. The run's replay is left there as host.replay.
 */
public final class StartUpFlow {
    /** The host runtime's player class: the game finds the activity in its static field. */
    public static final class Player {
        public static volatile Object currentActivity;
    }

    /** Every call the game makes is a public method without arguments. */
    public static final class Activity {
        final List<String> calls = Collections.synchronizedList(new ArrayList<>());
        final ExecutorService hostThread = Executors.newSingleThreadExecutor();
        final List<Future<Integer>> answers = Collections.synchronizedList(new ArrayList<>());
        volatile long game;

        void settle() {
            try {
                for (Future<Integer> a : new ArrayList<>(answers))
                    a.get(10, TimeUnit.SECONDS);
            } catch (Exception e) {
                throw new IllegalStateException(e);
            }
        }

        void answer(String object, String method, String text) {
            final long g = game;
            answers.add(hostThread.submit(() -> Native.postCallback(g, object, method, text)));
        }

        public void Login() { calls.add("Login"); answer("DengLu", "QQCallBack", null); }
        public void Init() { calls.add("Init"); answer("InitQuDao", "InitCallBack", "1"); }
        public void QQdenglu() { calls.add("QQdenglu"); }
        public void WeiXindenglu() { calls.add("WeiXindenglu"); }
        public void KeFu() { calls.add("KeFu"); }
        public void YinSi() { calls.add("YinSi"); }
        public void StartGameCha() { calls.add("StartGameCha"); }
        public void Quit() { calls.add("Quit"); }
        public void OneNOCha() { calls.add("OneNOCha"); }
        public void AddCoin() { calls.add("AddCoin"); }
        public void NextStartCha() { calls.add("NextStartCha"); }
        public void LoadingCha() { calls.add("LoadingCha"); }
        public void OnPauseCha() { calls.add("OnPauseCha"); }
        public void BackMainCha() { calls.add("BackMainCha"); }
        public void OnRestartCha() { calls.add("OnRestartCha"); }
        public void OnNextCha() { calls.add("OnNextCha"); }
        public void OnPanelCha() { calls.add("OnPanelCha"); }
        public void HealthRe() { calls.add("HealthRe"); }
    }

    static int failures = 0;
    static final List<String> log = new ArrayList<>();

    static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.out.println("FAILED: " + what);
        } else {
            System.out.println("ok: " + what);
        }
    }

    static void expect(int status, int wanted, String what) {
        check(status == wanted, what + " (status " + status + ", wanted " + wanted + "; " + Native.lastError() + ")");
    }

    static boolean logged(String text) {
        for (String l : log)
            if (l.contains(text))
                return true;
        return false;
    }

    static void frames(long game, int n) {
        for (int i = 0; i < n; i++) {
            expect0(Native.step(game, 1.0 / 60.0));
            expect0(Native.takeLog(game, log));
        }
    }

    static void expect0(int status) {
        if (status != Native.OK)
            throw new IllegalStateException("status " + status + ": " + Native.lastError());
    }

    static Activity host;

    /** Steps until the text is logged; false after `most` frames. Frames run far faster than a phone's, so
     *  each waits for the answers the host has begun: no frame count depends on how threads are scheduled. */
    static boolean until(long game, String text, int most) {
        for (int i = 0; i < most && !logged(text); i++) {
            host.settle();
            frames(game, 1);
        }
        return logged(text);
    }

    static void press(long game, String key) {
        expect0(Native.key(game, key, true));
        frames(game, 2);
        expect0(Native.key(game, key, false));
        frames(game, 2);
    }

    static void deleteTree(File f) {
        File[] children = f.listFiles();
        if (children != null)
            for (File c : children)
                deleteTree(c);
        f.delete();
    }

    public static void main(String[] args) throws Exception {
        File work = new File(args.length > 0 ? args[0] : "java-host");
        deleteTree(work);
        work.mkdirs();
        Activity activity = new Activity();
        host = activity;
        Player.currentActivity = activity;

        long game = Native.create(new File(work, "data").getPath(), 3, null, 0, 1280, 720,
                                  new File(work, "host.replay").getPath(), false,
                                  "colossus.hosttest.StartUpFlow$Player");
        check(game != 0, "the game is made (" + Native.lastError() + ")");
        activity.game = game;
        int[] value = new int[1];
        expect(Native.storedInt(game, "denglu", value), Native.NOT_FOUND, "a new player has no login flag stored");

        // The start-up scene asks for a login; the host answers from its own thread.
        check(until(game, "Host callback DengLu.QQCallBack()", 180), "QQCallBack reaches the game after Login");
        check(activity.calls.contains("Login"), "the activity's Login ran");
        check(logged("Host call Login (frame "), "the game logs its call Login with its frame");
        expect(Native.storedInt(game, "denglu", value), Native.OK, "the login flag is stored");
        check(value[0] == 0, "QQCallBack stores denglu 0 (stored " + value[0] + ")");

        check(until(game, "Host callback InitQuDao.InitCallBack(\"1\")", 240), "InitCallBack(\"1\") reaches the game after Init");
        check(activity.calls.contains("Init"), "the activity's Init ran");
        for (Future<Integer> a : activity.answers)
            check(a.get(10, TimeUnit.SECONDS) == Native.OK, "the host thread's answer was taken");
        check(!logged("E Host callback"), "no callback went astray");

        // Bad input is refused at once and queues nothing; what was good before and after still counts.
        String[] hash = new String[1];
        frames(game, 2);
        log.clear();
        Future<List<Integer>> bad = activity.hostThread.submit(() -> List.of(
            Native.postCallback(game, null, "QQCallBack", null),
            Native.postCallback(game, "DengLu", null, null),
            Native.postCallback(game, "Nobody", "QQCallBack", null),
            Native.postCallback(game, "DengLu", "Explode", null),
            Native.postCallback(game, "InitQuDao", "InitCallBack", null),
            Native.postCallback(game, "DengLu", "QQCallBack", "with a text"),
            Native.postCallback(0, "DengLu", "QQCallBack", null),
            Native.postCallback(game + 1000, "DengLu", "QQCallBack", null),
            Native.step(game, 1.0 / 60.0),
            Native.postCallback(game, "DengLu", "LoginSetTrue", null)));
        List<Integer> statuses = bad.get(10, TimeUnit.SECONDS);
        int[] wanted = {Native.BAD_ARGUMENT, Native.BAD_ARGUMENT, Native.UNKNOWN_OBJECT, Native.UNKNOWN_METHOD,
                        Native.UNKNOWN_METHOD, Native.UNKNOWN_METHOD, Native.BAD_HANDLE, Native.BAD_HANDLE,
                        Native.WRONG_THREAD, Native.OK};
        String[] names = {"a null object", "a null method", "an unknown object", "an unknown method",
                          "a text missing", "a text too many", "handle 0", "a handle never given",
                          "a frame from the host thread", "the good callback after them"};
        for (int i = 0; i < wanted.length; i++)
            check(statuses.get(i) == wanted[i], names[i] + " gives status " + wanted[i] + " (got " + statuses.get(i) + ")");
        expect(Native.step(game, -1.0), Native.BAD_ARGUMENT, "a frame of negative time is refused");
        expect(Native.key(game, null, true), Native.BAD_ARGUMENT, "a null key name is refused");
        expect(Native.key(game, "Retrun", true), Native.BAD_ARGUMENT, "a misspelt key is refused");
        check(Native.lastError().contains("Return"), "the refusal names the near key: " + Native.lastError());
        expect(Native.storedInt(game, null, value), Native.BAD_ARGUMENT, "a null key for a stored value is refused");
        expect(Native.takeLog(game, null), Native.BAD_ARGUMENT, "a null list for the log is refused");
        frames(game, 2);
        int callbacks = 0;
        for (String l : log)
            if (l.contains("Host callback"))
                callbacks++;
        check(callbacks == 1 && logged("Host callback DengLu.LoginSetTrue()"),
              "only the good callback was delivered (" + callbacks + " callback lines)");
        expect(Native.storedInt(game, "denglu", value), Native.OK, "the login flag is still stored");
        check(value[0] == 1, "LoginSetTrue stored denglu 1 (stored " + value[0] + ")");
        activity.answer("DengLu", "LoginSetFalse", null);
        check(until(game, "Host callback DengLu.LoginSetFalse()", 60), "LoginSetFalse hides the panel again");

        // The revive's answer comes while the menu shows: it waits for the level's scene.
        log.clear();
        activity.answer("HealthHandler", "AddHealthMethod", null);
        check(until(game, "Host callback HealthHandler.AddHealthMethod() waits", 60),
              "AddHealthMethod for the level waits while the menu shows");
        for (int i = 0; i < 12 && !logged("Scene GamePlay loaded"); i++) {
            press(game, "Return");
            frames(game, 40);
        }
        check(logged("Scene GamePlay loaded"), "Return presses lead from the menu into a level");
        check(logged("Host callback HealthHandler.AddHealthMethod() delivered in scene GamePlay"),
              "the waiting AddHealthMethod is delivered when the level loads");
        check(activity.calls.contains("StartGameCha") || activity.calls.contains("LoadingCha"),
              "the menus' calls reached the activity: " + activity.calls);
        frames(game, 10);
        expect(Native.stateHash(game, hash), Native.OK, "the state hash is read");
        System.out.println("state hash " + hash[0]);

        // After shutdown the handle is stale: everything is refused, from either thread.
        expect(Native.shutdown(game), Native.OK, "the game shuts down");
        expect(Native.step(game, 1.0 / 60.0), Native.BAD_HANDLE, "a frame after shutdown is refused");
        expect(Native.shutdown(game), Native.BAD_HANDLE, "a second shutdown is refused");
        expect(Native.storedInt(game, "denglu", value), Native.BAD_HANDLE, "a stored value after shutdown is refused");
        int late = activity.hostThread.submit(() -> Native.postCallback(game, "DengLu", "QQCallBack", null))
                                      .get(10, TimeUnit.SECONDS);
        check(late == Native.BAD_HANDLE, "a callback after shutdown is refused (" + late + ")");
        activity.hostThread.shutdown();

        long none = Native.create(new File(work, "data").getPath(), 3, null, 0, 1280, 720, null, false,
                                  "colossus.hosttest.NoSuchPlayer");
        check(none == 0 && Native.lastError().contains("NoSuchPlayer"),
              "a player class that is not there is refused by name: " + Native.lastError());
        expect(Native.step(0, 1.0 / 60.0), Native.BAD_HANDLE, "the 0 it gave is no game");

        // What was stored survives: a new game on the same folder reads it back.
        long again = Native.create(new File(work, "data").getPath(), 3, "MainMenu", 0, 1280, 720, null, false, null);
        check(again != 0 && again != game, "a second game gets a new handle");
        expect(Native.storedInt(again, "denglu", value), Native.OK, "the second game reads the stored flag");
        check(value[0] == 0, "the flag LoginSetFalse stored is kept (" + value[0] + ")");
        expect(Native.shutdown(again), Native.OK, "the second game shuts down");

        System.out.println(failures == 0 ? "all checks passed" : failures + " checks FAILED");
        System.exit(failures == 0 ? 0 : 1);
    }
}
