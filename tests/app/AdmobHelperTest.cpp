// Host-activity calls of the game: each looks up its Java method with its signature on the activity
// class, calls it when found, releases the class reference and writes its log line either way; the
// view-scale query stores and logs only an answer it got.
#include "app/AdmobHelper.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "app/SharedState.h"
#include "app/SharedStateForTests.h"
#include "engine/core/Log.h"
#include "engine/java/JavaBridge.h"
#include "tests/app/TraceLines.h"

namespace {

// Records every lookup and call; knows the methods it is given.
class RecordingBackend : public engine::java::Backend {
  public:
    std::set<std::string> present;  // "NAME SIG"
    float floatAnswer = 1.0f;
    bool floatThrows = false;          // the Java method throws instead of answering
    std::vector<std::string> lookups;  // "CLASS NAME SIG"
    std::vector<std::string> calls;    // "NAME SIG"
    int liveClassRefs = 0;

    bool getStaticMethodInfo(engine::java::MethodInfo& info, const std::string& className,
                             const std::string& method, const std::string& signature) override {
        lookups.push_back(className + ' ' + method + ' ' + signature);
        if (!present.count(method + ' ' + signature)) return false;
        info.classRef = &liveClassRefs;
        ++liveClassRefs;
        return true;
    }
    void callStaticVoidMethod(const engine::java::MethodInfo& info) override {
        calls.push_back(info.name + ' ' + info.signature);
    }
    float callStaticFloatMethod(const engine::java::MethodInfo& info) override {
        calls.push_back(info.name + ' ' + info.signature);
        return floatAnswer;
    }
    bool tryCallStaticFloatMethod(const engine::java::MethodInfo& info, float& result) override {
        result = callStaticFloatMethod(info);
        return !floatThrows;
    }
    void deleteLocalRef(engine::java::MethodInfo& info) override {
        if (info.classRef) --liveClassRefs;
        info.classRef = nullptr;
    }
};

struct VoidCall {
    const char* operation;
    void (*run)();
    const char* javaName;
    const char* logLine;  // null: none
};

const VoidCall kVoidCalls[] = {
    {"hint_rewarded", AdmobHelper::hint_rewarded, "callRewardedVideo", "Android callRewardedVideo"},
    {"showVideo", AdmobHelper::showVideo, "displayVideoAds", "showVideo"},
    {"showAdFullScreen", AdmobHelper::showAdFullScreen, "showFullAd", "Android full screen called"},
    {"AppLovin_FullAd", AdmobHelper::AppLovin_FullAd, "AppLovin_FullAd", "AppLovin_FullAd CALLED"},
    {"moreGames", AdmobHelper::moreGames, "moreGames", nullptr},
    {"rateUs", AdmobHelper::rateUs, "rateUs", nullptr},
    {"shareApp", AdmobHelper::shareApp, "shareApp", nullptr},
    {"ShareFb", AdmobHelper::ShareFb, "shareFb", "ShareFb"},
    {"shareTwitter", AdmobHelper::shareTwitter, "shareTwitter", "shareTwitter"},
    {"exitDialog", AdmobHelper::exitDialog, "extiDialog", nullptr},
    {"isDataConnection", AdmobHelper::isDataConnection, "isDataConnection", nullptr},
    {"game1_link", AdmobHelper::game1_link, "game1_link", nullptr},
    {"game2_link", AdmobHelper::game2_link, "game2_link", nullptr},
    {"game3_link", AdmobHelper::game3_link, "game3_link", nullptr},
    {"game4_link", AdmobHelper::game4_link, "game4_link", nullptr},
};

class AdmobHelperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetSharedStateForTests();
        auto recording = std::make_unique<RecordingBackend>();
        backend = recording.get();
        engine::java::setBackend(std::move(recording));
    }
    void TearDown() override {
        engine::java::setBackend(nullptr);
        resetSharedStateForTests();
    }

    RecordingBackend* backend = nullptr;
    TraceLines trace;
};

TEST_F(AdmobHelperTest, EachCallRunsItsJavaMethodAndLogsAfterIt) {
    for (const VoidCall& call : kVoidCalls) {
        SCOPED_TRACE(call.operation);
        std::string method = std::string(call.javaName) + " ()V";
        backend->present = {method};
        backend->lookups.clear();
        backend->calls.clear();
        trace.clear();

        call.run();

        EXPECT_EQ(backend->lookups,
                  std::vector<std::string>{std::string(AppActivityClassName) + ' ' + method});
        EXPECT_EQ(backend->calls, std::vector<std::string>{method});
        EXPECT_EQ(backend->liveClassRefs, 0) << "class reference released";
        std::vector<std::string> expected{"java " + method};
        if (call.logLine) expected.push_back(std::string("log ") + call.logLine);
        EXPECT_EQ(trace.events(), expected);
    }
}

TEST_F(AdmobHelperTest, AMissingMethodIsSkippedAndTheLineStillLogged) {
    for (const VoidCall& call : kVoidCalls) {
        SCOPED_TRACE(call.operation);
        backend->calls.clear();
        trace.clear();

        call.run();

        EXPECT_TRUE(backend->calls.empty());
        std::vector<std::string> expected{std::string("java-missing ") + call.javaName + " ()V"};
        if (call.logLine) expected.push_back(std::string("log ") + call.logLine);
        EXPECT_EQ(trace.events(), expected);
    }
}

TEST_F(AdmobHelperTest, ViewScaleQueryStoresAndLogsTheAnswer) {
    backend->present = {"getScaleLevel ()F"};
    for (float answer : {0.8f, 1.0f, 0.01f, 1.25f}) {
        backend->floatAnswer = answer;
        scale_view = 0.5f;
        trace.clear();

        AdmobHelper::getScale_View();

        EXPECT_EQ(scale_view, answer);
        char line[64];
        std::snprintf(line, sizeof line, "log Get Scale Height %f", answer);
        EXPECT_EQ(trace.events(), (std::vector<std::string>{"java getScaleLevel ()F", line}));
    }
    EXPECT_EQ(backend->liveClassRefs, 0);
}

// An answer that is not a factor above 0 would leave every screen collapsed to its top edge (or
// stretched past any size) for good: it counts as no answer, reported by one error line per value.
TEST_F(AdmobHelperTest, ViewScaleAnswerAtOrBelowZeroOrNotFiniteIsNoAnswer) {
    engine::endErrorRun();  // a run of its own: nothing reported yet
    backend->present = {"getScaleLevel ()F"};
    const struct {
        float answer;
        const char* shown;
    } cases[] = {
        {0.0f, "0"},
        {-0.5f, "-0.5"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
        {std::numeric_limits<float>::infinity(), "inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        backend->floatAnswer = c.answer;
        trace.clear();
        for (int frame = 0; frame < 3; ++frame) AdmobHelper::getScale_View();  // the chain asks every frame
        EXPECT_EQ(scale_view, 1.0f);
        EXPECT_EQ(trace.count("java getScaleLevel ()F"), 3u);
        EXPECT_TRUE(trace.of("log").empty());
        const std::vector<std::string> errors = trace.of("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], std::string("java: getScaleLevel ()F answered ") + c.shown +
                                 ", not a view factor above 0; the screens stay unscaled");
    }
    backend->floatAnswer = 0.9f;  // a later real factor still counts
    AdmobHelper::getScale_View();
    EXPECT_EQ(scale_view, 0.9f);
    EXPECT_EQ(backend->liveClassRefs, 0);
}

TEST_F(AdmobHelperTest, ViewScaleQueryWithoutTheMethodChangesNothingAndLogsNothing) {
    AdmobHelper::getScale_View();
    EXPECT_EQ(scale_view, 1.0f);
    scale_view = 0.7f;
    AdmobHelper::getScale_View();
    EXPECT_EQ(scale_view, 0.7f);
    EXPECT_EQ(trace.events(),
              (std::vector<std::string>{"java-missing getScaleLevel ()F", "java-missing getScaleLevel ()F"}));
}

// A throwing "getScaleLevel" is no answer: the factor stays 1.0 (it used to become 0 and collapse
// every screen), nothing is logged by the query, and the class reference is still released.
TEST_F(AdmobHelperTest, ViewScaleQueryThatThrowsIsNoAnswer) {
    backend->present = {"getScaleLevel ()F"};
    backend->floatAnswer = 0.0f;
    backend->floatThrows = true;
    AdmobHelper::getScale_View();
    EXPECT_EQ(scale_view, 1.0f);
    EXPECT_EQ(trace.events(), (std::vector<std::string>{"java getScaleLevel ()F"}));
    EXPECT_EQ(backend->liveClassRefs, 0);
    backend->floatThrows = false;
    backend->floatAnswer = 0.9f;
    AdmobHelper::getScale_View();
    EXPECT_EQ(scale_view, 0.9f);
}

TEST_F(AdmobHelperTest, AMissingMethodIsReportedInTheLog) {
    engine::setLogToStderr(true);
    ::testing::internal::CaptureStderr();
    AdmobHelper::showVideo();
    engine::flushLog();
    const std::string err = ::testing::internal::GetCapturedStderr();
    engine::setLogToStderr(false);
    EXPECT_NE(err.find(std::string(appActivityClassName()) + " has no static method displayVideoAds ()V"),
              std::string::npos)
        << err;
    // The trace keeps its own line for it, once.
    EXPECT_EQ(trace.events(),
              (std::vector<std::string>{"java-missing displayVideoAds ()V", "log showVideo"}));
}

TEST(AppActivityClassNameTest, IsTheOneSlashSeparatedClassPathOfTheProcess) {
    EXPECT_EQ(AppActivityClassName, appActivityClassName());
    std::string name = AppActivityClassName;
    if (const char* fromEnvironment = std::getenv("VELMORA_ACTIVITY_CLASS");
        fromEnvironment && *fromEnvironment) {
        EXPECT_EQ(name, fromEnvironment);
    } else {
        EXPECT_EQ(name.find('.'), std::string::npos);
        EXPECT_NE(name.find('/'), std::string::npos);
    }
}

}  // namespace
