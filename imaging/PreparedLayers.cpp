/*
 * Keeps a short list of finished image layers, so that a repeated request copies pixels instead of
 * running the caller's prepare. PrepareLayer identifies the file, searches the list under its
 * mutex and, on a miss, prepares straight into the target and stores a copy. The mutex is held for
 * lookup, copying out and insertion, but not while prepare runs.
 */
#include "imaging/PreparedLayers.h"

#include "imaging/Image.h"
#include "platform/ipl/Ipl.h"

#include <sys/stat.h>

#include <algorithm>
#include <list>
#include <memory>
#include <mutex>

namespace {

// Enough for a print's background and frame, and those of a smaller preview beside them; no more bytes than
// this in all.
constexpr std::size_t kKeptLayers = 4;
constexpr std::size_t kKeptBytes = std::size_t(160) << 20;

struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};

    bool operator==(const FileIdentity& o) const
    {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

// False for a missing path or anything but a regular file; such a layer is still prepared, but not
// kept.
bool IdentityOf(const std::string& path, FileIdentity& identity)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    identity = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    return true;
}

struct Layer
{
    std::string kind, path;
    FileIdentity identity;
    std::unique_ptr<CImage> image;
};

struct Kept
{
    std::mutex mutex;
    std::list<Layer> layers; // the last used first
};

// Never destroyed: a print-job thread may still be rendering while the process ends.
Kept& TheKept()
{
    static Kept* kept = new Kept;
    return *kept;
}

bool SameShape(const CImage& a, const CImage& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           a.GetChannels() == b.GetChannels();
}

// Every pixel of from into to, of the same shape.
void CopyWhole(CImage& from, CImage& to)
{
    // iplCopy honours regions of interest, so one left set would limit the copy. Both images stay
    // reset afterwards.
    from.ResetROI();
    to.ResetROI();
    iplCopy(from.GetIplImage(), to.GetIplImage());
}

} // namespace

bool PrepareLayer(const std::string& kind, const std::string& localPath, CImage& target,
                  const std::function<bool(CImage&)>& prepare)
{
    FileIdentity before;
    const bool known = IdentityOf(localPath, before);
    Kept& kept = TheKept();
    if (known) {
        std::lock_guard lock(kept.mutex);
        for (auto it = kept.layers.begin(); it != kept.layers.end(); ++it)
            if (it->kind == kind && it->path == localPath && it->identity == before &&
                SameShape(*it->image, target)) {
                // Copied under the lock, since another thread could otherwise evict this layer
                // midway.
                CopyWhole(*it->image, target);
                kept.layers.splice(kept.layers.begin(), kept.layers, it);
                return true;
            }
    }
    // Two threads missing together both prepare; the later insertion replaces the earlier.
    if (!prepare(target)) return false;
    FileIdentity after;
    // A file changed during prepare must not be stored under its old identity; the target still
    // counts as filled.
    if (!known || !IdentityOf(localPath, after) || !(after == before)) return true;
    Layer layer{kind, localPath, before, std::make_unique<CImage>()};
    // Failing to allocate the copy costs only the reuse.
    if (!layer.image->CreateForOverwrite(target.GetWidth(), target.GetHeight(),
                                         target.GetChannels() == 4 ? TRUE : FALSE))
        return true;
    CopyWhole(target, *layer.image);
    // Identity is left out of the match below, so layers of an older file version go too.
    std::lock_guard lock(kept.mutex);
    // A layer kept for the same file, way and size is replaced.
    kept.layers.remove_if(
        [&](const Layer& l) { return l.kind == kind && l.path == localPath && SameShape(*l.image, target); });
    kept.layers.push_front(std::move(layer));
    const auto bytes = [&] {
        std::size_t sum = 0;
        for (const Layer& l : kept.layers)
            sum += std::size_t(l.image->GetRowBytes()) * std::size_t(l.image->GetHeight());
        return sum;
    };
    // The newest layer survives even alone above the byte limit: after a 200 MiB layer, the rest
    // are dropped and it stays.
    while (kept.layers.size() > kKeptLayers || (kept.layers.size() > 1 && bytes() > kKeptBytes))
        kept.layers.pop_back();
    return true;
}
