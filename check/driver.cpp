#include "driver.h"

void TDriver::Apply(const TActions& actions)
{
    if (actions.StopRead)
        StopRead();
    if (actions.Read)
        StartRead(*actions.Read, actions.Unless, actions.Algorithms);
    if (actions.Kind)
        Window.SetKind(*actions.Kind);
    if (actions.Result)
        Window.SetResult(*actions.Result);
    if (actions.Reference)
        Window.SetReference(*actions.Reference);
    if (actions.Message)
        Window.ShowMessage(*actions.Message);
}

void TDriver::StartRead(const std::u16string& path, const std::optional<TFileStamp>& unless,
                        TAlgorithms algorithms)
{
    StopRead();
    TWindow& window = Window;
    Reader.Start(Window.NativePath(path), [&window](unsigned serial) { window.PostReadEnded(serial); }, unless,
                 algorithms);
    Window.SetBusy(true);
    Window.StartTick();
}

void TDriver::StopRead()
{
    if (!Reader.Reading())
        return;
    Reader.Stop();
    Window.StopTick();
    Window.SetBusy(false);
}

void TDriver::ReadEnded(unsigned serial)
{
    const auto read = Reader.Take(serial);
    if (!read)
        return; // a read stopped since
    Window.StopTick();
    Window.SetBusy(false);
    Apply(Check.ReadFinished(*read));
}

void TDriver::Tick()
{
    if (Reader.Reading())
        Window.SetResult(Reader.ProgressText());
}

void TDriver::Dropped(const TDrop& drop)
{
    if (drop.Refusal) {
        Window.ShowMessage(*drop.Refusal);
        return;
    }
    if (!drop.ChecksumFile) {
        Window.OpenFile(drop.Path);
        return;
    }
    const TListFile list = ReadListFile(drop.Path);
    if (list.Refusal) {
        Window.ShowMessage(*list.Refusal);
        return;
    }
    Check.ListNamed(list.Text, ListKindOfName(drop.Path).value_or(TDigestKind::Untold));
    Window.SetReference(list.Text);
}
