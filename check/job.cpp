#include "job.h"

#include <exception>
#include <filesystem>

TFingerprintJob::TFingerprintJob(std::string path, std::function<void()> finished, TReadWay way)
    : Path(std::move(path)), Finished(std::move(finished)), Worker([this, way] { Run(way); })
{
}

TFingerprintJob::~TFingerprintJob()
{
    Cancel();
    Worker.join();
}

void TFingerprintJob::Cancel()
{
    Cancelled.store(true, std::memory_order_relaxed);
}

std::u16string TFingerprintJob::ProgressText() const
{
    const std::uint64_t total = Total();
    if (total == 0)
        return u"Lecture en cours…";
    const std::string percent = std::to_string(Done() * 100 / total);
    return u"Lecture en cours : " + std::u16string(percent.begin(), percent.end()) + u" %";
}

void TFingerprintJob::Run(TReadWay way)
{
    const auto progress = [this](std::uint64_t done, std::uint64_t total) {
        DoneBytes.store(done, std::memory_order_relaxed);
        TotalBytes.store(total, std::memory_order_relaxed);
        return !Cancelled.load(std::memory_order_relaxed);
    };
    // Nothing may leave a thread's function: a failure the reader did not
    // expect (memory, most likely) is a read that failed.
    try {
        Outcome = FileFingerprint(Path, progress, way);
        Unfinished = Outcome.Ok() && (Outcome.Length == 0 || PartialDownloadBeside(Path));
    } catch (const std::exception&) {
        Outcome = {TFileFailure::ReadFault, {}, 0};
        Unfinished = false;
    }
    if (!Cancelled.load(std::memory_order_relaxed) && Finished)
        Finished();
}

void TReader::Start(std::string path, std::function<void(unsigned serial)> finished)
{
    Job.reset();
    const unsigned serial = ++Serial;
    Job = std::make_unique<TFingerprintJob>(std::move(path), [finished = std::move(finished), serial] {
        finished(serial);
    });
}

std::optional<TReader::TRead> TReader::Take(unsigned serial)
{
    if (!Job || serial != Serial)
        return std::nullopt;
    TRead read{Job->Result(), Job->UnfinishedDownload()};
    Job.reset();
    return read;
}

namespace {

// Paths are bytes on POSIX systems and UTF-8 on Windows.
std::filesystem::path NativePath(const std::string& path)
{
#ifdef _WIN32
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
#else
    return std::filesystem::path(path);
#endif
}

} // namespace

bool PartialDownloadBeside(const std::string& path)
{
    // Firefox, Chromium, Safari, and several download managers.
    for (const char* suffix : {".part", ".crdownload", ".download", ".partial"}) {
        std::error_code error;
        if (std::filesystem::exists(NativePath(path + suffix), error))
            return true;
    }
    return false;
}
