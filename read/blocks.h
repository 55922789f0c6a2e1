// What passes between a file's reader and the digests: blocks of bytes,
// and how long each must stay as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Takes one block's bytes: the engines behind it, or a signature's checker.
using TFeed = std::function<void(const std::uint8_t* bytes, std::uint32_t length)>;

// How many blocks the digests on another thread may trail the reading
// thread by. The more they trail, the less they slow it (SHA-256 beside MD5
// over 1 GiB, two processors: 8 blocks, 485 MiB/s; 32, 505; 64, 516; MD5
// alone, 540), at the price of the blocks' memory: 16 MiB at 256 KiB a
// block.
inline constexpr std::size_t BlocksKept = 64;

// The blocks a read keeps as they are at once: the one being fed, and the
// `trailing` fed before it that digests on another thread may still read.
constexpr std::size_t BlocksHeld(std::size_t trailing)
{
    return trailing + 1;
}
