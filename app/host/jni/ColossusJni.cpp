// colossus.host.Native: the JNI side. The host's calls go to its player class's "currentActivity" by reflection.
#include <jni.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "app/host/colossus_host.h"

namespace {

// Set once in JNI_OnLoad and read by envHere. A JNIEnv belongs to one thread, so the process-wide
// VM is kept instead.
JavaVM* vm = nullptr;
// A refusal of the bridge's own (a player class not found), read before the game's.
thread_local std::string bridgeError;

JNIEnv* envHere()
{
    void* env = nullptr;
    // GetEnv attaches nothing: on a thread the VM does not know it fails, and the caller gets
    // null. Handler calls arrive inside colossus_step, on the thread that entered from Java, so
    // they find an environment.
    if (!vm || vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK)
        return nullptr;
    return static_cast<JNIEnv*>(env);
}

// A Java string as UTF-8 for as long as it lives; null stays null.
class Utf {
public:
    // Must not outlive the native call that received the string, because s is only borrowed and is
    // needed again for the release.
    Utf(JNIEnv* env, jstring s) : env_(env), s_(s), text_(s ? env->GetStringUTFChars(s, nullptr) : nullptr) {}
    ~Utf()
    {
        if (text_)
            env_->ReleaseStringUTFChars(s_, text_);
    }
    // A copy would release the same characters twice.
    Utf(const Utf&) = delete;
    Utf& operator=(const Utf&) = delete;
    const char* get() const { return text_; }

private:
    JNIEnv* env_;
    jstring s_;
    const char* text_;
};

// Going through uintptr_t lets a reference fit the 64-bit handle on 32-bit platforms too. Null
// becomes 0 and 0 becomes null again, which matches the "none" of colossus_ref.
colossus_ref toRef(jobject o) { return static_cast<colossus_ref>(reinterpret_cast<uintptr_t>(o)); }
jobject fromRef(colossus_ref r) { return reinterpret_cast<jobject>(static_cast<uintptr_t>(r)); }

// A failing lookup or call leaves a Java exception pending; the game only hears that the step failed.
bool cleared(JNIEnv* env)
{
    // True means an exception was pending and is now gone. Callers test this before the result, as
    // in "!cleared(env) && field", so that a null result cannot skip the clearing; most JNI calls
    // are not allowed while an exception is pending.
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionClear();
    return true;
}

// The context of one game's call table. Its playerClass stays null when create was given no class
// name, and then no handlers are set.
struct JavaHost {
    jclass playerClass = nullptr; // a global reference, deleted at shutdown
};

// Guards the map only. Games may live on different threads, so create and shutdown can meet here.
std::mutex hostsMutex;
std::map<colossus_game, std::unique_ptr<JavaHost>> hosts;

colossus_ref playerClass(void* context)
{
    JNIEnv* env = envHere();
    auto* host = static_cast<JavaHost*>(context);
    // A fresh global reference for each call, since release deletes what it is handed. Giving out
    // host->playerClass itself would leave it dead after the first call.
    return env ? toRef(env->NewGlobalRef(host->playerClass)) : 0;
}

colossus_ref currentActivity(void*, colossus_ref cls)
{
    JNIEnv* env = envHere();
    // Calls to the host happen inside one long native step, so local references would pile up
    // until it returned to Java. The frame drops them at PopLocalFrame.
    if (!env || env->PushLocalFrame(8) != 0)
        return 0;
    jobject activity = nullptr;
    // By reflection, so that the field may have any object type (the host's activity class).
    jclass classClass = env->FindClass("java/lang/Class");
    jmethodID getField = classClass ? env->GetMethodID(classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;") : nullptr;
    // Class.getField sees public fields only, inherited ones included. A missing field throws and
    // leaves field null, so the step ends with 0.
    jobject field = getField ? env->CallObjectMethod(fromRef(cls), getField, env->NewStringUTF("currentActivity")) : nullptr;
    if (!cleared(env) && field) {
        // Field.get(null): an instance field throws rather than being read as a static one.
        jclass fieldClass = env->FindClass("java/lang/reflect/Field");
        jmethodID get = fieldClass ? env->GetMethodID(fieldClass, "get", "(Ljava/lang/Object;)Ljava/lang/Object;") : nullptr;
        jobject value = get ? env->CallObjectMethod(field, get, nullptr) : nullptr;
        if (!cleared(env) && value)
            activity = env->NewGlobalRef(value);
    }
    cleared(env);
    env->PopLocalFrame(nullptr);
    return toRef(activity);
}

int callMethod(void*, colossus_ref activity, const char* method)
{
    JNIEnv* env = envHere();
    if (!env || env->PushLocalFrame(8) != 0)
        return 1;
    // Failure is assumed until the Java method has returned without throwing. A method that is
    // missing, or is not a no-argument void one, leaves this at 1.
    int failed = 1;
    jclass cls = env->GetObjectClass(fromRef(activity));
    jmethodID id = env->GetMethodID(cls, method, "()V");
    if (!cleared(env) && id) {
        env->CallVoidMethod(fromRef(activity), id);
        failed = cleared(env) ? 1 : 0;
    }
    cleared(env);
    env->PopLocalFrame(nullptr);
    return failed;
}

void release(void*, colossus_ref ref)
{
    if (JNIEnv* env = envHere())
        env->DeleteGlobalRef(fromRef(ref));
}

} // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* javaVm, void*)
{
    vm = javaVm;
    return JNI_VERSION_1_6;
}

JNIEXPORT jlong JNICALL Java_colossus_host_Native_create(JNIEnv* env, jclass self, jstring dataDir, jlong seed, jstring scene,
                                                         jint level, jint width, jint height, jstring record,
                                                         jboolean echoLog, jstring playerClassName)
{
    bridgeError.clear();
    // These stay alive to the end of the function, so the pointers stored in the options remain
    // valid while colossus_create copies them.
    Utf dir(env, dataDir), sceneName(env, scene), recordFile(env, record), className(env, playerClassName);
    auto host = std::make_unique<JavaHost>();
    if (className.get()) {
        // Through this class's loader: FindClass from a native method may see only the system's classes.
        jclass classClass = env->FindClass("java/lang/Class");
        jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
        jobject loader = env->CallObjectMethod(self, getLoader);
        jmethodID forName = env->GetStaticMethodID(classClass, "forName",
                                                    "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;");
        // Class.forName takes the dotted name ("a.b.C"), not the slashed form of FindClass.
        // JNI_TRUE also runs the static initialisers, so a throw there is reported as a missing
        // class too.
        jobject cls = env->CallStaticObjectMethod(classClass, forName, playerClassName, JNI_TRUE, loader);
        if (cleared(env) || !cls) {
            bridgeError = "no player class " + std::string(className.get());
            return 0;
        }
        host->playerClass = static_cast<jclass>(env->NewGlobalRef(cls));
    }
    colossus_options o;
    colossus_options_init(&o);
    o.data_dir = dir.get();
    // The bits are kept: a Java seed of -1 becomes 18446744073709551615.
    o.seed = static_cast<uint64_t>(seed);
    o.scene = sceneName.get();
    o.level = level;
    o.width = width;
    o.height = height;
    o.record = recordFile.get();
    o.echo_log = echoLog ? 1 : 0;
    colossus_game game = 0;
    if (colossus_create(&o, &game) != COLOSSUS_OK) {
        // JavaHost has no destructor that drops the reference, so each path that gives up a host
        // deletes it by hand.
        if (host->playerClass)
            env->DeleteGlobalRef(host->playerClass);
        return 0;
    }
    if (host->playerClass) {
        // The table may be a local because it is copied, but host.get() is kept as the context.
        // Moving the unique_ptr into the map later does not change that address.
        colossus_host_calls calls{host.get(), playerClass, currentActivity, callMethod, release};
        colossus_set_host_calls(game, &calls);
    }
    std::lock_guard lock(hostsMutex);
    hosts[game] = std::move(host);
    return static_cast<jlong>(game);
}

JNIEXPORT jint JNICALL Java_colossus_host_Native_step(JNIEnv*, jclass, jlong game, jdouble seconds)
{
    bridgeError.clear();
    return colossus_step(static_cast<colossus_game>(game), seconds);
}

JNIEXPORT jint JNICALL Java_colossus_host_Native_key(JNIEnv* env, jclass, jlong game, jstring key, jboolean down)
{
    bridgeError.clear();
    Utf k(env, key);
    return colossus_key(static_cast<colossus_game>(game), k.get(), down ? 1 : 0);
}

JNIEXPORT jint JNICALL Java_colossus_host_Native_touch(JNIEnv*, jclass, jlong game, jint finger, jint phase, jfloat x,
                                                       jfloat y)
{
    bridgeError.clear();
    return colossus_touch(static_cast<colossus_game>(game), finger, phase, x, y);
}

JNIEXPORT jint JNICALL Java_colossus_host_Native_setScreen(JNIEnv*, jclass, jlong game, jint width, jint height)
{
    bridgeError.clear();
    return colossus_set_screen(static_cast<colossus_game>(game), width, height);
}

JNIEXPORT jint JNICALL Java_colossus_host_Native_postCallback(JNIEnv* env, jclass, jlong game, jstring object,
                                                              jstring method, jstring text)
{
    bridgeError.clear();
    // A null text stays NULL, meaning a callback without text, which is different from an empty
    // string.
    Utf o(env, object), m(env, method), t(env, text);
    return colossus_post_callback(static_cast<colossus_game>(game), o.get(), m.get(), t.get());
}

namespace {
struct LogInto {
    JNIEnv* env;
    jobject list;
    jmethodID add;
};
} // namespace

JNIEXPORT jint JNICALL Java_colossus_host_Native_takeLog(JNIEnv* env, jclass, jlong game, jobject into)
{
    bridgeError.clear();
    if (!into)
        return colossus_take_log(static_cast<colossus_game>(game), nullptr, nullptr);
    jclass listClass = env->FindClass("java/util/List");
    LogInto sink{env, into, env->GetMethodID(listClass, "add", "(Ljava/lang/Object;)Z")};
    // A lambda without captures converts to the plain C function pointer needed here, so its state
    // travels through the context.
    return colossus_take_log(
        static_cast<colossus_game>(game),
        [](void* context, int level, const char* text) {
            auto* s = static_cast<LogInto*>(context);
            // Once add has thrown, the remaining lines are skipped and the exception stays
            // pending, to surface in Java when takeLog returns.
            if (s->env->ExceptionCheck())
                return;
            // Level 1 with "disk full" becomes "E disk full"; level 0 gives the prefix "I ".
            std::string line = (level ? "E " : "I ") + std::string(text);
            jstring js = s->env->NewStringUTF(line.c_str());
            if (js) {
                s->env->CallBooleanMethod(s->list, s->add, js);
                // Without this, a long log would hold one local reference per line until the call
                // ended.
                s->env->DeleteLocalRef(js);
            }
        },
        &sink);
}

JNIEXPORT jint JNICALL Java_colossus_host_Native_storedInt(JNIEnv* env, jclass, jlong game, jstring key, jintArray value)
{
    bridgeError.clear();
    Utf k(env, key);
    // With nowhere to put the value, the null is passed on so that the game supplies the status
    // and the error text.
    if (!value || env->GetArrayLength(value) < 1)
        return colossus_stored_int(static_cast<colossus_game>(game), k.get(), nullptr);
    int32_t v = 0;
    int status = colossus_stored_int(static_cast<colossus_game>(game), k.get(), &v);
    if (status == COLOSSUS_OK) {
        jint j = v;
        env->SetIntArrayRegion(value, 0, 1, &j);
    }
    return status;
}

JNIEXPORT jint JNICALL Java_colossus_host_Native_stateHash(JNIEnv* env, jclass, jlong game, jobjectArray hash)
{
    bridgeError.clear();
    char text[64];
    if (!hash || env->GetArrayLength(hash) < 1)
        return colossus_state_hash(static_cast<colossus_game>(game), nullptr, 0);
    int status = colossus_state_hash(static_cast<colossus_game>(game), text, sizeof text);
    if (status == COLOSSUS_OK)
        env->SetObjectArrayElement(hash, 0, env->NewStringUTF(text));
    return status;
}

JNIEXPORT jint JNICALL Java_colossus_host_Native_shutdown(JNIEnv* env, jclass, jlong game)
{
    bridgeError.clear();
    // The game goes first, because it may use the JavaHost until it is shut down. If it refuses,
    // for instance when called from inside a host call, the entry stays in place.
    int status = colossus_shutdown(static_cast<colossus_game>(game));
    if (status != COLOSSUS_OK)
        return status;
    // Declared outside the locked block so that the host outlives it and the global reference is
    // deleted without holding the mutex.
    std::unique_ptr<JavaHost> host;
    {
        std::lock_guard lock(hostsMutex);
        auto it = hosts.find(static_cast<colossus_game>(game));
        if (it != hosts.end()) {
            host = std::move(it->second);
            hosts.erase(it);
        }
    }
    if (host && host->playerClass)
        env->DeleteGlobalRef(host->playerClass);
    return status;
}

JNIEXPORT jstring JNICALL Java_colossus_host_Native_lastError(JNIEnv* env, jclass)
{
    // Both texts are kept per thread, so this must be asked on the thread whose call failed.
    return env->NewStringUTF(bridgeError.empty() ? colossus_last_error() : bridgeError.c_str());
}

} // extern "C"
