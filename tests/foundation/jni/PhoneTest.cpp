/*
 * Checks two places where Java objects feed native code: asset streams that read through an
 * AssetManager, and bitmaps whose pixels are read after Java has drawn into them. The Assets
 * fixture builds a manager over a temporary folder and gives it to one stream, so a test writes
 * files first and then opens them by name. The Bitmaps fixture creates bitmaps by the name of
 * their configuration and reaches the rest of the Java side through method and field wrappers.
 */
#include "support/TempFolder.h"
#include "support/TraceCapture.h"
#include "support/java/JavaTest.h"

#include <lumora/foundation/core/ScopedPointer.h>
#include <lumora/foundation/io/AssetFile.h>
#include <lumora/foundation/io/AssetFileMapStream.h>
#include <lumora/foundation/jni/Array.h>
#include <lumora/foundation/jni/Field.h>
#include <lumora/foundation/jni/Method.h>

#include <android/bitmap.h>

#include <cstring>

namespace lumora::jni {
namespace {

using Bitmap = Object<android::graphics::Bitmap>;
using Config = Object<android::graphics::Bitmap_Config>;
using Canvas = Object<android::graphics::Canvas>;
using Drawable = Object<android::graphics::drawable::Drawable>;

const Class FillDrawable("android/graphics/drawable/FillDrawable");

class Assets : public test::JavaTest {
protected:
    Assets() { m_stream->SetAssetManager(m_assets); }

    // Members are built in this order: the folder has to exist before the manager that takes its
    // path, and both before the constructor body connects the stream.
    test::TempFolder m_folder;
    test::JavaAssets m_assets = test::MakeAssetManager(m_folder.GetPath("assets"));
    const ScopedPointer<IAssetFileMapStream> m_stream{CreateAssetFileMapStream()};
    test::TraceCapture m_traces;
};

TEST_F(Assets, AStreamReadsOnButNeitherSeeksNorWrites)
{
    m_folder.Write("assets/first", "1");
    m_folder.Write("assets/é/data", "abcde");
    ASSERT_TRUE(m_stream->Open(u"first"));
    // Opening again without Close replaces the first asset, so the length below is 5 and not 1.
    ASSERT_TRUE(m_stream->Open(u"é/data"));
    EXPECT_EQ(m_stream->GetLength(), 5u);
    EXPECT_EQ(std::memcmp(m_stream->GetBuffer(), "abcde", 5), 0);

    unsigned char bytes[8] = {};
    EXPECT_EQ(m_stream->Read(bytes, 0, 2), 0u);
    EXPECT_EQ(m_stream->Read(bytes, 2), 2u);
    // Two of the five bytes are consumed, so a request for 8 gives the remaining 3. They overwrite
    // the buffer from its start, and the zeros behind them end the string.
    EXPECT_EQ(m_stream->Read(bytes, 8), 3u);
    EXPECT_STREQ(reinterpret_cast<char*>(bytes), "cde");
    EXPECT_EQ(m_stream->Read(bytes, 8), 0u);
    // The position stays 0 even after all five bytes were read, so it cannot be used to measure
    // progress.
    EXPECT_EQ(m_stream->GetPosition(), 0u);
    EXPECT_FALSE(m_stream->Seek(0, SeekOrigin::Begin));
    EXPECT_EQ(m_stream->Write(bytes, 1), 0u);

    EXPECT_FALSE(m_stream->Open(u"missing"));
    // A failed Open for a missing name leaves the earlier asset in place.
    EXPECT_EQ(m_stream->GetLength(), 5u);

    m_stream->Close();
    EXPECT_EQ(m_stream->Read(bytes, 1), 0u);
    EXPECT_EQ(m_stream->GetBuffer(), nullptr);
    EXPECT_EQ(m_traces.Count("m_asset = NULL"), 2);
    // The second Open released the first asset and Close released the second.
    EXPECT_EQ(m_traces.Count("release m_asset"), 2);
}

TEST_F(Assets, OnlyFilesWithContentInsideThePackageOpen)
{
    m_folder.Write("outside", "x");
    m_folder.Write("assets/folder/empty", "");
    m_folder.Write("assets/inside", "x");
    // Both "outside" and "inside" exist on disk, so the last two names fail because of their paths
    // and not for want of a file. A folder and a file without content are refused as well.
    for (const char16_t* name : {u"", u"folder", u"folder/empty", u"../outside", u"/inside"})
        EXPECT_FALSE(m_stream->Open(name) || m_stream->CanRead()) << Utf8CString(String(name)).Get();

    EXPECT_EQ(zandel::OpenAssetFile({}, u"inside"), nullptr);
    EXPECT_TRUE(m_traces.Contains("java object AssetManager is NULL"));
}

TEST_F(Assets, AStreamDoesNotKeepItsManagerAlive)
{
    m_folder.Write("assets/data", "x");
    ASSERT_TRUE(m_stream->Open(u"data"));
    // Drops the last handle the test holds. After the collection the stream finds no manager,
    // which shows that it does not hold one strongly.
    m_assets = {};
    GarbageCollect();
    EXPECT_FALSE(m_stream->Open(u"data"));
    // Unlike after a missing name, the asset that was open before is gone too.
    EXPECT_FALSE(m_stream->CanRead());
    EXPECT_TRUE(m_traces.Contains(TraceLevel::Error, "Open, java AssetManager = NULL\n"));
}

class Bitmaps : public test::JavaTest {
protected:
    static Bitmap Create(int width, int height, const char* configName)
    {
        const Config config =
            android::graphics::Bitmap_Config.GetStaticMethod<Config(JavaString)>("valueOf").Invoke(configName);
        return android::graphics::Bitmap.GetStaticMethod<Bitmap(int, int, Config)>("createBitmap")
            .Invoke(width, height, config);
    }
};

TEST_F(Bitmaps, WhatADrawableDrawsReachesNativeCode)
{
    const struct {
        const char* config;
        int format;
        // The last row of a bitmap two pixels wide: the left pixel is untouched, the right one
        // orange. In RGB_565, red 31, green 128 / 4 = 32 and blue 0 make FC00, stored low byte
        // first as 00 FC. The explicit lengths keep the zero bytes in the view.
        std::string_view row;
    } cases[] = {
        {"ARGB_8888", 1, {"\0\0\0\0\xFF\x80\0\xFF", 8}},
        {"RGB_565", 4, {"\0\0\0\xFC", 4}},
        {"ARGB_4444", 7, {"\0\0\x0F\xF8", 4}},
        {"ALPHA_8", 8, {"\0\xFF", 2}},
    };
    // Java's int is signed, so the colour with its top bit set needs the cast.
    const Drawable orange(FillDrawable.NewObject<void(int, int, int)>(2, 3, static_cast<int>(0xFFFF8000)));
    // The bounds start at x = 1 and reach past the other edges, so column 0 stays empty and the
    // drawing is clipped to the bitmap.
    orange.GetMethod<void(int, int, int, int)>("setBounds").Invoke(1, -2, 5, 4);
    EXPECT_EQ(orange.GetMethod<RectangleT<int>()>("getBounds").Invoke(), RectangleT<int>(1, -2, 5, 4));

    for (const auto& [config, format, row] : cases) {
        SCOPED_TRACE(config);
        const Bitmap bitmap = Create(2, 3, config);
        orange.GetMethod<void(Canvas)>("draw").Invoke(
            Canvas(android::graphics::Canvas.NewObject<void(Bitmap)>(bitmap)));

        AndroidBitmapInfo info;
        void* pixels = nullptr;
        ASSERT_EQ(AndroidBitmap_getInfo(m_env, bitmap.Get(), &info), 0);
        ASSERT_EQ(AndroidBitmap_lockPixels(m_env, bitmap.Get(), &pixels), 0);
        EXPECT_EQ(std::tuple(info.width, info.height, info.format), std::tuple(2u, 3u, format));
        // Skips two rows by the stride. Comparing a whole stride also shows that the rows carry no
        // padding.
        EXPECT_EQ(std::string_view(static_cast<char*>(pixels) + 2 * info.stride, info.stride), row);

        bitmap.GetMethod<void()>("recycle").Invoke();
        // Once recycled, the bitmap has no pixels to describe, and the call reports an error below
        // zero.
        EXPECT_LT(AndroidBitmap_getInfo(m_env, bitmap.Get(), &info), 0);
    }
}

TEST_F(Bitmaps, AFieldIsReadAnewEachTime)
{
    using Bytes = Array<unsigned char>;
    const Bitmap bitmap = Create(1, 1, "ALPHA_8");
    // Looked up once, before the array is set. Get must fetch the value on each call, or the
    // second check would still see null.
    const Field<Bytes> chunk = bitmap.GetField<Bytes>("mNinePatchChunk");
    EXPECT_FALSE(chunk.Get().IsValid());

    bitmap.GetMethod<void(Bytes)>("setNinePatchChunk")
        .Invoke(ToJni(JavaString("abc")).GetMethod<Bytes()>("getBytes").Invoke());
    EXPECT_EQ(chunk.Get().GetLength(), 3);
}

} // namespace
} // namespace lumora::jni
