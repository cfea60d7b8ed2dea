/*
 * Checks the application's main loop and the life of its main form without a real window. The
 * fixture's form and exception handlers append a line to Log, so a test can compare the whole
 * order of events at once. The tests steer the loop from OnIdle or OnCreate, by terminating,
 * closing the form or throwing.
 */
#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/GfxDevice.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A loop with no window: no events come, so every step is an idle pass.
class AppLoop : public ::testing::Test {
protected:
    // Tests replace some of these handlers, and a replaced handler no longer writes its line. That
    // is why "create" is missing from some of the expected logs.
    void SetUp() override
    {
        Form.OnCreate = [this] { Log.push_back("create"); };
        Form.OnActivate = [this] { Log.push_back("activate"); };
        Form.OnClose = [this] { Log.push_back("close"); };
        Form.OnDestroy = [this] { Log.push_back("destroy"); };
        App.OnException = [this](const std::exception& e) { Log.push_back(std::string("exception ") + e.what()); };
    }

    TApplication App;
    // Declared before Form, which keeps a pointer to it, so the device is built first and
    // destroyed last.
    TGfxDevice Device;
    TForm Form{&Device};
    std::vector<std::string> Log;
    int Idles = 0;
};

using Lines = std::vector<std::string>;

} // namespace

// Terminate lets the running idle pass finish and starts no other. The form is destroyed without
// its close handler being called.
TEST_F(AppLoop, EndsAfterTheIdlePassThatAskedToTerminate)
{
    App.OnIdle = [this] {
        Log.push_back("idle");
        if (++Idles == 3) App.Terminate();
    };
    App.Run(Form);
    EXPECT_TRUE(App.Terminated());
    EXPECT_EQ(App.MainForm(), &Form);
    // Run creates a form nobody created, and showing it activates it.
    EXPECT_EQ(Log, (Lines{"create", "activate", "idle", "idle", "idle", "destroy"}));
}

// The thrown int carries no message and is reported as "Unknown exception". The third pass closes
// the form, which ends the loop while Terminated stays false.
TEST_F(AppLoop, AnExceptionFromTheIdleHookGoesToTheHandlerAndTheLoopGoesOn)
{
    App.OnIdle = [this] {
        ++Idles;
        if (Idles == 1) throw std::runtime_error("a tick failed");
        if (Idles == 2) throw 42;
        Form.Close();
    };
    App.Run(Form);
    EXPECT_FALSE(App.Terminated());
    EXPECT_EQ(Idles, 3);
    EXPECT_EQ(Log, (Lines{"create", "activate", "exception a tick failed", "exception Unknown exception", "close",
                          "destroy"}));
}

// Run must not create the form a second time, or the log would show "close" twice. The form is
// never activated either.
TEST_F(AppLoop, AFormClosedWhileBeingCreatedNeverRunsTheLoop)
{
    // The start-up failure: the created handler marks the form and closes it.
    Form.OnCreate = [this] {
        Form.Tag = 1;
        Form.Close();
    };
    App.OnIdle = [this] { ++Idles; };
    App.CreateForm(Form);
    EXPECT_EQ(Form.Tag, 1);
    App.Run(Form);
    EXPECT_EQ(Idles, 0);
    EXPECT_EQ(Log, (Lines{"close", "destroy"}));
}

// The exception does not leave CreateForm, and the form still counts as created afterwards.
TEST_F(AppLoop, AnExceptionWhileCreatingTheFormGoesToTheHandler)
{
    Form.OnCreate = [] { throw std::runtime_error("no game"); };
    App.CreateForm(Form);
    EXPECT_TRUE(Form.Created());
    EXPECT_EQ(Log, (Lines{"exception no game"}));

    // With no handler set the message goes to the error log.
    App.OnException = nullptr;
    std::vector<std::string> errors;
    qv::SetLogSink([&](qv::LogLevel level, const std::string& m) {
        if (level == qv::LogLevel::Error) errors.push_back(m);
    });
    App.HandleException(std::runtime_error("a frame failed"));
    // The sink refers to the local errors vector, so it has to be removed before the test returns.
    qv::SetLogSink(nullptr);
    EXPECT_EQ(errors, (Lines{"a frame failed"}));
}
