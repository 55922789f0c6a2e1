// Reading a file on Windows: the failures and their kinds, progress and
// cancel, a file that shrinks or grows while it is read, a name in UTF-8.
#include "file_fingerprint.h"
#include "refused.h"
#include "job.h"

#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string Utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

class FileWin32Test : public testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("orvenne-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                                              std::to_string(GetTickCount64()));
        fs::create_directories(folder);
    }
    // A stopped read's thread ends on its own, a moment later; until then
    // Windows keeps its file from being removed.
    void TearDown() override
    {
        std::error_code error;
        for (int tries = 0; tries < 100 && fs::remove_all(folder, error) == std::uintmax_t(-1); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(fs::exists(folder));
    }

    // `size` random bytes in a new file; its bytes come back in `bytes`.
    fs::path Write(const std::u8string& name, std::size_t size, std::string* bytes = nullptr)
    {
        std::string made(size, '\0');
        std::mt19937 random{unsigned(size)};
        for (char& byte : made)
            byte = char(random());
        const fs::path path = folder / fs::path(name);
        std::ofstream(path, std::ios::binary) << made;
        if (bytes)
            *bytes = made;
        return path;
    }

    static std::string Md5Of(const std::string& bytes)
    {
        return FingerprintText(Md5Sum(bytes.data(), bytes.size()));
    }

    fs::path folder;
};

TEST_F(FileWin32Test, FilesThatCannotBeReadGetNoFingerprint)
{
    const fs::path plain = Write(u8"plain", 10);
    const std::wstring pipeName = L"\\\\.\\pipe\\orvenne-test-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE pipe = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);

    const struct {
        std::string path;
        TFileFailure failure;
    } rows[] = {
        {Utf8(folder / "absent.iso"), TFileFailure::NotFound},
        {"", TFileFailure::NotFound},
        {Utf8(folder / "dossier absent" / "a.iso"), TFileFailure::NotFound},
        {Utf8(folder), TFileFailure::Folder},
        {"\\\\.\\pipe\\orvenne-test-" + std::to_string(GetCurrentProcessId()), TFileFailure::NotRegularFile},
        {"NUL", TFileFailure::NotRegularFile},
        {Utf8(folder / "com1.txt"), TFileFailure::NotRegularFile},
    };
    for (const auto& row : rows)
        ExpectRefused(row.path, row.failure);
    CloseHandle(pipe);

    // A share that is not there, or whose server went away mid-read: the
    // network is said, not a read error.
    ExpectRefused("\\\\orvenne-no-such-host.invalid\\partage\\a.iso", TFileFailure::Network);
    for (const DWORD error : {ERROR_BAD_NETPATH, ERROR_BAD_NET_NAME, ERROR_NETNAME_DELETED, ERROR_UNEXP_NET_ERR,
                              ERROR_SEM_TIMEOUT})
        EXPECT_EQ(FailureOfError(long(error)), TFileFailure::Network) << error;
    EXPECT_EQ(FailureOfError(ERROR_PATH_NOT_FOUND), TFileFailure::NotFound);
    EXPECT_EQ(FailureOfError(ERROR_CRC), TFileFailure::ReadFault);

    // Held by a program that lets nobody else read it, as a browser holds
    // the file it is still downloading: in use, not access denied.
    const fs::path held = Write(u8"firefox-setup.exe", 100);
    const HANDLE writer = CreateFileW(held.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    ExpectRefused(Utf8(held), TFileFailure::InUse);
    CloseHandle(writer);
    EXPECT_TRUE(FileFingerprint(Utf8(held), {}).Ok());
    EXPECT_EQ(FailureOfError(ERROR_ACCESS_DENIED), TFileFailure::AccessDenied);
}

TEST_F(FileWin32Test, ReadsEverySizeWithProgressAndAUtf8Name)
{
    for (std::size_t size : {0, 1, 63, 64, 65, 256 << 10, (3 << 20) + 5, (4 << 20) + 1}) {
        std::string bytes;
        const fs::path path = Write(u8"logiciel téléchargé " + std::u8string(u8"é") +
                                        std::u8string(reinterpret_cast<const char8_t*>(std::to_string(size).c_str())),
                                    size, &bytes);
        std::vector<std::uint64_t> seen;
        const TFileFingerprint result = FileFingerprint(Utf8(path), [&](std::uint64_t done, std::uint64_t total) {
            EXPECT_EQ(total, size);
            seen.push_back(done);
            return true;
        });
        ASSERT_TRUE(result.Ok()) << size;
        EXPECT_EQ(result.Text(TDigestKind::Md5), Md5Of(bytes)) << size;
        EXPECT_EQ(result.Length, size);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), 0u);
        EXPECT_EQ(seen.back(), size);
    }
}

TEST_F(FileWin32Test, ShrinkingIsAReadFaultAndGrowingReadsAsOpened)
{
    std::string bytes;
    const fs::path path = Write(u8"change", 3 * 4096 + 7, &bytes);
    const auto resize = [&](std::uint64_t length) {
        const HANDLE other = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        LARGE_INTEGER at;
        at.QuadPart = LONGLONG(length);
        ASSERT_TRUE(SetFilePointerEx(other, at, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(other));
        CloseHandle(other);
    };

    const TFileFingerprint shrunk = FileFingerprint(Utf8(path), [&](std::uint64_t done, std::uint64_t) {
        if (done == 0)
            resize(100);
        return true;
    });
    EXPECT_EQ(shrunk.Failure, TFileFailure::ReadFault);

    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    const TFileFingerprint grown = FileFingerprint(Utf8(path), [&](std::uint64_t done, std::uint64_t) {
        if (done == 0)
            resize(bytes.size() + 5000);
        return true;
    });
    ASSERT_TRUE(grown.Ok());
    EXPECT_EQ(grown.Text(TDigestKind::Md5), Md5Of(bytes));
}

TEST_F(FileWin32Test, AJobReadsOffTheCallersThreadAndStopsOnCancel)
{
    std::string bytes;
    const fs::path path = Write(u8"gros.iso", 48 << 20, &bytes);

    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    {
        TFingerprintJob job(Utf8(path), [&] {
            std::lock_guard lock(mutex);
            finished = true;
            done.notify_all();
        });
        std::unique_lock lock(mutex);
        ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(60), [&] { return finished; }));
        EXPECT_EQ(job.Result().Fingerprint.Text(TDigestKind::Md5), Md5Of(bytes));
    }

    // Sparse on the Linux side: 4 GiB that cost no disk.
    const fs::path big = folder / "grand.iso";
    std::ofstream(big, std::ios::binary) << "Orvenne";
    fs::resize_file(big, std::uintmax_t(4) << 30);
    bool told = false;
    const auto start = std::chrono::steady_clock::now();
    {
        TFingerprintJob job(Utf8(big), [&] { told = true; });
        while (job.BytesRead() < (8u << 20))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        job.Cancel();
    }
    EXPECT_FALSE(told);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

} // namespace
