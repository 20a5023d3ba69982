/*
 * Owns two complete sets of resource libraries and serves callers from the one that matches the
 * host's current context. Loading, saving and ClearCurrentLibraries act on that set alone, while
 * garbage collection and ClearAllLibraries go through both. The manager is created on first use
 * and destroyed by Release, both under one lifetime mutex. Fonts have a mutex of their own, held
 * here whenever their library is loaded, saved, cleared or collected.
 */
#include <lumora/scene/content/LibraryManager.h>

#include <lumora/material/library/MaterialLibrary.h>
#include <lumora/render/meshes/MeshLibraries.h>
#include <lumora/render/textures/NinePatchInfoLibrary.h>
#include <lumora/render/textures/TextureLibrary.h>
#include <lumora/scene/content/Deserializer.h>
#include <lumora/scene/content/Host.h>
#include <lumora/scene/nodes/SoundClip.h>
#include <lumora/text/fonts/FontGenerator.h>
#include <lumora/text/fonts/FontLibrary.h>
#include <lumora/text/fonts/FontTTFData.h>

namespace lumora::zandel {

namespace {

constexpr size_t SetCount = 2;

} // namespace

// The libraries of one context. The load order must agree with the order in Save, and content
// stamps tell which libraries a given content holds.
struct LibraryManager::LibrarySet {
    TextureLibrary textures;
    FontLibrary fonts;
    FontTTFLibrary fontFiles;
    SoundClipLibrary soundClips;
    MaterialLibrary materials;
    MeshLibrary meshes;
    SkeletonLibrary skeletons;
    SkeletalAnimationLibrary skeletalAnimations;
    NinePatchInfoLibrary ninePatches;

    bool Load(Deserializer& reader, bool prepare, bool reload);
    bool LoadFonts(Deserializer& reader, bool prepare, bool reload);
    bool LoadFontFiles(Deserializer& reader, bool prepare, bool reload);
    bool LoadStaticMeshes(Deserializer& reader, bool prepare, bool reload);
    bool Save(Serializer& writer);
    void Clear();
    void GarbageCollection(bool deep);

    /// Runs `action` on each library in turn, the fonts under their access mutex, for as long as it answers true.
    template <class Action>
    bool ForEach(std::initializer_list<ILibrary*> libraries, Action action)
    {
        for (ILibrary* library : libraries) {
            const ScopedLock lock(library == &fonts ? &fonts.GetAccessMutex() : nullptr);
            if (!action(*library))
                return false;
        }
        return true;
    }
};

bool LibraryManager::LibrarySet::Load(Deserializer& reader, bool prepare, bool reload)
{
    // Older content lacks some libraries, so each one added later is read only from the stamp that
    // introduced it. Static meshes are read only between their own stamp and that of the mesh
    // library which replaced them. On failure nothing is undone: libraries read before it keep
    // their entries until they are cleared.
    const uint32_t stamp = reader.GetContentVersionStamp();
    const bool hasMeshLibrary = stamp >= ContentStamp::MeshLibrary;

    if (!textures.Load(reader, prepare, reload))
        return false;
    if (stamp >= ContentStamp::FontLibrary && !LoadFonts(reader, prepare, reload))
        return false;
    if (stamp >= ContentStamp::StaticMeshLibrary && !hasMeshLibrary && !LoadStaticMeshes(reader, prepare, reload))
        return false;
    if (!LoadFontFiles(reader, prepare, reload) || !soundClips.Load(reader, prepare, reload))
        return false;

    // Content may do without these four, and the first three are never loaded again in place.
    if (hasMeshLibrary) {
        skeletons.Load(reader, prepare, false);
        skeletalAnimations.Load(reader, prepare, false);
        meshes.Load(reader, prepare, false);
    }
    materials.Load(reader, prepare, reload);

    // Content older than the nine-patch library counts as loaded without it.
    return stamp < ContentStamp::NinePatchInfoLibrary || ninePatches.Load(reader, prepare, reload);
}

bool LibraryManager::LibrarySet::LoadFonts(Deserializer& reader, bool prepare, bool reload)
{
    // The layout mutex is named first and so locked first, here and in LoadFontFiles. Code that
    // needs both must keep this order, or two threads could each wait for the mutex the other
    // holds.
    const ScopedLock noLayout(Font::GetLayoutMutex()), access(fonts.GetAccessMutex());
    return fonts.Load(reader, prepare, reload);
}

/// The files are stored behind the fonts that are made from them.
bool LibraryManager::LibrarySet::LoadFontFiles(Deserializer& reader, bool prepare, bool reload)
{
    const ScopedLock noLayout(Font::GetLayoutMutex()), access(fonts.GetAccessMutex());
    if (!fontFiles.Load(reader, prepare, reload))
        return false;
    // LoadFonts ran before the font files were read, so faces that were still missing then can be
    // made only at this point.
    if (prepare)
        fonts.PrepareMissingFaces();
    return true;
}

/// Before there were skinned meshes, the static ones had a library of their own.
bool LibraryManager::LibrarySet::LoadStaticMeshes(Deserializer& reader, bool prepare, bool reload)
{
    StaticMeshLibrary staticMeshes;
    if (!staticMeshes.Load(reader, prepare, reload))
        return false;

    // Each entry goes into meshes, so callers find static meshes from old content in the same
    // library as those from new content.
    for (StaticMesh* mesh : staticMeshes.GetEntries())
        meshes.Add(mesh, true);
    return true;
}

bool LibraryManager::LibrarySet::Save(Serializer& writer)
{
    // The same order as in Load. The first library that fails ends the run and leaves the writer
    // with the ones before it.
    return ForEach({&textures, &fonts, &fontFiles, &soundClips, &skeletons, &skeletalAnimations, &meshes, &materials,
                    &ninePatches},
                   [&](ILibrary& library) { return library.Save(writer); });
}

void LibraryManager::LibrarySet::Clear()
{
    // Meshes go before skeletons here, unlike in Save. The action answers true each time, so that
    // ForEach does not stop early.
    ForEach({&textures, &fonts, &fontFiles, &soundClips, &meshes, &skeletons, &skeletalAnimations, &materials,
             &ninePatches},
            [](ILibrary& library) {
                library.Clear();
                return true;
            });
}

void LibraryManager::LibrarySet::GarbageCollection(bool deep)
{
    ForEach({&textures, &fonts, &fontFiles, &soundClips, &meshes, &skeletons, &skeletalAnimations, &materials},
            [deep](ILibrary& library) {
                library.GarbageCollection(deep);
                return true;
            });
}

std::atomic<LibraryManager*> LibraryManager::m_pInstance = nullptr;

LibraryManager* LibraryManager::Instance()
{
    // The common path takes no lock. Acquire pairs with the release store below, so a thread that
    // sees the pointer also sees the finished manager.
    if (LibraryManager* manager = m_pInstance.load(std::memory_order_acquire))
        return manager;

    const ScopedLock lock(GetLifetimeMutex());
    // Tested again because another thread may have created the manager while this one waited for
    // the mutex. Relaxed order is enough while the mutex is held.
    if (!m_pInstance.load(std::memory_order_relaxed))
        m_pInstance.store(new LibraryManager, std::memory_order_release);
    return m_pInstance.load(std::memory_order_relaxed);
}

void LibraryManager::Release()
{
    // The pointer stays set until the delete is over, so a call to Instance from within the
    // destructor returns at its first test and neither waits for this mutex nor creates a second
    // manager. Pointers obtained from the getters end with the manager. Without a manager the
    // delete does nothing, and the faces are still released.
    const ScopedLock lock(GetLifetimeMutex());
    // While it is deleted, what its libraries held may still ask for it.
    delete m_pInstance.load(std::memory_order_relaxed);
    m_pInstance.store(nullptr, std::memory_order_release);
    // Also the fonts that were dropped since the manager last went may have held the last faces.
    FontGenerator::ReleaseUnused();
}

Mutex& LibraryManager::GetLifetimeMutex()
{
    // Never destroyed: the layout thread and the host's statics may outlive any other static.
    static Mutex& mutex = *new Mutex;
    return mutex;
}

LibraryManager::LibraryManager() : m_sets(new LibrarySet[SetCount]) {}

LibraryManager::~LibraryManager()
{
    // Runs in the destructor's body, while both sets still exist, so that entries being dropped
    // can still reach either set through the manager.
    ClearAllLibraries();
}

LibraryManager::LibrarySet& LibraryManager::GetCurrentSet()
{
    // The answer serves as the index: false picks set 0 and true picks set 1, so SetCount must not
    // fall below 2. Without a host the answer is false, unless a current DeferredHostCalls says
    // otherwise. The question is asked on each call, so two calls may get different sets if the
    // context changes between them.
    return m_sets[QueryHost(HostQuery::SecondContext)];
}

TextureLibrary* LibraryManager::GetCurrentTextureLibrary()
{
    return &GetCurrentSet().textures;
}

LockedFontLibrary LibraryManager::GetCurrentFontLibrary()
{
    // The set is looked up once, so that the library and the mutex handed back with it belong
    // together.
    FontLibrary& fonts = GetCurrentSet().fonts;
    return {&fonts, fonts.GetAccessMutex()};
}

SoundClipLibrary* LibraryManager::GetCurrentSoundClipLibrary()
{
    return &GetCurrentSet().soundClips;
}

FontTTFLibrary* LibraryManager::GetCurrentFontTTFLibrary()
{
    return &GetCurrentSet().fontFiles;
}

MaterialLibrary* LibraryManager::GetCurrentMaterialLibrary()
{
    return &GetCurrentSet().materials;
}

MaterialLibrary* LibraryManager::GetMaterialLibrary(bool secondSet)
{
    // The caller names the set, so the host is not asked and the other context's materials can be
    // reached too.
    return &m_sets[secondSet].materials;
}

MeshLibrary* LibraryManager::GetCurrentMeshLibrary()
{
    return &GetCurrentSet().meshes;
}

SkeletonLibrary* LibraryManager::GetCurrentSkeletonLibrary()
{
    return &GetCurrentSet().skeletons;
}

SkeletalAnimationLibrary* LibraryManager::GetCurrentSkeletalAnimationLibrary()
{
    return &GetCurrentSet().skeletalAnimations;
}

NinePatchInfoLibrary* LibraryManager::GetCurrentNinePatchInfoLibrary()
{
    return &GetCurrentSet().ninePatches;
}

bool LibraryManager::LoadLibraries(Deserializer& reader, bool prepare, bool reload)
{
    return GetCurrentSet().Load(reader, prepare, reload);
}

bool LibraryManager::SaveLibraries(Serializer& writer)
{
    return GetCurrentSet().Save(writer);
}

void LibraryManager::ClearCurrentLibraries()
{
    // The other set keeps its fonts, so only faces that neither set uses any longer are there to
    // be released.
    GetCurrentSet().Clear();
    FontGenerator::ReleaseUnused();
}

void LibraryManager::ClearAllLibraries()
{
    for (size_t i = 0; i < SetCount; ++i)
        m_sets[i].Clear();
    // The faces outlive their fonts, to be shared by the next ones; once the fonts have gone, nothing would close them.
    FontGenerator::ReleaseUnused();
}

void LibraryManager::GarbageCollection(bool deep)
{
    // Both sets are collected, whichever context is current.
    for (size_t i = 0; i < SetCount; ++i)
        m_sets[i].GarbageCollection(deep);
}

} // namespace lumora::zandel
