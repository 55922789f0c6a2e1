// The small files beside a download (lists, signatures), read whole
// within a time limit: a share that stops answering holds a read in the
// kernel for as long as it likes, and the verdict is not to wait on it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

enum class TSideRead {
    Read,      // Bytes holds it all
    Absent,    // nothing there
    NotAFile,  // something that is no regular file: a folder, a FIFO, a device, a link not followed
    TooLarge,  // larger than asked
    Unreadable,
    Stalled,   // no answer within the limit: its folder does not answer
};

struct TSideFile {
    TSideRead Outcome = TSideRead::Absent;
    std::string Bytes;
};

enum class TLinks { NotFollowed, Followed };

// Reads the file at `path` whole, if it holds at most `largest` bytes. A
// read that does not answer within the limit is left to end on its own;
// while it hangs, any other read in the same folder is said to stall at
// once, rather than waiting its turn to time out.
TSideFile ReadSideFile(const std::string& path, std::uintmax_t largest, TLinks links = TLinks::NotFollowed);

// How long a side file's read may take: ten seconds, longer than any share
// that still answers. Tests shorten it.
void SetSideFileLimit(std::chrono::milliseconds limit);
