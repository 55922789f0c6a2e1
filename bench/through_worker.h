// A file read as the window reads it: a job on a thread of its own, and a
// wait for its word.
#pragma once

#include "job.h"

#include <condition_variable>
#include <mutex>
#include <string>

inline TFileFingerprint ThroughWorker(const std::string& path, TDigestKinds kinds)
{
    std::mutex mutex;
    std::condition_variable told;
    bool finished = false;
    TFingerprintJob job(
        path,
        [&] {
            std::lock_guard lock(mutex);
            finished = true;
            told.notify_one();
        },
        std::nullopt, kinds);
    std::unique_lock lock(mutex);
    told.wait(lock, [&] { return finished; });
    return job.Result().Fingerprint;
}
