// What each system does its own way when a file is fingerprinted: opening
// it, and handing over its bytes block by block. The loop that feeds those
// blocks to the engine and reports progress is written once, in
// file_read.cpp.
#pragma once

#include "fingerprint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Takes one block's bytes; the engines behind it, or a guard around it. A
// block's bytes stay as they are until BlocksKept more have been fed: the
// digests on another thread may trail by that many. The more they trail,
// the less they slow the reading thread (SHA-256 beside MD5 over 1 GiB, two
// processors: 8 blocks, 485 MiB/s; 32, 505; 64, 516; MD5 alone, 540), at
// the price of the blocks' memory: 16 MiB at 256 KiB a block.
using TFeed = std::function<void(const std::uint8_t* bytes, std::uint32_t length)>;
inline constexpr std::size_t BlocksKept = 64;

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
    // How another thread reads the blocks it is handed safely: a mapping
    // can fault. None where a plain read of memory is safe.
    using TGuard = bool (*)(const TFeed& feed, const std::uint8_t* bytes, std::uint32_t length);
    virtual TGuard Guard() const { return nullptr; }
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
TOpenedFile OpenFileBlocks(const std::string& path, TReadWay way, std::size_t trailing);
