// The reference as people paste it: what the field keeps, and the answer.
#include "fake_window.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// md5("a"): the chosen file's fingerprint.
const std::u16string H = u"0cc175b9c0f1b6a831c399e269772661";
const std::u16string HUpper = u"0CC175B9C0F1B6A831C399E269772661";
const std::u16string Other = u"900150983cd24fb0d6963f7d28e17f72";
const std::u16string Sha1 = u"86f7e437faa5a7fce15d1ddcb9eaeaea377667b8";
const std::u16string Sha256 = u"ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb";
const std::u16string Chosen = u"/home/léa/Téléchargements/logiciel-2.0.iso";

enum Outcome { None, Match, Modified, NotMd5, WrongLength, NotHex, NoLineForFile, OtherFile };

struct Row {
    const char* name;
    std::u16string pasted;
    std::u16string kept;   // the field once the file is chosen
    Outcome outcome;
    const char16_t* says;  // a piece the message must hold, if any
};

std::u16string Changed(std::u16string hex)
{
    hex[7] = hex[7] == u'0' ? u'1' : u'0';
    return hex;
}

const std::vector<Row>& Rows()
{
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
        {"download page", u"MD5: " + H + u"\nSHA1: " + Sha1 + u"\nSHA256: " + Sha256, H, Match, nullptr},
        {"another file's line, same bytes", H + u"  copie.iso", H, Match, nullptr},

        {"one digit changed", Changed(H), Changed(H), Modified, u"Attention ce logiciel à été modifié"},
        {"empty file's fingerprint", u"d41d8cd98f00b204e9800998ecf8427e", u"d41d8cd98f00b204e9800998ecf8427e",
         Modified, nullptr},
        {"SHA-256", Sha256, Sha256, NotMd5, u"SHA-256"},
        {"SHA-1", Sha1, Sha1, NotMd5, u"SHA-1"},
        {"SHA-512", Sha256 + Sha256, Sha256 + Sha256, NotMd5, u"SHA-512"},
        {"SHA-256 line", Sha256 + u"  logiciel-2.0.iso", Sha256, NotMd5, u"SHA-256"},
        {"31 digits", H.substr(1), H.substr(1), WrongLength, u"en compte 31"},
        {"33 digits", H + u"0", H + u"0", WrongLength, u"en compte 33"},
        {"first half", H.substr(0, 16), H.substr(0, 16), WrongLength, u"32"},
        {"31 digits and a stray letter", H.substr(1) + u"g", H.substr(1) + u"g", NotHex, u"«\u00a0g\u00a0»"},
        {"checksum line glued by hand", H + u"logiciel-2.0.iso", H + u"logiciel-2.0.iso", NotHex, nullptr},
        {"two lines, none for the file", H + u"  a.iso\n" + Other + u"  b.iso",
         H + u"  a.iso\n" + Other + u"  b.iso", NoLineForFile, u"logiciel-2.0.iso"},
        {"two bare fingerprints", H + u"\n" + Other, H + u"\n" + Other, NoLineForFile, nullptr},
        {"two lines for the file that disagree", H + u"  logiciel-2.0.iso\n" + Other + u"  logiciel-2.0.iso",
         H + u"  logiciel-2.0.iso\n" + Other + u"  logiciel-2.0.iso", NoLineForFile, nullptr},
        {"another file's line", Other + u"  autre.iso", Other, OtherFile, u"«\u00a0autre.iso\u00a0»"},
        {"another file's BSD line", u"MD5 (autre.iso) = " + Other, Other, OtherFile, u"autre.iso"},
        {"only blanks", u"  \t\u00a0 ", u"", None, nullptr},
    };
    return rows;
}

std::optional<Outcome> OutcomeOf(const std::optional<TMessage>& message)
{
    if (!message)
        return None;
    switch (message->Answer) {
    case TAnswer::Match:
        return Match;
    case TAnswer::Modified:
        return Modified;
    case TAnswer::NotMd5:
        return NotMd5;
    case TAnswer::WrongLength:
        return WrongLength;
    case TAnswer::NotHex:
        return NotHex;
    case TAnswer::NoLineForFile:
        return NoLineForFile;
    case TAnswer::OtherFile:
        return OtherFile;
    default:
        return std::nullopt;
    }
}

std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

void CheckAnswer(const Row& row, const std::optional<TMessage>& message)
{
    EXPECT_EQ(OutcomeOf(message), row.outcome) << (message ? Utf8(message->Text) : "no message");
    if (row.says && message) {
        EXPECT_NE(message->Text.find(row.says), std::u16string::npos) << Utf8(message->Text);
    }
    // Only a match speaks without a warning.
    if (message) {
        EXPECT_EQ(message->Warning, row.outcome != Match);
    }
}

TEST(Reference, PastedBeforeTheFileIsChosen)
{
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        FakeWindow window;
        window.Paste(row.pasted);
        window.Choose(Chosen);
        EXPECT_EQ(window.reference, row.kept);
        ASSERT_TRUE(window.reading);
        window.Finish(ReadGiving(Utf8(H)));
        EXPECT_EQ(window.result, H);
        CheckAnswer(row, window.TakeMessage());
    }
}

// The path typed into the file field, then "Verifier": the list waits for
// the read, then gives its line, as for a file chosen in the dialog.
TEST(Reference, PastedBeforeAPathIsTyped)
{
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        FakeWindow window;
        window.Paste(row.pasted);
        window.Type(Chosen);
        window.Verify();
        EXPECT_EQ(window.reference, row.kept);
        ASSERT_TRUE(window.reading);
        window.Finish(ReadGiving(Utf8(H)));
        if (row.outcome == None) {
            EXPECT_EQ(window.TakeMessage()->Answer, TAnswer::NeedReference);
        } else {
            CheckAnswer(row, window.TakeMessage());
        }
    }
}

TEST(Reference, PastedOnceTheFileIsRead)
{
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        FakeWindow window;
        window.Choose(Chosen);
        window.Finish(ReadGiving(Utf8(H)));
        ASSERT_FALSE(window.TakeMessage());
        window.Paste(row.pasted);
        EXPECT_EQ(window.reference, row.kept);
        EXPECT_FALSE(window.TakeMessage()) << "pasting gives no verdict";
        window.Verify();
        if (row.outcome == None) {
            EXPECT_EQ(window.TakeMessage()->Answer, TAnswer::NeedReference);
        } else {
            CheckAnswer(row, window.TakeMessage());
        }
    }
}

// What the field shows is what is compared: typing into a picked
// fingerprint makes it the user's own again.
TEST(Reference, EditingAPickedFingerprintForgetsItsLine)
{
    FakeWindow window;
    window.Choose(Chosen);
    window.Finish(ReadGiving(Utf8(H)));
    window.Paste(Other + u"  autre.iso");
    EXPECT_EQ(window.reference, Other);
    window.Paste(Changed(Other));
    window.Verify();
    EXPECT_EQ(window.TakeMessage()->Answer, TAnswer::Modified);
}

TEST(Reference, ReadingLines)
{
    const struct {
        const char* name;
        std::u16string text;
        std::vector<TEntry> entries;
    } rows[] = {
        {"plain", H, {}},
        {"grouped over two lines", H.substr(0, 16) + u"\n" + H.substr(16), {}},
        {"words", u"bonjour tout le monde", {}},
        {"GNU name with spaces", H + u"  mon logiciel.iso", {{H, u"mon logiciel.iso"}}},
        {"escaped name", u"\\" + H + u"  a\\\\b\\nc", {{H, u"a\\b\nc"}}},
        {"BSD name with brackets", u"MD5 (a (1).iso) = " + H, {{H, u"a (1).iso"}}},
        {"label", u"MD5 : " + H, {{H, u""}}},
        {"list with a heading", u"Sommes de contrôle\n" + H + u"  a.iso", {{H, u"a.iso"}}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ReadEntries(row.text), row.entries) << row.name;
}

} // namespace
