// Loads the real JNI library into a real JVM (java, as a child process) with the
// test host of host/java, and checks each entry point and the bridge back to Java.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

const char* kMissingLine = "jni:函数com/orvelk/tumbleplum/Tumbleplum,displayInterstitial不存在";

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    std::array<char, 512> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    pclose(pipe);
    return out;
}

std::string javaTool(const char* name) {
    const char* home = std::getenv("JAVA_HOME");
    return home && *home ? std::string(home) + "/bin/" + name : name;
}

#ifdef TUMBLEPLUM_JNI_LIB
// A sanitized library needs its runtime loaded first into the JVM, which is not built with it.
std::string sanitizerPreload() {
    std::string libs = run("ldd '" TUMBLEPLUM_JNI_LIB "'");
    auto at = libs.find("libasan.so");
    if (at == std::string::npos) return "";
    auto start = libs.find("=> ", at) + 3;
    std::string path = libs.substr(start, libs.find(' ', start) - start);
    return "LD_PRELOAD='" + path + "' ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1 ";
}
#endif

class JniHost : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef TUMBLEPLUM_JNI_LIB
        GTEST_SKIP() << "the JNI library is not built here (no JDK found at configure time)";
#else
        dir_ = ::testing::TempDir() + "tumbleplum-jni-" + std::to_string(::getpid());
        ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/res/settings'").c_str()), 0);
        std::ofstream(dir_ + "/res/settings/web.json") << R"({"adUnitId": "unit-A", "adUnitId2": "unit-B/2"})";
#endif
    }
    void TearDown() override {
        if (!dir_.empty() && std::system(("rm -rf '" + dir_ + "'").c_str()) != 0) ADD_FAILURE() << "cleanup";
    }

    // Compiles the host sources in `sources` and runs its main with the library; returns all output.
    std::string runHost(const std::string& sources) {
#ifdef TUMBLEPLUM_JNI_LIB
        const std::string classes = dir_ + "/classes";
        std::string compiled = run(javaTool("javac") + " -d '" + classes + "' " + sources);
        EXPECT_EQ(compiled, "") << "javac failed";
        return run("TUMBLEPLUM_RESOURCES='" + dir_ + "/res' " + sanitizerPreload() + "timeout 60 " + javaTool("java") +
                   " -cp '" + classes + "' com.orvelk.tumbleplum.Tumbleplum '" TUMBLEPLUM_JNI_LIB "'");
#else
        return "";
#endif
    }

    std::string dir_;
    const std::string repo_ = std::string(TUMBLEPLUM_TEST_FIXTURES) + "/../..";
};

TEST_F(JniHost, EntryPointsAnswerAndTheGameReachesTheHostThroughTheBridge) {
    std::string out = runHost("'" + repo_ + "/host/java/com/orvelk/tumbleplum/Tumbleplum.java'");
    EXPECT_NE(out.find("adUnitID=unit-A\n"), std::string::npos) << out;
    EXPECT_NE(out.find("adUnitID2=unit-B/2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("interstitials=2\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("不存在"), std::string::npos) << out;
}

TEST_F(JniHost, AHostWithoutTheMethodIsLoggedAndSkipped) {
    std::string out = runHost("'" + repo_ + "/tests/jni/without-method/com/orvelk/tumbleplum/Tumbleplum.java'");
    EXPECT_NE(out.find(kMissingLine), std::string::npos) << out;
    EXPECT_NE(out.find("still running\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Exception"), std::string::npos) << "no Java exception may be left pending: " << out;
}

}  // namespace
