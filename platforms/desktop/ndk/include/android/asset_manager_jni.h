#pragma once

#include <android/asset_manager.h>

#include <jni.h>

/// The native side of an android.content.res.AssetManager, valid until the process ends; null when it has no folder.
extern "C" AAssetManager* AAssetManager_fromJava(JNIEnv* env, jobject assetManager);
