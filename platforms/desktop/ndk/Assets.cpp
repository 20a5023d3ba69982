/*
 * Serves assets from plain files below a folder. A manager is looked up by the folder path stored
 * in the Java object, and opening a name reads the whole file into memory at once, so later reads
 * and buffer requests touch only that copy. The caller owns an opened asset and ends it with
 * AAsset_close, while a manager is shared and stays for the process.
 */
#include "JavaFields.h"

#include <android/asset_manager_jni.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>

struct AAssetManager {
    std::string root;
};

struct AAsset {
    // Owns the allocation. `bytes` points into it, possibly past its start, so it is never freed
    // itself.
    std::unique_ptr<unsigned char[]> storage;
    unsigned char* bytes = nullptr;
    size_t length = 0;
    // Stays at or below `length`, which keeps the subtraction in AAsset_read from wrapping.
    size_t position = 0;
};

namespace {

AAssetManager* GetManagerOf(const std::string& root)
{
    static std::mutex s_mutex;
    static auto& s_managers = *new std::map<std::string, AAssetManager>;

    const std::lock_guard lock(s_mutex);
    // Map nodes stay put when others are added, so the address handed out remains valid; equal
    // roots share one manager.
    return &s_managers.try_emplace(root, AAssetManager{root}).first->second;
}

AAsset* ReadAsset(std::FILE* file, size_t length, size_t misalignment)
{
    auto asset = std::make_unique<AAsset>();
    asset->storage.reset(new (std::nothrow) unsigned char[misalignment + length]);
    if (!asset->storage)
        return nullptr;

    asset->bytes = asset->storage.get() + misalignment;
    asset->length = length;
    // After a short read the result is null, and the unique_ptr frees the asset.
    return std::fread(asset->bytes, 1, length, file) == length ? asset.release() : nullptr;
}

} // namespace

AAssetManager* AAssetManager_fromJava(JNIEnv* env, jobject assetManager)
{
    if (!env || !assetManager)
        return nullptr;

    jfieldID field = lumora::desktop::GetFieldId(env, assetManager, "mRoot", "Ljava/lang/String;");
    const auto root = static_cast<jstring>(env->GetObjectField(assetManager, field));
    const char* chars = root ? env->GetStringUTFChars(root, nullptr) : nullptr;
    if (!chars)
        return nullptr;

    AAssetManager* manager = GetManagerOf(chars);
    env->ReleaseStringUTFChars(root, chars);
    env->DeleteLocalRef(root);
    return manager;
}

AAsset* AAssetManager_open(AAssetManager* manager, const char* name, int)
{
    if (!manager || !name || name[0] == '/' || std::strstr(name, ".."))
        return nullptr;

    const std::string path = manager->root + '/' + name;
    struct stat status;
    // The size limit lets AAsset_read return any count as an int.
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > INT_MAX)
        return nullptr;

    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file)
        return nullptr;
    AAsset* asset = ReadAsset(file, static_cast<size_t>(status.st_size), path.ends_with(".unaligned") ? 2 : 0);
    std::fclose(file);
    return asset;
}

off_t AAsset_getLength(AAsset* asset)
{
    return static_cast<off_t>(asset->length);
}

const void* AAsset_getBuffer(AAsset* asset)
{
    return asset->bytes;
}

int AAsset_read(AAsset* asset, void* buffer, size_t count)
{
    if (!buffer)
        return -1;
    // With length 10 and position 8, a request for 4 copies 2, and the next one returns 0.
    count = std::min(count, asset->length - asset->position);
    std::memcpy(buffer, asset->bytes + asset->position, count);
    asset->position += count;
    return static_cast<int>(count);
}

void AAsset_close(AAsset* asset)
{
    delete asset;
}
