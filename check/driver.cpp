#include "driver.h"

#include "beside.h"
#include "form_table.h"
#include "messages.h"
#include "text.h"

std::u16string WindowTitle(std::u16string_view summary)
{
    if (summary.empty())
        return std::u16string(ApplicationTitle);
    return std::u16string(summary) + u" — " + std::u16string(ApplicationTitle);
}

void TDriver::ForgetVerdict()
{
    if (VerdictShown)
        Window.ShowVerdict({}, {});
    VerdictShown = false;
}

void TDriver::Apply(const TActions& actions)
{
    if (actions.File || actions.Read || actions.StopRead)
        ForgetVerdict();
    if (actions.File)
        Window.SetFile(*actions.File);
    if (actions.StopRead)
        StopRead();
    if (actions.Read)
        StartRead(*actions.Read, actions.Unless, actions.Kinds,
                  actions.LookBeside ? TJobWork::FingerprintBeside : TJobWork::Fingerprint, actions.CheckSigned);
    if (actions.Kind)
        Window.SetKind(*actions.Kind);
    if (actions.Result)
        Window.SetResult(*actions.Result);
    if (actions.Reference)
        Window.SetReference(*actions.Reference);
    if (actions.Reference && actions.Pasted)
        Apply(Check.ReferencePasted(false));
    if (actions.Message) {
        ForgetVerdict();
        if (!actions.Message->Summary.empty()) {
            if (actions.Message->SummaryIsResult)
                Window.SetResult(actions.Message->Summary);
            Window.ShowVerdict(actions.Message->Summary, actions.Message->Text);
            VerdictShown = true;
        }
        Window.ShowMessage(*actions.Message);
    }
}

void TDriver::StartRead(const std::u16string& path, const std::optional<TFileStamp>& unless,
                        TDigestKinds kinds, TJobWork work, const std::string& clearSigned)
{
    StopRead();
    TWindow& window = Window;
    Reader.Start(Window.NativePath(path), [&window](unsigned serial) { window.PostReadEnded(serial); }, unless,
                 kinds, work, clearSigned);
    Window.SetBusy(true);
    Window.StartTick();
}

void TDriver::StopRead()
{
    if (!Reader.Reading())
        return;
    Reader.Stop();
    ReadOver();
}

void TDriver::ReadOver()
{
    Window.StopTick();
    Window.SetBusy(false);
    if (StopShown)
        Window.ShowStop(false);
    StopShown = false;
}

void TDriver::VerifyPressed(std::u16string_view fileField)
{
    if (StopShown && (Check.Reading() || Release.Reading()))
        Cancel();
    else
        Apply(Check.VerifyPressed(fileField));
}

void TDriver::ReadEnded(unsigned serial)
{
    if (auto tally = Release.Take(serial)) {
        ReadOver();
        TActions actions;
        actions.Message = std::move(*tally);
        actions.Message->SummaryIsResult = true;
        Apply(actions);
        return;
    }
    if (const auto list = Lists.Take(serial)) {
        // No list read: the reading thread failed where nobody expected it.
        if (list->List)
            ListRead(*list->List);
        else
            Window.ShowMessage(UnreadableMessage(list->Fingerprint.Failure));
        return;
    }
    const auto read = Reader.Take(serial);
    if (!read)
        return; // a read stopped since
    ReadOver();
    Apply(Check.ReadFinished(*read));
}

// From the first tick on: a read that ends sooner never shows it.
void TDriver::Tick()
{
    const bool release = Release.Reading();
    if (!Reader.Reading() && !release)
        return;
    Window.SetResult(release ? Release.ProgressText() : Reader.ProgressText());
    if (!StopShown)
        Window.ShowStop(true);
    StopShown = true;
    Window.ShowProgress(release ? Release.ProgressPercent() : Reader.ProgressPercent());
}

void TDriver::Cancel()
{
    Lists.Stop();
    if (Release.Reading()) {
        StopRelease();
        Window.SetResult(ReadStopped);
        return;
    }
    Apply(Check.Cancel());
}

void TDriver::StartRelease(const THandedList& list)
{
    StopRead();
    TWindow& window = Window;
    // No one file is the tally's: the file read before is forgotten with
    // its field, so that nothing pasted since is judged against it.
    Apply(Check.FileFieldEdited(u""));
    Window.SetFile(u"");
    // The captions name the kind the list gives, its strongest.
    TDigestKind kind = TDigestKind::Md5;
    for (const TReleaseFile& file : list.Release.Files)
        if (StrengthOf(KindOf(file.Line)) > StrengthOf(kind))
            kind = KindOf(file.Line);
    Window.SetKind(kind);
    Release.Start(list.Release, [&window](unsigned serial) { window.PostReadEnded(serial); });
    Window.SetBusy(true);
    Window.StartTick();
}

void TDriver::StopRelease()
{
    if (!Release.Reading())
        return;
    Release.Stop();
    ReadOver();
}

void TDriver::Dropped(const TDrop& drop)
{
    if (drop.Refusal)
        Window.ShowMessage(*drop.Refusal);
    else
        HandedOver(drop.Path);
}

void TDriver::HandedOver(const std::string& path)
{
    StopRelease();
    // Whatever its name, a small text may be a list: it is read first,
    // off the window's thread, and opened as a download if it is none.
    TWindow& window = Window;
    Lists.Start(path, [&window](unsigned serial) { window.PostReadEnded(serial); }, std::nullopt, 0,
                TJobWork::HandedList);
}

void TDriver::ListRead(const THandedList& list)
{
    if (list.Refusal) {
        Window.ShowMessage(*list.Refusal);
        return;
    }
    if (!list.Signs.empty()) {
        HandedOver(list.Signs);
        return;
    }
    // Too large or not text: a download that is named like a list.
    if (!list.List) {
        Window.OpenFile(list.Path);
        return;
    }
    // Too long for the reference field: its files are checked, if any.
    if (list.Text.size() > LargestReference) {
        if (list.Present.empty())
            Window.ShowMessage(ReleaseNoneHere(list.Release));
        else
            StartRelease(list);
        return;
    }
    Check.ListNamed(list.Text, list.Kind, FromUtf8(BytesOf(NativePath(list.Path).filename())), list.Signature);
    Window.SetReference(list.Text);
    if (Check.ListNamesChosenFile())
        Apply(Check.VerifyPressed(Check.Chosen()));
    else if (list.Present.size() == 1)
        Window.OpenFile(list.Present[0]);
    else if (list.Present.size() > 1)
        StartRelease(list);
}
