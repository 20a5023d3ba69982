#include <lumora/foundation/jni/Array.h>

namespace lumora::jni {

const Class java::lang::Object("java/lang/Object");
const Class java::lang::Class("java/lang/Class");
const Class java::lang::ClassLoader("java/lang/ClassLoader");
const Class java::lang::Thread("java/lang/Thread");
const Class java::lang::String("java/lang/String");
const Class java::lang::Boolean("java/lang/Boolean");
const Class java::lang::Byte("java/lang/Byte");
const Class java::lang::Character("java/lang/Character");
const Class java::lang::Short("java/lang/Short");
const Class java::lang::Integer("java/lang/Integer");
const Class java::lang::Long("java/lang/Long");
const Class java::lang::Float("java/lang/Float");
const Class java::lang::Double("java/lang/Double");
const Class java::lang::Void("java/lang/Void");
const Class java::lang::System("java/lang/System");
const Class java::lang::Enum("java/lang/Enum");
const Class java::lang::CharSequence("java/lang/CharSequence");
const Class java::lang::ref::WeakReference("java/lang/ref/WeakReference");
const Class java::lang::reflect::Field("java/lang/reflect/Field");
const Class java::lang::reflect::Method("java/lang/reflect/Method");
const Class java::nio::Buffer("java/nio/Buffer");
const Class java::nio::ByteBuffer("java/nio/ByteBuffer");
const Class android::app::Activity("android/app/Activity");
const Class android::content::Context("android/content/Context");
const Class android::content::res::ColorStateList("android/content/res/ColorStateList");
const Class android::content::res::AssetManager("android/content/res/AssetManager");
const Class android::graphics::Bitmap("android/graphics/Bitmap");
const Class android::graphics::Bitmap_Config("android/graphics/Bitmap$Config");
const Class android::graphics::Canvas("android/graphics/Canvas");
const Class android::graphics::Paint("android/graphics/Paint");
const Class android::graphics::Point("android/graphics/Point");
const Class android::graphics::PointF("android/graphics/PointF");
const Class android::graphics::Rect("android/graphics/Rect");
const Class android::graphics::RectF("android/graphics/RectF");
const Class android::graphics::NinePatch("android/graphics/NinePatch");
const Class android::graphics::SurfaceTexture("android/graphics/SurfaceTexture");
const Class android::graphics::SurfaceTexture_OnFrameAvailableListener(
    "android/graphics/SurfaceTexture$OnFrameAvailableListener");
const Class android::graphics::BitmapFactory("android/graphics/BitmapFactory");
const Class android::graphics::drawable::NinePatchDrawable("android/graphics/drawable/NinePatchDrawable");
const Class android::graphics::drawable::BitmapDrawable("android/graphics/drawable/BitmapDrawable");
const Class android::graphics::drawable::Drawable("android/graphics/drawable/Drawable");
const Class android::os::Process("android/os/Process");
const Class android::text::Spanned("android/text/Spanned");
const Class android::text::SpannableString("android/text/SpannableString");
const Class android::text::TextWatcher("android/text/TextWatcher");
const Class android::text::Editable("android/text/Editable");
const Class android::text::style::AbsoluteSizeSpan("android/text/style/AbsoluteSizeSpan");
const Class android::text::style::CharacterStyle("android/text/style/CharacterStyle");
const Class android::text::style::DynamicDrawableSpan("android/text/style/DynamicDrawableSpan");
const Class android::text::style::ForegroundColorSpan("android/text/style/ForegroundColorSpan");
const Class android::text::style::ImageSpan("android/text/style/ImageSpan");
const Class android::text::style::StrikethroughSpan("android/text/style/StrikethroughSpan");
const Class android::text::style::StyleSpan("android/text/style/StyleSpan");
const Class android::text::style::TextAppearanceSpan("android/text/style/TextAppearanceSpan");
const Class android::text::style::TypefaceSpan("android/text/style/TypefaceSpan");
const Class android::text::style::UnderlineSpan("android/text/style/UnderlineSpan");
const Class android::text::style::URLSpan("android/text/style/URLSpan");
const Class android::text::method::KeyListener("android/text/method/KeyListener");
const Class android::view::Surface("android/view/Surface");
const Class android::view::View("android/view/View");
const Class android::view::View_OnKeyListener("android/view/View$OnKeyListener");
const Class android::view::ViewConfiguration("android/view/ViewConfiguration");
const Class android::widget::TextView_BufferType("android/widget/TextView$BufferType");
const Class com::qel::lumora::Point3F("com/qel/lumora/Point3F");
const Class com::qel::lumora::qv::SurfaceTexture("com/qel/lumora/qv/SurfaceTexture");
const Class com::qel::lumora::zandel::RichTextVisualAttributes("com/qel/lumora/zandel/RichTextVisualAttributes");

template struct ArrayInfoObject<java::lang::Object>;
const Class ArrayInfoPrimitive<unsigned char>::ArrayClass("[B");

} // namespace lumora::jni
