// The quit box over the start screen, in both languages, against reference
// pictures; and proof that the comparison sees the small changes that matter.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/RunProgram.h"
#include "support/ScreenCompare.h"

namespace {

// The quit box in `lang`, 30 frames after the back key: its 0.4 s slide-in has settled.
ProgramRun shootQuitBox(const std::string& lang, const std::string& folder, const std::string& shot) {
    // The ten frames before the key let the start screen run first. The folder keeps the saved
    // data of the run apart, and --lang stands above any language saved there. Callers check the
    // exit code before they use the picture.
    return runHeadless("frames 10\nkey back\nframes 30\nscreenshot " + shot + "\nquit\n",
                       "--lang " + lang + " --data-dir " + folder);
}

// Changes the first occurrence only. A text that is not found fails the test, so a reworded string
// file cannot leave a changed copy equal to the original unnoticed.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST(QuitBoxScreen, LooksAsItShouldInEnglishAndChinese) {
    for (const char* lang : {"en", "zh"}) {
        const std::string folder = makeTempFolder(std::string("quitbox-") + lang);
        const std::string shot = folder + "/quit.png";
        const ProgramRun run = shootQuitBox(lang, folder, shot);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // The references are named by language: quit_en.png and quit_zh.png.
        const ScreenDifference diff = compareWithReference(shot, std::string("quit_") + lang + ".png");
        ASSERT_TRUE(diff.loaded) << diff.message;
        EXPECT_TRUE(diff.matches()) << lang << ": " << diff.describe() << " " << diff.message;
    }
}

TEST(QuitBoxScreen, TheTwoLanguagesReallyDiffer) {
    // Guards the references themselves: a box whose texts failed to draw
    // would look the same in both languages.
    const std::string folder = makeTempFolder("quitbox-both");
    for (const char* lang : {"en", "zh"}) {
        const ProgramRun run = shootQuitBox(lang, folder, folder + "/" + lang + ".png");
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    const ScreenDifference diff = comparePictures(folder + "/en.png", folder + "/zh.png");
    // Must come before the check below: this test wants a difference, and a picture that could not
    // be read must not pass for one.
    ASSERT_TRUE(diff.loaded) << diff.message;
    EXPECT_FALSE(diff.matches()) << diff.describe();
}

TEST(QuitBoxScreen, SwappedButtonLabelsOrAMissingQuestionFailTheComparison) {
    // The real game over a copy of the resources whose English strings carry
    // the change: each is well under 1 % of the screen.
    const std::filesystem::path resources = std::string(TUMBLEPLUM_TEST_FIXTURES) + "/../../Resources";
    std::ifstream in(resources / "Localized_en.xml", std::ios::binary);
    std::ostringstream original;
    original << in.rdbuf();
    // Works from the inside out: the confirm line becomes the mark @1, the sureNo line takes the
    // text OK, and the mark then becomes a confirm line with the text Stay.
    const std::string swapped = replaced(replaced(replaced(original.str(), "\"confirm\" = \"OK\";", "@1"),
                                                  "\"sureNo\" = \"Stay\";", "\"sureNo\" = \"OK\";"),
                                         "@1", "\"confirm\" = \"Stay\";");
    // The text is emptied and its line kept. Without the line the lookup would answer the key, and
    // the box would show the word sureQuit.
    const std::string unasked = replaced(original.str(), "\"sureQuit\" = \"Leave the game already?\";",
                                         "\"sureQuit\" = \"\";");
    const struct Case {
        const char* change;
        std::string strings;
    } cases[] = {{"the two button labels swapped", swapped}, {"the question gone", unasked}};
    const char* savedRoot = std::getenv("TUMBLEPLUM_RESOURCES");
    // Copied because a later setenv may invalidate what getenv returned; the pointer itself then
    // only tells whether the variable was set.
    const std::string saved = savedRoot ? savedRoot : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const std::string folder = makeTempFolder("quitbox-changed");
        const std::filesystem::path root = folder + "/Resources";
        std::filesystem::create_directories(root);
        // Links the resources into the new folder except for the English strings, which are
        // written as a real file. The link targets are made absolute, since a relative one would
        // be resolved from the new folder.
        for (const auto& entry : std::filesystem::directory_iterator(resources))
            if (entry.path().filename() != "Localized_en.xml")
                std::filesystem::create_symlink(std::filesystem::canonical(entry.path()), root / entry.path().filename());
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the game starts.
        std::ofstream(root / "Localized_en.xml", std::ios::binary) << c.strings;
        setenv("TUMBLEPLUM_RESOURCES", root.c_str(), 1);
        const ProgramRun run = shootQuitBox("en", folder, folder + "/quit.png");
        // Put back before the first assertion, which may leave the test and would pass the changed
        // folder on to later tests.
        if (savedRoot) setenv("TUMBLEPLUM_RESOURCES", saved.c_str(), 1); else unsetenv("TUMBLEPLUM_RESOURCES");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const ScreenDifference diff = comparePictures(folder + "/quit.png", std::string(TUMBLEPLUM_TEST_FIXTURES) +
                                                                                "/screens/quit_en.png");
        ASSERT_TRUE(diff.loaded) << diff.message;
        // Together with the next check this shows that the comparison notices changes smaller than
        // one percent of the screen.
        EXPECT_LT(diff.differentShare, 0.01) << "a change the old 1 % share let through";
        EXPECT_FALSE(diff.matches()) << diff.describe();
    }
}
