/*
 * Carries the backend's sound, vibration, link and asset requests over JNI to one Java object. A
 * static table pairs each method ID field with a Java name and signature; make() fills the fields
 * from it once, and later calls reuse the stored IDs. Each request gets the calling thread's
 * environment, makes its Java call and ends in done(), so no exception from the host stays
 * pending. Without an environment a request does nothing, and read() gives nullopt.
 */
#include "host/android/java_host.h"

namespace crossrace::android {

// Every method of the interface the library calls, and the only ones: the
// host test checks this list against the interface's declarations.
const JavaHost::Method JavaHost::kMethods[] = {
    {&JavaHost::readAsset_, "readAsset", "(Ljava/lang/String;)[B"},
    {&JavaHost::preloadEffect_, "preloadEffect", "(Ljava/lang/String;)V"},
    {&JavaHost::playEffect_, "playEffect", "(Ljava/lang/String;)V"},
    {&JavaHost::playMusic_, "playMusic", "(Ljava/lang/String;Z)V"},
    {&JavaHost::stopMusic_, "stopMusic", "()V"},
    {&JavaHost::pauseMusic_, "pauseMusic", "()V"},
    {&JavaHost::resumeMusic_, "resumeMusic", "()V"},
    {&JavaHost::vibrate_, "vibrate", "(J)V"},
    {&JavaHost::openUrl_, "openUrl", "(Ljava/lang/String;)V"},
};

std::vector<std::string> JavaHost::methodNames() {
  std::vector<std::string> names;
  for (const Method& m : kMethods) names.emplace_back(m.name);
  return names;
}

// Failure returns nullptr and leaves the Java exception pending for the caller, unlike the later
// calls, which clear theirs.
std::shared_ptr<JavaHost> JavaHost::make(JNIEnv* env, jobject host) {
  jclass type = env->FindClass("org/crossrace/game/CrossraceHost");
  if (!type) return nullptr;
  if (!env->IsInstanceOf(host, type)) {
    env->ThrowNew(env->FindClass("java/lang/IllegalArgumentException"),
                  "the host must implement CrossraceHost");
    return nullptr;
  }
  std::shared_ptr<JavaHost> made(new JavaHost);
  if (env->GetJavaVM(&made->vm_) != JNI_OK) return nullptr;
  for (const Method& m : kMethods) {
    // Each row names the field it fills: the first puts the ID of readAsset, taking a String and
    // returning byte[], into readAsset_.
    made.get()->*m.id = env->GetMethodID(type, m.name, m.signature);
    if (!(made.get()->*m.id)) return nullptr;
  }
  // The caller's reference may end with its native call, so a global one is kept. It is taken
  // last: an object dropped earlier still has a null host_.
  made->host_ = env->NewGlobalRef(host);
  env->DeleteLocalRef(type);
  return made;
}

JavaHost::~JavaHost() {
  // host_ is tested first because vm_ may still be null when make() gave up early.
  if (JNIEnv* e = host_ ? env() : nullptr) e->DeleteGlobalRef(host_);
}

// A JNIEnv belongs to one thread, so it is looked up for each call and never stored.
JNIEnv* JavaHost::env() const {
  JNIEnv* e = nullptr;
  if (vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_4) == JNI_OK) return e;
  if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) == JNI_OK) return e;
  return nullptr;
}

// A host's exception must not travel on through the game's frames: it is
// reported and dropped.
void JavaHost::done(JNIEnv* e) const {
  if (e->ExceptionCheck()) {
    e->ExceptionDescribe();
    e->ExceptionClear();
  }
}

void JavaHost::callWithName(jmethodID method, const std::string& name) {
  JNIEnv* e = env();
  if (!e) return;
  jstring text = e->NewStringUTF(name.c_str());
  if (text) {
    e->CallVoidMethod(host_, method, text);
    // Deleted at once, since a natively attached thread has no return to Java that would free it.
    e->DeleteLocalRef(text);
  }
  // Also clears the error left when the string could not be made.
  done(e);
}

void JavaHost::preloadEffect(const std::string& file) {
  callWithName(preloadEffect_, file);
}

void JavaHost::playEffect(const std::string& file) {
  callWithName(playEffect_, file);
}

void JavaHost::playMusic(const std::string& file, bool loop) {
  JNIEnv* e = env();
  if (!e) return;
  jstring text = e->NewStringUTF(file.c_str());
  if (text) {
    e->CallVoidMethod(host_, playMusic_, text, loop ? JNI_TRUE : JNI_FALSE);
    e->DeleteLocalRef(text);
  }
  done(e);
}

void JavaHost::stopMusic() {
  if (JNIEnv* e = env()) {
    e->CallVoidMethod(host_, stopMusic_);
    done(e);
  }
}

void JavaHost::pauseMusic() {
  if (JNIEnv* e = env()) {
    e->CallVoidMethod(host_, pauseMusic_);
    done(e);
  }
}

void JavaHost::resumeMusic() {
  if (JNIEnv* e = env()) {
    e->CallVoidMethod(host_, resumeMusic_);
    done(e);
  }
}

void JavaHost::vibrate(std::int64_t milliseconds) {
  if (JNIEnv* e = env()) {
    // The arguments are variadic, so the type must match the signature's J, a 64-bit long.
    e->CallVoidMethod(host_, vibrate_, static_cast<jlong>(milliseconds));
    done(e);
  }
}

void JavaHost::openUrl(const std::string& url) {
  callWithName(openUrl_, url);
}

// An empty array gives an empty vector; a null array or an exception gives nullopt.
std::optional<std::vector<std::uint8_t>> JavaHost::read(const std::string& name) {
  JNIEnv* e = env();
  if (!e) return std::nullopt;
  jstring text = e->NewStringUTF(name.c_str());
  if (!text) {
    done(e);
    return std::nullopt;
  }
  auto bytes = static_cast<jbyteArray>(e->CallObjectMethod(host_, readAsset_, text));
  e->DeleteLocalRef(text);
  std::optional<std::vector<std::uint8_t>> out;
  // The exception check comes first because array calls are not allowed while one is pending.
  if (!e->ExceptionCheck() && bytes) {
    std::vector<std::uint8_t> data(static_cast<std::size_t>(e->GetArrayLength(bytes)));
    e->GetByteArrayRegion(bytes, 0, static_cast<jsize>(data.size()),
                          reinterpret_cast<jbyte*>(data.data()));
    out = std::move(data);
  }
  if (bytes) e->DeleteLocalRef(bytes);
  done(e);
  return out;
}

}  // namespace crossrace::android
