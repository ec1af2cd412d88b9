#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
// Holds the framework's message thread and GUI state for the whole test run, as a host would.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

// The test that is running, kept in plain storage that outlives every destructor run at exit.
char runningTest[512] = {};

// A library may end the process from inside a test: Xlib does when its connection to the X server
// breaks. ctest would see only an exit code; this says which test was running and the likely cause.
class RunningTestRecorder : public ::testing::EmptyTestEventListener
{
    void OnTestStart (const ::testing::TestInfo& test) override
    {
        std::snprintf (runningTest, sizeof (runningTest), "%s.%s", test.test_suite_name(), test.name());
    }

    void OnTestEnd (const ::testing::TestInfo&) override { runningTest[0] = '\0'; }
};

void reportExitDuringATest()
{
    if (runningTest[0] != '\0')
        std::fprintf (stderr,
                      "\nthe process ended inside %s, before the test finished: something called exit() "
                      "(Xlib does when the connection to the X display breaks)\n",
                      runningTest);
}
} // namespace

int main (int argc, char** argv)
{
    // A write to a connection that broke (the X server's, say) fails with an error the library reports,
    // instead of a signal that ends the process without a word.
    std::signal (SIGPIPE, SIG_IGN);
    std::atexit (reportExitDuringATest);

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append (new RunningTestRecorder()); // googletest owns it
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment()); // googletest takes ownership
    return RUN_ALL_TESTS();
}
