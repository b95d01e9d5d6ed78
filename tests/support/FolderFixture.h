// A test with a fresh folder of its own and the error lines logged meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "support/RunProgram.h"

class FolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = makeTempFolder("test");
        // The test's files are named outright, not as assets.
        tp::FileUtils::getInstance()->addChosenFolder(folder_);
        tp::setLogSink([this](tp::LogLevel level, const std::string& line) {
            if (level == tp::LogLevel::Error) errors_.push_back(line);
        });
    }
    void TearDown() override {
        tp::setLogSink(nullptr);
        tp::FileUtils::getInstance()->clearChosenFolders();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    std::string folder_;
    std::vector<std::string> errors_;
};
