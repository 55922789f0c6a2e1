// A list handed over that names several files in its folder: each read
// once, two at a time, against its line, and the tally said. Lists as
// sha256sum and md5sum write them, checked through the driver.
#include "fake_window.h"
#include "oracle.h"
#include "release.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <filesystem>
#include <functional>
#include <thread>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// "a" and "b" as written, each with its SHA-256 and MD5.
const std::u16string Sa = Sha256A, Sb = Sha256B;

const std::u16string Unsigned =
    u"La liste n'est pas signée : elle prouve que les fichiers sont complets, pas qu'ils viennent de l'auteur.";

// The whole tally where the `count` files here all conform, then `more`.
std::u16string AllConform(int count, const std::u16string& more = {})
{
    return u"Vous pouvez installer le logiciel\nLes " + FromUtf8(std::to_string(count)) +
           u" fichiers que nomme «\u00a0SHA256SUMS\u00a0» et qui sont ici lui sont conformes.\n" + more + Unsigned;
}

std::u16string Conform(int count)
{
    return FromUtf8(std::to_string(count)) + u" fichiers conformes, liste non signée";
}

// "un.iso", "deux.iso" and "trois.iso" in `files`, each "a", and the
// release of them.
TRelease ThreeFiles(const TestFiles& files)
{
    TRelease release;
    release.List = u"SHA256SUMS";
    for (const char16_t* name : {u"un.iso", u"deux.iso", u"trois.iso"}) {
        files.Write(name, "a");
        release.Files.push_back({ToUtf8(files.Path(name)), name, {Sa, name, TDigestKind::Sha256, {}, 2},
                                 Bit(TDigestKind::Sha256), false});
    }
    return release;
}

// The tally of `release` read by `reader`, once every file is read; none
// if that never comes.
std::optional<TMessage> TallyOf(const TRelease& release, const TFileReader& reader)
{
    std::atomic<unsigned> ended{0};
    TReleaseReader reading(reader);
    reading.Start(release, [&](unsigned serial) { ended = serial; });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ended == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ended == 0 ? std::nullopt : reading.Take(ended);
}

TMessage HandOver(const std::u16string& list, FakeWindow& window)
{
    window.driver.HandedOver(ToUtf8(list));
    EXPECT_TRUE(window.Finish());
    EXPECT_TRUE(window.Finish());
    const auto message = window.TakeMessage();
    EXPECT_TRUE(message);
    return message.value_or(TMessage{TAnswer::NeedFile, u"(none)", false});
}

} // namespace

// Each folder holds "a" files and "b" files; the list gives every name the
// fingerprint of "a".
TEST(Release, TheTallyOfAFolder)
{
    const struct {
        const char* name;
        std::vector<std::pair<std::u16string, std::string>> files; // name in the folder, bytes
        std::u16string list;
        TAnswer answer;
        std::u16string text;    // the whole message
        std::u16string summary; // in the title and the result field
    } rows[] = {
        {"every file matches",
         {{u"un.iso", "a"}, {u"deux.iso", "a"}, {u"trois.iso", "a"}},
         Sa + u"  un.iso\n" + Sa + u"  deux.iso\n" + Sa + u"  trois.iso\n", TAnswer::Match,
         AllConform(3), Conform(3)},
        {"one modified",
         {{u"un.iso", "a"}, {u"deux.iso", "b"}, {u"trois.iso", "a"}},
         Sa + u"  un.iso\n" + Sa + u"  deux.iso\n" + Sa + u"  trois.iso\n", TAnswer::Modified,
         u"Attention ce logiciel à été modifié\n2 fichiers sur 3 sont conformes à «\u00a0SHA256SUMS\u00a0».\nFichier "
         u"modifié : «\u00a0deux.iso\u00a0».\n" + Unsigned,
         u"1 fichier modifié sur 3, selon «\u00a0SHA256SUMS\u00a0»"},
        {"some absent: counted, not errors",
         {{u"un.iso", "a"}, {u"deux.iso", "a"}},
         Sa + u"  un.iso\n" + Sa + u"  deux.iso\n" + Sa + u"  trois.iso\n" + Sa + u"  quatre.iso\n", TAnswer::Match,
         AllConform(2, u"2 autres fichiers que nomme la liste ne sont pas ici : ils n'ont pas été vérifiés.\n"),
         Conform(2)},
        {"spaces, sub-folders, binary marks, Windows separators",
         {{u"mon logiciel.iso", "a"}, {u"outils/installeur.exe", "a"}, {u"outils/doc.pdf", "a"}},
         Sa + u" *mon logiciel.iso\n" + Sa + u" *./outils/installeur.exe\n" + Sa + u"  outils\\doc.pdf\n", TAnswer::Match,
         AllConform(3), Conform(3)},
        {"a folder named elsewhere: the same name here",
         {{u"un.iso", "a"}, {u"deux.iso", "b"}},
         Sa + u"  build/out/un.iso\n" + Sb + u"  build/out/deux.iso\n", TAnswer::Match,
         AllConform(2), Conform(2)},
        {"paths that lead out are never read",
         {{u"un.iso", "a"}, {u"deux.iso", "a"}},
         Sa + u"  un.iso\n" + Sa + u"  deux.iso\n" + Sa + u"  ../autre.iso\n" + Sa + u"  /etc/passwd\n" + Sa +
             u"  C:\\Windows\\win.ini\n" + Sa + u"  outils/../../x.iso\n",
         TAnswer::Match,
         AllConform(2, u"4 lignes de la liste nomment des fichiers hors de son dossier («\u00a0../autre.iso\u00a0», "
                       u"«\u00a0/etc/passwd\u00a0», «\u00a0C:\\Windows\\win.ini\u00a0» et "
                       u"«\u00a0outils/../../x.iso\u00a0») : ils n'ont pas été lus.\n"),
         Conform(2)},
        {"lines that disagree for one file: not compared, not modified",
         {{u"un.iso", "a"}, {u"deux.iso", "a"}},
         Sa + u"  un.iso\n" + Sa + u"  deux.iso\n" + Sb + u"  deux.iso\n", TAnswer::Unreadable,
         u"1 fichier sur 2 est conforme à «\u00a0SHA256SUMS\u00a0».\nLa liste donne des empreintes différentes pour "
         u"«\u00a0deux.iso\u00a0» : il n'a pas pu être comparé.\n" + Unsigned,
         u"1 fichier non vérifié sur 2, selon «\u00a0SHA256SUMS\u00a0»"},
        {"one file named two ways, with lines that disagree",
         {{u"un.iso", "a"}, {u"deux.iso", "a"}},
         Sa + u"  un.iso\n" + Sa + u"  deux.iso\n" + Sb + u"  ./deux.iso\n", TAnswer::Unreadable,
         u"1 fichier sur 2 est conforme à «\u00a0SHA256SUMS\u00a0».\nLa liste donne des empreintes différentes pour "
         u"«\u00a0deux.iso\u00a0» : il n'a pas pu être comparé.\n" + Unsigned,
         u"1 fichier non vérifié sur 2, selon «\u00a0SHA256SUMS\u00a0»"},
        {"a name that begins with a blank, its digits another file's: that file, modified",
         {{u"good1.bin", "a"}, {u" lead", "b"}, {u"lead", "a"}},
         Sa + u"  good1.bin\n" + Sa + u"   lead\n", TAnswer::Modified,
         u"Attention ce logiciel à été modifié\n1 fichier sur 2 est conforme à «\u00a0SHA256SUMS\u00a0».\nFichier "
         u"modifié : «\u00a0 lead\u00a0».\n" + Unsigned,
         u"1 fichier modifié sur 2, selon «\u00a0SHA256SUMS\u00a0»"},
        {"the strongest kind a file is given",
         {{u"un.iso", "a"}, {u"deux.iso", "a"}},
         u"SHA256 (un.iso) = " + Sa + u"\nMD5 (un.iso) = " + Md5B + u"\nMD5 (deux.iso) = " + Md5A + u"\n",
         TAnswer::Match,
         AllConform(2), Conform(2)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestFiles files;
        for (const auto& [name, bytes] : row.files)
            files.Write(name, bytes);
        const std::u16string list = files.Write(u"SHA256SUMS", ToUtf8(row.list));
        FakeWindow window;
        const TMessage message = HandOver(list, window);
        EXPECT_EQ(message.Answer, row.answer);
        EXPECT_EQ(message.Text, row.text);
        EXPECT_EQ(window.verdict, row.summary);
        EXPECT_EQ(window.result, row.summary);
        EXPECT_EQ(window.verdictSaid, message.Text) << "which files, kept once the box is closed";
        EXPECT_EQ(window.file, u"") << "no one file is the verdict's";
        EXPECT_EQ(window.kind, TDigestKind::Sha256) << "the captions name the list's kind";
        EXPECT_FALSE(window.busy);
        EXPECT_FALSE(window.stopShown);
    }
}

// The file checked before a release is forgotten with its field: its
// fingerprint pasted after the tally is judged against no file.
TEST(Release, TheFileBeforeIsForgotten)
{
    TestFiles files;
    const std::u16string before = files.Write(u"avant.iso", "a");
    files.Write(u"un.iso", "a");
    files.Write(u"deux.iso", "a");
    const std::u16string list = files.Write(u"SHA256SUMS", ToUtf8(Sa + u"  un.iso\n" + Sa + u"  deux.iso\n"));
    FakeWindow window;
    window.Choose(before);
    ASSERT_TRUE(window.Finish());
    window.TakeMessage();
    EXPECT_EQ(HandOver(list, window).Answer, TAnswer::Match);
    window.CtrlV(Md5A);
    ASSERT_TRUE(window.Finish());
    const auto message = window.TakeMessage();
    EXPECT_FALSE(message && message->Answer == TAnswer::Match) << ToUtf8(message->Text);
    EXPECT_EQ(window.file, u"");
}

#ifndef _WIN32
// A link that leads out of the folder is refused, as a path would be; a
// file nobody may read is said, with why.
TEST(Release, LinksOutAndUnreadableFiles)
{
    TestFiles outside;
    outside.Write(u"secret", "a");
    TestFiles files;
    files.Write(u"un.iso", "a");
    files.Write(u"deux.iso", "a");
    fs::create_symlink(outside.Native(u"secret"), files.Native(u"lien.iso"));
    const std::u16string list =
        files.Write(u"SHA256SUMS", ToUtf8(Sa + u"  un.iso\n" + Sa + u"  deux.iso\n" + Sa + u"  lien.iso\n"));
    FakeWindow window;
    TMessage message = HandOver(list, window);
    EXPECT_EQ(message.Answer, TAnswer::Match);
    EXPECT_NE(message.Text.find(u"1 ligne de la liste nomme un fichier hors de son dossier («\u00a0lien.iso\u00a0») : "
                                u"il n'a pas été lu."),
              std::u16string::npos)
        << ToUtf8(message.Text);

    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    fs::permissions(files.Native(u"deux.iso"), fs::perms::none);
    message = HandOver(list, window);
    fs::permissions(files.Native(u"deux.iso"), fs::perms::owner_all);
    EXPECT_EQ(message.Answer, TAnswer::Unreadable);
    EXPECT_NE(message.Text.find(u"Impossible de lire «\u00a0deux.iso\u00a0» : Accès refusé."), std::u16string::npos)
        << ToUtf8(message.Text);
    EXPECT_EQ(message.Text.find(u"modifié"), std::u16string::npos) << ToUtf8(message.Text);
}
#endif

// The tally's words for what the reads gave: files that could not be read
// are said with why and are no evidence of a change; many names, the
// first five and a count.
TEST(Release, TheTallysWords)
{
    const auto release = [](std::size_t files) {
        TRelease made;
        made.List = u"SHA256SUMS";
        for (std::size_t i = 0; i < files; ++i) {
            const std::u16string name = u"f" + FromUtf8(std::to_string(i)) + u".iso";
            made.Files.push_back({"", name, {Sa, name, TDigestKind::Sha256, {}, 2}, Bit(TDigestKind::Sha256), false});
        }
        return made;
    };
    const TReleaseRead match{TFileFailure::None, true}, modified{TFileFailure::None, false},
        denied{TFileFailure::AccessDenied, false}, inUse{TFileFailure::InUse, false};
    const struct {
        const char* name;
        std::size_t files;
        std::vector<TReleaseRead> reads;
        TAnswer answer;
        std::u16string text;
    } rows[] = {
        {"one unreadable, the others conform", 3, {match, denied, match}, TAnswer::Unreadable,
         u"2 fichiers sur 3 sont conformes à «\u00a0SHA256SUMS\u00a0».\nImpossible de lire «\u00a0f1.iso\u00a0» : "
         u"Accès refusé.\n" + Unsigned},
        {"one modified, one in use", 3, {modified, inUse, match}, TAnswer::Modified,
         u"Attention ce logiciel à été modifié\n1 fichier sur 3 est conforme à «\u00a0SHA256SUMS\u00a0».\nFichier "
         u"modifié : «\u00a0f0.iso\u00a0».\nImpossible de lire «\u00a0f1.iso\u00a0» : Un autre programme l'utilise, "
         u"peut-être le navigateur qui le télécharge encore : attendez la fin du téléchargement, puis vérifiez à "
         u"nouveau.\n" + Unsigned},
        {"seven modified: five named", 7, std::vector<TReleaseRead>(7, modified), TAnswer::Modified,
         u"Attention ce logiciel à été modifié\nAucun des 7 fichiers n'est conforme à «\u00a0SHA256SUMS\u00a0».\n7 "
         u"fichiers modifiés : «\u00a0f0.iso\u00a0», «\u00a0f1.iso\u00a0», «\u00a0f2.iso\u00a0», "
         u"«\u00a0f3.iso\u00a0», «\u00a0f4.iso\u00a0» et 2 autres.\n" + Unsigned},
        {"seven unreadable: five with why, the others named; none said not to conform", 7,
         std::vector<TReleaseRead>(7, denied), TAnswer::Unreadable,
         u"Aucun des 7 fichiers que nomme «\u00a0SHA256SUMS\u00a0» n'a pu être vérifié.\nImpossible de lire "
         u"«\u00a0f0.iso\u00a0» : Accès refusé.\nImpossible de lire «\u00a0f1.iso\u00a0» : Accès refusé.\nImpossible "
         u"de lire «\u00a0f2.iso\u00a0» : Accès refusé.\nImpossible de lire «\u00a0f3.iso\u00a0» : Accès "
         u"refusé.\nImpossible de lire «\u00a0f4.iso\u00a0» : Accès refusé.\n2 autres fichiers n'ont pas pu être lus "
         u": «\u00a0f5.iso\u00a0» et «\u00a0f6.iso\u00a0».\n" + Unsigned},
        {"one modified, the other unreadable: none of those read conforms", 2, {modified, denied},
         TAnswer::Modified,
         u"Attention ce logiciel à été modifié\nLe seul fichier lu sur 2 n'est pas conforme à "
         u"«\u00a0SHA256SUMS\u00a0».\nFichier modifié : «\u00a0f0.iso\u00a0».\nImpossible de lire «\u00a0f1.iso\u00a0» "
         u": Accès refusé.\n" + Unsigned},
        {"two modified, named both", 2, {modified, modified}, TAnswer::Modified,
         u"Attention ce logiciel à été modifié\nAucun des 2 fichiers n'est conforme à «\u00a0SHA256SUMS\u00a0».\n2 "
         u"fichiers modifiés : «\u00a0f0.iso\u00a0» et «\u00a0f1.iso\u00a0».\n" + Unsigned},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const TMessage message = ReleaseTally(release(row.files), row.reads);
        EXPECT_EQ(message.Answer, row.answer);
        EXPECT_EQ(message.Text, row.text);
        EXPECT_TRUE(message.Warning);
    }
}

// A list of a hundred thousand lines, none of whose files is here, answers
// at once: nothing to read, and too long for the reference field, it says
// so.
TEST(Release, AHugeListWithNothingHere)
{
    TestFiles files;
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += ToUtf8(Sa) + "  fichier-" + std::to_string(i) + ".bin\n";
    const std::u16string list = files.Write(u"SHA256SUMS", text);
    FakeWindow window;
    window.driver.HandedOver(ToUtf8(list));
    ASSERT_TRUE(window.Finish());
    EXPECT_FALSE(window.Reading());
    const auto message = window.TakeMessage();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Text, u"Aucun des 100000 fichiers que nomme «\u00a0SHA256SUMS\u00a0» n'est dans son dossier.");
    EXPECT_EQ(window.reference, u"") << "too long for the field";
}

// Never more than two reads at once, each file read once; the progress
// covers the bytes of all of them, and a stop ends every read.
TEST(Release, TwoAtATimeProgressAndStop)
{
    TestFiles files;
    TRelease release;
    release.List = u"SHA256SUMS";
    for (int i = 0; i < 6; ++i) {
        const std::u16string name = u"f" + FromUtf8(std::to_string(i)) + u".iso";
        files.Write(name, std::string(1000, 'x'));
        release.Files.push_back({ToUtf8(files.Path(name)), name, {Sa, name, TDigestKind::Sha256, {}, 2},
                                 Bit(TDigestKind::Sha256), false});
    }
    std::atomic<int> now{0}, most{0}, reads{0};
    std::atomic<bool> hold{true};
    const TFileReader reader = [&](const std::string& path, const TReadProgress& progress, TDigestKinds,
                                   const TFeed&) {
        const int at = ++now;
        for (int seen = most; at > seen && !most.compare_exchange_weak(seen, at);) {
        }
        ++reads;
        TFileFingerprint read;
        read.Stamp = FileStampNow(path).value_or(TFileStamp{});
        progress(0, 1000);
        // Half of it, then wait to be let go, or stopped.
        while (hold && progress(500, 1000))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        read.Failure = progress(1000, 1000) ? TFileFailure::None : TFileFailure::Cancelled;
        --now;
        return read;
    };
    std::atomic<unsigned> ended{0};
    {
        TReleaseReader reading(reader);
        reading.Start(release, [&](unsigned serial) { ended = serial; });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (reads < int(TReleaseReader::ReadsAtOnce()) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Half of two files of six: a twelfth, or half of one where one
        // processor reads.
        const unsigned atOnce = TReleaseReader::ReadsAtOnce();
        EXPECT_EQ(reading.ProgressPercent(), std::optional<unsigned>(atOnce * 500 * 100 / 6000));
        EXPECT_EQ(reads.load(), int(atOnce));
        reading.Stop();
        EXPECT_FALSE(reading.Reading());
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (now > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(now.load(), 0) << "every read stopped";
    EXPECT_LE(reads.load(), 2) << "no file read after the stop";
    EXPECT_EQ(ended.load(), 0u) << "no tally after the stop";

    // Let go: every file read once, never more than two at a time.
    hold = false;
    reads = 0;
    most = 0;
    TReleaseReader reading(reader);
    reading.Start(release, [&](unsigned serial) { ended = serial; });
    const auto done = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ended == 0 && std::chrono::steady_clock::now() < done)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_NE(ended.load(), 0u);
    EXPECT_EQ(reads.load(), 6);
    EXPECT_LE(most.load(), 2);
    const auto tally = reading.Take(ended);
    ASSERT_TRUE(tally);
    EXPECT_EQ(tally->Answer, TAnswer::Modified) << "the stub gives no fingerprint";
}

// A read that fails where nobody expected (memory) is that file's failure
// alone: the others are read and the tally said.
TEST(Release, AnUnexpectedFailureIsOneFilesAlone)
{
    TestFiles files;
    const TRelease release = ThreeFiles(files);
    const std::string failing = ToUtf8(files.Path(u"deux.iso"));
    const TFileReader reader = [&](const std::string& path, const TReadProgress& progress, TDigestKinds kinds,
                                   const TFeed& also) {
        if (path == failing)
            throw std::bad_alloc();
        return FileFingerprint(path, progress, kinds, also);
    };
    const auto tally = TallyOf(release, reader);
    ASSERT_TRUE(tally);
    EXPECT_EQ(tally->Answer, TAnswer::Unreadable);
    EXPECT_NE(tally->Text.find(u"2 fichiers sur 3 sont conformes"), std::u16string::npos) << ToUtf8(tally->Text);
    EXPECT_NE(tally->Text.find(u"Impossible de lire «\u00a0deux.iso\u00a0» : Erreur de lecture."),
              std::u16string::npos)
        << ToUtf8(tally->Text);
}

// Escape during the reads: every read stops, no tally, the window free.
TEST(Release, EscapeThroughTheWindow)
{
    TestFiles files;
    files.Write(u"un.iso", "a");
    files.Write(u"deux.iso", "a");
    for (const char16_t* name : {u"un.iso", u"deux.iso"})
        fs::resize_file(files.Native(name), std::uintmax_t(1) << 30);
    const std::u16string list = files.Write(u"SHA256SUMS", ToUtf8(Sa + u"  un.iso\n" + Sa + u"  deux.iso\n"));
    FakeWindow window;
    window.driver.HandedOver(ToUtf8(list));
    // The list's own read ends first; the release's reads go on.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!window.busy && std::chrono::steady_clock::now() < until)
        window.PumpOnce(std::chrono::milliseconds(10));
    ASSERT_TRUE(window.Reading());
    window.driver.Tick();
    EXPECT_TRUE(window.stopShown);
    window.Escape();
    EXPECT_FALSE(window.Reading());
    EXPECT_EQ(window.result, u"Lecture arrêtée");
    EXPECT_FALSE(window.busy);
    EXPECT_FALSE(window.stopShown);
    EXPECT_FALSE(window.TakeMessage());
}

// The tally speaks of the bytes each file holds when it is said: a file
// rewritten once its read is over (while the others are read) is read
// again, one that keeps changing is said to, one gone since is said gone.
// sha256sum -c run at the tally's end would say FAILED for each.
TEST(Release, FilesChangedAfterTheirRead)
{
    const struct {
        const char* name;
        // Done to "deux.iso" after its read number `read` (1, 2, ...).
        std::function<void(const fs::path& file, int read)> after;
        TAnswer answer;
        std::u16string said; // a line of the tally
    } rows[] = {
        {"rewritten once, after its read: modified",
         [](const fs::path& file, int read) {
             if (read == 1)
                 Spit(file, "b");
         },
         TAnswer::Modified, u"Fichier modifié : «\u00a0deux.iso\u00a0»."},
        {"rewritten after every read: changing, never a match",
         [](const fs::path& file, int read) { Spit(file, read % 2 ? "b" : "a"); }, TAnswer::Unreadable,
         u"Impossible de lire «\u00a0deux.iso\u00a0» : Il change pendant qu'on le lit : attendez que son "
         u"téléchargement ou sa copie soit fini."},
        {"removed after its read", [](const fs::path& file, int) { fs::remove(file); }, TAnswer::Unreadable,
         u"Impossible de lire «\u00a0deux.iso\u00a0» : Il n'existe pas."},
        {"written again with the same bytes: read again, still conform",
         [](const fs::path& file, int read) {
             if (read == 1)
                 Spit(file, "a");
         },
         TAnswer::Match, u"Les 3 fichiers que nomme «\u00a0SHA256SUMS\u00a0» et qui sont ici lui sont conformes."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestFiles files;
        const TRelease release = ThreeFiles(files);
        const std::string changed = ToUtf8(files.Path(u"deux.iso"));
        std::atomic<int> reads{0};
        const TFileReader reader = [&](const std::string& path, const TReadProgress& progress, TDigestKinds kinds,
                                       const TFeed& also) {
            const TFileFingerprint read = FileFingerprint(path, progress, kinds, also);
            if (path == changed) {
                // A stamp a little later than the read's, whatever the
                // file system's clock grain.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                row.after(NativePath(path), ++reads);
            }
            return read;
        };
        const auto tally = TallyOf(release, reader);
        ASSERT_TRUE(tally);
        EXPECT_EQ(tally->Answer, row.answer) << ToUtf8(tally->Text);
        EXPECT_NE(tally->Text.find(row.said), std::u16string::npos) << ToUtf8(tally->Text);
    }
}

#ifndef _WIN32
// Names as sha256sum -c and b2sum -c read them, lists made by those very
// tools (plain and --tag): the file a line names is the one coreutils
// reads, a name that begins or ends with a blank, holds a backslash, a
// tab, a line feed or what looks like markup included. The tally says
// modified exactly where `-c` says FAILED, and never « installer » where
// it does.
TEST(Release, NamesAsCoreutilsReadsThem)
{
    const std::string odd[] = {"back\\slash", " lead", "trail ", "two  spaces", "tab\tin", "*star", "star*",
                               "new\nline", "a`b", "x**y", "<b>gras<br>", "r\\n", "cr\r", "- dash", "#dièse"};
    const struct {
        const char* tool;
        const char* list; // named so that its kind is told
    } tools[] = {{"sha256sum", "SHA256SUMS"}, {"b2sum", "b2sums.txt"}};
    for (const auto& tool : tools)
        for (const std::string options : {"", "--tag "})
            for (const std::string& name : odd)
                for (bool right : {true, false}) {
                    SCOPED_TRACE(std::string(tool.tool) + " " + options + "«" + name + "»" +
                                 (right ? ", as listed" : ", changed since"));
                    TestFiles files;
                    files.Write(u"good1.bin", "a");
                    files.Write(FromUtf8(name), "a");
                    const std::string folder = files.Folder.string();
                    ASSERT_EQ(std::system(("cd '" + folder + "' && " + tool.tool + " " + options +
                                           "-- * > ../orvenne-list.tmp && mv ../orvenne-list.tmp " + tool.list)
                                              .c_str()),
                              0);
                    if (!right)
                        files.Write(FromUtf8(name), "b");
                    // The oracle: how many lines -c says FAILED.
                    const std::string said = oracle::CheckList(tool.tool, folder, tool.list);
                    int failed = 0;
                    for (std::size_t at = 0; (at = said.find(": FAILED\n", at)) != std::string::npos; ++at)
                        ++failed;
                    EXPECT_EQ(failed, right ? 0 : 1) << "the oracle itself: " << said;
                    FakeWindow window;
                    const TMessage message = HandOver(files.Path(FromUtf8(tool.list)), window);
                    if (failed == 0) {
                        EXPECT_EQ(message.Answer, TAnswer::Match) << ToUtf8(message.Text);
                        EXPECT_NE(message.Text.find(u"Les 2 fichiers que nomme"), std::u16string::npos)
                            << ToUtf8(message.Text);
                    } else {
                        EXPECT_EQ(message.Answer, TAnswer::Modified) << ToUtf8(message.Text);
                        EXPECT_NE(message.Text.find(u"1 fichier sur 2 est conforme"), std::u16string::npos)
                            << ToUtf8(message.Text);
                    }
                }
}
#endif
