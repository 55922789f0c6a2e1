// Programs run beside each other, as two checks run gpgv at once: one that
// ends at once is never held by another still running (its pipes handed
// down to the other, it would wait for that one's end); and what a program
// writes on each channel comes back whole.
#include "run_process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace {

#ifdef _WIN32
const std::string Gpgv = ORVENNE_GPGV_EXE;
#else
const std::string Gpgv = "/usr/bin/gpgv";
#endif

// Built without gpgv.exe, a Windows build has none to run.
bool GpgvHere()
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::u8path(Gpgv), error);
}

} // namespace

TEST(RunProcess, AQuickRunNeverWaitsForAnotherStillRunning)
{
    if (!GpgvHere())
        GTEST_SKIP() << "no gpgv here";
    std::atomic<bool> quickDone{false};
    std::vector<std::unique_ptr<TProcess>> waiting;
    // gpgv reading a signature from its input, which stays open: it runs
    // until the test is over. Started while the quick runs start.
    std::thread slow([&] {
        for (int i = 0; i < 10 && !quickDone; ++i) {
            auto process = std::make_unique<TProcess>(
                std::vector<std::string>{Gpgv, "--homedir", "/nonexistent/orvenne", "--status-fd",
                                         std::string(StatusChannel), "-"},
                std::vector<std::string>{"LC_ALL=C"});
            ASSERT_TRUE(process->Started());
            waiting.push_back(std::move(process));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    // Each quick run ends long before its limit, however the others were
    // started: none waits for a gpgv that is still running.
    for (int i = 0; i < 20; ++i) {
        const TProcessResult run =
            RunProcess({Gpgv, "--version"}, {"LC_ALL=C"}, {}, std::chrono::seconds(20));
        EXPECT_TRUE(run.Ran) << "run " << i << " waited until its limit";
        EXPECT_NE(run.Out.find("gpgv (GnuPG)"), std::string::npos) << run.Out;
    }
    quickDone = true;
    slow.join();
    // Dropped, each is killed.
    waiting.clear();
}

// Standard output, errors and the status channel each come back whole, the
// status on its own channel (gpgv writes it where it is told).
TEST(RunProcess, EachChannelApart)
{
    if (!GpgvHere())
        GTEST_SKIP() << "no gpgv here";
    const std::string garbage = "ceci n'est pas une signature\n";
    const TProcessResult run =
        RunProcess({Gpgv, "--homedir", "/nonexistent/orvenne", "--status-fd", std::string(StatusChannel), "-"},
                   {"LC_ALL=C"}, garbage, std::chrono::seconds(20));
    ASSERT_TRUE(run.Ran);
    EXPECT_NE(run.Status, 0);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err, "") << "gpgv says what went wrong to people";
    EXPECT_EQ(run.Err.find("[GNUPG:]"), std::string::npos) << "no status among the errors";
    EXPECT_NE(run.StatusLines.find("[GNUPG:] NODATA"), std::string::npos) << run.StatusLines;
}
