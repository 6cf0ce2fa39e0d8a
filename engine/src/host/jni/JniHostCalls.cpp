// Only built into libraries that can be loaded by a Java VM; without JNI headers the host calls
// always go to the native registry.
#ifdef ENGINE_HAVE_JNI

#include "host/jni/JniHostCalls.h"

#include <jni.h>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Clears a pending Java exception (a failed lookup raises one too); true when there was one.
bool clearException(JNIEnv* env) {
    // JNI allows very few calls while an exception is pending, so this has to run after each step
    // that may raise one.
    if (!env->ExceptionCheck()) {
        return false;
    }
    env->ExceptionClear();
    return true;
}

// A JNIEnv is valid only on its own thread, so it is looked up for each call rather than kept. A
// thread the VM does not know yet is attached first.
JNIEnv* environmentOf(JavaVM* vm) {
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (status == JNI_EDETACHED) {
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
            log("host call: cannot attach this thread to the Java VM");
            return nullptr;
        }
    } else if (status != JNI_OK) {
        log("host call: the Java VM gives no environment (status %d)", static_cast<int>(status));
        return nullptr;
    }
    return env;
}

// Java strings made for one call, deleted when the call is over.
class LocalStrings {
public:
    explicit LocalStrings(JNIEnv* env) : env_(env) {}
    ~LocalStrings() {
        // On a thread attached from native code, local references are not freed by a return to
        // Java, so they would pile up from call to call.
        for (jstring text : strings_) {
            env_->DeleteLocalRef(text);
        }
    }
    LocalStrings(const LocalStrings&) = delete;
    LocalStrings& operator=(const LocalStrings&) = delete;

    jstring make(const std::string& text) {
        jstring made = env_->NewStringUTF(text.c_str());
        strings_.push_back(made);
        return made;
    }

private:
    JNIEnv* env_;
    std::vector<jstring> strings_;
};

// A jvalue is a union that the VM reads by the method's signature, so the member set here must
// match the parameter type. The caller's check with HostSignature::accepts ensures that.
jvalue toJava(const HostArgument& argument, LocalStrings& strings) {
    jvalue value{};
    if (const auto* text = std::get_if<std::string>(&argument)) {
        value.l = strings.make(*text);
    } else if (const auto* number = std::get_if<std::int32_t>(&argument)) {
        value.i = *number;
    } else if (const auto* wide = std::get_if<std::int64_t>(&argument)) {
        value.j = *wide;
    } else {
        value.z = std::get<bool>(argument) ? JNI_TRUE : JNI_FALSE;
    }
    return value;
}

// Takes over the local reference and deletes it once the text is copied. A null Java string
// becomes an empty one, so the caller cannot tell the two apart.
std::string fromJava(JNIEnv* env, jobject object) {
    if (!object) {
        return {};
    }
    auto text = static_cast<jstring>(object);
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string copy = chars ? chars : "";
    if (chars) {
        env->ReleaseStringUTFChars(text, chars);
    }
    env->DeleteLocalRef(object);
    return copy;
}

}  // namespace

JavaCallOutcome callStaticJavaMethod(void* javaVm, const std::string& className,
                                     const std::string& methodName, const std::string& signature,
                                     const HostSignature& parsed, const std::vector<HostArgument>& arguments,
                                     HostResult& result) {
    JNIEnv* env = environmentOf(static_cast<JavaVM*>(javaVm));
    if (!env) {
        // The caller sees a missing environment as a method that was not found, and so keeps its
        // default result.
        return JavaCallOutcome::NotFound;
    }
    // FindClass expects slashes between the parts of the name, as in "java/lang/String".
    jclass hostClass = env->FindClass(className.c_str());
    // The exception is cleared first in the condition, so that happens whether or not a class came
    // back.
    if (clearException(env) || !hostClass) {
        return JavaCallOutcome::NotFound;
    }
    jmethodID method = env->GetStaticMethodID(hostClass, methodName.c_str(), signature.c_str());
    if (clearException(env) || !method) {
        env->DeleteLocalRef(hostClass);
        return JavaCallOutcome::NotFound;
    }

    bool threw = false;
    {
        // The inner block makes the argument strings outlive the call yet be deleted before the
        // function returns. The values only borrow these references.
        LocalStrings strings(env);
        std::vector<jvalue> values;
        values.reserve(arguments.size());
        for (const HostArgument& argument : arguments) {
            values.push_back(toJava(argument, strings));
        }
        const jvalue* args = values.empty() ? nullptr : values.data();
        switch (parsed.returns) {
            case HostValueKind::Boolean: {
                jboolean answer = env->CallStaticBooleanMethodA(hostClass, method, args);
                // After a throw the returned value means nothing, so the exception is checked
                // before the answer is used, and the result keeps the caller's default.
                threw = clearException(env);
                if (!threw) {
                    result = answer == JNI_TRUE;
                }
                break;
            }
            case HostValueKind::String: {
                jobject answer = env->CallStaticObjectMethodA(hostClass, method, args);
                // Checking comes before fromJava for a second reason: reading the string's
                // characters is not allowed with an exception pending.
                threw = clearException(env);
                if (!threw) {
                    result = fromJava(env, answer);
                } else if (answer) {
                    env->DeleteLocalRef(answer);
                }
                break;
            }
            // Only void gets here, because HostSignature::parse refuses int and long as return
            // types.
            default:
                env->CallStaticVoidMethodA(hostClass, method, args);
                threw = clearException(env);
                break;
        }
    }
    env->DeleteLocalRef(hostClass);
    return threw ? JavaCallOutcome::Threw : JavaCallOutcome::Called;
}

}  // namespace engine

// The library's load hook: the Java VM that loads us becomes the route of every host call.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::HostCalls::attachJavaVM(vm);
    // Tells the VM which JNI version the library needs, the same one environmentOf asks for.
    return JNI_VERSION_1_4;
}

#endif  // ENGINE_HAVE_JNI
