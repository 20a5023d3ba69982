/*
 * Runs texture import and export against Java bitmaps and drawables made through JNI. Helpers
 * build the Java objects, the code under test turns them into textures, bitmaps or nine-patch
 * data, and the tests compare raw bytes, formats and traces. The fixture holds the JNI environment
 * and a trace capture that the tests share with its helpers. Failure cases cover null objects,
 * recycled bitmaps, unsupported formats and sizes that cannot be drawn or exported.
 */
#include "support/ContentBytes.h"
#include "support/EngineTest.h"
#include "support/TraceCapture.h"
#include "support/java/JavaTest.h"

#include <lumora/foundation/jni/Array.h>
#include <lumora/foundation/jni/Method.h>
#include <lumora/render/textures/NinePatchInfoExtractor.h>
#include <lumora/render/textures/TextureFormatConvert.h>

#include <android/bitmap.h>

namespace lumora::zandel {
namespace {

namespace graphics = jni::android::graphics;
using test::content::Raw;
using Bitmap = Texture::JavaBitmap;
using Config = Texture::JavaBitmapConfig;
using Drawable = Texture::JavaDrawable;
using Bytes = std::vector<unsigned char>;

const jni::Class FillDrawable("android/graphics/drawable/FillDrawable");

Config GetConfig(const char* name)
{
    // The Java enum looks the constant up by name, so the tests need no Java fields of their own
    // for it.
    return graphics::Bitmap_Config.GetStaticMethod<Config(JavaString)>("valueOf").Invoke(name);
}

Bitmap MakeBitmap(int width, int height, const char* config, int rowPadding = 0)
{
    return Bitmap(
        graphics::Bitmap.NewObject<void(int, int, Config, int)>(width, height, GetConfig(config), rowPadding));
}

void SetPixel(const Bitmap& bitmap, int x, int y, uint32_t argb)
{
    // Java has no unsigned int, so an opaque color such as 0xFF010203 is passed as the negative
    // int with the same bits.
    bitmap.GetMethod<void(int, int, int)>("setPixel").Invoke(x, y, static_cast<int>(argb));
}

// The intrinsic size and the bounds are set separately, so that a test can make them disagree.
Drawable MakeFill(int width, int height, uint32_t argb, const RectangleT<int>& bounds = {})
{
    const Drawable drawable(FillDrawable.NewObject<void(int, int, int)>(width, height, static_cast<int>(argb)));
    drawable.GetMethod<void(int, int, int, int)>("setBounds")
        .Invoke(bounds.left, bounds.top, bounds.right, bounds.bottom);
    return drawable;
}

Drawable MakeDrawable(const Bitmap& bitmap)
{
    return Drawable(graphics::drawable::BitmapDrawable.NewObject<void(Bitmap)>(bitmap));
}

Bytes GetPixels(const Ref<Texture>& texture)
{
    // A missing texture gives an empty vector, so a failed import shows as a mismatch and not as a
    // null access.
    return texture ? Bytes(texture->Pixels.GetValue().begin(), texture->Pixels.GetValue().end()) : Bytes();
}

class JavaImage : public test::EngineTest {
protected:
    // Copies stride times height bytes, so padding at the row ends would show in the comparison. A
    // bitmap that cannot be read gives an empty vector.
    Bytes GetBitmapBytes(const Bitmap& bitmap) const
    {
        AndroidBitmapInfo info{};
        void* pixels = nullptr;
        if (AndroidBitmap_getInfo(m_env, bitmap.Get(), &info) < 0 ||
            AndroidBitmap_lockPixels(m_env, bitmap.Get(), &pixels) < 0)
            return {};
        const auto* bytes = static_cast<const unsigned char*>(pixels);
        return {bytes, bytes + info.stride * info.height};
    }

    void SetChunk(const Bitmap& bitmap, const std::string& chunk) const
    {
        // The local reference to the new array lives in this frame and goes away with it, so
        // repeated calls in a loop do not pile up references.
        const jni::LocalFrame frame(m_env, 1);
        const auto size = static_cast<jsize>(chunk.size());
        jbyteArray array = m_env->NewByteArray(size);
        m_env->SetByteArrayRegion(array, 0, size, reinterpret_cast<const jbyte*>(chunk.data()));
        using ByteArray = jni::Array<unsigned char>;
        bitmap.GetMethod<void(ByteArray)>("setNinePatchChunk").Invoke(ByteArray(array));
    }

    // Members are initialized in this order, so Java is started before traces are captured. Each
    // test gets a fresh fixture, and with it a fresh capture for counting.
    JNIEnv* const m_env = test::StartJava();
    test::TraceCapture m_traces;
};

TEST_F(JavaImage, ImportsEachConfigurationFromPaddedRows)
{
    // Row 0 stays blank and row 1 holds 0xFFFF8010. In 565 this is 31, 32, 2, or 0xFC02, stored
    // low byte first; in 4444 it is 0xF81F. The texture keeps 4 bytes per row even for 1- and
    // 2-byte pixels, which explains the trailing zeros. 565 has no alpha and is not marked
    // premultiplied.
    const struct {
        const char* config;
        int format;
        bool premultiplied;
        Bytes pixels;
    } cases[] = {
        {"ARGB_8888", 6, true, {0, 0, 0, 0, 0xFF, 0x80, 0x10, 0xFF}},
        {"RGB_565", 0, false, {0, 0, 0, 0, 0x02, 0xFC, 0, 0}},
        {"ARGB_4444", 2, true, {0, 0, 0, 0, 0x1F, 0xF8, 0, 0}},
        {"ALPHA_8", 15, true, {0, 0, 0, 0, 0xFF, 0, 0, 0}},
    };
    for (const auto& [config, format, premultiplied, pixels] : cases) {
        SCOPED_TRACE(config);
        // The padding widens the rows of the bitmap only; the expected pixels contain none of it.
        const Bitmap bitmap = MakeBitmap(1, 2, config, 6);
        SetPixel(bitmap, 0, 1, 0xFFFF8010);

        const Ref<Texture> texture = Texture::CreateTextureFromJavaBitmap(bitmap);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->GetFormat(), format);
        EXPECT_EQ(texture->Premultiply, premultiplied);
        EXPECT_EQ(GetPixels(texture), pixels);
        // Asking for the texture enum as return type makes the JNI layer translate the Java
        // constant.
        EXPECT_EQ(bitmap.GetMethod<TextureFormat::Enum()>("getConfig").Invoke(), format);
        EXPECT_TRUE(Texture::TextureFormatToBitmapConfig(texture->GetFormat()) == GetConfig(config));
    }

    EXPECT_EQ(Texture::BitmapConfigToTextureFormat(GetConfig("UNSUPPORTED")), TextureFormat::None);
    // The mapping is not one to one: a format without a used alpha also maps to ARGB_8888, which
    // itself imports as Rgba8888.
    EXPECT_TRUE(Texture::TextureFormatToBitmapConfig(TextureFormat::Rgbx8888) == GetConfig("ARGB_8888"));
}

TEST_F(JavaImage, AFailedImportLeavesTheTextureAsItWas)
{
    const Bytes pixels = {1, 2, 3, 4};
    const Ref<Texture> texture = Texture::CreateTexture(4, 1, TextureFormat::Alpha8, pixels.data(), 4);
    const Bitmap recycled = MakeBitmap(2, 2, "ARGB_8888");
    recycled.GetMethod<void()>("recycle").Invoke();

    // Null, recycled and unsupported bitmaps fail at different points, yet both the replacing and
    // the creating call must refuse them.
    for (const Bitmap& bitmap : {Bitmap(), recycled, MakeBitmap(2, 2, "UNSUPPORTED")}) {
        EXPECT_FALSE(texture->ReplaceFromJavaBitmap(bitmap));
        EXPECT_FALSE(Texture::CreateTextureFromJavaBitmap(bitmap));
    }
    EXPECT_EQ(GetPixels(texture), pixels);
    EXPECT_FALSE(texture->Premultiply);
    // The first trace comes from a bitmap whose info cannot be read, the second from one whose
    // info is readable but names a format without a counterpart.
    EXPECT_TRUE(m_traces.Contains(TraceLevel::Error, "AndroidBitmap_getInfo() failed ! error=-1\n"));
    EXPECT_TRUE(m_traces.Contains(TraceLevel::Error, "is not supported. (Android Bitmap Format: 2)\n"));
}

TEST_F(JavaImage, DrawsADrawableAtItsIntrinsicSize)
{
    const Drawable moved = MakeFill(2, 1, 0xFF010203, {5, 5, 6, 6});
    // The bounds 5, 5, 6, 6 lie outside the 2 by 1 image. Both pixels are painted all the same,
    // because creating the texture moves the bounds to the intrinsic size, and the caller's
    // drawable keeps that change.
    EXPECT_EQ(GetPixels(Texture::CreateTextureFromJavaDrawable(moved)), (Bytes{1, 2, 3, 255, 1, 2, 3, 255}));
    EXPECT_EQ(moved.GetMethod<RectangleT<int>()>("getBounds").Invoke(), RectangleT<int>(0, 0, 2, 1));

    const Ref<Texture> texture = new Texture;
    EXPECT_TRUE(texture->ReplaceFromJavaDrawable(MakeFill(2, 1, 0xFF010203, {0, 0, 1, 1})));
    // Replacing paints only inside the bounds 0, 0, 1, 1, but the texture still has the intrinsic
    // width of 2, so the second pixel stays transparent.
    EXPECT_EQ(GetPixels(texture), (Bytes{1, 2, 3, 255, 0, 0, 0, 0}));

    // Android reports -1 for a drawable without an intrinsic size. The null drawable is refused
    // too, but without the trace, hence 3 for four drawables.
    for (const Drawable& drawable : {Drawable(), MakeFill(0, 1, 0), MakeFill(1, -1, 0), MakeFill(-1, -1, 0)})
        EXPECT_FALSE(Texture::CreateTextureFromJavaDrawable(drawable));
    EXPECT_EQ(m_traces.Count("degenerate bounds"), 3);
}

TEST_F(JavaImage, TakesTheBitmapOfBitmapAndNinePatchDrawables)
{
    using NinePatch = jni::Object<graphics::NinePatch>;
    const auto wrap = [](const NinePatch& patch) {
        return Texture::JavaNinePatchDrawable(graphics::drawable::NinePatchDrawable.NewObject<void(NinePatch)>(patch));
    };

    const Bitmap bitmap = MakeBitmap(1, 1, "ARGB_8888");
    SetPixel(bitmap, 0, 0, 0xFF010203);
    // The drawable's own bitmap comes back, not a drawn copy.
    EXPECT_TRUE(Texture::GetBitmapFromDrawable(MakeDrawable(bitmap)) == bitmap);

    const NinePatch patch(graphics::NinePatch.NewObject<void(Bitmap)>(bitmap));
    EXPECT_EQ(GetPixels(Texture::CreateTextureFromJavaNinePatchDrawable(wrap(patch))), (Bytes{1, 2, 3, 255}));
    // A drawable without a patch and a null drawable are both refused.
    EXPECT_FALSE(Texture::CreateTextureFromJavaNinePatchDrawable(wrap({})));
    EXPECT_FALSE(Texture::CreateTextureFromJavaNinePatchDrawable({}));
}

TEST_F(JavaImage, ExportsFlippedRowsAtTheBitmapsOwnStride)
{
    const Bytes pixels = {1, 2, 3, 4, 5, 6};
    const Bitmap bitmap =
        Texture::CreateTexture(3, 2, TextureFormat::Alpha8, pixels.data(), 3)->CreateJavaBitmapFromTexture();
    ASSERT_TRUE(bitmap.IsValid());
    EXPECT_TRUE(bitmap.GetMethod<Config()>("getConfig").Invoke() == GetConfig("ALPHA_8"));
    // Export reverses the rows, while import keeps their order, so a bitmap sent through both
    // comes back upside down. The bitmap's rows are 3 bytes long, without padding.
    EXPECT_EQ(GetBitmapBytes(bitmap), (Bytes{4, 5, 6, 1, 2, 3}));

    // In turn: a format without a bitmap configuration, a texture without pixels, a size of 2^42
    // bytes that overflows 32 bits, and an empty texture.
    for (const Ref<Texture>& texture : {Texture::CreateTexture(2, 1, TextureFormat::Rgb888, pixels.data(), 6),
                                        Texture::CreateTexture(2, 2, TextureFormat::Rgba8888, nullptr, 0),
                                        Texture::CreateTexture(1 << 20, 1 << 20, TextureFormat::Rgba8888, nullptr, 0),
                                        Texture::CreateTexture(0, 0, TextureFormat::Rgba8888, nullptr, 0)})
        EXPECT_FALSE(texture->CreateJavaBitmapFromTexture().IsValid());
}

TEST_F(JavaImage, ExtractsTheNinePatchChunk)
{
    const Bitmap bitmap = MakeBitmap(16, 8, "ARGB_8888");
    // No chunk has been set yet, so this bitmap is refused just like the null ones.
    EXPECT_FALSE(NinePatchInfoExtractor::ExtractNinePatchInfo(bitmap));
    EXPECT_FALSE(NinePatchInfoExtractor::ExtractNinePatchInfo(Bitmap()));
    EXPECT_FALSE(NinePatchInfoExtractor::ExtractNinePatchInfo(Drawable()));

    // The length 4 is needed because the literal starts with a zero byte. The header announces two
    // x and two y divisions and no colors; the ints end with the divisions 5, 10 and 3, 4.
    const std::string chunk = std::string("\0\2\2\0", 4) + Raw(0, 0, 1, 2, 3, 4, 0, 5, 10, 3, 4);
    SetChunk(bitmap, chunk);
    const Ref<NinePatchInfo> info = NinePatchInfoExtractor::ExtractNinePatchInfo(MakeDrawable(bitmap));
    ASSERT_TRUE(info);
    // The pair holds the fixed widths on both sides of the stretched part: 5 on the left, and 16 -
    // 10 = 6 on the right.
    EXPECT_EQ(info->NinePatchPairX.GetValue(), (List<Vector2T<int>>{{5, 6}}));
    // The chunk's first byte was sent as 0 and reads 1 once the chunk has been deserialized.
    EXPECT_EQ(NinePatchInfoExtractor::GetNinePatchChunk(bitmap)->GetData()[0], 1);

    // The sizes stand for an empty array, one too short for the leading counts, and one that lacks
    // the last byte of the divisions it announces.
    for (const size_t size : {size_t(0), size_t(3), chunk.size() - 1}) {
        SetChunk(bitmap, chunk.substr(0, size));
        EXPECT_FALSE(NinePatchInfoExtractor::GetNinePatchChunk(bitmap));
    }
}

} // namespace
} // namespace lumora::zandel
