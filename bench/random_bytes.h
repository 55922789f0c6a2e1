// The bytes every engine benchmark hashes: 64 MiB of the same random bytes
// each run, 64-byte aligned, with room to start one byte in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

inline constexpr std::size_t MaxSize = std::size_t(64) << 20;

inline const std::uint8_t* Buffer(bool misaligned = false)
{
    static std::vector<std::uint8_t> storage = [] {
        std::vector<std::uint8_t> bytes(MaxSize + 128);
        std::mt19937 random(1);
        for (auto& byte : bytes)
            byte = std::uint8_t(random());
        return bytes;
    }();
    const auto address = reinterpret_cast<std::uintptr_t>(storage.data());
    const std::uint8_t* aligned = storage.data() + ((64 - address % 64) % 64);
    return misaligned ? aligned + 1 : aligned;
}
