/* The game as a library, for the application that hosts it (a phone's activity, a test host).
 *
 * The host creates a game, steps its frames, feeds it keys and touches, answers the game's named calls and
 * posts callbacks back to it, and shuts it down. Plain C: nothing here needs a C++ compiler.
 *
 * Threads. The thread that creates a game is its game thread: every entry point but
 * colossus_post_callback and colossus_status_name must be called on it, and the host's call handler is
 * called on it, from inside colossus_step. colossus_post_callback may be called from any thread, at any time;
 * what it posts is delivered at the start of the game's next frame, in the order posted.
 *
 * Handles. A colossus_game is a number, never a pointer: 0 is none, and a game's number is never given
 * again after it is shut down. Every entry point refuses 0, a number it never gave and a game already shut
 * down with COLOSSUS_BAD_HANDLE, and does nothing else.
 *
 * Ownership.
 *  - Strings passed in (options, key names, callback texts) are the caller's: the game copies what it keeps
 *    before the call returns, so the caller may free or reuse them at once.
 *  - Strings passed out (a log line, the method name given to call_method, colossus_last_error) are the
 *    game's: valid only until the callback or call that handed them over returns. Copy them to keep them.
 *  - The colossus_host_calls table is copied; its `context` stays the host's, and the game uses it until the
 *    game is shut down or another table is set. The game never frees it.
 *  - Each colossus_ref the host's handler hands out is released through the handler's own `release`,
 *    exactly once, also when the call that followed it failed. The game releases nothing else.
 *  - colossus_shutdown frees everything the game holds; the number is stale from then on.
 */
#ifndef COLOSSUS_HOST_H
#define COLOSSUS_HOST_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define COLOSSUS_API __attribute__((visibility("default")))
#else
#define COLOSSUS_API
#endif

#define COLOSSUS_HOST_VERSION 1

typedef uint64_t colossus_game;
/* A host-side object (a class, an activity) as the host's handler names it; 0 is none. */
typedef uint64_t colossus_ref;

typedef enum colossus_status {
    COLOSSUS_OK = 0,
    COLOSSUS_BAD_HANDLE = 1,     /* 0, unknown, or already shut down */
    COLOSSUS_BAD_ARGUMENT = 2,   /* a null string or pointer where one is needed, a value out of range */
    COLOSSUS_UNKNOWN_OBJECT = 3, /* a callback for an object no scene of the game has */
    COLOSSUS_UNKNOWN_METHOD = 4, /* a callback method that object does not take, or its text missing or extra */
    COLOSSUS_WRONG_THREAD = 5,   /* not the game thread */
    COLOSSUS_BUSY = 6,           /* called from inside the game's own call to the host (re-entry) */
    COLOSSUS_FAILED = 7,         /* the game could not start (a bad scene name, an unwritable data folder) */
    COLOSSUS_NOT_FOUND = 8       /* no stored value under that key */
} colossus_status;

/* A short English name of a status ("bad handle"); static storage, any thread. */
COLOSSUS_API const char* colossus_status_name(int status);
/* Why the last call on this thread failed, in English; "" after a success. Valid until this thread's next call. */
COLOSSUS_API const char* colossus_last_error(void);

typedef struct colossus_options {
    uint32_t size;        /* sizeof(colossus_options), set by colossus_options_init */
    uint64_t seed;        /* the game's random seed; 1 by default */
    const char* data_dir; /* required: the folder for stored progress and the log file */
    const char* scene;    /* NULL or "": the start-up scene; else "MainMenu", "GamePlay" or a build index */
    int32_t level;        /* 0: the stored choice; 1..10: that level (with scene "GamePlay") */
    int32_t width;        /* the screen in pixels, for touches and the interface's layout; 1280 x 720 by default */
    int32_t height;
    const char* record;   /* NULL: no replay; else a file to write this run's replay into (ended at shutdown) */
    int32_t echo_log;     /* nonzero: the game's log lines go to standard error as well */
    const char* levels_dir; /* NULL or "": data/levels beside this library or one folder above it */
} colossus_options;

/* Fills in the defaults above; data_dir stays NULL. */
COLOSSUS_API void colossus_options_init(colossus_options* options);

/* Creates a game on the calling thread (its game thread) and requests its first scene, which loads in the
 * first frame. *out gets the handle, 0 on failure. The game has no host until colossus_set_host_calls:
 * its calls then fail as a host without an activity would, and it goes on. */
COLOSSUS_API int colossus_create(const colossus_options* options, colossus_game* out);

/* Runs one frame of `seconds` (0 .. 0.25) of game time: first the callbacks posted since the last frame,
 * then the game's own work, in which the host's handler may be called. */
COLOSSUS_API int colossus_step(colossus_game game, double seconds);

/* A key by the game's name for it ("Return", "W", "Space", "Escape", "Left"), pressed (down != 0) or let go.
 * Unknown names are refused with COLOSSUS_BAD_ARGUMENT and a list of near names in colossus_last_error. */
COLOSSUS_API int colossus_key(colossus_game game, const char* key, int down);

typedef enum colossus_touch_phase { COLOSSUS_TOUCH_DOWN = 0, COLOSSUS_TOUCH_MOVE = 1, COLOSSUS_TOUCH_UP = 2 } colossus_touch_phase;
/* One finger (0 .. 1023; the host keeps a finger's number from down to up) at (x, y) in 0..1 of the screen,
 * left to right and top to bottom. */
COLOSSUS_API int colossus_touch(colossus_game game, int finger, int phase, float x, float y);
/* A new screen size in pixels (the phone turned). */
COLOSSUS_API int colossus_set_screen(colossus_game game, int32_t width, int32_t height);

/* The host's answer to one of the game's calls: the public method `method` of the scene object `object`,
 * with `text` (NULL: none). Any thread. Checked at once against the callbacks the game takes (object, method,
 * with or without a text): a wrong one is refused and nothing is queued. An accepted one is delivered at the
 * start of the next frame; one whose object is not in the scene then showing waits, and is delivered when a
 * scene that has the object loads (the game logs both). */
COLOSSUS_API int colossus_post_callback(colossus_game game, const char* object, const char* method, const char* text);

/* The host's side of the game's named calls. Each call goes: class = player_class(), activity =
 * current_activity(class), call_method(activity, name), then release(activity) and release(class), also when a
 * step failed. A step fails by returning 0 (the two lookups) or nonzero (call_method). A failed call is
 * logged and the game goes on. Every function is called on the game thread, inside colossus_step. */
typedef struct colossus_host_calls {
    void* context; /* handed back to every function; the host's */
    colossus_ref (*player_class)(void* context);
    colossus_ref (*current_activity)(void* context, colossus_ref player_class);
    int (*call_method)(void* context, colossus_ref activity, const char* method);
    void (*release)(void* context, colossus_ref ref);
} colossus_host_calls;

/* Sets (copies) the host's handler; NULL takes it away again. All four functions are needed. */
COLOSSUS_API int colossus_set_host_calls(colossus_game game, const colossus_host_calls* calls);

/* Hands each log line written since the last call to `line` (level 0: information, 1: error), oldest first. */
COLOSSUS_API int colossus_take_log(colossus_game game, void (*line)(void* context, int level, const char* text),
                                   void* context);

/* The stored integer under `key` (the game's progress: "CurrentCash", "denglu", ...). */
COLOSSUS_API int colossus_stored_int(colossus_game game, const char* key, int32_t* value);

/* The game's state as a hash text (what a replay compares), into `buffer` of `size` bytes, ended by a 0. */
COLOSSUS_API int colossus_state_hash(colossus_game game, char* buffer, size_t size);

/* Ends the game: ends its replay file, stores its progress and frees everything. Callbacks posted and not yet
 * delivered are dropped. The handle is stale from then on. */
COLOSSUS_API int colossus_shutdown(colossus_game game);

#ifdef __cplusplus
}
#endif

#endif
