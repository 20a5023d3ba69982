/*
 * Moves pixels between textures and Android bitmaps or drawables. A drawable is first reduced to a
 * bitmap, either its own or a new one it is drawn into, and each bitmap then takes the same path:
 * query its info, lock its pixels, copy them in, unlock. The way back creates a bitmap and copies
 * the texture's rows into it. One table links Java config names, NDK formats and texture formats
 * for both directions.
 */
#include <lumora/render/textures/Texture.h>

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/jni/Field.h>
#include <lumora/foundation/jni/Method.h>
#include <lumora/render/textures/TextureFormatConvert.h>

#include <android/bitmap.h>

namespace lumora::zandel {

namespace {

namespace graphics = jni::android::graphics;
using JavaBitmap = Texture::JavaBitmap;

struct BitmapFormat {
    const char* configName;
    int32_t ndkFormat;
    TextureFormat::Enum format;
};

// Named on its own because it is also the fallback for formats without a config.
constexpr BitmapFormat FullColor = {"ARGB_8888", ANDROID_BITMAP_FORMAT_RGBA_8888, TextureFormat::Rgba8888};
constexpr BitmapFormat BitmapFormats[] = {
    {"RGB_565", ANDROID_BITMAP_FORMAT_RGB_565, TextureFormat::Rgb565},
    {"ARGB_4444", ANDROID_BITMAP_FORMAT_RGBA_4444, TextureFormat::Rgba4444},
    FullColor,
    {"ALPHA_8", ANDROID_BITMAP_FORMAT_A_8, TextureFormat::Alpha8},
};

TextureFormat::Enum GetTextureFormat(const AndroidBitmapInfo& info)
{
    for (const BitmapFormat& known : BitmapFormats) {
        if (known.ndkFormat == info.format)
            return known.format;
    }
    return TextureFormat::None;
}

const char* GetConfigName(TextureFormat::Enum format)
{
    for (const BitmapFormat& known : BitmapFormats) {
        if (known.format == format)
            return known.configName;
    }
    return FullColor.configName;
}

/// A bitmap's pixels, which stay in place for as long as this object lives.
class LockedPixels {
public:
    // Keeps the raw reference without owning it, so the JavaBitmap must outlive this object.
    explicit LockedPixels(const JavaBitmap& bitmap) : m_bitmap(bitmap.Get())
    {
        const int result = AndroidBitmap_lockPixels(jni::VM::GetEnv(), m_bitmap, &m_address);
        m_locked = result >= 0;
        if (!m_locked)
            Trace(TraceLevel::Error, "AndroidBitmap_lockPixels failed ! error=%d\n", result);
    }

    ~LockedPixels()
    {
        // Unlocks only what was locked, as the NDK expects the calls in pairs.
        if (m_locked)
            AndroidBitmap_unlockPixels(jni::VM::GetEnv(), m_bitmap);
    }

    // A copy would unlock the same bitmap a second time.
    LockedPixels(const LockedPixels&) = delete;
    LockedPixels& operator=(const LockedPixels&) = delete;

    /// Null when they could not be locked.
    void* GetAddress() const { return m_locked ? m_address : nullptr; }

private:
    jobject m_bitmap;
    void* m_address = nullptr;
    bool m_locked;
};

/// The NDK's result: negative for a failure.
int GetBitmapInfo(const JavaBitmap& bitmap, AndroidBitmapInfo& info)
{
    constexpr int WorthAnotherTry = -3;

    const int result = AndroidBitmap_getInfo(jni::VM::GetEnv(), bitmap.Get(), &info);
    if (result != WorthAnotherTry)
        return result;

    // The answer is ignored. After this call the info is requested once more, and that second
    // result is returned whatever it is.
    bitmap.GetMethod<bool()>("isRecycled").Invoke();
    return AndroidBitmap_getInfo(jni::VM::GetEnv(), bitmap.Get(), &info);
}

bool ReplaceFromLockedBitmap(Texture& texture, const JavaBitmap& bitmap, const AndroidBitmapInfo& info)
{
    // The lock lasts until the function returns, by which time Replace has copied the rows into
    // the texture.
    const LockedPixels pixels(bitmap);
    return pixels.GetAddress() && texture.ReplaceFromAndroidBitmap(pixels.GetAddress(), info);
}

/// Empty for a size that no bitmap can have: Java's exception would end the process.
JavaBitmap CreateBitmap(int width, int height, TextureFormat::Enum format)
{
    // The limit of 536,870,911 pixels keeps the byte size at 4 bytes each within an int. 32768 by
    // 16384 is one pixel too many.
    constexpr int64_t MaxPixelCount = INT32_MAX / sizeof(uint32_t);
    if (width <= 0 || height <= 0 || int64_t(width) * height > MaxPixelCount)
        return {};

    return graphics::Bitmap.GetStaticMethod<JavaBitmap(int, int, TextureFormat::Enum)>("createBitmap")
        .Invoke(width, height, format);
}

JavaBitmap DrawIntoNewBitmap(const Texture::JavaDrawable& drawable)
{
    using JavaCanvas = jni::Object<graphics::Canvas>;

    const RectangleT<int> bounds = drawable.GetMethod<RectangleT<int>()>("getBounds").Invoke();
    const int width = drawable.GetMethod<int()>("getIntrinsicWidth").Invoke();
    const int height = drawable.GetMethod<int()>("getIntrinsicHeight").Invoke();
    // Drawables without a size of their own, such as plain colors, report -1 here.
    if (width <= 0 || height <= 0) {
        DebugTrace(TraceLevel::Warning, "Cannot render Drawable with degenerate bounds to a native texture\n");
        return {};
    }

    // Drawn away from the origin, the picture would partly miss the bitmap. The drawable keeps the
    // new bounds afterwards.
    if (bounds.left != 0 || bounds.top != 0)
        drawable.GetMethod<void(int, int, int, int)>("setBounds").Invoke(0, 0, width, height);

    JavaBitmap bitmap = CreateBitmap(width, height, TextureFormat::Rgba8888);
    if (bitmap.IsValid()) {
        const JavaCanvas canvas(graphics::Canvas.NewObject<void(JavaBitmap)>(bitmap));
        drawable.GetMethod<void(JavaCanvas)>("draw").Invoke(canvas);
    }
    return bitmap;
}

} // namespace

TextureFormat::Enum Texture::BitmapConfigToTextureFormat(const JavaBitmapConfig& config)
{
    if (!config.IsValid())
        return TextureFormat::None;

    // Compares the name of the Java enum constant, so the table must spell the names as Android
    // does.
    const JavaString name = config.GetMethod<JavaString()>("name").Invoke();
    for (const BitmapFormat& known : BitmapFormats) {
        if (name == known.configName)
            return known.format;
    }
    return TextureFormat::None;
}

Texture::JavaBitmapConfig Texture::TextureFormatToBitmapConfig(TextureFormat::Enum format)
{
    // Java's valueOf throws for an unknown name, so a format outside the table is given the
    // full-color name. Converting back may therefore yield a different format.
    return graphics::Bitmap_Config.GetStaticMethod<JavaBitmapConfig(JavaString)>("valueOf").Invoke(
        GetConfigName(format));
}

Ref<Texture> Texture::CreateTextureFromJavaBitmap(const JavaBitmap& bitmap)
{
    if (!bitmap.IsValid())
        return {};

    const Ref<Texture> texture = ClassFactory::Instance()->Create<Texture>("Texture"_id);
    // The new texture is dropped if the bitmap cannot be read, and the caller gets an empty
    // reference.
    return texture && texture->ReplaceFromJavaBitmap(bitmap) ? texture : Ref<Texture>();
}

Ref<Texture> Texture::CreateTextureFromJavaDrawable(const JavaDrawable& drawable)
{
    return drawable.IsValid() ? RenderTextureFromJavaDrawable(drawable) : Ref<Texture>();
}

Ref<Texture> Texture::RenderTextureFromJavaDrawable(const JavaDrawable& drawable)
{
    return CreateTextureFromJavaBitmap(GetBitmapFromDrawable(drawable));
}

Ref<Texture> Texture::CreateTextureFromJavaNinePatchDrawable(const JavaNinePatchDrawable& drawable)
{
    return CreateTextureFromJavaBitmap(GetBitmapFromNinePatchDrawable(drawable));
}

JavaBitmap Texture::GetBitmapFromDrawable(const JavaDrawable& drawable)
{
    if (!drawable.IsValid())
        return {};

    // The conversion gives an invalid object when the drawable is of another kind; that one has to
    // be drawn instead.
    const jni::Object<graphics::drawable::BitmapDrawable> bitmapDrawable(drawable);
    if (bitmapDrawable.IsValid())
        return bitmapDrawable.GetMethod<JavaBitmap()>("getBitmap").Invoke();
    return DrawIntoNewBitmap(drawable);
}

JavaBitmap Texture::GetBitmapFromNinePatchDrawable(const JavaNinePatchDrawable& drawable)
{
    // Both fields are internals of the Android classes and are found by name, so this depends on
    // the platform's implementation.
    const auto ninePatch = drawable.GetField<jni::Object<graphics::NinePatch>>("mNinePatch").Get();
    return ninePatch.GetField<JavaBitmap>("mBitmap").Get();
}

bool Texture::ReplaceFromAndroidBitmap(const void* pixels, const AndroidBitmapInfo& info)
{
    // Checked before anything changes, so an unsupported bitmap leaves the texture as it was.
    const TextureFormat::Enum format = GetTextureFormat(info);
    if (format == TextureFormat::None) {
        Trace(TraceLevel::Error,
              "Texture::ReplaceFromAndroidBitmap This texture format is not supported. (Android Bitmap Format: %d)\n",
              info.format);
        return false;
    }

    // The bitmap's stride may be wider than its pixels; it is passed as the pitch so that each row
    // is found at the right place.
    Replace(static_cast<int>(info.width), static_cast<int>(info.height), format, pixels, static_cast<int>(info.stride));
    return true;
}

bool Texture::ReplaceFromJavaBitmap(const JavaBitmap& bitmap)
{
    if (!bitmap.IsValid())
        return false;

    AndroidBitmapInfo info{};
    if (const int result = GetBitmapInfo(bitmap, info); result < 0) {
        Trace(TraceLevel::Error, "Texture::ReplaceFromJavaBitmap AndroidBitmap_getInfo() failed ! error=%d\n", result);
        return false;
    }
    if (!ReplaceFromLockedBitmap(*this, bitmap, info))
        return false;

    // Android normally keeps bitmaps with alpha premultiplied. Setting this last means that a
    // bitmap that cannot be read leaves the flag alone.
    if (bitmap.GetMethod<bool()>("hasAlpha").Invoke())
        Premultiply = true;
    return true;
}

bool Texture::ReplaceFromJavaDrawable(const JavaDrawable& drawable)
{
    return ReplaceFromJavaBitmap(GetBitmapFromDrawable(drawable));
}

jni::Object<graphics::SurfaceTexture> Texture::PromoteToSurface()
{
    return {};
}

JavaBitmap Texture::CreateJavaBitmapFromPromotedTexture(int)
{
    return {};
}

JavaBitmap Texture::CreateJavaBitmapFromTexture()
{
    const JavaBitmap bitmap = CreateBitmap(Width, Height, GetFormat());
    // The new bitmap's real format is read back, because the rows are copied byte for byte and the
    // pixel sizes must agree. A 3-byte Rgb888 texture cannot fill a 4-byte bitmap.
    AndroidBitmapInfo info{};
    if (!bitmap.IsValid() || GetBitmapInfo(bitmap, info) < 0 ||
        GetBytesPerPixel(GetTextureFormat(info)) != GetBytesPerPixel(GetFormat()))
        return {};

    const LockedPixels pixels(bitmap);
    // The rows are turned upside down on the way out. A failed lock gives a null address, which
    // CopyOutBuffer refuses.
    return CopyOutBuffer(pixels.GetAddress(), static_cast<int>(info.stride), true) ? bitmap : JavaBitmap();
}

} // namespace lumora::zandel
