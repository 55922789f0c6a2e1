#include "release.h"

#include "beside.h"
#include "detached.h"
#include "text.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace {

// A name as a path inside the list's folder, or none where it leads out:
// absolute, on a drive, or climbing above the folder.
std::optional<std::filesystem::path> Inside(std::u16string_view name)
{
    std::u16string slashed(name);
    std::replace(slashed.begin(), slashed.end(), u'\\', u'/');
    if (slashed.empty() || slashed[0] == u'/' || (slashed.size() >= 2 && slashed[1] == u':'))
        return std::nullopt;
    const std::filesystem::path relative = NativePath(ToUtf8(slashed)).lexically_normal();
    if (relative.empty() || relative.has_root_name() || relative.has_root_directory() ||
        *relative.begin() == std::filesystem::path(".."))
        return std::nullopt;
    return relative;
}

// `path` lies within `folder`, once every link on the way is followed.
bool Within(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    std::error_code error;
    const std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    const std::filesystem::path relative = real.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != std::filesystem::path("..");
}

// Names as the file system compares them: Windows ignores letter case.
std::string Folded(std::string name)
{
#ifdef _WIN32
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
#endif
    return name;
}

bool RegularFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool Exists(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found && !error;
}

} // namespace

TRelease ReleaseOf(const std::filesystem::path& list, std::u16string_view text, TDigestKind named,
                   const TSignature& signature)
{
    TRelease release;
    release.List = FromUtf8(BytesOf(list.filename()));
    release.Signature = signature;
    const std::filesystem::path folder = list.has_parent_path() ? list.parent_path() : std::filesystem::path(".");
    std::error_code error;
    const std::filesystem::path realFolder = std::filesystem::weakly_canonical(folder, error);
    const bool unresolved = bool(error);

    // Each name once, in the list's order, with its valid lines.
    std::vector<std::pair<std::u16string, std::vector<TEntry>>> names;
    std::unordered_map<std::u16string, std::size_t> at;
    for (TEntry entry : ReadEntries(text)) {
        if (entry.Name.empty() || ListOrItsSignature(BaseName(entry.Name), release.List))
            continue;
        if (entry.Kind == TDigestKind::Untold && IsComputed(named) && DigitsOf(named) == entry.Hash.size())
            entry.Kind = named;
        if (!AllHexDigits(entry.Hash) || !IsComputed(KindOf(entry)) || DigitsOf(KindOf(entry)) != entry.Hash.size())
            continue;
        const auto [place, added] = at.try_emplace(entry.Name, names.size());
        if (added)
            names.push_back({entry.Name, {entry}});
        else
            names[place->second].second.push_back(entry);
    }

    // What lies in the folder itself, listed once: a list of a hundred
    // thousand names, most of them elsewhere, is not a hundred thousand
    // questions to the file system.
    std::unordered_set<std::string> here;
    std::error_code listing;
    for (std::filesystem::directory_iterator entry(folder, listing), end; !listing && entry != end;
         entry.increment(listing))
        here.insert(Folded(BytesOf(entry->path().filename())));
    const auto there = [&](const std::filesystem::path& relative) {
        return relative.has_parent_path() ? Exists(folder / relative) : here.count(Folded(BytesOf(relative))) > 0;
    };
    std::unordered_set<std::string> taken;
    for (const auto& [name, lines] : names) {
        const auto relative = Inside(name);
        if (!relative || unresolved) {
            release.Refused.push_back(name);
            continue;
        }
        std::filesystem::path inside = *relative;
        // Made elsewhere, a list may keep the folders it was made in.
        if (!there(inside) && inside.has_parent_path())
            inside = inside.filename();
        const std::filesystem::path path = folder / inside;
        if (!there(inside)) {
            ++release.Absent;
            continue;
        }
        if (!Within(path, realFolder)) {
            release.Refused.push_back(name);
            continue;
        }
        const std::string bytes = BytesOf(path);
        if (!RegularFile(path) || !taken.insert(bytes).second) {
            ++release.Absent;
            continue;
        }
        // The strongest kind the list gives the file; its lines must agree.
        const auto strongest = std::max_element(lines.begin(), lines.end(), [](const TEntry& a, const TEntry& b) {
            return StrengthOf(KindOf(a)) < StrengthOf(KindOf(b));
        });
        TReleaseFile file{bytes, name, *strongest, 0, false};
        for (const TEntry& line : lines)
            if (KindOf(line) == KindOf(*strongest) && !SameIgnoringCase(line.Hash, strongest->Hash))
                file.Disagree = true;
        file.Kinds = strongest->Kind == TDigestKind::Untold ? KindsOfDigits(strongest->Hash.size())
                                                            : Bit(KindOf(*strongest));
        release.Files.push_back(std::move(file));
    }
    return release;
}

struct TReleaseReader::TState {
    TRelease Release;
    TFileReader ReadFile;
    std::function<void()> Finished;
    std::atomic<bool> Cancelled{false};
    std::mutex FinishLock; // Stop and the call of Finished
    std::vector<std::atomic<std::uint64_t>> Done;
    std::atomic<std::uint64_t> Total{0};
    std::atomic<std::size_t> Next{0};
    std::vector<TReleaseRead> Reads;

    void ReadOne(std::size_t i)
    {
        const TReleaseFile& file = Release.Files[i];
        if (file.Disagree)
            return; // nothing to compare it with
        const TReadProgress progress = [this, i](std::uint64_t done, std::uint64_t) {
            Done[i].store(done, std::memory_order_relaxed);
            return !Cancelled.load(std::memory_order_relaxed);
        };
        const TFileFingerprint read = ReadFile(file.Path, progress, file.Kinds, {});
        Reads[i].Failure = read.Failure;
        if (!read.Ok())
            return;
        for (TDigestKind kind : ComputedKinds)
            if (Has(file.Kinds, kind) && SameIgnoringCase(file.Line.Hash, FromUtf8(read.Text(kind))))
                Reads[i].Match = true;
    }

    void Run(unsigned atOnce)
    {
        try {
            std::uint64_t total = 0;
            for (const TReleaseFile& file : Release.Files) {
                std::error_code error;
                const auto size = std::filesystem::file_size(NativePath(file.Path), error);
                total += error ? 0 : size;
            }
            Total.store(total, std::memory_order_relaxed);
            const auto work = [this] {
                for (std::size_t i; (i = Next.fetch_add(1)) < Release.Files.size();) {
                    if (Cancelled.load(std::memory_order_relaxed))
                        return;
                    ReadOne(i);
                }
            };
            std::vector<std::thread> readers;
            for (unsigned i = 1; i < atOnce; ++i)
                readers.emplace_back(work);
            work();
            for (std::thread& reader : readers)
                reader.join();
        } catch (const std::exception&) {
            for (TReleaseRead& read : Reads)
                if (read.Failure == TFileFailure::None && !read.Match)
                    read.Failure = TFileFailure::ReadFault;
        }
        // Under the lock: once Stop has returned, the window this reaches
        // may be gone.
        std::lock_guard lock(FinishLock);
        if (!Cancelled.load(std::memory_order_relaxed) && Finished)
            Finished();
    }
};

unsigned TReleaseReader::ReadsAtOnce()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, 2u);
}

void TReleaseReader::Start(TRelease release, std::function<void(unsigned serial)> finished)
{
    Stop();
    const unsigned serial = ++Serial;
    State = std::make_shared<TState>();
    State->Done = std::vector<std::atomic<std::uint64_t>>(release.Files.size());
    State->Reads.resize(release.Files.size());
    State->Release = std::move(release);
    State->ReadFile = ReadFile;
    State->Finished = [finished = std::move(finished), serial] { finished(serial); };
    StartDetached([state = State, atOnce = ReadsAtOnce()] { state->Run(atOnce); });
}

void TReleaseReader::Stop()
{
    if (!State)
        return;
    {
        std::lock_guard lock(State->FinishLock);
        State->Cancelled.store(true, std::memory_order_relaxed);
    }
    State.reset();
}

std::optional<unsigned> TReleaseReader::ProgressPercent() const
{
    if (!State)
        return std::nullopt;
    std::uint64_t done = 0;
    for (const auto& bytes : State->Done)
        done += bytes.load(std::memory_order_relaxed);
    return PercentOf(done, State->Total.load(std::memory_order_relaxed));
}

std::u16string TReleaseReader::ProgressText() const
{
    return State ? ReadingText(ProgressPercent()) : std::u16string();
}

std::optional<TMessage> TReleaseReader::Take(unsigned serial)
{
    if (!State || serial != Serial)
        return std::nullopt;
    const std::shared_ptr<TState> state = std::move(State);
    return ReleaseTally(state->Release, state->Reads);
}
