// A read off the caller's thread: its answer, its progress, and its stop.
#include "job.h"
#include "text.h"
#include "oracle.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The threads this process has now.
int Threads()
{
    int count = 0;
    for ([[maybe_unused]] const auto& task : fs::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// Until the count comes back to `before`, ten seconds at most.
int ThreadsOnceSettled(int before)
{
    for (int waited = 0; waited < 200 && Threads() > before; ++waited)
        std::this_thread::sleep_for(50ms);
    return Threads();
}

class JobTest : public TempFolderTest {
protected:
    // Sparse: it costs no disk, only the time to read it. Written a while
    // ago, as a finished download is.
    std::string Sparse(const std::string& name, std::uint64_t length)
    {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << "Orvenne";
        fs::resize_file(path, length);
        fs::last_write_time(path, fs::file_time_type::clock::now() - 1h);
        return path;
    }

    void Signal()
    {
        std::lock_guard lock(mutex);
        finished = true;
        done.notify_all();
    }
    bool WaitFinished(std::chrono::seconds limit)
    {
        std::unique_lock lock(mutex);
        return done.wait_for(lock, limit, [this] { return finished; });
    }

    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
};

TEST_F(JobTest, ReadsOnItsOwnThreadAndSaysWhenDone)
{
    const std::string path = Sparse("a.iso", 40 << 20);
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id reader;
    TFingerprintJob job(path, [&] {
        reader = std::this_thread::get_id();
        Signal();
    });
    ASSERT_TRUE(WaitFinished(60s));
    EXPECT_NE(reader, caller);
    ASSERT_TRUE(job.Result().Fingerprint.Ok());
    EXPECT_EQ(job.Result().Fingerprint.Text(TDigestKind::Md5), oracle::Md5sum({path}).at(0));
    EXPECT_EQ(job.BytesRead(), job.Total());
    EXPECT_EQ(job.Total(), 40u << 20);
    EXPECT_FALSE(job.Result().UnfinishedDownload);
}

TEST_F(JobTest, CancelStopsEarlyAndSaysNothing)
{
    const std::uint64_t length = std::uint64_t(8) << 30;
    const std::string path = Sparse("big.iso", length);
    {
        bool told = false;
        const auto start = std::chrono::steady_clock::now();
        {
            TFingerprintJob job(path, [&] { told = true; });
            while (job.BytesRead() < (64u << 20))
                std::this_thread::sleep_for(1ms);
            job.Cancel();
        } // returns at once; the thread ends on its own
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(told);
        EXPECT_LT(took, 20s) << "a whole read of 8 GiB was not stopped";
    }
}

// Destroyed mid-read: it returns at once, its outcome is never told, and
// its reading thread (with the digests' helper) ends on its own.
TEST_F(JobTest, DestroyedMidReadLeavesNoThread)
{
    const std::string path = Sparse("big.iso", std::uint64_t(8) << 30);
    // Reads stopped by the tests before may still be ending.
    const int before = ThreadsOnceSettled(1);
    bool told = false;
    std::optional<TFingerprintJob> job;
    job.emplace(path, [&] { told = true; }, std::nullopt,
                Bit(TDigestKind::Md5) | Bit(TDigestKind::Sha256));
    while (job->BytesRead() == 0)
        std::this_thread::sleep_for(1ms);
    EXPECT_GT(Threads(), before) << "the read runs on threads of its own";
    const auto start = std::chrono::steady_clock::now();
    job.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << "the destructor waited for the read";
    EXPECT_EQ(ThreadsOnceSettled(before), before);
    EXPECT_FALSE(told);
}

TEST_F(JobTest, UnfinishedDownloads)
{
    const std::string empty = Sparse("vide.iso", 0);
    const std::string partial = Sparse("moitié.iso", 1000);
    std::ofstream(partial + ".part") << "x";
    const std::string whole = Sparse("entier.iso", 1000);
    std::ofstream(folder / "entier.iso.txt") << "x";
    // Written a moment ago: its writer may only be between two writes.
    const std::string fresh = (folder / "frais.iso").string();
    std::ofstream(fresh) << "x";
    // Held open for writing by another program of the person's, a browser
    // stalled or idle, written long ago.
    const std::string held = Sparse("tenu.iso", 1000);
    FILE* writer = popen(("sleep 30 3>>'" + held + "' & echo $!").c_str(), "r");
    ASSERT_TRUE(writer);
    int pid = 0;
    ASSERT_EQ(fscanf(writer, "%d", &pid), 1);
    pclose(writer);
    for (int tries = 0; tries < 100 && !BeingWritten(held); ++tries)
        std::this_thread::sleep_for(20ms);

    const struct {
        std::string path;
        bool unfinished;
    } rows[] = {{empty, true}, {partial, true}, {whole, false}, {fresh, true}, {held, true}};
    for (const auto& row : rows) {
        finished = false;
        TFingerprintJob job(row.path, [&] { Signal(); });
        ASSERT_TRUE(WaitFinished(30s));
        EXPECT_EQ(job.Result().UnfinishedDownload, row.unfinished) << row.path;
    }
    kill(pid, SIGKILL);
    for (int tries = 0; tries < 100 && BeingWritten(held); ++tries)
        std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(BeingWritten(held)) << "once its writer has gone";
    for (const char* suffix : {".crdownload", ".download", ".partial"}) {
        std::ofstream(whole + suffix) << "x";
        EXPECT_TRUE(PartialDownloadBeside(whole)) << suffix;
        fs::remove(whole + suffix);
    }
    EXPECT_FALSE(PartialDownloadBeside(whole));
    for (const char* name : {"x.iso.part", "Unconfirmed 123.crdownload", "x.DOWNLOAD", "a/b.partial"})
        EXPECT_TRUE(IsPartialDownload(name)) << name;
    for (const char* name : {"x.iso", "part", "x.parts", "x.part.iso"})
        EXPECT_FALSE(IsPartialDownload(name)) << name;
}

// A read stuck in the kernel (a dead share, a stalled FUSE file system)
// never holds the caller: stopping returns while the read is still stuck,
// its outcome is never told, and the thread ends once the read does.
TEST_F(JobTest, StoppingNeverWaitsForAStuckRead)
{
    std::mutex stuck;
    std::condition_variable moved;
    int entered = 0, ended = 0;
    bool released = false;
    const TFileReader stuckRead = [&](const std::string&, const TReadProgress&, TDigestKinds,
                                      const TFeed&) {
        std::unique_lock lock(stuck);
        ++entered;
        moved.notify_all();
        moved.wait(lock, [&] { return released; }); // deaf to any cancel, as the kernel is
        ++ended;
        moved.notify_all();
        TFileFingerprint failed;
        failed.Failure = TFileFailure::ReadFault; // read once, not again
        return failed;
    };
    bool told = false;
    {
        TReader reader(stuckRead);
        reader.Start("/anywhere/stuck.iso", [&](unsigned) { told = true; });
        std::unique_lock lock(stuck);
        ASSERT_TRUE(moved.wait_for(lock, 10s, [&] { return entered == 1; }));
        lock.unlock();
        reader.Stop(); // a join here would never return: the read waits for us
        EXPECT_FALSE(reader.Reading());
        reader.Start("/anywhere/stuck.iso", [&](unsigned) { told = true; });
        lock.lock();
        ASSERT_TRUE(moved.wait_for(lock, 10s, [&] { return entered == 2; }));
    } // and the reader goes, its second read stuck too
    std::unique_lock lock(stuck);
    released = true;
    moved.notify_all();
    // Both threads out of the read before what they use here goes.
    ASSERT_TRUE(moved.wait_for(lock, 10s, [&] { return ended == 2; }));
    lock.unlock();
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(told) << "a stopped read told its outcome";
}

// A read that has gone on for some seconds says how fast it goes and how
// long it still needs, in the words the result field and screen readers
// give; not before, nor while its length is unknown.
TEST(Pace, SpeedAndTimeLeft)
{
    using namespace std::chrono_literals;
    constexpr std::uint64_t MB = 1000000;
    const struct {
        const char* name;
        std::uint64_t done, total;
        std::chrono::steady_clock::duration elapsed;
        std::u16string text;
    } rows[] = {
        {"a second in: too soon to tell", 500 * MB, 4000 * MB, 1s, u"Lecture en cours : 12\u00a0% — Échap pour arrêter"},
        {"four seconds in", 1680 * MB, 3720 * MB, 4s,
         u"Lecture en cours : 45\u00a0%, 420\u00a0Mo/s, encore 5\u00a0s — Échap pour arrêter"},
        {"minutes left, a slow share", 90 * MB, 1000 * MB, 60s,
         u"Lecture en cours : 9\u00a0%, 2\u00a0Mo/s, encore 10\u00a0min 07\u00a0s — Échap pour arrêter"},
        {"hours left, below a megabyte a second", 1 * MB, 10000 * MB, 2500ms,
         u"Lecture en cours : 0\u00a0%, 400\u00a0ko/s, encore 6\u00a0h 56\u00a0min — Échap pour arrêter"},
        {"all read", 4000 * MB, 4000 * MB, 10s,
         u"Lecture en cours : 100\u00a0%, 400\u00a0Mo/s, encore 0\u00a0s — Échap pour arrêter"},
        {"length unknown", 500 * MB, 0, 10s, u"Lecture en cours… — Échap pour arrêter"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadingText(PercentOf(row.done, row.total), PaceOf(row.done, row.total, row.elapsed)), row.text);
    }
}

// What the window is told of a read under way: the share read, as a number
// for screen readers and in the result field's words, the same for both.
TEST_F(JobTest, ProgressIsTheShareRead)
{
    constexpr std::uint64_t GiB = std::uint64_t(1) << 30;
    const struct {
        const char* name;
        std::uint64_t done, total;
        std::optional<unsigned> percent;
        std::u16string_view text;
    } rows[] = {
        {"length unknown", 5, 0, std::nullopt, u"Lecture en cours… — Échap pour arrêter"},
        {"nothing read yet", 0, 4 * GiB, 0u, u"Lecture en cours : 0\u00a0% — Échap pour arrêter"},
        {"a quarter", GiB, 4 * GiB, 25u, u"Lecture en cours : 25\u00a0% — Échap pour arrêter"},
        {"one byte short", 4 * GiB - 1, 4 * GiB, 99u, u"Lecture en cours : 99\u00a0% — Échap pour arrêter"},
        {"all of it", 4 * GiB, 4 * GiB, 100u, u"Lecture en cours : 100\u00a0% — Échap pour arrêter"},
        {"grown since", 5 * GiB, 4 * GiB, 100u, u"Lecture en cours : 100\u00a0% — Échap pour arrêter"},
        {"past 2^64 / 100 bytes", std::uint64_t(1) << 62, std::uint64_t(1) << 63, 50u,
         u"Lecture en cours : 50\u00a0% — Échap pour arrêter"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Shared with the reading thread, which may still be leaving it
        // when the row ends.
        struct TGate {
            std::mutex lock;
            std::condition_variable moved;
            bool told = false, released = false;
        };
        const auto gate = std::make_shared<TGate>();
        const TFileReader read = [gate, done = row.done, total = row.total](const std::string&,
                                                                            const TReadProgress& progress,
                                                                            TDigestKinds, const TFeed&) {
            progress(done, total);
            std::unique_lock held(gate->lock);
            gate->told = true;
            gate->moved.notify_all();
            gate->moved.wait(held, [&] { return gate->released; });
            return TFileFingerprint{};
        };
        TReader reader(read);
        EXPECT_EQ(reader.ProgressPercent(), std::nullopt) << "no read, no progress";
        reader.Start("/anywhere/x.iso", [](unsigned) {});
        std::unique_lock held(gate->lock);
        ASSERT_TRUE(gate->moved.wait_for(held, 10s, [&] { return gate->told; }));
        EXPECT_EQ(reader.ProgressPercent(), row.percent);
        EXPECT_EQ(ToUtf8(reader.ProgressText()), ToUtf8(row.text));
        gate->released = true;
        gate->moved.notify_all();
        held.unlock();
        reader.Stop();
    }
}

#ifdef __linux__

// Fifty reads stopped one after the other: each stop returns at once, and
// every reading thread ends on its own, none left behind.
TEST_F(JobTest, ManyStopsLeaveNoThread)
{
    const std::string path = Sparse("big.iso", std::uint64_t(8) << 30);
    const int before = ThreadsOnceSettled(1);
    TReader reader;
    for (int i = 0; i < 50; ++i) {
        reader.Start(path, [](unsigned) {});
        std::this_thread::sleep_for(2ms);
        const auto start = std::chrono::steady_clock::now();
        reader.Stop();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms) << "stop " << i;
    }
    EXPECT_EQ(ThreadsOnceSettled(before), before);
}
#endif

// What a read computes: the kind the reference needs, and only it, where
// it is known before the read (pasted, or found beside the file); MD5 and
// SHA-256 while nothing is. The verdict then comes from that read alone.
TEST_F(JobTest, AKnownReferenceIsReadForItsKindAlone)
{
    const std::u16string md5 = u"0cc175b9c0f1b6a831c399e269772661"; // of "a"
    const std::u16string sha256 = u"ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb";
    const std::u16string sha512 = u"1f40fc92da241694750979ee6cf582f2d5d7d28e18335de05abc54d0560e0f53"
                                  u"02860c652bf08d560252aa5e74210546f369fbbbce8c12cfc7957b2652fe9a75";
    const struct {
        const char* name;
        std::u16string pasted;
        std::string listName, list; // beside the file
        TDigestKinds read;
        TDigestKind shown;
    } rows[] = {
        {"nothing known", u"", "", "", Bit(TDigestKind::Md5) | Bit(TDigestKind::Sha256), TDigestKind::Md5},
        {"an MD5 pasted", md5, "", "", Bit(TDigestKind::Md5), TDigestKind::Md5},
        {"a SHA-256 pasted", sha256, "", "", Bit(TDigestKind::Sha256), TDigestKind::Sha256},
        {"a sha512sum line pasted", sha512 + u"  x.iso", "", "", Bit(TDigestKind::Sha512) | Bit(TDigestKind::Blake2b),
         TDigestKind::Sha512},
        {"a BSD-style SHA512 line pasted", u"SHA512 (x.iso) = " + sha512, "", "", Bit(TDigestKind::Sha512),
         TDigestKind::Sha512},
        {"SHA512SUMS beside", u"", "SHA512SUMS", ToUtf8(sha512) + "  x.iso\n", Bit(TDigestKind::Sha512),
         TDigestKind::Sha512},
        {"SHA256SUMS beside", u"", "SHA256SUMS", ToUtf8(sha256) + "  x.iso\n", Bit(TDigestKind::Sha256),
         TDigestKind::Sha256},
        {"a list beside naming other files only", u"", "SHA256SUMS", ToUtf8(sha256) + "  y.iso\n",
         Bit(TDigestKind::Md5) | Bit(TDigestKind::Sha256), TDigestKind::Md5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path here = folder / row.name;
        fs::create_directories(here);
        const std::string path = (here / "x.iso").string();
        std::ofstream(path, std::ios::binary) << "a";
        if (!row.listName.empty())
            std::ofstream(here / row.listName, std::ios::binary) << row.list;

        TCheck check;
        if (!row.pasted.empty())
            check.ReferenceChanged(row.pasted);
        const TActions start = check.FileChosen(FromUtf8(path));
        ASSERT_TRUE(start.Read);
        TDigestKinds read = 0;
        finished = false;
        TFingerprintJob job(
            path, [&] { Signal(); }, std::nullopt, start.Kinds,
            [&](const std::string& file, const TReadProgress& progress, TDigestKinds kinds, const TFeed& also) {
                read = kinds;
                return FileFingerprint(file, progress, kinds, also);
            },
            start.LookBeside ? TJobWork::FingerprintBeside : TJobWork::Fingerprint);
        ASSERT_TRUE(WaitFinished(60s));
        EXPECT_EQ(read, row.read);
        const TActions end = check.ReadFinished(job.Result());
        EXPECT_FALSE(end.Read) << "read once";
        ASSERT_TRUE(end.Kind);
        EXPECT_EQ(*end.Kind, row.shown);
        if (!row.pasted.empty() || end.Message) {
            ASSERT_TRUE(end.Message);
            EXPECT_EQ(end.Message->Answer, TAnswer::Match) << ToUtf8(end.Message->Text);
        }
    }
}

} // namespace
