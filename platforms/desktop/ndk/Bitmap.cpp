/*
 * Reads a bitmap's description and pixel address out of the fields of its Java object; GetPixels
 * is the shared test of whether the bitmap can be used at all.
 */
#include "JavaFields.h"

#include <android/bitmap.h>

namespace {

using lumora::desktop::GetFieldId;

constexpr int Failure = -1;

/// Null for a recycled bitmap.
void* GetPixels(JNIEnv* env, jobject bitmap)
{
    if (!env || !bitmap)
        return nullptr;

    jobject buffer = env->GetObjectField(bitmap, GetFieldId(env, bitmap, "mPixels", "Ljava/nio/ByteBuffer;"));
    if (!buffer)
        return nullptr;
    void* pixels = env->GetDirectBufferAddress(buffer);
    // Only the local reference goes. The bitmap's own field still holds the buffer, so the address
    // stays good.
    env->DeleteLocalRef(buffer);
    return pixels;
}

} // namespace

int AndroidBitmap_getInfo(JNIEnv* env, jobject bitmap, AndroidBitmapInfo* info)
{
    // Tested before the other fields are read, so a recycled bitmap leaves `info` untouched.
    if (!GetPixels(env, bitmap))
        return Failure;

    const auto read = [&](const char* name) { return env->GetIntField(bitmap, GetFieldId(env, bitmap, name, "I")); };
    info->width = static_cast<uint32_t>(read("mWidth"));
    info->height = static_cast<uint32_t>(read("mHeight"));
    info->stride = static_cast<uint32_t>(read("mStride"));
    info->format = read("mFormat");
    return ANDROID_BITMAP_RESULT_SUCCESS;
}

int AndroidBitmap_lockPixels(JNIEnv* env, jobject bitmap, void** pixels)
{
    *pixels = GetPixels(env, bitmap);
    if (!*pixels)
        return Failure;
    return ANDROID_BITMAP_RESULT_SUCCESS;
}

int AndroidBitmap_unlockPixels(JNIEnv*, jobject)
{
    return ANDROID_BITMAP_RESULT_SUCCESS;
}
