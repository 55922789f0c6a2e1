// What each system does its own way when a file is fingerprinted: opening
// it, and handing over its bytes block by block. The loop that feeds those
// blocks to the engine and reports progress is written once, in
// file_read.cpp.
#pragma once

#include "blocks.h"
#include "file_fingerprint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TFileBlocks {
public:
    virtual ~TFileBlocks() = default;
    // Feeds the next block: its length, 0 after the last one. A failure
    // ends the read.
    virtual std::uint32_t Next(const TFeed& feed, TFileFailure& failure) = 0;
    // After the last block, with every byte fed: a file that ended short
    // of the length it had when opened has shrunk, and its bytes are not
    // all the file's.
    virtual TFileFailure Ended(std::uint64_t done) = 0;
};

struct TOpenedFile {
    TFileFailure Failure = TFileFailure::None;
    std::uint64_t Length = 0; // when opened; 0 for a file that gives none
    TFileStamp Stamp;
    std::unique_ptr<TFileBlocks> Blocks; // with no failure
};

// `path` as the file system takes it. A device or a pipe is refused
// without being opened. `trailing`: for how many blocks after it a block's
// bytes must stay (BlocksKept when digests run on another thread, 0 when
// none do); a source may keep them longer.
TOpenedFile OpenFileBlocks(const std::string& path, std::size_t trailing);
