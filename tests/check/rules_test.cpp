// One consistent answer: a verdict only ever for the file named in the file
// field, once its read has ended.
#include "fake_window.h"

#include <gtest/gtest.h>

namespace {

const std::string A = "0cc175b9c0f1b6a831c399e269772661"; // the good file
const std::string B = "92eb5ffee6ae2fec3ad71c777531578f"; // a modified one
const std::u16string AText(A.begin(), A.end());

std::optional<TAnswer> AnswerOf(FakeWindow& window)
{
    const auto message = window.TakeMessage();
    return message ? std::optional(message->Answer) : std::nullopt;
}

TEST(Rules, VerifyDuringAReadWaitsForItsEnd)
{
    FakeWindow window;
    window.Paste(AText);
    window.Choose(u"/dl/a.iso");
    window.Verify();
    window.Verify();
    EXPECT_EQ(AnswerOf(window), std::nullopt);
    EXPECT_EQ(window.result, u"");
    window.Finish(ReadGiving(A));
    EXPECT_EQ(AnswerOf(window), TAnswer::Match) << "once, at the end";
    EXPECT_EQ(window.result, AText);
}

TEST(Rules, AnotherFileChosenDuringAReadReplacesIt)
{
    FakeWindow window;
    window.Choose(u"/dl/a.iso");
    window.Finish(ReadGiving(A));
    window.Paste(AText);
    window.Choose(u"/dl/b.iso");
    EXPECT_EQ(window.result, u"") << "cleared the moment it is chosen";
    window.Verify();
    EXPECT_EQ(AnswerOf(window), std::nullopt) << "nothing about a.iso";
    window.Choose(u"/dl/c.iso");
    EXPECT_EQ(window.reading, u"/dl/c.iso");
    window.Finish(ReadGiving(B));
    EXPECT_EQ(AnswerOf(window), TAnswer::Modified);
}

TEST(Rules, TypedPathIsReadBeforeAnyVerdict)
{
    FakeWindow window;
    window.Paste(AText);
    window.Choose(u"/dl/a.iso");
    window.Finish(ReadGiving(A));
    EXPECT_EQ(AnswerOf(window), TAnswer::Match);

    window.Type(u"/dl/b.iso");
    EXPECT_EQ(window.result, u"");
    window.Verify();
    EXPECT_EQ(window.reading, u"/dl/b.iso");
    EXPECT_EQ(AnswerOf(window), std::nullopt);
    window.Finish(ReadGiving(B));
    EXPECT_EQ(AnswerOf(window), TAnswer::Modified);

    // Typing during a read stops it; the typed file is read on "Verifier".
    window.Choose(u"/dl/a.iso");
    window.Type(u"/dl/b.iso");
    EXPECT_FALSE(window.reading);
    window.Verify();
    EXPECT_EQ(window.reading, u"/dl/b.iso");
}

TEST(Rules, NothingChosenIsNeverAMatch)
{
    FakeWindow window;
    window.Paste(AText);
    window.Verify();
    EXPECT_EQ(AnswerOf(window), TAnswer::NeedFile);
    window.Type(u"");
    window.Verify();
    EXPECT_EQ(AnswerOf(window), TAnswer::NeedFile);
}

TEST(Rules, VerifyWithNoReferenceAsksForIt)
{
    FakeWindow window;
    window.Choose(u"/dl/a.iso");
    window.Finish(ReadGiving(A));
    EXPECT_EQ(AnswerOf(window), std::nullopt) << "no reference yet: no message";
    window.Verify();
    EXPECT_EQ(AnswerOf(window), TAnswer::NeedReference);
    window.Type(u"/dl/b.iso");
    window.Verify();
    window.Finish(ReadGiving(B));
    EXPECT_EQ(AnswerOf(window), TAnswer::NeedReference) << "asked for during the read";
}

TEST(Rules, EscapeStopsTheReadWithNoVerdict)
{
    FakeWindow window;
    window.Paste(AText);
    window.Choose(u"/dl/a.iso");
    window.Escape();
    EXPECT_FALSE(window.reading);
    EXPECT_EQ(window.result, u"");
    EXPECT_EQ(AnswerOf(window), std::nullopt);
    // "Verifier" reads it again.
    window.Verify();
    EXPECT_EQ(window.reading, u"/dl/a.iso");
    window.Finish(ReadGiving(A));
    EXPECT_EQ(AnswerOf(window), TAnswer::Match);
}

TEST(Rules, UnreadableFileHasNoFingerprint)
{
    FakeWindow window;
    window.Paste(u"d41d8cd98f00b204e9800998ecf8427e");
    window.Choose(u"/dl/absent.iso");
    window.Finish({TFileFailure::NotFound, {}, 0});
    const auto message = window.TakeMessage();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Answer, TAnswer::Unreadable);
    EXPECT_EQ(message->Text, u"Impossible de lire ce fichier\nIl n'existe pas.");
    EXPECT_EQ(window.result, u"");
    // A later "Verifier" tries the file again rather than judge nothing.
    window.Verify();
    EXPECT_EQ(window.reading, u"/dl/absent.iso");
    // A read stopped from within gives no message.
    window.Finish({TFileFailure::Cancelled, {}, 0});
    EXPECT_EQ(AnswerOf(window), std::nullopt);
}

TEST(Rules, UnfinishedDownloadIsSaid)
{
    const std::u16string piece = u"téléchargement n'est peut-être pas terminé";
    FakeWindow window;
    window.Paste(AText);
    window.Choose(u"/dl/b.iso");
    window.Finish(ReadGiving(B), true);
    auto message = window.TakeMessage();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Answer, TAnswer::Modified);
    EXPECT_EQ(message->Text.rfind(u"Attention ce logiciel à été modifié\n", 0), 0u);
    EXPECT_NE(message->Text.find(piece), std::u16string::npos);

    // An empty file whose reference is the empty fingerprint still matches.
    window.Paste(u"D41D8CD98F00B204E9800998ECF8427E");
    window.Choose(u"/dl/vide");
    window.Finish(ReadGiving("d41d8cd98f00b204e9800998ecf8427e", 0), true);
    EXPECT_EQ(AnswerOf(window), TAnswer::Match);
}

} // namespace
