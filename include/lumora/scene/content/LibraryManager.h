#pragma once

#include <lumora/foundation/core/Export.h>
#include <lumora/foundation/core/ScopedPointer.h>
#include <lumora/foundation/threading/Mutex.h>

#include <atomic>

namespace lumora::zandel {

class Deserializer;
class FontLibrary;
class FontTTFLibrary;
class MaterialLibrary;
class MeshLibrary;
class NinePatchInfoLibrary;
class Serializer;
class SkeletalAnimationLibrary;
class SkeletonLibrary;
class SoundClipLibrary;
class TextureLibrary;

/// The font library together with its access mutex, which stays locked for as long as this object lives.
class LockedFontLibrary {
public:
    LockedFontLibrary(FontLibrary* library, Mutex& access) : m_library(library), m_lock(access) {}

    FontLibrary* Get() const { return m_library; }
    FontLibrary* operator->() const { return m_library; }
    FontLibrary& operator*() const { return *m_library; }

private:
    FontLibrary* m_library;
    ScopedLock m_lock;
};

/// Owns the resource libraries: two sets of nine, so that a host can keep two contexts apart.
///
/// Each `GetCurrent...` asks the host which set it means (`HostQuery::SecondContext`): anew on every call on the host's
/// thread, once for each batch of work on the text-layout thread; without a host it is the first. The libraries lock
/// themselves. A thread other than the host's holds `GetLifetimeMutex` while it works with the manager, so that the
/// host may delete it at any time, and does not call the host meanwhile.
class ZANDEL_API LibraryManager {
public:
    /// Makes the manager when there is none.
    static LibraryManager* Instance();
    /// Clears and deletes the manager; the next `Instance` makes an empty one. Waits for those who hold the lifetime
    /// mutex.
    static void Release();
    /// Held, the manager is neither made nor deleted by another thread. Take it before any lock of a library.
    static Mutex& GetLifetimeMutex();

    LibraryManager(const LibraryManager&) = delete;
    LibraryManager& operator=(const LibraryManager&) = delete;

    TextureLibrary* GetCurrentTextureLibrary();
    LockedFontLibrary GetCurrentFontLibrary();
    FontTTFLibrary* GetCurrentFontTTFLibrary();
    SoundClipLibrary* GetCurrentSoundClipLibrary();
    MaterialLibrary* GetCurrentMaterialLibrary();
    MeshLibrary* GetCurrentMeshLibrary();
    SkeletonLibrary* GetCurrentSkeletonLibrary();
    SkeletalAnimationLibrary* GetCurrentSkeletalAnimationLibrary();
    NinePatchInfoLibrary* GetCurrentNinePatchInfoLibrary();
    /// The material library of a given set, whatever the host would say.
    MaterialLibrary* GetMaterialLibrary(bool secondSet);

    /// Loads into the current set the libraries that the content's version stamp calls for. A missing library tag may
    /// end the load early; what was loaded before it stays.
    bool LoadLibraries(Deserializer& reader, bool prepare, bool reload);
    /// Writes the nine tags of the current set.
    bool SaveLibraries(Serializer& writer);

    void ClearCurrentLibraries();
    void ClearAllLibraries();
    /// Drops, in both sets, the entries that only their library refers to. Nine-patch descriptions stay.
    void GarbageCollection(bool deep);

private:
    struct LibrarySet;

    LibraryManager();
    ~LibraryManager();

    LibrarySet& GetCurrentSet();

    static std::atomic<LibraryManager*> m_pInstance;

    ScopedPointer<LibrarySet[]> m_sets;
};

} // namespace lumora::zandel
