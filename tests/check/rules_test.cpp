// One consistent answer: a verdict only ever for the file named in the file
// field, once its read has ended, and about the bytes it holds now.
#include "fake_window.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

const std::u16string AText(A.begin(), A.end());

class Rules : public testing::Test {
protected:
    TestFiles files;
    FakeWindow window;
    const std::u16string a = files.Write(u"a.iso", "a");
    const std::u16string b = files.Write(u"b.iso", "b");
};

TEST_F(Rules, VerifyDuringAReadWaitsForItsEnd)
{
    window.Paste(AText);
    window.Choose(a);
    ASSERT_TRUE(window.Reading());
    EXPECT_TRUE(window.busy);
    EXPECT_TRUE(window.ticking);
    window.Verify();
    window.Verify();
    EXPECT_EQ(window.TakeAnswer(), std::nullopt);
    EXPECT_EQ(window.result, u"");
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match) << "once, at the end";
    EXPECT_EQ(window.result, AText);
    EXPECT_FALSE(window.busy);
    EXPECT_FALSE(window.ticking);
}

// With the file read, a paste that gives a whole fingerprint answers at
// once, a second read included when its kind was not computed. Typing,
// and a paste of less than a fingerprint, wait for "Verifier".
TEST_F(Rules, APasteThatCompletesTheReferenceAnswers)
{
    const struct {
        const char* name;
        std::u16string pasted;
        bool ctrlV;
        std::optional<TAnswer> answer;
    } rows[] = {
        {"its MD5", AText, true, TAnswer::Match},
        {"its SHA-256, computed in the read", Sha256A, true, TAnswer::Match},
        {"its SHA-512, read for", Sha512A, true, TAnswer::Match},
        {"another MD5", FromUtf8(B), true, TAnswer::Modified},
        {"a list with its line", FromUtf8(B) + u"  b.iso\n" + AText + u"  a.iso\n", true, TAnswer::Match},
        {"a list without it", FromUtf8(B) + u"  b.iso\n" + AText + u"  c.iso\n", true, std::nullopt},
        {"20 digits", AText.substr(0, 20), true, std::nullopt},
        {"not hexadecimal", u"zz" + AText.substr(2), true, std::nullopt},
        {"its MD5, typed", AText, false, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeWindow read;
        read.Choose(a);
        ASSERT_TRUE(read.Finish());
        if (row.ctrlV)
            read.CtrlV(row.pasted);
        else
            read.Paste(row.pasted);
        ASSERT_TRUE(read.Finish());
        EXPECT_EQ(read.TakeAnswer(), row.answer);
    }

    // Pasted before the file is read: the verdict comes once, at the end.
    window.CtrlV(AText);
    EXPECT_EQ(window.TakeAnswer(), std::nullopt);
    window.Choose(a);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
}

TEST_F(Rules, AnotherFileChosenDuringAReadReplacesIt)
{
    window.Choose(a);
    ASSERT_TRUE(window.Finish());
    window.Paste(AText);
    window.Choose(b);
    EXPECT_EQ(window.result, u"") << "cleared the moment it is chosen";
    window.Verify();
    EXPECT_EQ(window.TakeAnswer(), std::nullopt) << "nothing about a.iso";
    // Whatever a.iso's read said meanwhile is dropped: only b.iso answers.
    window.Choose(a);
    window.Choose(b);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Modified);
    EXPECT_EQ(window.result, std::u16string(B.begin(), B.end()));
}

TEST_F(Rules, TypedPathIsReadBeforeAnyVerdict)
{
    window.Paste(AText);
    window.Choose(a);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);

    window.Type(b);
    EXPECT_EQ(window.result, u"");
    window.Verify();
    EXPECT_TRUE(window.Reading());
    EXPECT_EQ(window.TakeAnswer(), std::nullopt);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::PreviousFile) << "the fingerprint matched a, the file chosen before";

    // Typing during a read stops it; the typed file is read on "Verifier".
    window.Choose(a);
    window.Type(b);
    EXPECT_FALSE(window.Reading());
    EXPECT_FALSE(window.busy);
    window.Verify();
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::PreviousFile);
}

// A bare fingerprint that matched one file is that file's: the next file's
// own reference takes its place, and without one the answer says whose it
// is. Not yet judged, or judged "modified", it stays for the next file.
TEST_F(Rules, AFingerprintThatMatchedOneFileIsNotCarriedToTheNext)
{
    const std::u16string other = files.Write(u"autre/b.iso", "b");
    files.Write(u"autre/SHA256SUMS", ToUtf8(Sha256B + u"  b.iso\n"));
    const std::u16string copy = files.Write(u"copie/a.iso", "b");

    // Matched a; b has its own list beside it: that is what b is checked against.
    window.Paste(AText);
    window.Choose(a);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
    EXPECT_EQ(window.verdict, u"conforme à l'empreinte MD5");
    window.Choose(other);
    EXPECT_EQ(window.verdict, u"") << "a's verdict, kept in sight while b is read";
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.reference, Sha256B);
    const auto found = window.TakeMessage();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Answer, TAnswer::Match);
    EXPECT_NE(found->Text.find(u"SHA256SUMS"), std::u16string::npos);

    // Matched a; b has nothing of its own: no alarm, the reason.
    window.Paste(AText);
    window.Choose(a);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
    window.Choose(b);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.reference, AText);
    const auto previous = window.TakeMessage();
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->Answer, TAnswer::PreviousFile);
    EXPECT_NE(previous->Text.find(u"a.iso"), std::u16string::npos);
    // A new fingerprint copied meanwhile fills the field.
    window.Activate(FromUtf8(B));
    EXPECT_EQ(window.reference, FromUtf8(B));
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);

    // Another copy of a.iso, of other bytes: the same download, "modified".
    window.Paste(AText);
    window.Choose(a);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
    window.Choose(copy);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Modified);

    // The wrong file first: "modified", and the fingerprint stays for the right one.
    window.Paste(AText);
    window.Choose(b);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Modified);
    window.Choose(a);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
}

TEST_F(Rules, NothingChosenIsNeverAMatch)
{
    window.Paste(AText);
    window.Verify();
    EXPECT_EQ(window.TakeAnswer(), TAnswer::NeedFile);
    window.Type(u"");
    window.Verify();
    EXPECT_EQ(window.TakeAnswer(), TAnswer::NeedFile);
    // Enter in the empty file field says the same.
    window.Choose(u"");
    EXPECT_FALSE(window.Reading());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::NeedFile);
}

TEST_F(Rules, VerifyWithNoReferenceAsksForIt)
{
    window.Choose(a);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), std::nullopt) << "no reference yet: no message";
    window.Verify();
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::NeedReference);
    window.Type(b);
    window.Verify();
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::NeedReference) << "asked for during the read";
}

// A window that counts the reads the driver starts.
class CountingWindow : public FakeWindow {
public:
    int reads = 0;

private:
    void StartTick() override { ++reads; }
};

// A fingerprint of a kind the read under way does not compute, pasted
// during it (a bare 128 digits: SHA-512 or BLAKE2b), starts the one read
// that computes it at once, rather than after the whole of this one; one
// of a kind it computes waits for it.
TEST(ReadKinds, PastedDuringTheReadReadsAtOnceForItsKind)
{
    TestFiles files;
    const std::u16string x = files.Write(u"x.iso", "a");
    const struct {
        const char* name;
        std::u16string pasted;
        int reads; // started once the paste is taken in
        TDigestKind kind;
    } rows[] = {
        {"a bare 128 digits: SHA-512", Sha512A, 2, TDigestKind::Sha512},
        {"a bare 128 digits: BLAKE2b", Blake2bA, 2, TDigestKind::Blake2b},
        {"SHA-1", Sha1A, 2, TDigestKind::Sha1},
        {"SHA-256, which the read computes", Sha256A, 1, TDigestKind::Sha256},
        {"MD5, which the read computes", Md5A, 1, TDigestKind::Md5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CountingWindow window;
        window.Choose(x);
        ASSERT_TRUE(window.Reading());
        window.CtrlV(row.pasted);
        EXPECT_EQ(window.reads, row.reads);
        ASSERT_TRUE(window.Finish());
        EXPECT_EQ(window.reads, row.reads) << "no read after the first one ends";
        EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
        EXPECT_EQ(window.kind, row.kind);
    }
}

TEST_F(Rules, EscapeStopsTheReadWithNoVerdict)
{
    window.Paste(AText);
    window.Choose(a);
    window.Escape();
    EXPECT_FALSE(window.Reading());
    EXPECT_FALSE(window.busy);
    EXPECT_EQ(window.result, u"Lecture arrêtée");
    EXPECT_EQ(window.TakeAnswer(), std::nullopt);
    // "Verifier" reads it again.
    window.Verify();
    EXPECT_TRUE(window.Reading());
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
}

// From the first tick of a read, "Verifier" shows as the stop button and
// stops the read as Escape does; the progress says Escape. Once the read
// ends or stops, it is "Verifier" again.
TEST_F(Rules, StoppingIsVisible)
{
    window.Paste(AText);
    window.Choose(a);
    EXPECT_FALSE(window.stopShown) << "not before the first tick";
    window.driver.Tick();
    EXPECT_TRUE(window.stopShown);
    EXPECT_NE(window.result.find(u"Échap pour arrêter"), std::u16string::npos);
    ASSERT_TRUE(window.progress) << "told on the tick";
    EXPECT_TRUE(*window.progress <= 100 || *window.progress == window.Unknown) << *window.progress;
    window.Verify();
    EXPECT_FALSE(window.Reading());
    EXPECT_FALSE(window.stopShown);
    EXPECT_FALSE(window.progress) << "no progress once stopped";
    EXPECT_EQ(window.result, u"Lecture arrêtée");
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), std::nullopt) << "stopped: no verdict";

    window.Verify();
    window.driver.Tick();
    EXPECT_TRUE(window.stopShown);
    ASSERT_TRUE(window.Finish());
    EXPECT_FALSE(window.stopShown);
    EXPECT_FALSE(window.progress) << "no progress once read";
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
    window.driver.Tick();
    EXPECT_FALSE(window.stopShown) << "no read, no stop";
}

TEST_F(Rules, UnreadableFileHasNoFingerprint)
{
    window.Paste(u"d41d8cd98f00b204e9800998ecf8427e");
    const std::u16string absent = files.Path(u"absent.iso");
    window.Choose(absent);
    ASSERT_TRUE(window.Finish());
    const auto message = window.TakeMessage();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Answer, TAnswer::Unreadable);
    EXPECT_EQ(message->Text, u"Impossible de lire ce fichier\nIl n'existe pas.");
    EXPECT_EQ(window.result, u"");
    // A later "Verifier" tries the file again rather than judge nothing.
    files.Write(u"absent.iso", "");
    window.Verify();
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
}

TEST_F(Rules, UnfinishedDownloadIsSaid)
{
    const std::u16string piece = u"téléchargement n'est peut-être pas terminé";
    files.Write(u"b.iso.part", "x");
    window.Paste(AText);
    window.Choose(b);
    ASSERT_TRUE(window.Finish());
    auto message = window.TakeMessage();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Answer, TAnswer::Modified);
    EXPECT_EQ(message->Text.rfind(u"Attention ce logiciel à été modifié\n", 0), 0u);
    EXPECT_NE(message->Text.find(piece), std::u16string::npos);

    // The chosen file itself a partial download, by its browser's name.
    for (const std::u16string name : {u"x.iso.part", u"Unconfirmed 123.crdownload", u"x.iso.download",
                                      u"x.iso.PARTIAL"}) {
        SCOPED_TRACE(ToUtf8(name));
        window.Choose(files.Write(name, "b"));
        ASSERT_TRUE(window.Finish());
        message = window.TakeMessage();
        ASSERT_TRUE(message);
        EXPECT_EQ(message->Answer, TAnswer::Modified);
        EXPECT_NE(message->Text.find(piece), std::u16string::npos);
    }

    // An empty file whose reference is the empty fingerprint still matches.
    window.Paste(u"D41D8CD98F00B204E9800998ECF8427E");
    window.Choose(files.Write(u"vide", ""));
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
}

// "Verifier" answers for the bytes the file holds now: a file replaced or
// rewritten since it was read is read again, and nothing is said from the
// old read.
TEST_F(Rules, VerifyAnswersForTheBytesThereNow)
{
    window.Paste(AText);
    window.Choose(a);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);

    // Unchanged: the same answer, with no read of its bytes.
    window.Verify();
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
    EXPECT_EQ(window.result, AText);

    const struct {
        const char* name;
        void (*change)(const TestFiles&);
    } changes[] = {
        {"rewritten in place", [](const TestFiles& f) { f.Write(u"a.iso", "b"); }},
        {"renamed over", [](const TestFiles& f) { f.Write(u"new", "b"); std::filesystem::rename(f.Native(u"new"), f.Native(u"a.iso")); }},
        {"rewritten, date set back", [](const TestFiles& f) {
             const auto date = std::filesystem::last_write_time(f.Native(u"a.iso"));
             f.Write(u"a.iso", "b");
             std::filesystem::last_write_time(f.Native(u"a.iso"), date);
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        files.Write(u"a.iso", "a");
        window.Choose(a);
        ASSERT_TRUE(window.Finish());
        EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
        // Some file systems keep seconds only: a change in the same second
        // must still be seen by its other marks.
        change.change(files);
        window.Verify();
        ASSERT_TRUE(window.Finish());
        EXPECT_EQ(window.TakeAnswer(), TAnswer::Modified);
        EXPECT_EQ(window.result, std::u16string(B.begin(), B.end()));
    }

    // Removed since: its reason, and no fingerprint left from before.
    std::filesystem::remove(files.Native(u"a.iso"));
    window.Verify();
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Unreadable);
    EXPECT_EQ(window.result, u"");
}

// The download beside its .part: modified and unfinished, then finished by
// the browser (the whole file renamed over the empty one): "Verifier" reads
// the finished file.
TEST_F(Rules, FinishedDownloadIsReadAgain)
{
    const std::u16string setup = files.Write(u"setup.iso", "");
    files.Write(u"setup.iso.part", "a");
    window.Paste(AText);
    window.Choose(setup);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Modified);
    std::filesystem::rename(files.Native(u"setup.iso.part"), files.Native(u"setup.iso"));
    window.Verify();
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
}

// The window speaks of the kind the reference is of: its captions name it
// and the result field shows it. SHA-256 is computed with MD5 in every
// read; a kind that was not computed is read for when it is asked about.
TEST_F(Rules, TheReferenceTellsTheKind)
{
    const std::u16string sha256 = u"ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb";
    const std::u16string blake2b = u"333fcb4ee1aa7c115355ec66ceac917c8bfd815bf7587d325aec1864edd24e34"
                                   u"d5abe2c6b1b5ee3face62fed78dbef802f2a85cb91d455a8f5249d330853cb3c";
    window.Choose(a);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.kind, TDigestKind::Md5);
    EXPECT_EQ(window.result, AText);

    window.Paste(sha256);
    EXPECT_EQ(window.kind, TDigestKind::Sha256);
    EXPECT_EQ(window.result, sha256) << "shown at once: it was computed";
    window.Verify();
    EXPECT_EQ(window.result, sha256) << "no second read: the file is only looked at";
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);

    // MD5 after SHA-256, with nothing chosen again.
    window.Paste(AText);
    EXPECT_EQ(window.kind, TDigestKind::Md5);
    EXPECT_EQ(window.result, AText);
    window.Verify();
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);

    // A bare 128 digits: SHA-512 or BLAKE2b, read for on "Verifier".
    window.Paste(blake2b);
    EXPECT_EQ(window.kind, TDigestKind::Sha512);
    EXPECT_EQ(window.result, u"") << "never MD5 beside a SHA-512";
    window.Verify();
    EXPECT_TRUE(window.Reading());
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
    EXPECT_EQ(window.kind, TDigestKind::Blake2b) << "what matched";
    EXPECT_EQ(window.result, blake2b);

    // Pasted before the file is chosen: computed in the one read.
    window.Paste(blake2b);
    window.Choose(a);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
    EXPECT_EQ(window.kind, TDigestKind::Blake2b);

    // A reason names no kind: the fingerprint that read found stays in
    // sight, though it was read for BLAKE2b alone; so with the field emptied.
    for (const std::u16string& reason : {u"XXH128 (a.iso) = " + AText, std::u16string()}) {
        window.Paste(reason);
        EXPECT_EQ(window.kind, TDigestKind::Blake2b);
        EXPECT_EQ(window.result, blake2b);
    }
    // Emptied during a read for SHA-256 alone: what it found shows.
    window.Paste(sha256);
    window.Choose(a);
    window.Paste(u"");
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.kind, TDigestKind::Sha256);
    EXPECT_EQ(window.result, sha256);
    // An MD5 given then: read for.
    window.Paste(AText);
    window.Verify();
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
    EXPECT_EQ(window.kind, TDigestKind::Md5);
    EXPECT_EQ(window.result, AText);
}

TEST(Answers, PrintByName)
{
    EXPECT_EQ(testing::PrintToString(TAnswer::Match), "Match");
    EXPECT_EQ(testing::PrintToString(TAnswer::Refused), "Refused");
}

} // namespace
