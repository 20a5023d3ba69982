#pragma once

#include <lumora/foundation/jni/Object.h>

#include <gtest/gtest.h>

#include <string>

namespace lumora::test {

using JavaAssets = jni::Object<jni::android::content::res::AssetManager>;
using JavaContext = jni::Object<jni::android::content::Context>;

/// Starts the process's one Java VM, with the stand-in classes and with JNI checking, and gives it to the engine.
/// Later calls only answer the calling thread's environment. A complaint of the JNI checker fails the running test.
JNIEnv* StartJava();

/// The base of a test that needs Java. A fixture with another base calls StartJava itself.
class JavaTest : public testing::Test {
protected:
    ~JavaTest() override;

    JNIEnv* const m_env = StartJava();
};

// These start Java if need be.

/// An asset manager whose assets are the files below `folder`.
JavaAssets MakeAssetManager(const std::string& folder);
/// An application with those assets.
JavaContext MakeContext(const std::string& assetFolder);
/// Lets the engine find the assets of the package `apkPath` in `folder`, until UninstallPackages or the end of a
/// JavaTest.
void InstallPackage(const std::string& apkPath, const std::string& folder);
void UninstallPackages();

} // namespace lumora::test
