// Java bridge front and in-process host backend: traces of calls and failed lookups, the method
// table, and the default backend.
#include "engine/java/JavaBridge.h"

#include <gtest/gtest.h>

#include "tests/app/TraceLines.h"

namespace {

using engine::java::HostBackend;
using engine::java::MethodInfo;

// Drives the bridge's free functions against a host backend whose methods are lambdas, each
// registered under a name and a signature. A test looks a method up into a MethodInfo, calls
// through it, and compares the traced lines or the lambda's side effects. The backend is state
// shared by the whole process, so every test begins by choosing one and TearDown puts the default
// back.
class JavaBridgeTest : public ::testing::Test {
  protected:
    void TearDown() override { engine::java::setBackend(nullptr); }

    // The reference is taken before the move, since the local pointer is empty afterwards. It is
    // good until the backend is next replaced, at the latest in TearDown.
    HostBackend& installHost() {
        auto host = std::make_unique<HostBackend>();
        HostBackend& ref = *host;
        engine::java::setBackend(std::move(host));
        return ref;
    }

    TraceLines trace;
};

TEST_F(JavaBridgeTest, DefaultBackendHasNoMethods) {
    engine::java::setBackend(nullptr);
    MethodInfo info;
    EXPECT_FALSE(engine::java::getStaticMethodInfo(info, "org/x/A", "rateUs", "()V"));
    EXPECT_EQ(trace.events(), std::vector<std::string>{"java-missing rateUs ()V"});
}

TEST_F(JavaBridgeTest, CallsAreTracedAndReachTheHostMethod) {
    HostBackend& host = installHost();
    int voidCalls = 0;
    // Host methods return a float whatever their signature says, so a void one hands back a 0 that
    // nobody reads.
    host.registerMethod("shareApp", "()V", [&] {
        ++voidCalls;
        return 0.0f;
    });
    host.registerMethod("getScaleLevel", "()F", [] { return 0.625f; });

    MethodInfo info;
    ASSERT_TRUE(engine::java::getStaticMethodInfo(info, "org/x/A", "shareApp", "()V"));
    engine::java::callStaticVoidMethod(info);
    engine::java::deleteLocalRef(info);
    ASSERT_TRUE(engine::java::getStaticMethodInfo(info, "org/x/A", "getScaleLevel", "()F"));
    EXPECT_EQ(engine::java::callStaticFloatMethod(info), 0.625f);

    EXPECT_EQ(voidCalls, 1);
    // Two lookups, two calls and a deleteLocalRef leave just two lines: a successful lookup with
    // its call is traced once.
    EXPECT_EQ(trace.events(), (std::vector<std::string>{"java shareApp ()V", "java getScaleLevel ()F"}));
}

TEST_F(JavaBridgeTest, LookupMatchesNameAndSignature) {
    HostBackend& host = installHost();
    host.registerMethod("getScaleLevel", "()F", [] { return 1.0f; });
    MethodInfo info;
    EXPECT_FALSE(engine::java::getStaticMethodInfo(info, "org/x/A", "getScaleLevel", "()V"));
    // The name differs only in case, and that is enough to miss.
    EXPECT_FALSE(engine::java::getStaticMethodInfo(info, "org/x/A", "getscalelevel", "()F"));
    EXPECT_EQ(trace.of("java-missing"), (std::vector<std::string>{"getScaleLevel ()V", "getscalelevel ()F"}));
}

TEST_F(JavaBridgeTest, RemoveMethodDropsEverySignatureOfTheName) {
    HostBackend& host = installHost();
    host.registerMethod("moreGames", "()V", [] { return 0.0f; });
    host.registerMethod("moreGames", "()F", [] { return 0.0f; });
    host.registerMethod("rateUs", "()V", [] { return 0.0f; });
    host.removeMethod("moreGames");
    MethodInfo info;
    EXPECT_FALSE(host.getStaticMethodInfo(info, "org/x/A", "moreGames", "()V"));
    EXPECT_FALSE(host.getStaticMethodInfo(info, "org/x/A", "moreGames", "()F"));
    EXPECT_TRUE(host.getStaticMethodInfo(info, "org/x/A", "rateUs", "()V"));
}

TEST_F(JavaBridgeTest, AMethodMayRemoveItselfWhileItRuns) {
    HostBackend& host = installHost();
    int calls = 0;
    // The lambda uses its captures after removing its own table entry, so the call must keep the
    // callable alive until it returns.
    host.registerMethod("extiDialog", "()V", [&] {
        host.removeMethod("extiDialog");
        ++calls;
        return 0.0f;
    });
    MethodInfo info;
    ASSERT_TRUE(engine::java::getStaticMethodInfo(info, "org/x/A", "extiDialog", "()V"));
    engine::java::callStaticVoidMethod(info);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(engine::java::getStaticMethodInfo(info, "org/x/A", "extiDialog", "()V"));
}

}  // namespace
