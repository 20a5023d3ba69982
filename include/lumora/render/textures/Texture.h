#pragma once

#include <lumora/foundation/core/Ref.h>
#include <lumora/foundation/core/Referenced.h>
#include <lumora/foundation/core/ScopedPointer.h>
#include <lumora/foundation/jni/Forward.h>
#include <lumora/foundation/math/Matrix.h>
#include <lumora/render/textures/TextureFormat.h>
#include <lumora/scene/properties/BinaryProperty.h>
#include <lumora/scene/properties/ListProperty.h>
#include <lumora/scene/properties/PropertyList.h>
#include <lumora/scene/properties/PropertyTable.h>

struct AndroidBitmapInfo;

namespace lumora::zandel {

/// A surface's description; the back-end defines it.
struct SurfaceInfo;

/// The name by which a host and its back-end know a streaming texture.
extern ZANDEL_API const String STREAMING_TEXTURE_NAME;

/// An image in memory, shared through `Ref`. A back-end registers a subclass that also owns the copy on the GPU, so
/// make textures with `CreateTexture`. Loaded pixels stay in the content. It is used on the render thread.
///
/// The sizes, the levels and the pixels come from content and need not agree with each other.
class ZANDEL_API Texture : public Referenced, public ITraceable {
public:
    using JavaBitmap = jni::Object<jni::android::graphics::Bitmap>;
    using JavaBitmapConfig = jni::Object<jni::android::graphics::Bitmap_Config>;
    using JavaDrawable = jni::Object<jni::android::graphics::drawable::Drawable>;
    using JavaNinePatchDrawable = jni::Object<jni::android::graphics::drawable::NinePatchDrawable>;

    Texture();
    ~Texture() override;

    /// Makes an object of the class registered as "Texture" and initialises it; empty when there is no such class.
    static Ref<Texture> CreateTexture(int width, int height, int format, const void* pixels, int pitch);

    /// The same from an Android image, whose pixels are copied; empty when it has none that a texture can hold.
    static Ref<Texture> CreateTextureFromJavaBitmap(const JavaBitmap& bitmap);
    static Ref<Texture> CreateTextureFromJavaDrawable(const JavaDrawable& drawable);
    static Ref<Texture> CreateTextureFromJavaNinePatchDrawable(const JavaNinePatchDrawable& drawable);

    /// A bitmap drawable's own bitmap. Any other drawable is drawn into a new one of its intrinsic size; if its bounds
    /// do not start at the origin, they are set to that size and stay so.
    static JavaBitmap GetBitmapFromDrawable(const JavaDrawable& drawable);
    static JavaBitmap GetBitmapFromNinePatchDrawable(const JavaNinePatchDrawable& drawable);
    /// `None` for a configuration that no format matches.
    static TextureFormat::Enum BitmapConfigToTextureFormat(const JavaBitmapConfig& config);
    /// ARGB_8888 for a format that no configuration matches.
    static JavaBitmapConfig TextureFormatToBitmapConfig(TextureFormat::Enum format);

    /// -1 for a format that has none.
    static int GetBytesPerPixel(int format);
    static int GetBitsPerPixel(int format);
    static bool IsDepthFormat(int format);

    virtual TextureFormat::Enum GetFormat() const { return static_cast<TextureFormat::Enum>(Format.GetValue()); }
    /// The bytes from one row to the next: a multiple of four, and 0 where the format or the width allows none.
    virtual int GetStride() const;
    /// Null until one is set.
    virtual const Matrix3* GetUVTransform() const { return m_uvTransform.Get(); }
    virtual bool Compress() { return IsCompressed(); }
    virtual bool Save(Serializer& writer);
    virtual bool Load(Deserializer& reader);
    void Emit(MemoryTracer* tracer) override;
    /// Shares the pixels. The ID, the names, the source size and `FullyOpaque` are not copied.
    virtual Ref<Texture> Clone() const;

    /// Hooks for a back-end that can keep a texture in surfaces of the platform.
    virtual bool Promote(bool) { return false; }
    virtual bool IsPromoted() const { return false; }
    virtual bool Demote() { return true; }
    virtual bool Lockable() const { return false; }
    virtual void* Lock() { return nullptr; }
    virtual void Unlock() {}
    virtual int Swap() { return -1; }
    virtual int Count() const { return 0; }
    virtual int Current() const { return -1; }
    virtual bool GetSurfaceInfo(SurfaceInfo*) const { return false; }

    /// `Initialize`, and marks the engine dirty.
    virtual void Replace(int width, int height, TextureFormat::Enum format, const void* pixels, int pitch);
    /// The library has loaded this texture again in place.
    virtual void OnReloaded();

    /// `Replace` with the locked pixels of a bitmap. False, with nothing changed, for a format that textures lack.
    virtual bool ReplaceFromAndroidBitmap(const void* pixels, const AndroidBitmapInfo& info);
    /// Hooks for a back-end that can hand its surfaces to Java; here they answer empty handles.
    virtual jni::Object<jni::android::graphics::SurfaceTexture> PromoteToSurface();
    virtual JavaBitmap CreateJavaBitmapFromPromotedTexture(int surface);
    /// A new bitmap with the rows in reverse order; empty when no bitmap can hold the pixels as they are.
    virtual JavaBitmap CreateJavaBitmapFromTexture();

    /// A back-end gives up its copy.
    virtual void ReleaseDeviceResources() {}
    /// Makes this one level copied from `pixels`, whose rows lie `pitch` bytes apart. Null pixels give a texture that
    /// has only a size and a format.
    virtual void Initialize(int width, int height, TextureFormat::Enum format, const void* pixels, int pitch);

    /// Copies an Android image in, and sets `Premultiply` when it has alpha. A failure leaves the texture as it was.
    bool ReplaceFromJavaBitmap(const JavaBitmap& bitmap);
    bool ReplaceFromJavaDrawable(const JavaDrawable& drawable);

    uint32_t GetID() const { return ID; }
    bool IsCompressed() const;
    /// Whether the rows are stored bottom-up.
    bool IsFlipped() const { return m_flipped; }
    void SetFlipped(bool flipped) { m_flipped = flipped; }
    /// Whether it was loaded from content.
    bool IsFileMapped() const { return m_fileMapped; }
    /// The memory that the back-end's copy takes.
    uint32_t GetAllocatedSize() const { return m_allocatedSize; }
    TextureWrapMode::Enum GetWrapMode() const { return m_wrapMode; }
    void SetWrapMode(TextureWrapMode::Enum mode) { m_wrapMode = mode; }
    void SetUVTransform(const Matrix3& transform);

    /// Whether any pixel may be transparent, going by the format and `FullyOpaque`.
    bool IsTransparent() const;
    /// Whether any pixel in `rect` may be transparent. It reads the pixels, and decompresses compacted ones each time.
    bool IsTransparent(const RectangleT<int>& rect);
    /// The same for several rectangles, decompressing once: writes one answer for each into `transparent`.
    void IsTransparent(const RectangleT<int>* rects, uint32_t count, bool* transparent);
    /// Sets `FullyOpaque` from the pixels.
    void CalculateTransparency();

    /// The part of level 0 that the useful image covers.
    Vector2 GetUVExtents() const;
    /// The useful image's corners, with top and bottom exchanged in a flipped texture.
    Rectangle GetUVCoordinates() const;

    /// Copies `Height` rows, `rowBytes` apart, to `target`; `flip` reverses their order. Refuses several levels.
    bool CopyOutBuffer(void* target, int rowBytes, bool flip);

    /// Has the next `Save` compact the pixels.
    void SetCompactData() { m_dataDecompressedSize = CompactOnSave; }
    /// Whether `Pixels` has to go through `DecompressPixel` before use.
    bool IsCompacted() const { return m_dataDecompressedSize > 0; }
    int32_t GetDataDecompressedSize() const { return m_dataDecompressedSize; }
    bool CompressPixel();
    /// Hands out `GetDataDecompressedSize` plain bytes; the texture stays compacted.
    bool DecompressPixel(ScopedPointer<unsigned char[]>& pixels);

    /// The key in the texture library.
    ExtendedProperty<unsigned int> ID;
    StringProperty Name;
    /// The size of the stored image, and of the useful image inside it.
    ExtendedProperty<int> Width;
    ExtendedProperty<int> Height;
    ExtendedProperty<int> SourceWidth;
    ExtendedProperty<int> SourceHeight;
    PrimitiveProperty<int> Format{TextureFormat::None};
    /// The bytes of all levels, at any alignment.
    BinaryProperty Pixels;
    ListProperty<MipLevel> Levels;
    PrimitiveProperty<bool> DisableCompression;
    StringProperty AssetName;
    PrimitiveProperty<bool> Premultiply;
    PrimitiveProperty<bool> FullyOpaque;
    using Properties = PropertyTable<
        PropertyRow<"ID"_id, &Texture::ID>, PropertyRow<"Name"_id, &Texture::Name>,
        PropertyRow<"Width"_id, &Texture::Width>, PropertyRow<"Height"_id, &Texture::Height>,
        PropertyRow<"SourceWidth"_id, &Texture::SourceWidth>, PropertyRow<"SourceHeight"_id, &Texture::SourceHeight>,
        PropertyRow<"Format"_id, &Texture::Format>, PropertyRow<"Pixels"_id, &Texture::Pixels>,
        PropertyRow<"Levels"_id, &Texture::Levels>, PropertyRow<"DisableCompression"_id, &Texture::DisableCompression>,
        PropertyRow<"AssetName"_id, &Texture::AssetName>, PropertyRow<"Premultiply"_id, &Texture::Premultiply>,
        PropertyRow<"FullyOpaque"_id, &Texture::FullyOpaque>>;

protected:
    void SetAllocatedSize(uint32_t bytes) { m_allocatedSize = bytes; }

private:
    class PlainPixels;

    static constexpr int32_t CompactOnSave = -1;

    static Ref<Texture> RenderTextureFromJavaDrawable(const JavaDrawable& drawable);

    void RegisterProperties();
    bool CopyIn(const unsigned char* pixels, int pitch);
    bool HasTransparentPixel(const PlainPixels& pixels, const RectangleT<int>& rect) const;

    bool m_flipped = false;
    bool m_fileMapped = false;
    uint32_t m_allocatedSize = 0;
    /// 0 or `CompactOnSave` for plain pixels; else the size of the compacted pixels once they are decompressed.
    int32_t m_dataDecompressedSize = 0;
    TextureWrapMode::Enum m_wrapMode = TextureWrapMode::Clamp;
    ScopedPointer<Matrix3> m_uvTransform;
    PropertyList m_properties;
};

} // namespace lumora::zandel
