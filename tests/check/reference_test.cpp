// The reference as people paste it: what the field keeps, and the answer.
#include "fake_window.h"

#include <gtest/gtest.h>

#include "oracle.h"

#include <fstream>
#include <optional>
#include <tuple>

namespace {

// md5("a"): the chosen file's fingerprint.
const std::u16string H = u"0cc175b9c0f1b6a831c399e269772661";
// The same digits as H in capitals. Rows that paste them expect capitals in the field and still a
// match, so case is kept for the eye and ignored by the comparison.
const std::u16string HUpper = u"0CC175B9C0F1B6A831C399E269772661";
// Well-formed, with as many digits as H, but not the chosen file's. A row that compares the file
// with it therefore expects Modified, and one that must pass over it still expects its own answer.
const std::u16string Other = u"900150983cd24fb0d6963f7d28e17f72";
// This and the longer ones below belong to the same file as H under other kinds, so each matches
// when pasted bare.
const std::u16string Sha1 = u"86f7e437faa5a7fce15d1ddcb9eaeaea377667b8";
const std::u16string Sha256 = u"ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb";
const std::u16string Sha512 = u"1f40fc92da241694750979ee6cf582f2d5d7d28e18335de05abc54d0560e0f53"
                              u"02860c652bf08d560252aa5e74210546f369fbbbce8c12cfc7957b2652fe9a75";
// As many digits as Sha512, so length alone cannot tell the two kinds apart. Pasted bare it must
// match as BLAKE2b, while under a SHA512 tag the same digits must be compared with Sha512 and come
// out Modified.
const std::u16string Blake2b = u"333fcb4ee1aa7c115355ec66ceac917c8bfd815bf7587d325aec1864edd24e34"
                               u"d5abe2c6b1b5ee3face62fed78dbef802f2a85cb91d455a8f5249d330853cb3c";
// The accented folder is part of the path, while most lists name only "logiciel-2.0.iso": a line
// has to be found by the last part of the path too.
const std::u16string ChosenName = u"Téléchargements/logiciel-2.0.iso";

// The answers the rows expect, by their names; None: no message at all.
constexpr std::nullopt_t None = std::nullopt;
// Short names keep each row of the table on a line or two.
constexpr TAnswer Match = TAnswer::Match, Modified = TAnswer::Modified, OtherKind = TAnswer::OtherKind,
                  WrongLength = TAnswer::WrongLength, NotHex = TAnswer::NotHex, NoLineForFile = TAnswer::NoLineForFile,
                  Disagree = TAnswer::Disagree, OtherFile = TAnswer::OtherFile, TooLong = TAnswer::TooLong;

// One paste and what must come of it. The fields are filled by position: a row compared by a kind
// other than MD5 has to write nullptr for `says` before it can give `shows`, and a row that stops
// earlier gets H.
struct Row {
    const char* name;
    std::u16string pasted;
    std::u16string kept;   // the field once the file is chosen
    // None holds for a paste made before the file is chosen in the dialog. Where "Verifier" is
    // pressed, the same rows expect NeedReference instead.
    std::optional<TAnswer> outcome;
    const char16_t* says;  // a piece the message must hold, if any
    std::u16string shows = H; // the result field once the file is read: the kind compared
};

// A fingerprint of the same length and still hexadecimal, so that it can fail only by its value.
// The argument is a copy, which leaves the shared constants as they are; it needs at least eight
// digits.
std::u16string Changed(std::u16string hex)
{
    // The eighth digit becomes 0, or 1 where it was 0 already, so the result differs whatever was
    // there. H, 0cc175b9..., becomes 0cc175b0...
    hex[7] = hex[7] == u'0' ? u'1' : u'0';
    return hex;
}

// The table shared by the three orders and by the coreutils check. Where one fingerprint can be
// picked, `kept` is its digits without blanks, label or name; where none can, as with
// NoLineForFile, Disagree or NotHex, it is the paste untouched. A SHA-256 in two halves is the odd
// one: it stays as pasted and yet matches.
const std::vector<Row>& Rows()
{
    // Built at the first call and then reused, so callers may hold references to its rows across a
    // whole loop.
    static const std::vector<Row> rows = {
        {"exact", H, H, Match, nullptr},
        {"capitals kept", HUpper, HUpper, Match, nullptr},
        {"groups of four", u"0CC1 75B9 C0F1 B6A8 31C3 99E2 6977 2661", HUpper, Match, nullptr},
        {"trailing newline", H + u"\n", H, Match, nullptr},
        {"CR LF around", u"\r\n" + H + u"\r\n", H, Match, nullptr},
        {"tabs", u"\t" + H + u"\t", H, Match, nullptr},
        {"no-break spaces", u"\u00a0" + H + u"\u202f\u2007", H, Match, nullptr},
        {"zero-width and BOM", u"\ufeff\u200b" + H.substr(0, 10) + u"\u2060\u200d" + H.substr(10), H, Match, nullptr},
        {"ideographic space", H + u"\u3000", H, Match, nullptr},
        {"md5sum text line", H + u"  logiciel-2.0.iso", H, Match, nullptr},
        {"md5sum binary line", H + u" *logiciel-2.0.iso\n", H, Match, nullptr},
        {"md5sum escaped line", u"\\" + H + u"  logiciel-2.0.iso", H, Match, nullptr},
        {"BSD line", u"MD5 (logiciel-2.0.iso) = " + H, H, Match, nullptr},
        {"label colon", u"MD5: " + H, H, Match, nullptr},
        {"label equals", u"md5 = " + HUpper, HUpper, Match, nullptr},
        {"French label", u"Empreinte MD5 : " + H + u"\u00a0", H, Match, nullptr},
        {"list naming the file", Other + u"  autre.iso\n" + H + u"  ./logiciel-2.0.iso\n" + Changed(H) + u"  x.iso\n",
         H, Match, nullptr},
        {"list from Windows", Other + u" *dl\\autre.iso\r\n" + H + u" *dl\\logiciel-2.0.iso\r\n", H, Match, nullptr},
        {"download page: the strongest", u"MD5: " + H + u"\nSHA1: " + Sha1 + u"\nSHA256: " + Sha256, Sha256, Match,
         nullptr, Sha256},
        {"another file's line, same bytes", H + u"  copie.iso", H, Match, nullptr},

        {"one digit changed", Changed(H), Changed(H), Modified, u"Attention ce logiciel à été modifié"},
        {"empty file's fingerprint", u"d41d8cd98f00b204e9800998ecf8427e", u"d41d8cd98f00b204e9800998ecf8427e",
         Modified, nullptr},
        {"SHA-256", Sha256, Sha256, Match, nullptr, Sha256},
        {"SHA-1", Sha1, Sha1, Match, nullptr, Sha1},
        {"SHA-512", Sha512, Sha512, Match, nullptr, Sha512},
        {"BLAKE2b-512, bare", Blake2b, Blake2b, Match, nullptr, Blake2b},
        {"SHA-512 changed", Changed(Sha512), Changed(Sha512), Modified, nullptr, Sha512},
        {"SHA-256 in capitals, grouped", u"CA978112 CA1BBDCA FAC231B3 9A23DC4D A786EFF8 147C4E72 B9807785 AFEE48BB",
         u"CA978112CA1BBDCAFAC231B39A23DC4DA786EFF8147C4E72B9807785AFEE48BB", Match, nullptr, Sha256},
        {"SHA-256 line", Sha256 + u"  logiciel-2.0.iso", Sha256, Match, nullptr, Sha256},
        {"SHA-256 changed", Changed(Sha256), Changed(Sha256), Modified, nullptr, Sha256},
        {"SHA-256 prefix", Sha256.substr(0, 63), Sha256.substr(0, 63), WrongLength, u"en compte 63"},
        {"SHA512 tag on BLAKE2b's digits", u"SHA512 (logiciel-2.0.iso) = " + Blake2b, Blake2b, Modified, nullptr, Sha512},
        {"BLAKE2b tag", u"BLAKE2b (logiciel-2.0.iso) = " + Blake2b, Blake2b, Match, nullptr, Blake2b},
        {"GitHub's sha256:", u"sha256:" + Sha256, Sha256, Match, nullptr, Sha256},
        {"31 digits", H.substr(1), H.substr(1), WrongLength, u"en compte 31"},
        {"33 digits", H + u"0", H + u"0", WrongLength, u"en compte 33"},
        {"first half", H.substr(0, 16), H.substr(0, 16), WrongLength, u"32"},
        {"31 digits and a stray letter", H.substr(1) + u"g", H.substr(1) + u"g", NotHex, u"«\u00a0g\u00a0»"},
        {"checksum line glued by hand", H + u"logiciel-2.0.iso", H + u"logiciel-2.0.iso", NotHex, nullptr},
        {"two lines, none for the file", H + u"  a.iso\n" + Other + u"  b.iso",
         H + u"  a.iso\n" + Other + u"  b.iso", NoLineForFile, u"logiciel-2.0.iso"},
        {"two bare fingerprints", H + u"\n" + Other, H + u"\n" + Other, NoLineForFile, nullptr},
        // Side by side, they are never glued into a fingerprint the file
        // then fails; one fingerprint written in halves still matches.
        {"another file's fingerprint, then this one's, on one line", Other + u" " + H, Other + u" " + H,
         NoLineForFile, u"côte à côte", Sha256},
        {"the same, two spaces apart", Other + u"  " + H, Other + u"  " + H, NoLineForFile, u"côte à côte", Sha256},
        {"two SHA-256 on one line", Changed(Sha256) + u" " + Sha256, Changed(Sha256) + u" " + Sha256, NoLineForFile,
         u"plusieurs empreintes", Sha512},
        {"a SHA-256 in two halves", Sha256.substr(0, 32) + u" " + Sha256.substr(32),
         Sha256.substr(0, 32) + u" " + Sha256.substr(32), Match, nullptr, Sha256},
        {"two lines for the file that disagree", H + u"  logiciel-2.0.iso\n" + Other + u"  logiciel-2.0.iso",
         H + u"  logiciel-2.0.iso\n" + Other + u"  logiciel-2.0.iso", Disagree, u"logiciel-2.0.iso"},
        {"another file's line", Other + u"  autre.iso", Other, OtherFile, u"«\u00a0autre.iso\u00a0»"},
        {"another file's BSD line", u"MD5 (autre.iso) = " + Other, Other, OtherFile, u"autre.iso"},
        {"only blanks", u"  \t\u00a0 ", u"", None, nullptr},

        // Lists as hostile or unlucky hands give them.
        {"another file's MD5 beside this file's SHA-256",
         u"SHA256 (logiciel-2.0.iso) = " + Changed(Sha256) + u"\nMD5 (logiciel-1.0.iso) = " + H, Changed(Sha256),
         Modified, nullptr, Sha256},
        {"another file's MD5 beside this file's", u"MD5 (logiciel-1.0.iso) = " + H + u"\nMD5 (logiciel-2.0.iso) = " + Other,
         Other, Modified, u"Attention ce logiciel à été modifié"},
        {"lines for other files only", Other + u"  logiciel-1.0.iso\n" + H + u"  notes.txt",
         Other + u"  logiciel-1.0.iso\n" + H + u"  notes.txt", NoLineForFile, nullptr},
        {"a line for a file named 1", H + u"  1", H, Match, nullptr},
        {"a line for a file named in digits", Other + u"  cafebabe", Other, OtherFile, u"cafebabe"},
        {"a list of numbered files", H + u"  1\n" + Other + u"  2", H + u"  1\n" + Other + u"  2", NoLineForFile,
         nullptr},
        {"this file among numbered ones", H + u"  1\n" + Other + u"  logiciel-2.0.iso", Other, Modified, nullptr},
        // md5sum --tag and b2sum -l 128 --tag: both 32 digits, both right.
        {"BLAKE2b-128 tag beside MD5 tag",
         u"MD5 (logiciel-2.0.iso) = " + H + u"\nBLAKE2b-128 (logiciel-2.0.iso) = 27c35e6e9373877f29e562464e46497e", H,
         Match, nullptr},
        {"BLAKE2b-128 tag alone", u"BLAKE2b-128 (logiciel-2.0.iso) = " + H, H, OtherKind, u"BLAKE2b-128"},
        {"MD4 tag", u"MD4 (logiciel-2.0.iso) = " + H, H, OtherKind, u"MD4"},
        {"XXH128 tag", u"XXH128 (logiciel-2.0.iso) = " + H, H, OtherKind, u"XXH128"},
        {"MD5 tag on 64 digits", u"MD5 (logiciel-2.0.iso) = " + Sha256, Sha256, WrongLength, u"64"},
        {"no-break space in the listed name", H + u"  Téléchargements/logiciel-2.0.iso\u00a0\n" + Other + u"  a.iso",
         H, Match, nullptr},
        {"tab before the name", H + u"\tlogiciel-2.0.iso\n" + Other + u"  a.iso", H, Match, nullptr},
    };
    return rows;
}

// Compares a message, or its absence, with what the row expects. Callers that press "Verifier"
// deal with None themselves before they come here.
void CheckAnswer(const Row& row, const std::optional<TMessage>& message)
{
    // The answer is wrapped so that no message compares equal to None, and a message missing where
    // one was due is a reported failure and not a null dereference.
    EXPECT_EQ(message ? std::optional(message->Answer) : std::nullopt, row.outcome)
        << (message ? ToUtf8(message->Text) : "no message");
    // Both guards matter: a null `says` cannot be searched for, and a missing message has been
    // judged just above.
    if (row.says && message) {
        EXPECT_NE(message->Text.find(row.says), std::u16string::npos) << ToUtf8(message->Text);
    }
    // Only a match speaks without a warning.
    if (message) {
        EXPECT_EQ(message->Warning, row.outcome != Match);
    }
}

// Each row in the three orders a person may take: the reference pasted
// before the file is chosen, before a path is typed and verified, and once
// the file is read.
class Reference : public testing::Test {
protected:
    // Must stay declared before `chosen`, whose initialiser writes through it: members are built
    // in the order of their declaration.
    TestFiles files;
    // The file holds the single byte "a", which is what makes H and the longer constants its
    // fingerprints.
    const std::u16string chosen = files.Write(ChosenName, "a");
};

// Choosing the file is enough here: the read starts and the verdict comes without "Verifier". Each
// row gets a new window, so no reference or message passes from one row to the next, while the
// file on disk is shared.
TEST_F(Reference, PastedBeforeTheFileIsChosen)
{
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        FakeWindow window;
        window.Paste(row.pasted);
        window.Choose(chosen);
        // Looked at before the read is finished: the field has to be settled by the choice of the
        // file, without waiting for its digest.
        EXPECT_EQ(window.reference, row.kept);
        // An ASSERT leaves the whole test, so a window that never starts reading ends the loop at
        // this row; the EXPECTs let the later rows run.
        ASSERT_TRUE(window.Reading());
        ASSERT_TRUE(window.Finish());
        // This is the one order that checks `shows`. With the reference known before the read, the
        // result field must give the kind it calls for: a pasted SHA-256 gets Sha256 there and not
        // H.
        EXPECT_EQ(window.result, row.shows);
        CheckAnswer(row, window.TakeMessage());
    }
}

// The path typed into the file field, then "Verifier": the list waits for
// the read, then gives its line, as for a file chosen in the dialog.
TEST_F(Reference, PastedBeforeAPathIsTyped)
{
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        FakeWindow window;
        window.Paste(row.pasted);
        window.Type(chosen);
        window.Verify();
        // As with the dialog, the field must hold the picked line once the check is asked for,
        // before the read ends.
        EXPECT_EQ(window.reference, row.kept);
        ASSERT_TRUE(window.Reading());
        ASSERT_TRUE(window.Finish());
        const auto message = window.TakeMessage();
        // Asking for a check with nothing to compare deserves an answer, so the row of blanks,
        // silent when a file is merely chosen, gets NeedReference here.
        if (row.outcome == None) {
            ASSERT_TRUE(message);
            EXPECT_EQ(message->Answer, TAnswer::NeedReference);
        } else {
            CheckAnswer(row, message);
        }
    }
}

// With the file known already, pasting must narrow the field at once, but the verdict waits for
// "Verifier".
TEST_F(Reference, PastedOnceTheFileIsRead)
{
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        FakeWindow window;
        window.Choose(chosen);
        ASSERT_TRUE(window.Finish());
        // No reference has been given yet, so the end of the read has to be silent. This also
        // empties the way for the check after the paste: a message found there could only come
        // from pasting.
        ASSERT_FALSE(window.TakeMessage());
        window.Paste(row.pasted);
        EXPECT_EQ(window.reference, row.kept);
        EXPECT_FALSE(window.TakeMessage()) << "pasting gives no verdict";
        window.Verify();
        // The answer is not expected to be ready when Verify returns, since the kind pasted may
        // not be one that the first read computed.
        ASSERT_TRUE(window.Finish());
        const auto message = window.TakeMessage();
        if (row.outcome == None) {
            ASSERT_TRUE(message);
            EXPECT_EQ(message->Answer, TAnswer::NeedReference);
        } else {
            CheckAnswer(row, message);
        }
    }
}

#ifndef _WIN32
// Where coreutils can check a row's list against the file, it never says
// FAILED of a file Orvenne lets install, and it says FAILED of every file
// that Orvenne calls modified. (Lines it cannot find the file for, a name
// with Windows' backslashes, it passes over.)
TEST_F(Reference, AgreesWithCoreutils)
{
    // The folder that holds the chosen file, since the lists name it without its folder and the
    // tools look names up from where they run.
    const std::string folder = ToUtf8(files.Path(u"Téléchargements"));
    int checked = 0;
    for (const Row& row : Rows()) {
        // A row that never writes the name gives coreutils nothing to look for, bare fingerprints
        // among them.
        if (row.pasted.find(u"logiciel-2.0.iso") == std::u16string::npos)
            continue;
        SCOPED_TRACE(row.name);
        // The stream is a temporary: it is closed at the end of this statement, so the tools below
        // read a complete list. Binary mode leaves a row's CR LF as it is, and each row overwrites
        // the list of the one before.
        std::ofstream(folder + "/liste", std::ios::binary) << ToUtf8(row.pasted) << "\n";
        std::string said;
        // A row does not say which tool suits it, so all four read the list and their outputs are
        // joined; a FAILED from whichever of them understood the line is then seen.
        for (const char* tool : {"md5sum", "sha1sum", "sha256sum", "sha512sum"})
            said += oracle::CheckList(tool, folder, "liste");
        // b2sum reads any untagged line as BLAKE2b of its length: only
        // where a tag says BLAKE2b.
        if (row.pasted.find(u"BLAKE2b") != std::u16string::npos)
            said += oracle::CheckList("b2sum", folder, "liste");
        // The name is part of what is searched for, so a FAILED about "logiciel-1.0.iso" does not
        // count against this file. Both flags can be true: the row whose two lines disagree gives
        // one OK and one FAILED.
        const bool failed = said.find("logiciel-2.0.iso: FAILED") != std::string::npos;
        const bool ok = said.find("logiciel-2.0.iso: OK") != std::string::npos;
        // Only the absence of FAILED is asked, not an OK: the field accepts forms, such as a name
        // with Windows separators, for which the tools have nothing to say of this file.
        if (row.outcome == Match) {
            EXPECT_FALSE(failed) << said;
        }
        if (row.outcome == Modified) {
            EXPECT_TRUE(failed) << said;
        }
        // Adds one for a row on which the tools gave either word, and still one where they gave
        // both.
        checked += ok || failed;
    }
    // Without this floor, tools that understood no line at all would leave the rows that match
    // passing for nothing.
    EXPECT_GE(checked, 10) << "rows that coreutils could check";
}
#endif

// What the field shows is what is compared: typing into a picked
// fingerprint makes it the user's own again.
TEST_F(Reference, EditingAPickedFingerprintForgetsItsLine)
{
    FakeWindow window;
    window.Choose(chosen);
    ASSERT_TRUE(window.Finish());
    // Left as it is, this line would answer OtherFile, as its row in the table does.
    window.Paste(Other + u"  autre.iso");
    EXPECT_EQ(window.reference, Other);
    // The digits replace the picked ones and bring no name with them. They are changed as well, so
    // that they agree with neither the file nor the line picked before.
    window.Paste(Changed(Other));
    window.Verify();
    ASSERT_TRUE(window.Finish());
    // Modified and not OtherFile: the name "autre.iso" no longer goes with what the field shows.
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Modified);
}

// A pasted list stays the reference for every file chosen after it, until
// the person edits the field; the field shows the line for the file.
TEST_F(Reference, AListStaysAList)
{
    const std::u16string a = files.Write(u"a.iso", "a");
    const std::u16string b = files.Write(u"b.iso", "b");
    // The same byte as a.iso, so its MD5 is in the list, but on a line for another name.
    const std::u16string c = files.Write(u"c.iso", "a");
    const std::u16string bHash = u"92eb5ffee6ae2fec3ad71c777531578f";
    FakeWindow window;
    window.Paste(H + u"  a.iso\n" + bHash + u"  b.iso\n");
    // Coming back to a.iso after b.iso shows that narrowing the field to one line does not use up
    // the list behind it.
    for (const auto& [path, shown, answer] : {std::tuple{a, H, TAnswer::Match}, std::tuple{b, bHash, TAnswer::Match},
                                              std::tuple{a, H, TAnswer::Match}}) {
        window.Choose(path);
        EXPECT_EQ(window.reference, shown);
        ASSERT_TRUE(window.Finish());
        EXPECT_EQ(window.TakeAnswer(), answer) << ToUtf8(path);
    }
    // No line for c.iso: the list shows again, whole, and says so.
    window.Choose(c);
    // The field goes back to the pasted text to the last newline, not to the line shown for the
    // file before.
    EXPECT_EQ(window.reference, H + u"  a.iso\n" + bHash + u"  b.iso\n");
    ASSERT_TRUE(window.Finish());
    // H is in the list and is this file's MD5, yet no match is claimed, since the list gives it to
    // a.iso.
    EXPECT_EQ(window.TakeAnswer(), TAnswer::NoLineForFile);
    // A file without a line does not make the window drop the list: the next one named there is
    // found again.
    window.Choose(b);
    EXPECT_EQ(window.reference, bHash);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
    // Edited by hand: the person's own fingerprint from then on.
    window.Paste(H);
    window.Choose(a);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);
    // It matched a.iso: of b.iso it says nothing.
    window.Choose(b);
    // A lone fingerprint has no other line to offer, so the field does not change with the file.
    EXPECT_EQ(window.reference, H);
    ASSERT_TRUE(window.Finish());
    // b.iso does differ from H, but since H has just matched another file the answer must not be
    // that b.iso was modified.
    EXPECT_EQ(window.TakeAnswer(), TAnswer::PreviousFile);
}

// A list longer than the field's default (32,767 characters) is kept
// whole; one longer than any list gets its reason, never "modifié".
TEST_F(Reference, LongListsAreNotCut)
{
    std::u16string list;
    // Each line is 47 characters and its number, so the loop stops at 903 lines and 45,040
    // characters, well past the default limit.
    for (int i = 0; list.size() < 45000; ++i)
        list += Other + u"  fichier-" + FromUtf8(std::to_string(i)) + u".iso\n";
    // The one line that counts comes last: a field cut at 32,767 characters would lose it, and the
    // answer would no longer be a match.
    list += H + u"  logiciel-2.0.iso\n";
    FakeWindow window;
    window.Paste(list);
    window.Choose(chosen);
    EXPECT_EQ(window.reference, H);
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::Match);

    std::u16string huge;
    // Whole copies of the list are added until the limit is exceeded. Each copy holds the right
    // line for the file, so only the length can keep it from matching.
    while (huge.size() <= LargestReference)
        huge += list;
    window.Paste(huge);
    // No file is chosen again: the one from the first half is still in the window and is checked
    // against the new text.
    window.Verify();
    ASSERT_TRUE(window.Finish());
    EXPECT_EQ(window.TakeAnswer(), TAnswer::TooLong);
}

// A browser's second copy ("x (1).iso") is still the file its list names.
TEST_F(Reference, RenamedDownloadKeepsItsLine)
{
    for (const std::u16string name : {u"logiciel-2.0(1).iso", u"logiciel-2.0 (1).iso", u"logiciel-2.0-1.iso"}) {
        SCOPED_TRACE(ToUtf8(name));
        const std::u16string copy = files.Write(name, "a");
        // Declared inside the loop because the last row writes the copy's current name into its
        // list.
        const struct {
            std::u16string pasted;
            TAnswer answer;
        } rows[] = {
            {H + u"  logiciel-2.0.iso", TAnswer::Match},
            {Other + u"  logiciel-2.0.iso", TAnswer::Modified},
            {Other + u"  autre.iso\n" + H + u"  logiciel-2.0.iso", TAnswer::Match},
            // The file's own name wins over the name it was copied from.
            {Other + u"  logiciel-2.0.iso\n" + H + u"  " + name, TAnswer::Match},
        };
        for (const auto& row : rows) {
            FakeWindow window;
            window.Paste(row.pasted);
            window.Choose(copy);
            ASSERT_TRUE(window.Finish());
            // The second row matters as much as the matches: a renamed copy whose digits differ
            // from its list's must be called modified, not left without a line.
            EXPECT_EQ(window.TakeAnswer(), row.answer) << ToUtf8(row.pasted);
        }
    }
}

// An expected entry, with the defaults that suit a plain line: a line without a tag tells no kind,
// and the tag's text is given only for a kind kept as Other, such as BLAKE2b-128.
TEntry Line(std::u16string hash, std::u16string name, TDigestKind kind = TDigestKind::Untold, std::u16string tag = {})
{
    return {std::move(hash), std::move(name), kind, std::move(tag)};
}

// Calls the reader directly, with no window or file, to pin down what is taken from each line
// before one is picked. The number column shows the care needed: 10128 before "po/ChangeLog" is a
// size and is dropped, while 01 before "Intro.flac" belongs to the name and stays.
TEST(ReadingLines, EachLineItsEntry)
{
    const struct {
        const char* name;
        std::u16string text;
        // Empty where the text is no list: words, or bare digits, even in halves over two lines. A
        // label is enough to make an entry, with its kind and an empty name.
        std::vector<TEntry> entries;
    } rows[] = {
        {"plain", H, {}},
        {"grouped over two lines", H.substr(0, 16) + u"\n" + H.substr(16), {}},
        {"words", u"bonjour tout le monde", {}},
        {"GNU name with spaces", H + u"  mon logiciel.iso", {Line(H, u"mon logiciel.iso")}},
        {"a size column", H + u"  10128  po/ChangeLog\n" + Other + u"  4521  ChangeLog",
         {Line(H, u"po/ChangeLog"), Line(Other, u"ChangeLog")}},
        {"numbered names, no size column", H + u"  01 Intro.flac\n" + Other + u"  02  Outro.flac",
         {Line(H, u"01 Intro.flac"), Line(Other, u"02  Outro.flac")}},
        {"certutil of Windows 7", u"MD5 hash of file a.iso:\n" + H, {Line(H, u"a.iso", TDigestKind::Md5)}},
        {"HTML line breaks", u"SHA256 hash of C:\\x\\bfsvc.exe:<br />\n" + Sha256 + u"<br />",
         {Line(Sha256, u"C:\\x\\bfsvc.exe", TDigestKind::Sha256)}},
        {"Markdown", u"- **MD5:** `" + H + u"`", {Line(H, u"", TDigestKind::Md5)}},
        {"a tag that is no markup", H + u"  <a.iso>", {Line(H, u"<a.iso>")}},
        {"escaped name", u"\\" + H + u"  a\\\\b\\nc", {Line(H, u"a\\b\nc")}},
        {"BSD name with brackets", u"MD5 (a (1).iso) = " + H, {Line(H, u"a (1).iso", TDigestKind::Md5)}},
        {"label", u"MD5 : " + H, {Line(H, u"", TDigestKind::Md5)}},
        {"list with a heading", u"Sommes de contrôle\n" + H + u"  a.iso", {Line(H, u"a.iso")}},
        {"hexadecimal name", H + u"  cafebabe", {Line(H, u"cafebabe")}},
        {"hexadecimal name, one space", H + u" 1", {Line(H, u"1")}},
        {"halves of a SHA-512", Sha256 + u" " + Sha256, {}},
        {"b2sum tag", u"BLAKE2b (a.iso) = " + Sha256 + Sha256, {Line(Sha256 + Sha256, u"a.iso", TDigestKind::Blake2b)}},
        {"b2sum -l 128 tag", u"BLAKE2b-128 (a.iso) = " + H,
         {Line(H, u"a.iso", TDigestKind::Other, u"BLAKE2b-128")}},
        {"grouped after a label", u"SHA-256 : " + Sha256.substr(0, 32) + u" " + Sha256.substr(32),
         {Line(Sha256, u"", TDigestKind::Sha256)}},
    };
    // The row's name is printed with a failure because the loop sets no trace of its own.
    for (const auto& row : rows)
        EXPECT_EQ(ReadEntries(row.text), row.entries) << row.name;
}

// « modifié » says where the fingerprints part, for eyes that compare
// them: the first digit that differs, and each one's beginning to the end
// of that digit's group.
TEST(Verdicts, ModifiedSaysWhereTheFingerprintsPart)
{
    TTexts texts;
    // Only this kind is filled in, as after a read that computed MD5 alone; the references below
    // have its 32 digits.
    texts[TDigestKind::Md5] = u"0cc175b9c0f1b6a831c399e269772661";
    // Digits are shown in groups of four up to the group that holds the difference. The fifth
    // digit is in the second group, so two are shown; the first needs one group and the 32nd all
    // eight. Capitals come out in lower case on both sides.
    const struct {
        const char* name;
        std::u16string given;
        std::u16string says;
    } rows[] = {
        {"the fifth digit", u"0cc185b9c0f1b6a831c399e269772661",
         u"\nLes empreintes diffèrent dès le 5e chiffre : celle du fichier commence par 0cc1 75b9, celle donnée par "
         u"0cc1 85b9."},
        {"the first, in capitals", u"1CC175B9C0F1B6A831C399E269772661",
         u"\nLes empreintes diffèrent dès le 1er chiffre : celle du fichier commence par 0cc1, celle donnée par 1cc1."},
        {"the last", u"0cc175b9c0f1b6a831c399e269772662",
         u"\nLes empreintes diffèrent dès le 32e chiffre : celle du fichier commence par 0cc1 75b9 c0f1 b6a8 31c3 99e2 "
         u"6977 2661, celle donnée par 0cc1 75b9 c0f1 b6a8 31c3 99e2 6977 2662."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The pick is made by hand, so that the wording is checked apart from how a line is found.
        const TMessage message = Verdict({row.given, {}, TPick::Picked, false}, texts, u"a.iso", false);
        EXPECT_EQ(message.Answer, TAnswer::Modified);
        // The whole text is compared: each `says` starts with its own newline, and a further
        // sentence after it would fail.
        EXPECT_EQ(message.Text, u"Attention ce logiciel à été modifié" + row.says);
    }
}

} // namespace
