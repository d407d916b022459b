// Fixture of the designs file tests: a scratch working directory of its own for each test, the
// current design in a record of the test, and the headless console and keys (restarted for a second
// run of a dialogue within one test).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "locodata/locodata.h"
#include "support/headless.h"

class DataFileSession : public testing::Test {
protected:
    void SetUp() override
    {
        home_ = std::filesystem::current_path();
        saved_x_ = x;
        x = &design_;
        fresh_directory();
    }

    void TearDown() override
    {
        session_.reset();
        x = saved_x_;
        std::filesystem::current_path(home_);
        for (const std::string& dir : made_)
            std::filesystem::remove_all(dir);
    }

    // An empty working directory, made current.
    void fresh_directory()
    {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "zovk-datafile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        made_.push_back(pattern);
        std::filesystem::current_path(pattern);
    }

    // Starts the console and keys afresh with `typed` as the script; graphics only when asked.
    void keys(const std::string& typed, bool graphics = false) { session_.emplace(typed, 1000, graphics); }
    void restart(const std::string& typed, bool graphics = false)
    {
        session_.reset();
        keys(typed, graphics);
    }

    std::string output() const { return session_->console_output(); }
    bool keys_left() const { return session_->keys_left(); }
    std::vector<std::string> transcript() const { return session_->transcript(); }
    locodata& design() { return design_; }

    static void write_file(const std::string& path, const std::string& content)
    {
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string read_file(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path home_;
    std::vector<std::string> made_;
    locodata design_{};
    locodata* saved_x_ = nullptr;
    std::optional<Headless> session_;
};
