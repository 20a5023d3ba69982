#pragma once

#include <cstdint>

#include <jni.h>

// The pixels of an android.graphics.Bitmap. Each function answers ANDROID_BITMAP_RESULT_SUCCESS, or a negative number
// for a null or recycled bitmap.

extern "C" {

enum { ANDROID_BITMAP_RESULT_SUCCESS = 0 };

enum {
    ANDROID_BITMAP_FORMAT_RGBA_8888 = 1,
    ANDROID_BITMAP_FORMAT_RGB_565 = 4,
    ANDROID_BITMAP_FORMAT_RGBA_4444 = 7,
    ANDROID_BITMAP_FORMAT_A_8 = 8,
};

struct AndroidBitmapInfo {
    uint32_t width;
    uint32_t height;
    uint32_t stride; ///< Bytes from one row to the next.
    int32_t format;
};

int AndroidBitmap_getInfo(JNIEnv* env, jobject bitmap, AndroidBitmapInfo* info);
/// The address is valid until the bitmap is recycled or collected.
int AndroidBitmap_lockPixels(JNIEnv* env, jobject bitmap, void** pixels);
/// Always succeeds: nothing was locked.
int AndroidBitmap_unlockPixels(JNIEnv* env, jobject bitmap);
}
