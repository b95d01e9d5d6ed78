// A test with a fresh folder of its own and the error lines logged meanwhile.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"

class FolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tp-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        tp::setLogSink([this](tp::LogLevel level, const std::string& line) {
            if (level == tp::LogLevel::Error) errors_.push_back(line);
        });
    }
    void TearDown() override {
        tp::setLogSink(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    std::string folder_;
    std::vector<std::string> errors_;
};
