// Reading a mapped file can fault (SIGBUS) when the file shrinks under the
// mapping or its storage fails. The guard turns such a fault into a result.
#pragma once

#include "blocks.h"

#include <cstdint>

// Feeds `length` bytes from `input`, a mapping. Answers false when reading
// faulted inside that range; what `feed` fed is then of no further use. A
// SIGBUS from anywhere else goes to whatever handled it before, as if the
// guard were not there. Each thread guards its own reads.
bool FeedGuarded(const TFeed& feed, const std::uint8_t* input, std::uint32_t length);
