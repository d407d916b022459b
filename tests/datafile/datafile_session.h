// Fixture of the designs file tests: a scratch working directory of its own for each test, the
// current design in a record of the test, and the headless console and keys (restarted for a second
// run of a dialogue within one test).
#pragma once

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "flow/shared_values.h"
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

    // Runs `body` in a child process as a user whom permissions refuse, in the current directory,
    // which that user is given with all it holds: as nobody when the tests run as root (whom no
    // permission refuses), as the test's own user otherwise. Returns what the body returned, or a
    // text beginning "child:" when the child did not get there.
    static std::string as_unprivileged_user(const std::function<std::string()>& body)
    {
        int result[2];
        if (pipe(result) != 0)
            return "child: no pipe";
        const pid_t child = fork();
        if (child == 0) {
            close(result[0]);
            if (geteuid() == 0) {
                const uid_t nobody = 65534;
                for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
                    (void)lchown(entry.path().c_str(), nobody, nobody);
                if (chown(".", nobody, nobody) != 0 || setgroups(0, nullptr) != 0 || setgid(nobody) != 0 ||
                    setuid(nobody) != 0)
                    _exit(1);
            }
            const std::string text = body();
            if (write(result[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                _exit(1);
            _exit(0);
        }
        close(result[1]);
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = read(result[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(got));
        close(result[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return "child: ended with status " + std::to_string(status) + " after: " + text;
        return text;
    }

private:
    std::filesystem::path home_;
    std::vector<std::string> made_;
    locodata design_{};
    locodata* saved_x_ = nullptr;
    std::optional<Headless> session_;
};
