// The block functions of SHA-1 and SHA-256: portable code, and the
// processor's SHA extensions where there are any. Which one runs is chosen
// at run time (cpu.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

void Sha1BlocksPortable(std::array<std::uint32_t, 5>& chain, const std::uint8_t* blocks, std::size_t count);
void Sha256BlocksPortable(std::array<std::uint32_t, 8>& chain, const std::uint8_t* blocks, std::size_t count);

#if defined(__x86_64__) || defined(__i386__)
#define ORVENNE_SHA_X86 1
void Sha1BlocksX86(std::array<std::uint32_t, 5>& chain, const std::uint8_t* blocks, std::size_t count);
void Sha256BlocksX86(std::array<std::uint32_t, 8>& chain, const std::uint8_t* blocks, std::size_t count);
#endif
