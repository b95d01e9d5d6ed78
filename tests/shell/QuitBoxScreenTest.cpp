// The quit box over the start screen, in both languages, against reference pictures.
#include <gtest/gtest.h>

#include "support/RunProgram.h"
#include "support/ScreenCompare.h"

TEST(QuitBoxScreen, LooksAsItShouldInEnglishAndChinese) {
    for (const char* lang : {"en", "zh"}) {
        const std::string folder = makeTempFolder(std::string("quitbox-") + lang);
        const std::string shot = folder + "/quit.png";
        // 30 frames: the 0.4 s slide-in has settled.
        const ProgramRun run = runHeadless("frames 10\nkey back\nframes 30\nscreenshot " + shot + "\nquit\n",
                                           "--lang " + std::string(lang) + " --data-dir " + folder);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const ScreenDifference diff = compareWithReference(shot, std::string("quit_") + lang + ".png");
        ASSERT_TRUE(diff.loaded) << diff.message;
        EXPECT_LT(diff.differentShare, 0.01) << lang;
    }
}

TEST(QuitBoxScreen, TheTwoLanguagesReallyDiffer) {
    // Guards the references themselves: a box whose texts failed to draw
    // would look the same in both languages.
    const std::string folder = makeTempFolder("quitbox-both");
    for (const char* lang : {"en", "zh"}) {
        const ProgramRun run = runHeadless("frames 10\nkey back\nframes 30\nscreenshot " + folder + "/" + lang +
                                               ".png\nquit\n",
                                           "--lang " + std::string(lang) + " --data-dir " + folder);
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    const ScreenDifference diff = comparePictures(folder + "/en.png", folder + "/zh.png");
    ASSERT_TRUE(diff.loaded) << diff.message;
    EXPECT_GT(diff.differentShare, 0.002);
}
