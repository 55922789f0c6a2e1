// The small files beside a download, read within a time limit: what each
// kind of path gives, and quick reads, many and with the processors busy,
// never taken for a share that stopped answering (the stalled share itself
// is stalled_share.sh's).
#include "side_file.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

TEST(SideFiles, EachKindOfPath)
{
    TestFiles files;
    files.Write(u"x.iso.sig", "signature");
    files.Write(u"grand.sig", std::string(101, 's'));
    files.Write(u"juste.sig", std::string(100, 's'));
    // Read in pieces of 64 KiB: a list of several pieces comes whole.
    const std::string long_(200000, 'l');
    files.Write(u"longue.sha256", long_);
    std::filesystem::create_directories(files.Native(u"dossier.sig"));
    const struct {
        const char* name;
        std::u16string path;
        TLinks links;
        std::uintmax_t largest;
        TSideRead outcome;
        std::string bytes;
    } rows[] = {
        {"a small file", u"x.iso.sig", TLinks::NotFollowed, 100, TSideRead::Read, "signature"},
        {"none there", u"absent.sig", TLinks::NotFollowed, 100, TSideRead::Absent, ""},
        {"larger than asked", u"grand.sig", TLinks::NotFollowed, 100, TSideRead::TooLarge, ""},
        {"as large as asked", u"juste.sig", TLinks::NotFollowed, 100, TSideRead::Read, std::string(100, 's')},
        {"several pieces, as large as asked", u"longue.sha256", TLinks::NotFollowed, 200000, TSideRead::Read, long_},
        {"several pieces, one byte too many", u"longue.sha256", TLinks::NotFollowed, 199999, TSideRead::TooLarge, ""},
        {"a folder", u"dossier.sig", TLinks::NotFollowed, 100, TSideRead::NotAFile, ""},
        {"in a folder that is not there", u"nulle-part/x.sig", TLinks::NotFollowed, 100, TSideRead::Absent, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TSideFile file = ReadSideFile(ToUtf8(files.Path(row.path)), row.largest, row.links);
        EXPECT_EQ(file.Outcome, row.outcome);
        EXPECT_EQ(file.Bytes, row.bytes);
    }
#ifndef _WIN32
    // A link may lead anywhere: beside a download it is not followed; a
    // list handed over through one is read.
    std::filesystem::create_symlink(files.Native(u"x.iso.sig"), files.Native(u"lien.sig"));
    EXPECT_EQ(ReadSideFile(ToUtf8(files.Path(u"lien.sig")), 100).Outcome, TSideRead::NotAFile);
    EXPECT_EQ(ReadSideFile(ToUtf8(files.Path(u"lien.sig")), 100, TLinks::Followed).Bytes, "signature");
#endif
}

// Every quick read comes back as what it is, a thread busy beside them:
// none is said to stall (each read's thread once ended before it was left
// to itself, and the read hung).
TEST(SideFiles, QuickReadsNeverStall)
{
    TestFiles files;
    files.Write(u"x.iso.sig", "signature");
    std::atomic<bool> done{false};
    std::thread busy([&] {
        for (unsigned long spin = 0; !done.load(std::memory_order_relaxed);)
            spin = spin + 1;
    });
    int stalled = 0, wrong = 0;
    for (int i = 0; i < 2000; ++i) {
        const bool present = i % 2 == 0;
        const TSideFile file =
            ReadSideFile(ToUtf8(files.Path(present ? u"x.iso.sig" : u"x.iso.minisig")), std::uintmax_t(1) << 20);
        stalled += file.Outcome == TSideRead::Stalled;
        wrong += file.Outcome != (present ? TSideRead::Read : TSideRead::Absent);
    }
    done = true;
    busy.join();
    EXPECT_EQ(stalled, 0);
    EXPECT_EQ(wrong, 0);
}
