// Files for a test: a fresh folder of its own, removed with what it holds,
// and paths compared as the file system compares them.
#pragma once

#include "text.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

// The same file named either way: Windows takes / and \ alike.
inline bool SamePath(std::u16string_view a, std::u16string_view b)
{
    return NativePath(ToUtf8(a)) == NativePath(ToUtf8(b));
}

// A fresh folder of files for one test, removed with what it holds.
class TestFiles {
public:
    TestFiles()
    {
        std::random_device random;
        Folder = std::filesystem::temp_directory_path() / ("orvenne-files-" + std::to_string(random()));
        std::filesystem::create_directories(Folder);
    }
    // A stopped read's thread ends on its own, a moment later; until then
    // Windows keeps its file from being removed.
    ~TestFiles()
    {
        std::error_code error;
        for (int tries = 0; tries < 100 && std::filesystem::remove_all(Folder, error) == std::uintmax_t(-1); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    TestFiles(const TestFiles&) = delete;
    TestFiles& operator=(const TestFiles&) = delete;

    // The path of `name` in the folder, as a window's field holds it.
    std::u16string Path(const std::u16string& name) const
    {
        return FromUtf8(ToUtf8((Folder.u16string() + u"/" + name)));
    }
    std::filesystem::path Native(const std::u16string& name) const { return NativePath(ToUtf8(Path(name))); }
    // Writes `bytes` as the file `name` (its folders made), and gives its
    // path: a download finished a while ago, as it is most often checked
    // (one written in the last seconds may not be finished).
    std::u16string Write(const std::u16string& name, const std::string& bytes) const
    {
        const auto native = Native(name);
        std::filesystem::create_directories(native.parent_path());
        std::ofstream(native, std::ios::binary) << bytes;
        std::error_code error;
        std::filesystem::last_write_time(native, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1),
                                         error);
        return Path(name);
    }

    std::filesystem::path Folder;
};

// A whole file's bytes; empty where it cannot be read.
inline std::string Slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Writes `bytes` as the whole file.
inline void Spit(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}
