#include "platform/Dialogs.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Records every box and answers with the button the test chose.
class DialogHandler : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv::SetDialogHandler([this](const qv::TDialogRequest& r) {
            Seen.push_back(r);
            return Answer;
        });
    }
    void TearDown() override { qv::SetDialogHandler(nullptr); }

    std::vector<qv::TDialogRequest> Seen;
    int Answer = 0;
};

// PATH for one test, put back after it.
class PathOverride {
public:
    explicit PathOverride(const std::string& value)
    {
        const char* p = std::getenv("PATH");
        Old = p ? p : "";
        setenv("PATH", value.c_str(), 1);
    }
    ~PathOverride() { setenv("PATH", Old.c_str(), 1); }
    PathOverride(const PathOverride&) = delete;
    PathOverride& operator=(const PathOverride&) = delete;

private:
    std::string Old;
};

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST_F(DialogHandler, SeesWhatEachBoxWouldShowAndChoosesTheAnswer)
{
    qv::ShowMessageBox("Quorvale", "Failed to resolve symbol psplash", qv::TMessageBoxKind::Error);
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].Title, "Quorvale");
    EXPECT_EQ(Seen[0].Text, "Failed to resolve symbol psplash");
    EXPECT_EQ(Seen[0].Kind, qv::TMessageBoxKind::Error);
    EXPECT_EQ(Seen[0].Buttons, (std::vector<std::string>{"OK"}));

    const std::vector<std::string> buttons{"Ok", "Download page"};
    struct Case {
        int Answer;
        int Returned;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {-1, -1}, {2, -1}};
    for (const Case& c : cases) {
        Seen.clear();
        Answer = c.Answer;
        EXPECT_EQ(qv::ShowButtonDialog("Quorvale", "Quorvale Initialization Failed", buttons, 0), c.Returned)
            << c.Answer;
        ASSERT_EQ(Seen.size(), 1u);
        EXPECT_EQ(Seen[0].Buttons, buttons);
        EXPECT_EQ(Seen[0].DefaultButton, 0);
        EXPECT_EQ(Seen[0].Kind, qv::TMessageBoxKind::Plain);
    }

    // A box without buttons could never be answered.
    Seen.clear();
    EXPECT_EQ(qv::ShowButtonDialog("Quorvale", "?", {}, 0), -1);
    EXPECT_TRUE(Seen.empty());
}

TEST(Dialogs, ReturnAtOnceWithoutAScreen)
{
    // The tests run on the offscreen driver: nothing to show, nothing to wait for.
    qv::ShowMessageBox("Quorvale", "text", qv::TMessageBoxKind::Plain);
    EXPECT_EQ(qv::ShowButtonDialog("Quorvale", "text", {"Yes", "No"}, 1), -1);
}

TEST(OpenAddress, PassesTheAddressAsOneArgumentUntouchedAndLeavesNoZombie)
{
    qvtest::TempDir dir;
    // A stand-in for xdg-open that writes its argument count and first argument.
    const fs::path opener = dir.Write("bin/xdg-open", "#!/bin/sh\n"
                                                      "out=\"$(dirname \"$0\")/../args\"\n"
                                                      "printf '%s\\n' \"$#\" > \"$out\"\n"
                                                      "printf '%s' \"$1\" >> \"$out\"\n");
    fs::permissions(opener, fs::perms::owner_all);
    const char* current = std::getenv("PATH");
    PathOverride path((dir.Path() / "bin").string() + ":" + (current ? current : ""));

    const std::string url = "https://example.org/a page?q=\"x y\"&r='z'; rm -rf $HOME `id` | cat";
    ASSERT_TRUE(qv::OpenAddress(url));
    qv::WaitForOpenedAddresses();
    EXPECT_EQ(ReadAll(dir.Path() / "args"), "1\n" + url);
    // The child was reaped: none is left to wait for.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(OpenAddress, FalseWhenNothingCanBeStarted)
{
    qvtest::TempDir dir; // an empty PATH folder: no xdg-open anywhere
    {
        PathOverride path(dir.Path().string());
        EXPECT_FALSE(qv::OpenAddress("https://example.org/"));
    }
    // Never handed on: xdg-open would read them as its own options or as nothing.
    EXPECT_FALSE(qv::OpenAddress(""));
    EXPECT_FALSE(qv::OpenAddress("--help"));
}
