// One driver for every window: it owns the check's rules and the read under
// way, takes the window's events, and asks the window for the few things
// only a window can do. A window makes its controls, forwards their events
// here, and carries out what it is asked.
#pragma once

#include "check.h"
#include "drop.h"
#include "job.h"
#include "release.h"

#include <string>
#include <string_view>

// What a window does for the driver.
class TWindow {
public:
    // Writes the result field.
    virtual void SetResult(std::u16string_view text) = 0;
    // The kind of fingerprint the window speaks of: every caption and hint
    // of the control table that names MD5 names this kind instead.
    virtual void SetKind(TDigestKind kind) = 0;
    // Writes the file field, raising no edit of it.
    virtual void SetFile(std::u16string_view text) = 0;
    // Writes the reference field. Its change comes back to the driver as
    // any other change of the field does.
    virtual void SetReference(std::u16string_view text) = 0;
    // Sets the file field to a file handed over whole (dropped) and checks it.
    virtual void OpenFile(const std::string& path) = 0;
    // Opens the dialog in that folder, for the person to pick a file there.
    virtual void ChooseFileIn(const std::string& folder) = 0;
    virtual void ShowMessage(const TMessage& message) = 0;
    // Called on the reading thread: the window has its own thread call
    // TDriver::ReadEnded(serial), and returns at once.
    virtual void PostReadEnded(unsigned serial) = 0;
    // While a read runs: TDriver::Tick every TickMilliseconds.
    virtual void StartTick() = 0;
    virtual void StopTick() = 0;
    // The pointer says the window is busy, yet usable.
    virtual void SetBusy(bool busy) = 0;
    // "Verifier" becomes a button that stops the read (StopCaption), and
    // back.
    virtual void ShowStop(bool shown) = 0;
    // While the stop button shows, on every tick: how far the read is, 0
    // to 100, for those who do not see the result field; none while the
    // file's length is unknown. Ends with ShowStop(false).
    virtual void ShowProgress(std::optional<unsigned> percent) = 0;
    // The last verdict in a few words, where the window keeps it in sight
    // (its title) without moving a control, and whole (`said`: the box's
    // words) in the result field's tool tip, for eyes and screen readers
    // once the box is closed; both empty: none holds any more.
    virtual void ShowVerdict(std::u16string_view summary, std::u16string_view said) = 0;
    // The path as the file system names it: bytes (UTF-8 on Windows).
    virtual std::string NativePath(std::u16string_view path) = 0;

protected:
    ~TWindow() = default;
};

// The window's title: the verdict kept in sight (`summary`) first, where a
// narrow title bar still shows it, then the program's name, once; the
// name alone while no verdict holds. (Qt adds the name to a title that
// does not end with it.)
std::u16string WindowTitle(std::u16string_view summary);

class TDriver {
public:
    static constexpr int TickMilliseconds = 250;

    explicit TDriver(TWindow& window)
        : Window(window)
    {
    }
    ~TDriver() { StopRead(); }
    TDriver(const TDriver&) = delete;
    TDriver& operator=(const TDriver&) = delete;

    // A file chosen in the dialog, given at start, dropped, or typed and
    // Enter pressed: the file field's text.
    void FileChosen(std::u16string_view path)
    {
        StopRelease();
        Apply(Check.FileChosen(path));
        // What the clipboard held before there was a file (a line, a
        // list, a labelled fingerprint, copied before Orvenne started) is
        // looked at now; what it already took or declined, never again.
        if (!Clipboard.empty())
            Apply(Check.ClipboardOffered(Clipboard));
    }
    // The person typed into the file field.
    void FileFieldEdited(std::u16string_view text)
    {
        StopRelease();
        Apply(Check.FileFieldEdited(text));
    }
    // "Verifier", with the file field as it stands; while it shows as the
    // stop button, it stops the read.
    void VerifyPressed(std::u16string_view fileField);
    // Every change of the reference field, the driver's own included.
    void ReferenceChanged(std::u16string_view text)
    {
        StopRelease();
        ForgetVerdict();
        Apply(Check.ReferenceChanged(text));
    }
    // After the change of a paste into the reference field.
    void ReferencePasted() { Apply(Check.ReferencePasted()); }
    // Escape.
    void Cancel();
    // Files handed over by a drop.
    void Dropped(const TDrop& drop);
    // A file handed over whole, on the command line, through "Open with" or
    // dropped: checked, or, named as a checksum list, read as the reference.
    void HandedOver(const std::string& path);
    // The clipboard's text, when the window opens or comes to the front.
    void ClipboardOffered(std::u16string_view text)
    {
        Clipboard = text;
        Apply(Check.ClipboardOffered(text));
    }

    // On the window's thread, for the read of that serial.
    void ReadEnded(unsigned serial);
    void Tick();

    bool Reading() const { return Check.Reading() || Lists.Reading() || Release.Reading(); }

private:
    void Apply(const TActions& actions);
    void StartRead(const std::u16string& path, const std::optional<TFileStamp>& unless, TDigestKinds kinds,
                   TJobWork work, const std::string& clearSigned);
    void StopRead();
    void ListRead(const THandedList& list);
    // A read or a release over: no tick, no busy pointer, no Escape to show.
    void ReadOver();
    // The file or the reference changed: the verdict kept in sight goes.
    void ForgetVerdict();

    TWindow& Window;
    TCheck Check;
    TReader Reader;
    TReader Lists{FileFingerprint, 1u << 31}; // lists handed over, read beside the file's read
    TReleaseReader Release{FileFingerprint, 1u << 30}; // every file a list handed over names
    void StartRelease(const THandedList& list);
    void StopRelease();
    bool StopShown = false;
    bool VerdictShown = false;
    std::u16string Clipboard; // the clipboard's text when last offered
};
